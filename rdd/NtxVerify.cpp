// The comparison of an order with its table: a merge of the sorted table entries with the
// order's entries.
#include "rdd/NtxVerify.h"

#include <cstdio>
#include <cstring>

#include "rdd/DbfInternal.h"
#include "rdd/RecordSorter.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// Builds the entries the table should give, sorts them and merges them with the entries the order
// holds. Run feeds the sorter, puts the tree on its first key and lets the sorter call Expected
// for the sorted entries. Both sides move forward together: a match advances the tree, an entry
// only in the order is reported by Extra, and one only in the table is reported as missing.
class Verifier {
 public:
  Verifier(NtxArea* area, NtxOrder& order, const NtxVerifySink& sink) : area_(area), order_(order), sink_(sink) {}

  uint32_t Run() {
    const uint16_t size = order_.KeySize();
    // Key bytes first, then the record number upward: the same order as CompareCurrent, without
    // which the merge would report false differences.
    const SortKey keys[2] = {{0, size, uint8_t(order_.tree.Descending() ? kSortDescending : 0)}, {size, 4, kSortSigned32}};
    if (!sorter_.Start(size + 4u, keys, 2)) InternalError(kIntNtxSorterSetup);
    if (area_->shared) DbfRecount(area_);
    uint8_t* scratch = static_cast<uint8_t*>(MemAlloc(area_->recordLength));
    {
      // The inner block ends the peek before its scratch buffer is freed.
      NtxRecordPeek peek(area_, scratch);
      uint8_t item[kMaxKeySize + 4];
      for (uint32_t n = 1; n <= area_->recordCount; ++n) {
        if (!peek.Show(n)) continue;
        bool belongs = false;
        NtxRecordKey(area_, order_, item, &belongs);
        PutU32(item + size, n);
        if (belongs) sorter_.Add(item);
      }
    }
    MemFree(scratch);
    // The tree must stand on its first entry before Finish starts calling Expected.
    Advance(order_.tree.First());
    sorter_.Finish(&Verifier::Expected, this);
    while (tree_ == NtxStatus::kOk && order_.tree.Positioned()) Extra();
    if (tree_ != NtxStatus::kOk) Fault(0, "the order cannot be walked to its end");
    order_.tree.Invalidate();
    return faults_;
  }

 private:
  void Fault(uint32_t record, const char* text) {
    ++faults_;
    if (sink_.fault) sink_.fault(sink_.context, record, text);
  }

  void Advance(NtxStatus st) { tree_ = st; }

  // The order's current entry against the table's entry (key, record).
  int CompareCurrent(const uint8_t* key, uint32_t record) const {
    const int c = KeyCompare(order_.tree.Key(), key, order_.KeySize(), order_.tree.Descending());
    if (c != 0) return c;
    const uint32_t r = order_.tree.Record();
    return r < record ? -1 : r > record;
  }

  // An entry of the order that no table entry matches.
  void Extra() {
    const uint32_t record = order_.tree.Record();
    // A repeat of an entry comes right after its match. If the order holds record 3 twice under
    // one key, the first matches and the second is reported here.
    Fault(record, record == lastMatched_ ? "a second entry" : "an entry that does not match the record");
    Advance(order_.tree.Next());
  }

  static int Expected(const void* item, void* context) {
    auto* self = static_cast<Verifier*>(context);
    const auto* key = static_cast<const uint8_t*>(item);
    NtxOrder& order = self->order_;
    const uint32_t record = GetU32(key + order.KeySize());
    // A unique order holds only the first (lowest) record of each key.
    if (order.Unique()) {
      // Equal keys arrive with the lowest record first, so the later ones are skipped rather than
      // reported as missing.
      if (self->haveKey_ && KeyCompare(self->lastKey_, key, order.KeySize(), false) == 0) return 0;
      std::memcpy(self->lastKey_, key, order.KeySize());
      self->haveKey_ = true;
    }
    while (self->tree_ == NtxStatus::kOk && order.tree.Positioned() && self->CompareCurrent(key, record) < 0) self->Extra();
    // Entries below the expected one are gone by now, so the current one either matches or lies
    // beyond it. With records 1, 2, 3 in key order and an order holding 1 and 3, record 2 is
    // missing and the tree waits on 3.
    if (self->tree_ == NtxStatus::kOk && order.tree.Positioned() && self->CompareCurrent(key, record) == 0) {
      self->lastMatched_ = record;
      self->Advance(order.tree.Next());
    } else {
      self->Fault(record, "its key is missing");
    }
    return self->tree_ == NtxStatus::kOk ? 0 : 1;
  }

  NtxArea* area_;
  NtxOrder& order_;
  const NtxVerifySink& sink_;
  RecordSorter sorter_;
  NtxStatus tree_ = NtxStatus::kOk;
  uint32_t faults_ = 0;
  uint32_t lastMatched_ = 0;
  uint8_t lastKey_[kMaxKeySize] = {};
  bool haveKey_ = false;
};

}  // namespace

uint32_t NtxVerifyOrder(NtxArea* area, uint16_t n, const NtxVerifySink& sink) {
  if (n == 0 || n > area->orderCount) return 0;
  if (Ops(area).GoCold(area) != kRddOk) return 0;
  NtxOrder& order = *area->orders[n - 1];
  if (NtxLock(area, order) != kRddOk) return 0;
  // The order stays locked for the whole run and is released after the count is taken.
  Verifier verifier(area, order, sink);
  const uint32_t faults = verifier.Run();
  NtxUnlock(area, order);
  return faults;
}

}  // namespace xb
