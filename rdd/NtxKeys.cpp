// DBFNTX: keys of records, the index locks of shared use, and keeping every order up to date
// when a record is written back.
//
// GoHot remembers, per order, the key the record has before it changes (and whether the
// record belongs to the order). GoCold compares it with the key the record has now: an entry
// whose key changed, or whose record left the order, is removed, and the new entry inserted.
// Appended records only insert.
//
// Unique orders hold, per distinct key, the entry of the lowest record number with that key.
// Inserting checks for an entry with an equal key and keeps the lower record; removing the
// entry of a key whose record was that lowest one looks through the table for the next
// lowest record with the key (after the record itself was written back), since no other
// record of that key is in the order.
#include <time.h>

#include <cstring>

#include "lang/error/Listeners.h"
#include "lang/file/FileError.h"
#include "lang/file/FileLocks.h"
#include "rdd/DbfInternal.h"
#include "rdd/Ntx.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

namespace xb {
namespace {

void SleepOneMillisecond() {
  const timespec pause{0, 1'000'000};
  nanosleep(&pause, nullptr);
}

bool SameKey(const NtxOrder& order, const uint8_t* a, const uint8_t* b) {
  return KeyCompare(a, b, order.KeySize(), false) == 0;
}

// A unique order's key whose entry was removed with its record; the table is searched for
// the next record with that key once the record is written back.
struct Orphan {
  uint16_t order;  // 0-based
  uint8_t key[kMaxKeySize];
};

// Inserts (key, record); in a unique order only when no entry has an equal key, or in place
// of such an entry with a higher record number.
Status InsertEntry(NtxArea* area, NtxOrder& order, const uint8_t* key, uint32_t record) {
  NtxTree& tree = order.tree;
  if (order.Unique()) {
    if (NtxStatus st = tree.Seek(key, order.KeySize(), false); st != NtxStatus::kOk) return NtxTreeError(area, order, st);
    if (tree.Positioned() && SameKey(order, tree.Key(), key)) {
      const uint32_t holder = tree.Record();
      if (holder <= record) return kRddOk;
      uint8_t held[kMaxKeySize];
      std::memcpy(held, tree.Key(), order.KeySize());
      bool found = false;
      if (NtxStatus st = tree.Remove(held, holder, found); st != NtxStatus::kOk) return NtxTreeError(area, order, st);
    }
  }
  return NtxTreeError(area, order, tree.Insert(key, record));
}

// Removes (key, record). Answers in *removed whether the entry was there. A missing entry in
// an order that should hold every record is corruption error 1210 (its default: go on as if
// the record were new).
Status RemoveEntry(NtxArea* area, NtxOrder& order, const uint8_t* key, uint32_t record, bool* removed) {
  const bool complete = !order.Unique() && !order.Conditional() && !order.partial;
  bool found = false;
  NtxStatus st = order.tree.Remove(key, record, found);
  if (st == NtxStatus::kOk && !found && complete) {
    // Entries written by a program that ordered equal keys differently: walk the equal keys.
    st = order.tree.SeekEntry(key, record, true, found);
    if (st == NtxStatus::kOk && found) st = order.tree.Remove(order.tree.Key(), record, found);
  }
  *removed = found;
  if (st != NtxStatus::kOk) return NtxTreeError(area, order, st);
  if (!found && complete) {
    const Status answer = NtxRaise(area, kSubNtxKeyMissing, kGenCorruption, kCanDefault, 0, order.fileName, 1);
    return answer == kRddOk ? kRddOk : answer;
  }
  return kRddOk;
}

// Brings one order up to date for the current record; *touched tells whether its entries
// changed (its position is then no longer valid). A unique order whose removed entry belonged to the key's lowest record leaves an
// orphan to be resolved.
Status UpdateOrder(NtxArea* area, uint16_t index, bool appended, Orphan* orphan, bool* orphaned, bool* touched) {
  NtxOrder& order = *area->orders[index];
  const uint32_t record = area->recordNumber;
  uint8_t* key = order.work;
  bool belongs = false;
  NtxRecordKey(area, order, key, &belongs);
  bool changed = true;
  Status status = kRddOk;
  if (!appended && order.hotRecord == record) {
    changed = order.hotBelongs != belongs || (belongs && std::memcmp(key, order.hotKey, order.KeySize()) != 0);
    if (changed && order.hotBelongs) {
      bool removed = false;
      status = RemoveEntry(area, order, order.hotKey, record, &removed);
      if (status == kRddOk && removed && order.Unique()) {
        orphan->order = index;
        std::memcpy(orphan->key, order.hotKey, order.KeySize());
        *orphaned = true;
      }
    }
  }
  if (status == kRddOk && changed && belongs) status = InsertEntry(area, order, key, record);
  if (status == kRddOk) {
    order.hotRecord = record;
    order.hotBelongs = belongs;
    std::memcpy(order.hotKey, key, order.KeySize());
    if (changed) order.tree.SetCurrent(key, record);  // the record's entry is found again from here
  } else {
    order.hotRecord = 0;
    order.tree.Invalidate();
  }
  *touched = changed;
  return status;
}

// Gives an orphaned key of a unique order its next lowest record: the first record of the
// table, other than the one that left it, that has the key and belongs to the order.
Status Resolve(NtxArea* area, const Orphan& orphan) {
  NtxOrder& order = *area->orders[orphan.order];
  NtxTree& tree = order.tree;
  if (NtxStatus st = tree.Seek(orphan.key, order.KeySize(), false); st != NtxStatus::kOk) return NtxTreeError(area, order, st);
  if (tree.Positioned() && SameKey(order, tree.Key(), orphan.key)) return kRddOk;  // the record's new key took it
  if (area->shared) DbfRecount(area);
  uint8_t* scratch = static_cast<uint8_t*>(MemAlloc(area->recordLength));
  uint8_t key[kMaxKeySize];
  uint32_t heir = 0;
  {
    NtxRecordPeek peek(area, scratch);
    const uint32_t left = area->recordNumber;
    for (uint32_t n = 1; n <= area->recordCount && heir == 0; ++n) {
      if (n == left || !peek.Show(n)) continue;
      bool belongs = false;
      NtxRecordKey(area, order, key, &belongs);
      if (belongs && SameKey(order, key, orphan.key)) heir = n;
    }
  }
  MemFree(scratch);
  return heir ? NtxTreeError(area, order, tree.Insert(key, heir)) : kRddOk;
}

}  // namespace

Status NtxEvaluateKey(NtxArea* area, NtxOrder& order, uint8_t* out, bool* belongs) {
  *belongs = true;
  if (order.forBlock) {
    if (const Status status = Ops(area).EvalBlock(area, *order.forBlock)) return status;
    if (area->result->type != kLogical) return kRddFailure;
    *belongs = area->result->value.logical != 0;
  }
  const uint16_t size = order.KeySize();
  if (order.keyField >= 0) {
    // The key is one field: its bytes (numbers made sortable).
    if (DbfReadIfNeeded(area) != kRddOk) {
      std::memset(out, ' ', size);
      return kRddOk;
    }
    std::memcpy(out, DbfFieldBytes(area, uint16_t(order.keyField)), size);
    if (area->fields[order.keyField].type != kString) SortableNumber(reinterpret_cast<char*>(out), size);
    return kRddOk;
  }
  if (const Status status = Ops(area).EvalBlock(area, *order.keyBlock)) return status;
  return KeyImageOf(*area->result, size, order.tree.Header().decimals, reinterpret_cast<char*>(out)) ? kRddOk : kNtxNoKey;
}

void NtxRecordKey(NtxArea* area, NtxOrder& order, uint8_t* out, bool* belongs) {
  if (const Status status = NtxEvaluateKey(area, order, out, belongs))
    InternalError(status == kNtxNoKey ? kIntNtxKeyType : kIntNtxEvaluation);
}

// ---- looking at other records --------------------------------------------------------------

NtxRecordPeek::NtxRecordPeek(DbfArea* area, uint8_t* scratch)
    : area_(area), buffer_(area->buffer), number_(area->recordNumber), valid_(area->bufferValid),
      positioned_(area->positioned), deleted_(area->deleted), scratch_(scratch) {}

NtxRecordPeek::~NtxRecordPeek() {
  area_->buffer = buffer_;
  area_->recordNumber = number_;
  area_->bufferValid = valid_;
  area_->positioned = positioned_;
  area_->deleted = deleted_;
}

bool NtxRecordPeek::Show(uint32_t n) {
  if (DbfReadRecord(area_, n, scratch_) != static_cast<int64_t>(area_->recordLength)) return false;
  area_->buffer = scratch_;
  area_->recordNumber = n;
  area_->bufferValid = 1;
  area_->positioned = 1;
  area_->deleted = scratch_[0] == kDbfDeleted;
  return true;
}

// ---- locks ----------------------------------------------------------------------------------

Status NtxLock(NtxArea* area, NtxOrder& order) {
  if (!order.shared || order.lockDepth++ > 0) return kRddOk;
  const bool slots = (order.tree.Header().flags & kNtxFlagLockSlots) != 0;
  for (;;) {
    bool locked = false;
    for (uint32_t attempt = 0; attempt < kNtxLockAttempts && !locked; ++attempt) {
      locked = FileLock(order.file, order.lockOffset, 1, false);
      if (!locked) {
        if (slots) Poll();
        SleepOneMillisecond();
      }
    }
    if (locked) break;
    const uint16_t os = FileLastError();
    const Status answer =
        NtxRaise(area, os ? kSubNtxLock : kSubNtxLockNoCode, kGenNtxLock, kCanRetry, os, order.fileName, 1);
    if (answer != kRddRetry) {
      --order.lockDepth;
      return answer == kRddOk ? kRddFailure : answer;
    }
  }
  // Another process may have changed the index since this one last looked.
  uint8_t first[kNtxHeaderUpdateSize];
  uint8_t cached[kNtxHeaderUpdateSize];
  NtxFormatHeaderUpdate(order.tree.Header(), cached);
  if (FileReadAt(order.file, 0, first, kNtxHeaderUpdateSize) != kNtxHeaderUpdateSize) {
    NtxUnlock(area, order);
    return NtxTreeError(area, order, NtxStatus::kCorrupt);
  }
  if (std::memcmp(first, cached, kNtxHeaderUpdateSize) != 0) {
    const int64_t size = FileSeek(order.file, 0, kSeekEnd);
    order.tree.Reload(first, size < 0 ? 0 : uint64_t(size));
  }
  return kRddOk;
}

Status NtxUnlock(NtxArea* area, NtxOrder& order) {
  if (!order.shared || order.lockDepth == 0 || --order.lockDepth > 0) return kRddOk;
  if (FileLock(order.file, order.lockOffset, 1, true)) return kRddOk;
  const uint16_t os = FileLastError();
  const Status answer = NtxRaise(area, os ? kSubNtxUnlock : kSubNtxUnlockNoCode, kGenNtxLock, 0, os, order.fileName);
  return answer == kRddOk ? kRddFailure : answer;
}

Status NtxChanged(NtxArea* area, NtxOrder& order) {
  order.modified = true;
  if (order.shared) order.tree.SetCounter(uint16_t(order.tree.Header().counter + 1));
  else if (!order.tree.HeaderChanged()) return kRddOk;
  // Exclusive users write the root and the free list as soon as they change, so that an
  // index left by a crash still leads to every page it had.
  return NtxTreeError(area, order, order.tree.WriteHeaderUpdate());
}

// ---- the buffer -----------------------------------------------------------------------------

Status NtxGoHot(WorkArea* w) {
  NtxArea* area = AsNtx(w);
  if (const Status status = NtxSuper().GoHot(w)) return status;
  const uint32_t record = area->recordNumber;
  for (uint16_t i = 0; i < area->orderCount; ++i) {
    NtxOrder& order = *area->orders[i];
    if (order.hotRecord == record && !area->shared) continue;
    NtxRecordKey(area, order, order.hotKey, &order.hotBelongs);
    order.hotRecord = record;
  }
  return kRddOk;
}

Status NtxGoCold(WorkArea* w) {
  NtxArea* area = AsNtx(w);
  if (!area->hot || area->orderCount == 0) return NtxSuper().GoCold(w);
  const bool appended = area->appended != 0;
  Orphan orphans[kMaxOrders];
  uint16_t orphanCount = 0;
  Status status = kRddOk;
  for (uint16_t i = 0; i < area->orderCount; ++i) {
    NtxOrder& order = *area->orders[i];
    Status st = NtxLock(area, order);
    if (st == kRddOk) {
      bool orphaned = false, touched = false;
      st = UpdateOrder(area, i, appended, &orphans[orphanCount], &orphaned, &touched);
      if (orphaned) ++orphanCount;
      if (st == kRddOk && touched) st = NtxChanged(area, order);
      if (const Status unlocked = NtxUnlock(area, order); st == kRddOk) st = unlocked;
    }
    if (status == kRddOk) status = st;
  }
  // The record is written back whatever happened to the orders: its data is never dropped.
  if (const Status written = NtxSuper().GoCold(w); status == kRddOk) status = written;
  for (uint16_t k = 0; k < orphanCount; ++k) {
    NtxOrder& order = *area->orders[orphans[k].order];
    Status st = NtxLock(area, order);
    if (st == kRddOk) {
      st = Resolve(area, orphans[k]);
      if (st == kRddOk) st = NtxChanged(area, order);
      if (const Status unlocked = NtxUnlock(area, order); st == kRddOk) st = unlocked;
    }
    order.tree.Invalidate();
    if (status == kRddOk) status = st;
  }
  return status;
}

}  // namespace xb
