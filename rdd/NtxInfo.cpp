// DBFNTX: what OrderInfo tells about an order — its texts, names and numbers, the position of
// the current record and the number of keys — and its scope limits.
//
// Codes (others answer as the base does: nothing):
//    1 FOR condition text       2 key expression text      3 position of the current record
//    5 order name               6 order number             7 index file name
//    8 ".NTX"                  20 descending flag         21 unique flag
//   26 number of keys          39/40 scope top/bottom (set with a value)   41/42 scope removed
// Position and count walk the order in key order; with a scope they count inside it only.
#include <cstring>

#include "rdd/Ntx.h"
#include "vm/HeapBox.h"
#include "vm/Stack.h"

namespace xb {
namespace {

enum OrderInfoCode : uint16_t {
  kInfoFor = 1,
  kInfoKey = 2,
  kInfoPosition = 3,
  kInfoName = 5,
  kInfoNumber = 6,
  kInfoBag = 7,
  kInfoExtension = 8,
  kInfoDescending = 20,
  kInfoUnique = 21,
  kInfoKeyCount = 26,
  kInfoScopeTop = 39,
  kInfoScopeBottom = 40,
  kInfoScopeTopClear = 41,
  kInfoScopeBottomClear = 42,
};

void AnswerText(Item* out, const char* text) {
  if (out) NewStringCopy(*out, text, uint32_t(std::strlen(text)));
}

void AnswerNumber(Item* out, uint32_t n) {
  if (out) SetInteger(*out, int32_t(n), 10);
}

void AnswerLogical(Item* out, bool v) {
  if (out) SetLogical(*out, v);
}

bool Scoped(const NtxOrder& order) { return order.scopeTop.value || order.scopeBottom.value; }

// Walks the entries of the scope from its first one; `visit` answers false to stop. Leaves
// the order positioned where the walk stopped.
template <class Visit>
NtxStatus WalkScope(NtxOrder& order, Visit visit) {
  NtxTree& tree = order.tree;
  const NtxScope& top = order.scopeTop;
  NtxStatus st = top.value ? tree.Seek(top.key, top.length, false) : tree.First();
  while (st == NtxStatus::kOk && tree.Positioned() && NtxBelowBottom(order, tree.Key()) && visit()) st = tree.Next();
  return st;
}

Status KeyCount(NtxArea* area, NtxOrder& order, uint32_t* count) {
  *count = 0;
  NtxStatus st;
  if (Scoped(order)) {
    st = WalkScope(order, [&] {
      ++*count;
      return true;
    });
  } else {
    st = order.tree.CountKeys(*count);
  }
  order.tree.Invalidate();
  return NtxTreeError(area, order, st);
}

// The 1-based position of the current record's entry (0 when it is not in the order).
Status KeyPosition(NtxArea* area, NtxOrder& order, uint32_t* position) {
  *position = 0;
  if (!area->positioned) return kRddOk;
  uint32_t n = 0;
  bool found = false;
  const NtxStatus st = WalkScope(order, [&] {
    ++n;
    found = order.tree.Record() == area->recordNumber;
    return !found;
  });
  if (found) *position = n;
  else order.tree.Invalidate();
  return NtxTreeError(area, order, st);
}

// Moves to the entry at a 1-based position of the scope (nowhere when there is none).
Status KeyGoto(NtxArea* area, NtxOrder& order, uint32_t position) {
  uint32_t n = 0;
  NtxStatus st = NtxStatus::kOk;
  bool reached = false;
  if (position > 0) st = WalkScope(order, [&] { return !(reached = ++n == position); });
  if (st != NtxStatus::kOk) return NtxTreeError(area, order, st);
  if (!reached) order.tree.Invalidate();
  if (NtxOrder* controlling = Controlling(area); controlling && controlling != &order) controlling->tree.Invalidate();
  return NtxSuper().GoTo(area, reached ? order.tree.Record() : 0);
}

// Sets a scope limit from a value: its key image, and for a text shorter than the key only
// its length counts. A value without key image leaves the limit as it was.
void ScopeSet(const NtxOrder& order, NtxScope& scope, const Item& value) {
  uint8_t key[kMaxKeySize];
  uint16_t length = 0;
  if (!SearchKeyOf(value, order.KeySize(), order.tree.Header().decimals, reinterpret_cast<char*>(key), length)) return;
  NtxScopeClear(scope);
  scope.value = ItemHold(&value);
  std::memcpy(scope.key, key, order.KeySize());
  scope.length = length;
}

Status ScopeInfo(NtxArea* area, NtxOrder& order, NtxScope& scope, const Item* value, bool clear, Item* out) {
  if (out) {
    if (scope.value) *out = *scope.value;
    else SetNil(*out);
  }
  // The answer copies the old value's Item: keep its box alive until the answer is stored.
  Item* old = scope.value ? ItemHold(scope.value) : nullptr;
  if (clear) NtxScopeClear(scope);
  else if (value && value->type != kNil) ScopeSet(order, scope, *value);
  if (old) ItemRelease(old);
  order.tree.Invalidate();
  return kRddOk;
}

}  // namespace

void NtxScopeClear(NtxScope& scope) {
  if (scope.value) ItemRelease(scope.value);
  scope.value = nullptr;
  scope.length = 0;
}

Status NtxOrderInfo(WorkArea* w, uint16_t code, OrderDescription& description) {
  NtxArea* area = AsNtx(w);
  Item* out = description.result;
  if (code == kInfoExtension) {
    AnswerText(out, ".NTX");
    return kRddOk;
  }
  const uint16_t number = NtxFindOrder(area, description.order);
  NtxOrder* order = number ? area->orders[number - 1] : nullptr;
  if (!order) {
    switch (code) {
      case kInfoFor: case kInfoKey: case kInfoName: case kInfoBag: AnswerText(out, ""); return kRddOk;
      case kInfoPosition: case kInfoNumber: case kInfoKeyCount: AnswerNumber(out, 0); return kRddOk;
      case kInfoDescending: case kInfoUnique: AnswerLogical(out, false); return kRddOk;
      case kInfoScopeTop: case kInfoScopeBottom: case kInfoScopeTopClear: case kInfoScopeBottomClear:
        if (out) SetNil(*out);
        return kRddOk;
      default: return NtxSuper().OrderInfo(w, code, description);
    }
  }
  const NtxHeader& h = order->tree.Header();
  switch (code) {
    case kInfoFor: AnswerText(out, h.forText); return kRddOk;
    case kInfoKey: AnswerText(out, h.keyText); return kRddOk;
    case kInfoName: AnswerText(out, order->name); return kRddOk;
    case kInfoNumber: AnswerNumber(out, number); return kRddOk;
    case kInfoBag: AnswerText(out, order->fileName); return kRddOk;
    case kInfoDescending: AnswerLogical(out, h.descending); return kRddOk;
    case kInfoUnique: AnswerLogical(out, h.unique); return kRddOk;
    case kInfoScopeTop: case kInfoScopeBottom: case kInfoScopeTopClear: case kInfoScopeBottomClear: {
      const bool top = code == kInfoScopeTop || code == kInfoScopeTopClear;
      const bool clear = code == kInfoScopeTopClear || code == kInfoScopeBottomClear;
      return ScopeInfo(area, *order, top ? order->scopeTop : order->scopeBottom, description.value, clear, out);
    }
    case kInfoPosition: case kInfoKeyCount: break;
    default: return NtxSuper().OrderInfo(w, code, description);
  }
  // The walks: pending updates first, under the index lock.
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (const Status status = NtxLock(area, *order)) return status;
  uint32_t n = 0;
  Status status;
  if (code == kInfoKeyCount) {
    status = KeyCount(area, *order, &n);
  } else if (description.value && IsNumeric(*description.value)) {
    const int32_t wanted = NumberAsInt(*description.value);
    status = KeyGoto(area, *order, wanted > 0 ? uint32_t(wanted) : 0);
    if (status == kRddOk) status = KeyPosition(area, *order, &n);
  } else {
    status = KeyPosition(area, *order, &n);
  }
  if (const Status unlocked = NtxUnlock(area, *order); status == kRddOk) status = unlocked;
  AnswerNumber(out, n);
  return status;
}

}  // namespace xb
