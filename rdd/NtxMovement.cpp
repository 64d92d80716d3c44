// DBFNTX: moving in the key order of the controlling order — top, bottom, skipping, seeking —
// within its scope; positioning a child through a relation by seeking; and GoTo, which makes
// the order's position invalid (the next movement finds the record's entry again).
//
// Every movement applies pending key updates first and, in shared mode, holds the index lock
// for its length. The movements position the table with the DBF GoTo, which leaves the
// order's position as the movement left it.
#include <cstring>

#include "rdd/DbfInternal.h"
#include "rdd/Ntx.h"
#include "vm/SetState.h"
#include "vm/Stack.h"

namespace xb {
namespace {

bool ScopeEmpty(const NtxOrder& order) {
  const NtxScope& top = order.scopeTop;
  const NtxScope& bottom = order.scopeBottom;
  if (!top.value || !bottom.value) return false;
  const uint16_t length = top.length < bottom.length ? top.length : bottom.length;
  return KeyCompare(top.key, bottom.key, length, order.tree.Descending()) > 0;
}

bool InScope(const NtxOrder& order, const uint8_t* key) {
  return NtxAboveTop(order, key) && NtxBelowBottom(order, key);
}

// The record of the order's current entry when it lies in the scope, else 0.
uint32_t ScopedRecord(const NtxOrder& order) {
  const NtxTree& tree = order.tree;
  return tree.Positioned() && InScope(order, tree.Key()) ? tree.Record() : 0;
}

// The index lock for the length of a movement.
class MovementLock {
 public:
  MovementLock(NtxArea* area, NtxOrder& order) : area_(area), order_(order), status_(NtxLock(area, order)) {}
  ~MovementLock() {
    if (status_ == kRddOk) NtxUnlock(area_, order_);
  }
  MovementLock(const MovementLock&) = delete;
  MovementLock& operator=(const MovementLock&) = delete;
  Status status() const { return status_; }

 private:
  NtxArea* area_;
  NtxOrder& order_;
  Status status_;
};

// Positions the table on record n (0: nowhere) without touching the order's position.
Status Place(WorkArea* w, uint32_t n) { return NtxSuper().GoTo(w, n); }

Status GoTo(WorkArea* w, uint32_t n) {
  NtxArea* area = AsNtx(w);
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (NtxOrder* order = Controlling(area)) order->tree.Invalidate();
  return NtxSuper().GoTo(w, n);
}

// GoTop and GoBottom: the first (last) entry of the scope, then past hidden records.
Status GoEnd(WorkArea* w, bool bottom) {
  NtxArea* area = AsNtx(w);
  NtxOrder* order = Controlling(area);
  if (!order) return bottom ? NtxSuper().GoBottom(w) : NtxSuper().GoTop(w);
  if (const Status status = Ops(w).GoCold(w)) return status;
  MovementLock lock(area, *order);
  if (lock.status()) return lock.status();
  w->top = !bottom;
  w->bottom = bottom;
  NtxTree& tree = order->tree;
  tree.Invalidate();
  uint32_t record = 0;
  if (!ScopeEmpty(*order)) {
    const NtxScope& limit = bottom ? order->scopeBottom : order->scopeTop;
    NtxStatus st = limit.value ? tree.Seek(limit.key, limit.length, bottom) : bottom ? tree.Last() : tree.First();
    if (st != NtxStatus::kOk) return NtxTreeError(area, *order, st);
    record = ScopedRecord(*order);
  }
  if (const Status status = Place(w, record)) return status;
  return Ops(w).SkipFilter(w, bottom ? -1 : 1);
}

Status GoTop(WorkArea* w) { return GoEnd(w, false); }
Status GoBottom(WorkArea* w) { return GoEnd(w, true); }

Status SkipRaw(WorkArea* w, int32_t n) {
  NtxArea* area = AsNtx(w);
  NtxOrder* order = Controlling(area);
  if (!order || n == 0) return NtxSuper().SkipRaw(w, n);
  if (const Status status = Ops(w).GoCold(w)) return status;
  MovementLock lock(area, *order);
  if (lock.status()) return lock.status();
  NtxTree& tree = order->tree;
  if (ScopeEmpty(*order)) return Place(w, 0);
  const bool forward = n > 0;
  uint32_t steps = forward ? uint32_t(n) : 0u - uint32_t(n);
  NtxStatus st = NtxStatus::kOk;
  if (area->positioned) {
    if (!tree.Positioned() || tree.Record() != area->recordNumber) {
      bool found = false;
      if (const Status status = NtxFindCurrent(area, *order, &found)) return status;
      // Not in the order: the position is the entry after where it would be.
      if (!found && forward && tree.Positioned()) --steps;
    }
  } else if (forward) {
    return Place(w, 0);
  } else {
    st = tree.Last();
    --steps;
  }
  for (; st == NtxStatus::kOk && steps > 0 && tree.Positioned(); --steps) st = forward ? tree.Next() : tree.Prev();
  if (st != NtxStatus::kOk) return NtxTreeError(area, *order, st);
  return Place(w, ScopedRecord(*order));
}

Status Seek(WorkArea* w, bool soft, const Item& value, bool last) {
  NtxArea* area = AsNtx(w);
  NtxOrder* order = Controlling(area);
  if (!order) {
    const Status answer = NtxRaise(area, kSubNtxNoOrder, kGenNtxNotIndexed, 0, 0, nullptr);
    return answer ? answer : kRddFailure;
  }
  // The value may be the area's own result Item, which evaluating keys reuses.
  Item probe = value;
  Item* held = IsBoxed(probe) ? ItemHold(&probe) : nullptr;
  if (held) probe = *held;
  Status status = Ops(w).GoCold(w);
  MovementLock lock(area, *order);
  if (status == kRddOk) status = lock.status();
  uint8_t key[kMaxKeySize];
  uint16_t length = 0;
  NtxTree& tree = order->tree;
  const bool descending = tree.Descending();
  if (status == kRddOk && !SearchKeyOf(probe, order->KeySize(), tree.Header().decimals, reinterpret_cast<char*>(key), length)) {
    status = NtxRaise(area, kSubDataType, kGenDataType, 0, 0, nullptr);
    if (status == kRddOk) status = kRddFailure;
  }
  if (held) ItemRelease(held);
  if (status) return status;

  const auto matches = [&] { return tree.Positioned() && KeyCompare(tree.Key(), key, length, descending) == 0; };
  NtxStatus st = tree.Seek(key, length, last);
  bool matched = st == NtxStatus::kOk && matches();
  if (st == NtxStatus::kOk && !matched && soft && last) st = tree.Positioned() ? tree.Next() : tree.First();
  if (st != NtxStatus::kOk) return NtxTreeError(area, *order, st);
  if ((status = Place(w, matched || soft ? ScopedRecord(*order) : 0))) return status;
  const bool filtered = Settings.deleted || w->filterBlock;
  if (filtered)
    if ((status = Ops(w).SkipFilter(w, 1))) return status;
  bool found = false;
  if (area->positioned) {
    found = matched && !filtered ? true : tree.Positioned() && tree.Record() == area->recordNumber && matches();
  } else {
    tree.Invalidate();
  }
  w->found = found;
  if (area->shared) DbfRecount(area);
  if (area->recordCount == 0) w->bof = 1;
  return kRddOk;
}

// A relation into an area with a controlling order seeks the relation's value.
Status ForceRel(WorkArea* w) {
  NtxArea* area = AsNtx(w);
  RelationRecord* relation = area->pendingRelation;
  if (!relation || !Controlling(area)) return NtxSuper().ForceRel(w);
  area->pendingRelation = nullptr;
  Status status = Ops(w).RelEval(w, relation);
  bool parentEof = true;
  if (status == kRddOk) Ops(relation->parent).Eof(relation->parent, &parentEof);
  if (status != kRddOk || parentEof) return Ops(w).GoTo(w, 0);
  return Ops(w).Seek(w, false, *w->result, false);
}

}  // namespace

bool NtxAboveTop(const NtxOrder& order, const uint8_t* key) {
  const NtxScope& top = order.scopeTop;
  return !top.value || KeyCompare(key, top.key, top.length, order.tree.Descending()) >= 0;
}

bool NtxBelowBottom(const NtxOrder& order, const uint8_t* key) {
  const NtxScope& bottom = order.scopeBottom;
  return !bottom.value || KeyCompare(key, bottom.key, bottom.length, order.tree.Descending()) <= 0;
}

Status NtxFindCurrent(NtxArea* area, NtxOrder& order, bool* found) {
  NtxTree& tree = order.tree;
  const uint32_t record = area->recordNumber;
  uint8_t key[kMaxKeySize];
  if (tree.Record() == record && !area->shared) {
    std::memcpy(key, tree.Key(), order.KeySize());
  } else {
    // Shared: another process may have changed the record since it was read.
    if (area->shared && !area->hot) area->bufferValid = 0;
    bool belongs = false;
    NtxRecordKey(area, order, key, &belongs);
  }
  const bool complete = !order.Unique() && !order.Conditional() && !order.partial;
  if (NtxStatus st = tree.SeekEntry(key, record, complete, *found); st != NtxStatus::kOk)
    return NtxTreeError(area, order, st);
  if (!*found && complete) {
    const Status answer = NtxRaise(area, kSubNtxKeyMissing, kGenCorruption, kCanDefault, 0, order.fileName, 1);
    if (answer != kRddOk) return answer;
  }
  return kRddOk;
}

void NtxFillMovementSlots(DriverTable& t) {
  t.GoTo = &GoTo;
  t.GoTop = &GoTop;
  t.GoBottom = &GoBottom;
  t.SkipRaw = &SkipRaw;
  t.Seek = &Seek;
  t.ForceRel = &ForceRel;
}

}  // namespace xb
