// DBF driver: positioning, the hot/cold buffer, appending and deleting records, relations
// seen from the child, and the area hooks.
//
// Positioning only sets the record number; the record is read into the buffer on first use
// (DbfReadIfNeeded). The first change makes the buffer hot (GoHot); GoCold writes it back.
#include <cstring>

#include "lang/file/FileError.h"
#include "lang/error/Listeners.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "vm/SetState.h"
#include "vm/Calls.h"
#include "vm/Stack.h"

namespace xb {
namespace {

// Code blocks waiting for the next table that opens or is created. Each non-null entry is held
// here until DbfTakePendingHooks hands it to an area.
Item* pendingHooks[kAreaHookCount] = {};

// The spaces also cover byte 0, the deletion flag. Marking the buffer valid keeps a later
// DbfReadIfNeeded from reading over it.
void BlankBuffer(DbfArea* area) {
  std::memset(area->buffer, ' ', area->recordLength);
  area->bufferValid = 1;
}

// ---- flags ----------------------------------------------------------------------------------

template <uint32_t WorkArea::*flag>
Status Flag(WorkArea* area, bool* out) {
  // A pending relation may still move the area and change its flags, so it is resolved before the
  // flag is read.
  const Status status = DbfResolve(area);
  *out = area->*flag != 0;
  return status;
}

// ---- movement -----------------------------------------------------------------------------

Status GoTo(WorkArea* w, uint32_t n) {
  DbfArea* area = AsDbf(w);
  // A changed buffer belongs to the old record number, so it is written before that number
  // changes.
  if (const Status status = Ops(w).GoCold(w)) return status;
  area->pendingRelation = nullptr;
  // Other processes may have appended records, but a recount is needed only when n lies beyond the
  // count known here.
  if (area->shared && n > area->recordCount) DbfRecount(area);
  area->found = 0;
  if (n >= 1 && n <= area->recordCount) {
    area->recordNumber = n;
    area->positioned = 1;
    area->bof = area->eof = 0;
    area->bufferValid = 0;
  } else {
    // Record 0 and anything past the end lead to the blank record after the last one. With 10
    // records, GoTo(0) and GoTo(15) both give record number 11 with bof and eof set.
    area->recordNumber = area->recordCount + 1;
    area->positioned = 0;
    area->bof = area->eof = 1;
    area->deleted = 0;
    BlankBuffer(area);
  }
  DbfRunHook(area, kHookGoTo);
  if (w->relations) return Ops(w).SyncChildren(w);
  return kRddOk;
}

Status GoToId(WorkArea* w, const Item& record) {
  if (IsNumeric(record)) return Ops(w).GoTo(w, static_cast<uint32_t>(NumberAsInt(record)));
  return DbfRaise(AsDbf(w), kSubDataType, kGenDataType, 0, 0, nullptr);
}

Status GoTop(WorkArea* w) {
  w->top = 1;
  w->bottom = 0;
  if (const Status status = Ops(w).GoTo(w, 1)) return status;
  return Ops(w).SkipFilter(w, 1);
}

// The recount comes first because GoTo recounts only for numbers above the known count. A stale
// count would stop at what used to be the last record.
Status GoBottom(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (area->shared) DbfRecount(area);
  w->bottom = 1;
  w->top = 0;
  if (const Status status = Ops(w).GoTo(w, area->recordCount)) return status;
  return Ops(w).SkipFilter(w, -1);
}

Status SkipRaw(WorkArea* w, int32_t n) {
  DbfArea* area = AsDbf(w);
  // Skipping by 0 writes a hot buffer and has the record read again on next use. GoTo resets bof
  // and eof, so they are saved and put back.
  if (n == 0) {
    const uint32_t bof = w->bof, eof = w->eof;
    const Status status = Ops(w).GoTo(w, area->recordNumber);
    w->bof = bof;
    w->eof = eof;
    return status;
  }
  // The sum is made in 64 bits and clamped, so it cannot wrap. From record 3, n = -5 gives -2,
  // which becomes GoTo(0).
  const int64_t target = int64_t(area->recordNumber) + n;
  return Ops(w).GoTo(w, target < 0 ? 0 : target > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(target));
}

Status Skip(WorkArea* w, int32_t n) {
  if (const Status status = DbfResolve(w)) return status;
  w->top = w->bottom = 0;
  Status status;
  // The base Skip handles 0 and the cases where records may have to be passed over, for a filter
  // or for hidden deleted records.
  if (n == 0 || Settings.deleted || w->filterBlock) {
    status = DbfSuper().Skip(w, n);
  } else {
    status = Ops(w).SkipRaw(w, n);
    // Moving back past record 1 ended on the blank record. The area returns to the top, and bof is
    // set again because GoTo cleared it.
    if (status == kRddOk && w->bof && n < 0) {
      status = Ops(w).GoTop(w);
      w->bof = 1;
    }
  }
  if (n < 0) w->eof = 0;
  else if (n > 0) w->bof = 0;
  return status;
}

// ---- the buffer -----------------------------------------------------------------------------

Status GoCold(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  if (!area->hot) return kRddOk;
  // If the write fails the buffer stays hot, so the change is kept and the next GoCold tries
  // again.
  if (const Status status = DbfWriteBuffer(area)) return status;
  const bool fresh = area->appended != 0;
  area->hot = 0;
  area->headerDirty = 1;
  area->appended = 0;
  // The flags are cleared before the hook runs, so a hook that moves the area does not write this
  // record again. New and deleted records do not run it.
  if (!fresh && !area->deleted) DbfRunHook(area, kHookWriteBack);
  return kRddOk;
}

Status GoHot(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  // In a shared table a change needs the file lock or a lock on this very record. A refusal leaves
  // the buffer cold.
  if (area->shared && !area->fileLocked && !DbfHoldsLock(area, area->recordNumber))
    return DbfRaise(area, kSubLockRequired, kGenLockRequired, 0, 0, nullptr);
  if (area->readOnly) return DbfRaise(area, kSubReadOnly, kGenReadOnly, 0, 0, nullptr);
  area->hot = 1;
  return kRddOk;
}

// The caller gets the area's own buffer, not a copy, so its content changes with the next move.
Status GetRec(WorkArea* w, uint8_t** out) {
  DbfArea* area = AsDbf(w);
  Status status = DbfResolve(w);
  if (status == kRddOk) status = DbfReadIfNeeded(area);
  *out = area->buffer;
  return status;
}

Status PutRec(WorkArea* w, const uint8_t* image) {
  DbfArea* area = AsDbf(w);
  if (!area->hot)
    if (const Status status = Ops(w).GoHot(w)) return status;
  // The image must hold recordLength bytes, with the deletion flag first. The old record need not
  // be read, as every byte is replaced.
  std::memcpy(area->buffer, image, area->recordLength);
  area->bufferValid = 1;
  area->deleted = area->buffer[0] == kDbfDeleted;
  return kRddOk;
}

Status Mark(WorkArea* w, uint8_t flag) {
  DbfArea* area = AsDbf(w);
  bool change = false;
  // On the blank record past the end there is nothing to mark: change stays false and the call
  // succeeds.
  if (const Status status = DbfPrepareChange(area, &change); status || !change) return status;
  area->buffer[0] = flag;
  area->deleted = flag == kDbfDeleted;
  if (area->deleted) DbfRunHook(area, kHookDelete);
  return kRddOk;
}

Status DeleteRec(WorkArea* w) { return Mark(w, kDbfDeleted); }
Status Recall(WorkArea* w) { return Mark(w, kDbfPresent); }

Status Deleted(WorkArea* w, bool* out) {
  DbfArea* area = AsDbf(w);
  Status status = DbfResolve(w);
  // GoTo does not set the deleted flag for an existing record, so the record must be read before
  // the flag means anything.
  if (status == kRddOk) status = DbfReadIfNeeded(area);
  *out = area->deleted != 0;
  return status;
}

Status RecCount(WorkArea* w, uint32_t* out) {
  DbfArea* area = AsDbf(w);
  if (area->shared) DbfRecount(area);
  *out = area->recordCount;
  return kRddOk;
}

Status RecNo(WorkArea* w, Item& out) {
  DbfArea* area = AsDbf(w);
  const Status status = DbfResolve(w);
  // The number keeps the display width the item came with. An item that is not numeric is left as
  // it is.
  if (IsNumeric(out)) SetInteger(out, static_cast<int32_t>(area->recordNumber), Width(out));
  return status;
}

Status Append(WorkArea* w, bool unlockOthers) {
  DbfArea* area = AsDbf(w);
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (area->readOnly) return DbfRaise(area, kSubReadOnly, kGenReadOnly, 0, 0, nullptr);
  if (area->shared) {
    if (area->lockCount && unlockOthers) DbfUnlockAllRecords(area);
    ErrorRecord record = AreaErrorRecord(kSubAppendLock, kGenAppendLock, kCanRetry | kCanDefault);
    for (;;) {
      // The header lock lets one process append at a time, so the count taken under it gives a
      // record number nobody else can take.
      DbfHeaderLock(area->dbf);
      DbfRecount(area);
      const uint32_t n = area->recordCount + 1;
      if (area->fileLocked) break;
      // A lock already held on the coming record number is dropped, then taken and listed afresh
      // below.
      if (DbfHoldsLock(area, n)) {
        DbfUnlockRecordRegion(area, n);
        DbfRemoveLock(area, n);
      }
      if (DbfLockRecordRegion(area, n)) {
        if (DbfAddLock(area, n)) break;
        DbfUnlockRecordRegion(area, n);
      }
      // The error code is fetched before unlocking, which could overwrite it. The header is
      // released before the error handler runs, so others need not wait for its answer.
      const uint16_t os = FileLastError();
      DbfHeaderUnlock(area->dbf);
      ++record.tries;
      record.oscode = os;
      const Status answer = Ops(w).Error(w, record);
      // Only a retry goes round again. The default answer, 0, becomes a failure because no record
      // was added.
      if (answer != kRddRetry) return answer ? answer : kRddFailure;
    }
  }
  BlankBuffer(area);
  ++area->recordCount;
  area->recordNumber = area->recordCount;
  area->headerDirty = area->hot = area->appended = area->positioned = 1;
  area->deleted = area->bof = area->eof = area->found = 0;
  if (area->shared) {
    // The blank record and the new count reach the file before the header lock is released,
    // so the header always tells how many records the file holds: readers of other tools,
    // and an exclusive open after this process was killed, see every appended record.
    Status status = DbfWriteBuffer(area);
    if (status == kRddOk) status = DbfWriteHeader(area);
    // DbfWriteHeader cleared this flag. It is set again so that a later flush or close still
    // brings the header up to date.
    area->headerDirty = 1;
    DbfHeaderUnlock(area->dbf);
    if (status) return status;
  }
  DbfRunHook(area, kHookAppend);
  return kRddOk;
}

// ---- relations seen from the child ------------------------------------------------------------

Status ForceRel(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  RelationRecord* relation = area->pendingRelation;
  if (!relation) return kRddOk;
  // Cleared before the evaluation, so that code run by it or by GoTo does not start on the same
  // relation again.
  area->pendingRelation = nullptr;
  Status status = Ops(w).RelEval(w, relation);
  bool parentEof = true;
  if (status == kRddOk) Ops(relation->parent).Eof(relation->parent, &parentEof);
  if (status == kRddOk && !parentEof && IsNumeric(*w->result))
    status = Ops(w).GoTo(w, static_cast<uint32_t>(NumberAsInt(*w->result)));
  else
    status = Ops(w).GoTo(w, 0);
  // If the expression gives 7 in a table of 20 records, record 7 is found. If it gives 25, the
  // area stands on blank record 21 with found off and eof on.
  w->found = area->positioned;
  w->bof = 0;
  return status;
}

Status ChildSync(WorkArea* w, RelationRecord* relation) {
  if (const Status status = Ops(w).GoCold(w)) return status;
  // The relation is only noted here. It is evaluated when the child is next used, so moving the
  // parent many times costs the child no moves.
  AsDbf(w)->pendingRelation = relation;
  return Ops(w).SyncChildren(w);
}

Status ChildStart(WorkArea* w, RelationRecord* relation) {
  if (const Status status = Ops(w).ChildSync(w, relation)) return status;
  return DbfSuper().ChildStart(w, relation);
}

Status ChildEnd(WorkArea* w, RelationRecord* relation) {
  // A relation still pending is carried out before it ends, so the area does not keep a pointer to
  // it.
  if (AsDbf(w)->pendingRelation == relation)
    if (const Status status = Ops(w).ForceRel(w)) return status;
  return DbfSuper().ChildEnd(w, relation);
}

Status SetFilter(WorkArea* w, const Item* block, const Item* text) {
  if (const Status status = DbfResolve(w)) return status;
  return DbfSuper().SetFilter(w, block, text);
}

}  // namespace

Status DbfPrepareChange(DbfArea* area, bool* change) {
  *change = false;
  if (const Status status = DbfResolve(area)) return status;
  // The whole record is written back later, so it must be in the buffer before one part of it
  // changes.
  if (const Status status = DbfReadIfNeeded(area)) return status;
  if (!area->positioned) return kRddOk;
  if (!area->hot)
    if (const Status status = Ops(area).GoHot(area)) return status;
  *change = true;
  return kRddOk;
}

// ---- hooks ----------------------------------------------------------------------------------

void DbfRunHook(DbfArea* area, AreaHook hook) {
  if (Item* block = area->hooks[hook]) EvalBlock0(*block);
}

void DbfPendingHooksSet(const Item* const* blocks, int count) {
  // Slots from count on, and entries that are not blocks, become empty. A count of 0 therefore
  // drops everything that was waiting.
  for (int i = 0; i < kAreaHookCount; ++i) {
    ItemRelease(pendingHooks[i]);
    pendingHooks[i] = i < count && blocks[i] && blocks[i]->type == kBlock ? ItemHold(blocks[i]) : nullptr;
  }
}

void DbfTakePendingHooks(DbfArea* area) {
  for (int i = 0; i < kAreaHookCount; ++i) {
    // Ownership moves without another hold, and the emptied slot keeps the next table from getting
    // the same hooks.
    area->hooks[i] = pendingHooks[i];
    pendingHooks[i] = nullptr;
  }
}

void DbfReleaseHooks(DbfArea* area) {
  for (Item*& hook : area->hooks) {
    ItemRelease(hook);
    hook = nullptr;
  }
}

// The methods above call each other through Ops(w), so a table that replaces one of these slots
// changes what the others use as well.
void DbfFillRecordSlots(DriverTable& t) {
  t.Bof = &Flag<&WorkArea::bof>;
  t.Eof = &Flag<&WorkArea::eof>;
  t.Found = &Flag<&WorkArea::found>;
  t.GoBottom = &GoBottom;
  t.GoTo = &GoTo;
  t.GoToId = &GoToId;
  t.GoTop = &GoTop;
  t.Skip = &Skip;
  t.SkipRaw = &SkipRaw;
  t.Append = &Append;
  t.DeleteRec = &DeleteRec;
  t.Deleted = &Deleted;
  t.GetRec = &GetRec;
  t.GoCold = &GoCold;
  t.GoHot = &GoHot;
  t.PutRec = &PutRec;
  t.Recall = &Recall;
  t.RecCount = &RecCount;
  t.RecNo = &RecNo;
  t.ChildEnd = &ChildEnd;
  t.ChildStart = &ChildStart;
  t.ChildSync = &ChildSync;
  t.ForceRel = &ForceRel;
  t.SetFilter = &SetFilter;
}

}  // namespace xb
