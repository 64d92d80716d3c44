// DBF driver: record, file and header locks (byte ranges of Dbf.h, through the file layer's
// byte-range locks, so processes on one machine and on network file systems with POSIX locks
// cooperate) and the area's list of locked records.
#include <sched.h>
#include <time.h>

#include <cstring>

#include "lang/file/FileLocks.h"
#include "lang/error/Listeners.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// Between attempts at the header lock: the idle step, then a short pause that grows to 1 ms,
// so a process waiting for another's append does not spin on the processor.
void PauseAfter(uint32_t attempt) {
  // The first eight attempts only yield; attempts 8 to 63 sleep 50 microseconds (50 * 1000 = 50000
  // ns), and later ones 1 ms.
  Poll();
  if (attempt < 8) {
    sched_yield();
    return;
  }
  const long micro = attempt < 64 ? 50 : 1000;
  timespec pause{0, micro * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace

// Returns only once the byte at kDbfLockBase is held, so a caller needs no result check but must
// pair it with DbfHeaderUnlock.
void DbfHeaderLock(FileHandle file) {
  for (uint32_t attempt = 0; !FileLock(file, kDbfLockBase, 1, false); ++attempt) PauseAfter(attempt);
}

void DbfHeaderUnlock(FileHandle file) { FileLock(file, kDbfLockBase, 1, true); }

bool DbfHoldsLock(const DbfArea* area, uint32_t n) {
  for (uint32_t i = 0; i < area->lockCount; ++i)
    if (area->locks[i] == n) return true;
  return false;
}

// One attempt, without retry. Records count from 1, so their bytes start just after the header's
// byte and never coincide with it.
bool DbfLockRecordRegion(DbfArea* area, uint32_t n) { return FileLock(area->dbf, kDbfLockBase + n, 1, false); }
void DbfUnlockRecordRegion(DbfArea* area, uint32_t n) { FileLock(area->dbf, kDbfLockBase + n, 1, true); }

// Records n in the list only; the caller has already locked its region and must release it when
// this answers false. Capacity goes 0, 16, 32 and so on, and the limit keeps the doubling within
// 32 bits.
bool DbfAddLock(DbfArea* area, uint32_t n) {
  if (area->lockCount == area->lockCapacity) {
    if (area->lockCapacity >= 0x3FFFFFFF) return false;
    const uint32_t capacity = area->lockCapacity ? area->lockCapacity * 2 : 16;
    area->locks = static_cast<uint32_t*>(area->locks ? MemRealloc(area->locks, capacity * sizeof(uint32_t))
                                                     : MemAlloc(capacity * sizeof(uint32_t)));
    area->lockCapacity = capacity;
  }
  area->locks[area->lockCount++] = n;
  return true;
}

void DbfRemoveLock(DbfArea* area, uint32_t n) {
  for (uint32_t i = 0; i < area->lockCount; ++i) {
    if (area->locks[i] != n) continue;
    // Closes the gap and keeps the order: removing 9 from {4, 9, 12} moves one entry and leaves
    // {4, 12}.
    std::memmove(area->locks + i, area->locks + i + 1, (area->lockCount - i - 1) * sizeof(uint32_t));
    --area->lockCount;
    return;
  }
}

void DbfUnlockAllRecords(DbfArea* area) {
  for (uint32_t i = 0; i < area->lockCount; ++i) DbfUnlockRecordRegion(area, area->locks[i]);
  // The array stays allocated for later locks.
  area->lockCount = 0;
}

namespace {

// After a lock the record is read again under it.
Status Refresh(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  // Clearing bufferValid makes the next DbfReadIfNeeded fetch the record from the file; without a
  // position, GoTo has to establish one again.
  if (area->positioned) {
    area->bufferValid = 0;
    return kRddOk;
  }
  return Ops(w).GoTo(w, area->recordNumber);
}

// Pending changes are written by GoCold while the lock is still held; if that fails, the locks
// stay. Record 0 means every record lock, and a record not in the list is ignored.
Status Unlock(WorkArea* w, uint32_t n) {
  DbfArea* area = AsDbf(w);
  if (!area->shared) return kRddOk;
  if (area->lockCount) {
    if (const Status status = Ops(w).GoCold(w)) return status;
    if (n == 0) {
      DbfUnlockAllRecords(area);
    } else if (DbfHoldsLock(area, n)) {
      DbfUnlockRecordRegion(area, n);
      DbfRemoveLock(area, n);
    }
  } else if (area->fileLocked) {
    if (const Status status = Ops(w).GoCold(w)) return status;
    FileLock(area->dbf, kDbfLockBase + 1, kDbfFileLockLength, true);
    area->fileLocked = 0;
  }
  return kRddOk;
}

Status LockRecord(WorkArea* w, LockRequest& request) {
  DbfArea* area = AsDbf(w);
  request.result = 0;
  const uint32_t n = request.record ? request.record : area->recordNumber;
  // Another process may have appended since the last count: with 10 known records, a request for
  // record 12 counts again before being refused.
  if (area->shared && n > area->recordCount) DbfRecount(area);
  if (n == 0 || n > area->recordCount) return kRddOk;
  if (!area->shared || DbfHoldsLock(area, n)) return kRddOk;
  if (request.method == kLockRecordExclusive) {
    // The file lock's range starts at record 1's byte, so it goes first: releasing it afterwards
    // would also free a new record lock inside that range.
    if (area->fileLocked)
      if (const Status status = Ops(w).Unlock(w, 0)) return status;
    // The new region is taken before the old locks are dropped, so a refusal leaves them in place.
    // Unlock(0) walks the list, which does not hold n yet, and so spares the new region.
    if (DbfLockRecordRegion(area, n)) {
      if (const Status status = Ops(w).Unlock(w, 0)) {
        DbfUnlockRecordRegion(area, n);
        return status;
      }
      if (DbfAddLock(area, n)) request.result = 1;
      else DbfUnlockRecordRegion(area, n);
    }
  } else if (DbfLockRecordRegion(area, n)) {
    if (DbfAddLock(area, n)) request.result = 1;
    else DbfUnlockRecordRegion(area, n);
  }
  return Refresh(w);
}

Status LockFile(WorkArea* w, LockRequest& request) {
  DbfArea* area = AsDbf(w);
  if (!area->shared || area->fileLocked) {
    request.result = 1;
    return kRddOk;
  }
  if (const Status status = Ops(w).GoCold(w)) return status;
  // Record locks are given up before the attempt, so they are gone even when the file lock is
  // refused.
  DbfUnlockAllRecords(area);
  area->fileLocked = FileLock(area->dbf, kDbfLockBase + 1, kDbfFileLockLength, false);
  request.result = area->fileLocked;
  return Refresh(w);
}

Status Lock(WorkArea* w, LockRequest& request) {
  // A pending relation may change recordNumber, which LockRecord uses when the request names
  // record 0.
  if (const Status status = DbfResolve(w)) return status;
  switch (request.method) {
    case kLockRecordExclusive:
    case kLockRecordAdditional: return LockRecord(w, request);
    case kLockFile: return LockFile(w, request);
    default: request.result = 0; return kRddOk;
  }
}

}  // namespace

void DbfFillLockSlots(DriverTable& t) {
  t.Lock = &Lock;
  t.Unlock = &Unlock;
}

}  // namespace xb
