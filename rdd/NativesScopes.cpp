// Database natives over scopes of records: evaluating a block per record, filters, relations,
// and LOCATE / CONTINUE.
#include <cstring>

#include "rdd/Base.h"
#include "rdd/NativeSupport.h"
#include "vm/Hooks.h"
#include "vm/NativeModule.h"
#include "vm/Stack.h"

namespace xb {
namespace {

// DBEVAL(block, [for], [while], [next], [record], [rest])
void DbEval() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  EvalScope scope = ScopeArguments(2);
  scope.action = ArgOf(1, kBlock);
  if (!scope.action) {
    RaiseBaseError("DBCMD", 2019, kCanDefault);
    return;
  }
  Ops(area).DbEval(area, scope);
}

void DbSetFilter() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  const Item* block = ArgOf(1, kBlock);
  const Item* text = ArgOf(2, kString);
  if (!block) {
    RaiseBaseError("DBCMD", 2019, kCanDefault);
    return;
  }
  Ops(area).SetFilter(area, block, text);
}

void DbClearFilter() {
  if (WorkArea* area = AreaOrError()) Ops(area).ClearFilter(area);
}

void DbFilter() {
  Item text{};
  if (WorkArea* area = CurrentWorkArea(); !area || Ops(area).FilterText(area, &text) != kRddOk) NewEmptyString(text);
  ReturnItem() = text;
}

// DBSETRELATION(area or alias, key block, [key text])
void DbSetRelation() {
  WorkArea* parent = AreaOrError();
  if (!parent) return;
  const uint16_t childNumber = AliasToArea(*ParamDeref(1));
  if (childNumber == 0xFFFF) return;  // the error block abandoned the resolution
  WorkArea* child = AreaAt(childNumber);
  if (childNumber == 0 || !child) {
    RaiseBaseError("DBCMD", 1004, kCanDefault);
    return;
  }
  if (child == parent) {
    ErrorRecord record{};
    record.severity = 2;
    record.gencode = 1;
    record.flags = kCanDefault;
    record.subcode = 1013;
    record.subsystem = "DBCMD";
    record.operation = "DBSETRELATION";
    Hooks.errorLaunch(record);
    return;
  }
  const Item* key = ArgOf(2, kBlock);
  if (!key) {
    RaiseBaseError("DBCMD", 1004, kCanDefault);
    return;
  }
  RelationRecord relation{const_cast<Item*>(key), const_cast<Item*>(ArgOf(3, kString)), parent, child, nullptr};
  if (Ops(parent).SetRel(parent, relation) == kRddOk) Ops(parent).Skip(parent, 0);
}

void DbClearRelation() {
  if (WorkArea* area = AreaOrError()) Ops(area).ClearRel(area);
}

// DBRELATION([n]): the key text of the n-th relation, "" when none.
void DbRelation() {
  Item text{};
  if (WorkArea* area = CurrentWorkArea(); !area || Ops(area).RelText(area, static_cast<uint16_t>(ParamInt(1)), &text) != kRddOk)
    NewEmptyString(text);
  ReturnItem() = text;
}

// DBRSELECT([n]): the area number of the n-th relation's child, 0 when none.
void DbRSelect() {
  uint16_t child = 0;
  if (WorkArea* area = CurrentWorkArea())
    if (Ops(area).RelArea(area, static_cast<uint16_t>(ParamInt(1)), &child) != kRddOk) child = 0;
  RetLong(child);
}

// ---- LOCATE and CONTINUE ------------------------------------------------------------------

// Stops the scan at the first record whose FOR condition holds.
constexpr Status kLocateStop = 0x7FFF;
Status Located(WorkArea*, void*) { return kLocateStop; }

// Scans the scope for the first record whose FOR condition holds; found tells.
void Scan(WorkArea* area, const EvalScope& scope) {
  area->found = 0;
  const Status status = ScopeLoop(area, scope, &Located, nullptr);
  area->found = status == kLocateStop;
}

// __DBLOCATE([for], [while], [next], [record], [rest]): the condition is kept for CONTINUE.
void DbLocate() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  const EvalScope scope = ScopeArguments(1);
  const Item* items[kLocateItems] = {scope.forBlock, nullptr, scope.whileBlock, nullptr, scope.next, scope.record, scope.rest};
  Ops(area).SetLocate(area, items);
  Scan(area, scope);
}

// __DBCONTINUE(): the next record of the LOCATE scope whose condition holds.
void DbContinue() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  area->found = 0;
  if (!area->locate[0]) return;
  if (Ops(area).Skip(area, 1) != kRddOk) return;
  Item rest;
  SetLogical(rest, true);
  EvalScope scope{};
  scope.forBlock = area->locate[0];
  scope.whileBlock = area->locate[2];
  scope.rest = &rest;
  Scan(area, scope);
}

}  // namespace

XB_NATIVE_MODULE(ScopeFunctions, {"DBEVAL", &DbEval}, {"DBSETFILTER", &DbSetFilter}, {"DBCLEARFILTER", &DbClearFilter},
                 {"DBFILTER", &DbFilter}, {"DBSETRELATION", &DbSetRelation}, {"DBCLEARRELATION", &DbClearRelation},
                 {"DBCLEARREL", &DbClearRelation}, {"DBRELATION", &DbRelation}, {"DBRSELECT", &DbRSelect},
                 {"__DBLOCATE", &DbLocate}, {"__DBCONTINUE", &DbContinue});

}  // namespace xb
