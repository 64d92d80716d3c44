// Memory manager: live list of headed blocks over the C heap, with a 64-bit live-byte count.
#include "vm/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/Hooks.h"

namespace xb {
namespace memory_detail {
int64_t liveBytes = 0;
}
namespace {

MemBlockHeader* listHead = nullptr;
using memory_detail::liveBytes;
bool initialized = false;
bool reportLeaks = false;

// Requests above this size are refused like a failing heap (the largest 32-bit request
// the original heap accepted is kept as a bound: nothing in the run time needs more).
constexpr size_t kMaxRequest = 0xFFFFFFE0u;

MemBlockHeader* HeaderOf(void* p) { return static_cast<MemBlockHeader*>(p) - 1; }

void LinkAtHead(MemBlockHeader* h) {
  h->prev = nullptr;
  h->next = listHead;
  if (listHead) listHead->prev = h;
  listHead = h;
}

void Unlink(MemBlockHeader* h) {
  if (h->prev) h->prev->next = h->next; else listHead = h->next;
  if (h->next) h->next->prev = h->prev;
}

}  // namespace

int MemInit() {
  listHead = nullptr;
  liveBytes = 0;
  initialized = true;
  return 0;
}

bool MemIsInitialized() { return initialized; }

namespace {

// Links a block the C heap gave (or null: out of memory) and counts it.
void* Adopt(MemBlockHeader* h, size_t size) {
  if (!h) InternalError(5304);
  LinkAtHead(h);
  h->size = static_cast<int64_t>(size);
  liveBytes += h->size;
  return h + 1;
}

}  // namespace

void* MemAlloc(size_t size) {
  return Adopt(size <= kMaxRequest ? static_cast<MemBlockHeader*>(std::malloc(size + sizeof(MemBlockHeader))) : nullptr, size);
}

// Zeroed by the C heap, which hands out large blocks as fresh zero pages without writing them.
void* MemAllocZero(size_t size) {
  return Adopt(size <= kMaxRequest ? static_cast<MemBlockHeader*>(std::calloc(1, size + sizeof(MemBlockHeader))) : nullptr, size);
}

void* MemRealloc(void* p, size_t size) {
  MemBlockHeader* old = HeaderOf(p);
  MemBlockHeader* prev = old->prev;
  MemBlockHeader* next = old->next;
  int64_t oldSize = old->size;
  auto* h = size <= kMaxRequest ? static_cast<MemBlockHeader*>(std::realloc(old, size + sizeof(MemBlockHeader))) : nullptr;
  if (!h) InternalError(5304);
  liveBytes += static_cast<int64_t>(size) - oldSize;
  h->size = static_cast<int64_t>(size);
  if (prev) prev->next = h; else listHead = h;
  if (next) next->prev = h;
  return h + 1;
}

void MemFree(void* p) {
  if (!p) return;
  MemBlockHeader* h = HeaderOf(p);
  liveBytes -= h->size;
  Unlink(h);
  std::free(h);
}

MemBlockHeader* MemListHead() { return listHead; }
void MemSetReportLeaks(bool on) { reportLeaks = on; }

void MemShutdown() {
  while (listHead) {
    MemBlockHeader* h = listHead;
    listHead = h->next;
    liveBytes -= h->size;
    std::free(h);
  }
  initialized = false;
  if (liveBytes != 0 && reportLeaks) {
    char text[48];
    std::snprintf(text, sizeof text, "Bytes sin liberar: %lld", static_cast<long long>(liveBytes));
    ErrorOutText(text);
  }
  liveBytes = 0;
}

void MemFill(void* p, uint8_t byte, size_t n) { std::memset(p, byte, n); }

int MemCompare(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return int(x[i]) - int(y[i]);
  return 0;
}

void MemMove(void* dst, const void* src, size_t n) { std::memmove(dst, src, n); }

size_t MemCopy(void* dst, const void* src, size_t n) {
  if (n) std::memcpy(dst, src, n);
  return n;
}

}  // namespace xb
