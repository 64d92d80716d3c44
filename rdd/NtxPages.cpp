// The shared NTX page buffers.
#include "rdd/NtxPages.h"

#include "base/Assert.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// File-wide state with no lock of its own; the page bytes sit in one block, and each buffer points
// at its own slice.
NtxPageBuffer buffers[kNtxPageBuffers];
uint8_t* storage = nullptr;
unsigned users = 0;
uint32_t lastOwner = 0;
uint64_t clock = 0;

}  // namespace

void NtxPagesAcquire() {
  if (users++ > 0) return;
  storage = static_cast<uint8_t*>(MemAlloc(size_t(kNtxPageSize) * kNtxPageBuffers));
  // Owner 0 matches no lookup, since owner numbers start at 1.
  for (unsigned i = 0; i < kNtxPageBuffers; ++i) buffers[i] = NtxPageBuffer{0, 0, 0, 0, storage + i * kNtxPageSize};
}

void NtxPagesRelease() {
  XB_ASSERT(users > 0);
  if (--users > 0) return;
  // A buffer still pinned here would leave its holder pointing into freed memory.
  for (const NtxPageBuffer& b : buffers) XB_ASSERT(b.pins == 0);
  MemFree(storage);
  storage = nullptr;
}

uint32_t NtxPagesNewOwner() {
  // After 4294967295 the counter wraps to 0, the mark of an empty buffer, so it steps on to 1.
  if (++lastOwner == 0) ++lastOwner;
  return lastOwner;
}

void NtxPagesForget(uint32_t owner) {
  // Pins stay as they are, so a holder must still unpin.
  for (NtxPageBuffer& b : buffers)
    if (b.owner == owner) b.owner = 0;
}

NtxPageBuffer* NtxPagesFind(uint32_t owner, uint32_t offset) {
  XB_ASSERT(storage != nullptr);
  for (NtxPageBuffer& b : buffers)
    if (b.owner == owner && b.offset == offset) {
      ++b.pins;
      b.lastUse = ++clock;
      return &b;
    }
  return nullptr;
}

NtxPageBuffer* NtxPagesTake(uint32_t owner, uint32_t offset) {
  XB_ASSERT(storage != nullptr);
  NtxPageBuffer* victim = nullptr;
  // Runs through every buffer, as a stale copy may sit behind the first free one. With lastUse 7,
  // 4, 9 and the second pinned, the first is taken.
  for (NtxPageBuffer& b : buffers) {
    if (b.owner == owner && b.offset == offset) b.owner = 0;  // a stale copy of the same page
    if (b.pins == 0 && (!victim || b.lastUse < victim->lastUse)) victim = &b;
  }
  // Operations pin at most kNtxPageBuffers pages at a time.
  XB_ASSERT(victim != nullptr);
  // Tagged before its bytes are read: the caller must fill or drop it, or a later find returns the
  // old bytes as this page.
  victim->owner = owner;
  victim->offset = offset;
  victim->pins = 1;
  victim->lastUse = ++clock;
  return victim;
}

void NtxPagesDrop(NtxPageBuffer* b) {
  if (!b) return;
  --b->pins;
  // Without its tag the page can't be found again, so the next use has to read it anew.
  b->owner = 0;
}

}  // namespace xb
