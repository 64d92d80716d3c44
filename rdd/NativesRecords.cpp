// Database natives about records and fields of the current area: moving, appending, deleting,
// committing, locking, and reading and writing fields.
#include <cstdio>
#include <cstring>

#include "lang/macro/KeyExpression.h"
#include "rdd/Base.h"
#include "rdd/NativeSupport.h"
#include "vm/NativeModule.h"
#include "vm/Stack.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

void DbGoTo() {
  if (WorkArea* area = AreaOrError()) Ops(area).GoToId(area, *ParamDeref(1));
}
void DbGoTop() {
  if (WorkArea* area = AreaOrError()) Ops(area).GoTop(area);
}
void DbGoBottom() {
  if (WorkArea* area = AreaOrError()) Ops(area).GoBottom(area);
}
void DbSkip() {
  if (WorkArea* area = AreaOrError()) Ops(area).Skip(area, ArgOf(1, kMaskNumeric) ? ParamInt(1) : 1);
}

// DBAPPEND([unlock others]): NETERR() is cleared first, so the error handler's answer tells.
void DbAppend() {
  NetErrSet(false);
  if (WorkArea* area = AreaOrError()) Ops(area).Append(area, ArgLogical(1, true));
}
void DbDelete() {
  if (WorkArea* area = AreaOrError()) Ops(area).DeleteRec(area);
}
void DbRecall() {
  if (WorkArea* area = AreaOrError()) Ops(area).Recall(area);
}
void DbCommit() {
  if (WorkArea* area = AreaOrError()) Ops(area).Flush(area);
}
void DbCommitAll() {
  for (uint16_t n = 1; n < kMaxAreas; ++n)
    if (WorkArea* area = AreaAt(n)) Ops(area).Flush(area);
}

// DBRLOCK([record]): without a record the current one, releasing the others; with one, added.
void DbRLock() {
  WorkArea* area = AreaOrError();
  if (!area) return RetLogical(false);
  const Item* record = ArgOf(1, kMaskNumeric);
  LockRequest request{record ? static_cast<uint32_t>(NumberAsInt(*record)) : 0u,
                      record ? kLockRecordAdditional : kLockRecordExclusive, 0};
  if (record && request.record == 0) return RetLogical(false);
  Ops(area).Lock(area, request);
  RetLogical(request.result != 0);
}
void DbRUnlock() {
  if (WorkArea* area = AreaOrError()) Ops(area).Unlock(area, ArgOf(1, kMaskNumeric) ? static_cast<uint32_t>(ParamInt(1)) : 0);
}
void DbUnlock() {
  if (WorkArea* area = AreaOrError()) Ops(area).Unlock(area, 0);
}
void DbUnlockAll() {
  for (uint16_t n = 1; n < kMaxAreas; ++n)
    if (WorkArea* area = AreaAt(n)) Ops(area).Unlock(area, 0);
}

// An Info answer of the current area, or `none` without one.
void InfoOrNone(uint16_t code, void (*none)()) {
  WorkArea* area = CurrentWorkArea();
  if (!area) return none();
  Item answer{};
  Ops(area).Info(area, code, &answer);
  ReturnItem() = answer;
}
void DbRLockList() {
  InfoOrNone(8, [] { NewArray(ReturnItem(), 0, 0); });
}
void RecSize() {
  InfoOrNone(7, [] { RetLong(0); });
}
void Header() {
  InfoOrNone(3, [] { RetLong(0); });
}
void LUpdate() {
  InfoOrNone(4, [] { RetDate(0); });
}

// The 0-based field of argument 1 (1-based), or -1.
int FieldArgument(WorkArea* area) {
  if (!area || !ArgOf(1, kMaskNumeric)) return -1;
  const int32_t n = ParamInt(1);
  return n >= 1 && n <= area->fieldCount ? n - 1 : -1;
}

void FieldGet() {
  WorkArea* area = CurrentWorkArea();
  const int i = FieldArgument(area);
  if (i < 0) return RetNil();
  Item* value = ItemHold(nullptr);
  if (FieldGetValue(area, static_cast<uint16_t>(i), *value) == kRddOk) ReturnItem() = *value;
  ItemRelease(value);
}

void FieldPut() {
  WorkArea* area = CurrentWorkArea();
  const int i = FieldArgument(area);
  if (i < 0 || ParamCount < 2) return RetNil();
  const Item value = *ParamDeref(2);
  if (FieldPutValue(area, static_cast<uint16_t>(i), value) == kRddOk) ReturnItem() = value;
}

// The 1-based position of the field named by argument 1 in `area`, 0 when none.
uint16_t FieldPosition(WorkArea* area, uint16_t argument) {
  char name[kMaxNameLength + 1];
  if (!area || !ArgText(argument, name, sizeof name)) return 0;
  const Symbol* s = SymbolLookupTrimmed(name);
  if (!s) return 0;
  for (const FieldBinding* b = s->fields; b; b = b->next)
    if (b->area == area->area) return static_cast<uint16_t>(b->index + 1);
  return 0;
}

void FieldPos() { RetLong(FieldPosition(CurrentWorkArea(), 1)); }

// A block {|x| IIF(x == NIL, target->name, target->name := x)} over a field, compiled once.
void FieldBlockOf(WorkArea* area, const char* target) {
  const uint16_t position = FieldPosition(area, 1);
  if (!position || !KeyExpressions) return RetNil();
  const char* name = SymbolName(area->fields[position - 1].name);
  char text[256];
  std::snprintf(text, sizeof text, "{|x| IIF(x == NIL, %s->%s, %s->%s := x)}", target, name, target, name);
  Item* source = ItemHold(nullptr);
  NewStringCopy(*source, text, static_cast<uint32_t>(std::strlen(text)));
  const uint16_t status = KeyExpressions->evaluateItem(*source);
  ItemRelease(source);
  if (status != 0 || ReturnItem().type != kBlock) RetNil();
}

// FIELDBLOCK(name): get/set block of the field of that name in whatever area is current.
void FieldBlock() { FieldBlockOf(CurrentWorkArea(), "FIELD"); }

// FIELDWBLOCK(name, area): get/set block of the field in that area.
void FieldWBlock() {
  const uint16_t n = ArgOf(2, kMaskNumeric) ? static_cast<uint16_t>(ParamInt(2)) : 0;
  char target[8];
  std::snprintf(target, sizeof target, "%u", n);
  FieldBlockOf(AreaAt(n), target);
}

}  // namespace

XB_NATIVE_MODULE(RecordFunctions, {"DBGOTO", &DbGoTo}, {"DBGOTOP", &DbGoTop}, {"DBGOBOTTOM", &DbGoBottom},
                 {"DBSKIP", &DbSkip}, {"DBAPPEND", &DbAppend}, {"DBDELETE", &DbDelete}, {"DBRECALL", &DbRecall},
                 {"DBCOMMIT", &DbCommit}, {"DBCOMMITALL", &DbCommitAll}, {"DBRLOCK", &DbRLock},
                 {"DBRUNLOCK", &DbRUnlock}, {"DBUNLOCK", &DbUnlock}, {"DBUNLOCKALL", &DbUnlockAll},
                 {"DBRLOCKLIST", &DbRLockList}, {"RECSIZE", &RecSize}, {"HEADER", &Header}, {"LUPDATE", &LUpdate},
                 {"FIELDGET", &FieldGet}, {"FIELDPUT", &FieldPut}, {"FIELDPOS", &FieldPos},
                 {"FIELDBLOCK", &FieldBlock}, {"FIELDWBLOCK", &FieldWBlock});

}  // namespace xb
