// The memory manager: the only allocator of the run time.
//
// Every block handed out carries a header that links it into one list of live blocks and
// records its size, so the run time always knows how many bytes are in use (the collector
// reads the count) and can release whatever is left at shutdown. Running out of memory never
// reaches the caller: it is internal error 5304, which ends the program.
//
// 64-bit layout of the block header (in front of every block): size i64, next, prev
// (24 bytes). The live-byte count and allocation sizes are 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

struct MemBlockHeader {
  int64_t size;           // bytes the caller asked for (the header is not counted)
  MemBlockHeader* next;   // toward older blocks
  MemBlockHeader* prev;   // toward newer blocks; null for the list head
};
static_assert(sizeof(MemBlockHeader) == 24);

// First step of start-up. Returns 0 on success.
int MemInit();
// Last step of shutdown: releases every block still live. Reports a disagreement between the
// count and the list when the object system was started (see MemSetReportLeaks).
void MemShutdown();

void* MemAlloc(size_t size);
void* MemAllocZero(size_t size);
void* MemRealloc(void* p, size_t size);
void MemFree(void* p);

namespace memory_detail {
extern int64_t liveBytes;
}
inline int64_t MemLiveCount() { return memory_detail::liveBytes; }
MemBlockHeader* MemListHead();  // most recently allocated live block, for tests and diagnostics
bool MemIsInitialized();

// Set by the object system once its class table exists: MemShutdown then reports
// "Bytes sin liberar: %ld" when the count and the list disagree.
void MemSetReportLeaks(bool on);

// Byte helpers used throughout the run time.
void MemFill(void* p, uint8_t byte, size_t n);
int MemCompare(const void* a, const void* b, size_t n);
void MemMove(void* dst, const void* src, size_t n);
size_t MemCopy(void* dst, const void* src, size_t n);

}  // namespace xb
