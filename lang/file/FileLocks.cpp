// Byte-range locks over OFD locks, with each handle's held ranges kept sorted and disjoint
// so that overlaps with its own locks are refused and an unlock names exactly one range.
#include "lang/file/FileLocks.h"

#include <cerrno>

#include "base/Assert.h"
#include "lang/file/FileError.h"
#include "lang/file/FileSlots.h"
#include "lang/file/OfdLock.h"
#include "lang/file/OsError.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// Index of the first held range that ends after `start`.
uint32_t FirstEndingAfter(const FileSlot& slot, uint64_t start) {
  uint32_t low = 0, high = slot.lockCount;
  while (low < high) {
    const uint32_t mid = (low + high) / 2;
    if (slot.locks[mid].end <= start) low = mid + 1;
    else high = mid;
  }
  return low;
}

void Insert(FileSlot& slot, uint32_t at, LockedRange range) {
  if (slot.lockCount == slot.lockCapacity) {
    const uint32_t grown = slot.lockCapacity ? slot.lockCapacity * 2 : 8;
    const size_t bytes = grown * sizeof(LockedRange);
    slot.locks = static_cast<LockedRange*>(slot.locks ? MemRealloc(slot.locks, bytes) : MemAlloc(bytes));
    slot.lockCapacity = grown;
  }
  MemMove(slot.locks + at + 1, slot.locks + at, (slot.lockCount - at) * sizeof(LockedRange));
  slot.locks[at] = range;
  ++slot.lockCount;
  // A slot's ranges stay sorted by start and pairwise disjoint (FileSlots.h).
  XB_ASSERT(range.start < range.end);
  XB_ASSERT(at == 0 || slot.locks[at - 1].end <= range.start);
  XB_ASSERT(at + 1 == slot.lockCount || range.end <= slot.locks[at + 1].start);
}

void Remove(FileSlot& slot, uint32_t at) {
  MemMove(slot.locks + at, slot.locks + at + 1, (slot.lockCount - at - 1) * sizeof(LockedRange));
  --slot.lockCount;
}

// Takes the range in the kernel: a write lock, or a read lock that is kept only when no
// other handle holds anything on the range.
uint16_t Acquire(const FileSlot& slot, int fd, uint64_t offset, uint64_t length) {
  const OfdType type = slot.writableFd ? OfdType::Write : OfdType::Read;
  if (int e = OfdSet(fd, type, offset, length)) return e == EAGAIN || e == EACCES ? uint16_t{kOsLockViolation} : OsErrorFromErrno(e);
  if (type == OfdType::Read && OfdHeldByOthers(fd, offset, length)) {
    OfdSet(fd, OfdType::Unlock, offset, length);
    return kOsLockViolation;
  }
  return 0;
}

}  // namespace

bool FileLock(FileHandle h, uint64_t offset, uint64_t length, bool unlock) {
  FileErrorClear();
  FileSlot* slot = FileSlotFind(h);
  if (!slot) return FileFailed(kOsInvalidHandle, false);
  if (length == 0 || offset >= kReservedLockStart || length > kReservedLockStart - offset) return FileFailed(kOsInvalidParameter, false);
  const uint64_t end = offset + length;
  const uint32_t at = FirstEndingAfter(*slot, offset);
  const bool overlapsOwn = at < slot->lockCount && slot->locks[at].start < end;

  if (unlock) {
    if (!overlapsOwn || slot->locks[at].start != offset || slot->locks[at].end != end) return FileFailed(kOsNotLocked, false);
    if (int e = OfdSet(h.fd, OfdType::Unlock, offset, length)) return FileFailed(OsErrorFromErrno(e), false);
    Remove(*slot, at);
    return true;
  }
  if (overlapsOwn) return FileFailed(kOsLockViolation, false);
  if (uint16_t error = Acquire(*slot, h.fd, offset, length)) return FileFailed(error, false);
  Insert(*slot, at, LockedRange{offset, end});
  return true;
}

}  // namespace xb
