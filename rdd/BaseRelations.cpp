// Base behaviours of relations: a parent area's key expression positions each child area.
// The parent keeps its relations in a list; a child counts the relations it is the child of.
#include <cstring>

#include "rdd/Base.h"
#include "rdd/WorkAreas.h"
#include "vm/Calls.h"
#include "vm/HeapBox.h"
#include "vm/Memory.h"
#include "vm/Stack.h"

namespace xb {
namespace {

Status ChildEnd(WorkArea* area, RelationRecord*) {
  // The check stops the count at zero, so an end without a matching start cannot wrap it.
  if (area->parentCount) --area->parentCount;
  return kRddOk;
}

Status ChildStart(WorkArea* area, RelationRecord*) {
  ++area->parentCount;
  return kRddOk;
}

// Each child is reached through its own table, since it may use another driver than the parent.
// The first failing child ends the walk, and those after it are not synchronised.
Status SyncChildren(WorkArea* area) {
  for (RelationRecord* r = area->relations; r; r = r->next)
    if (const Status status = Ops(r->child).ChildSync(r->child, r)) return status;
  return kRddOk;
}

// The n-th relation (from 1; 0 counts as 1), or null.
RelationRecord* Nth(WorkArea* area, uint16_t n) {
  RelationRecord* r = area->relations;
  // With two relations and n = 3, the second step moves r past the last node, so the answer is
  // null and RelArea reports area 0.
  for (uint16_t i = 1; r && i < (n ? n : 1); ++i) r = r->next;
  return r;
}

Status RelArea(WorkArea* area, uint16_t relation, uint16_t* out) {
  RelationRecord* r = Nth(area, relation);
  *out = r ? r->child->area : 0;
  return kRddOk;
}

Status RelText(WorkArea* area, uint16_t relation, Item* out) {
  RelationRecord* r = Nth(area, relation);
  if (r && r->keyText && IsString(*r->keyText)) *out = *r->keyText;
  else NewEmptyString(*out);
  return kRddOk;
}

// The key is evaluated with the parent selected, so its field names read the parent's record, but
// the value lands in the result of the area passed in. The previous selection is restored before
// the status is looked at, so a failing key does not leave the parent selected.
Status RelEval(WorkArea* area, RelationRecord* relation) {
  WorkArea* parent = relation->parent;
  const uint16_t previous = SelectArea(parent->area);
  const uint16_t status = EvalBlock0(*relation->keyBlock);
  SelectArea(previous);
  if (status != 0) return status;
  *area->result = ReturnItem();
  return kRddOk;
}

Status SetRel(WorkArea* area, const RelationRecord& relation) {
  auto* node = static_cast<RelationRecord*>(MemAllocZero(sizeof(RelationRecord)));
  node->keyBlock = ItemHold(relation.keyBlock);
  node->keyText = relation.keyText ? ItemHold(relation.keyText) : nullptr;
  node->parent = relation.parent;
  node->child = relation.child;
  // Appending at the tail makes relation numbers follow the order in which the relations were set.
  RelationRecord** link = &area->relations;
  while (*link) link = &(*link)->next;
  *link = node;
  return Ops(node->child).ChildStart(node->child, node);
}

}  // namespace

Status BaseClearRel(WorkArea* area) {
  RelationRecord* r = area->relations;
  // The list is detached first, so code reached from ChildEnd finds no relation that is about to
  // be freed.
  area->relations = nullptr;
  while (r) {
    RelationRecord* next = r->next;
    Ops(r->child).ChildEnd(r->child, r);
    ItemRelease(r->keyBlock);
    ItemRelease(r->keyText);
    MemFree(r);
    r = next;
  }
  return kRddOk;
}

void BaseFillRelationSlots(DriverTable& t) {
  t.ChildEnd = &ChildEnd;
  t.ChildStart = &ChildStart;
  t.SyncChildren = &SyncChildren;
  t.ClearRel = &BaseClearRel;
  t.RelArea = &RelArea;
  t.RelEval = &RelEval;
  t.RelText = &RelText;
  t.SetRel = &SetRel;
}

}  // namespace xb
