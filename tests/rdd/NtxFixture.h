// Test fixture of the DBFNTX driver: tables opened with DBFNTX, orders created and opened
// through the driver table, walks in the controlling order, seeks, and the checker over
// an order's file.
#pragma once

#include <string>
#include <vector>

#include "rdd/Ntx.h"
#include "tests/rdd/NtxTestSupport.h"
#include "tests/rdd/RddFixture.h"

namespace xb::testing {

class NtxTest : public RddTest {
 public:
  struct Person {
    const char* name;
    double amount;
  };

 protected:
  // A table "people" with NAME C(10), AMOUNT N(8,2), BORN D, ACTIVE L and the given names
  // and amounts, open in a new area.
  WorkArea* People(const std::vector<Person>& people, bool shared = false) {
    EXPECT_EQ(Create("people", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}, {"BORN", "D", 8, 0}, {"ACTIVE", "L", 1, 0}},
                     "DBFNTX"),
              kRddOk);
    WorkArea* area = Use("people", false, nullptr, false, "DBFNTX");
    for (const Person& p : people) Add(area, p.name, p.amount);
    if (!shared) return area;
    CloseCurrentArea();
    return Use("people", true, nullptr, false, "DBFNTX");
  }
  static void Add(WorkArea* area, const char* name, double amount) {
    ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
    ASSERT_EQ(Put(area, 0, S(name)), kRddOk);
    ASSERT_EQ(Put(area, 1, D(amount, 2)), kRddOk);
  }

  // Creates an order with key expression `key` in file `bag` (condition as set before).
  Status Index(WorkArea* area, const std::string& bag, const char* key, bool unique = false, const char* name = nullptr) {
    const std::string path = Path(bag);
    Item* text = ItemHold(nullptr);
    *text = S(key);
    OrderCreateInfo info{};
    info.orderName = name;
    info.bagName = path.c_str();
    info.unique = unique;
    info.keyText = text;
    const Status status = Ops(area).OrderCreate(area, info);
    ItemRelease(text);
    return status;
  }
  Status OpenIndex(WorkArea* area, const std::string& bag) {
    Item file = S(Path(bag));
    OrderDescription d{};
    d.bag = &file;
    return Ops(area).OrderListAdd(area, d);
  }
  static void Condition(WorkArea* area, const OrderConditionInfo& info) {
    ASSERT_EQ(Ops(area).OrderCondition(area, &info), kRddOk);
  }

  static uint32_t Recno(WorkArea* area) { return AsDbf(area)->recordNumber; }
  // Record numbers in the controlling order, from the top (or backward from the bottom).
  static std::vector<uint32_t> Walk(WorkArea* area, bool backward = false) {
    std::vector<uint32_t> out;
    EXPECT_EQ(backward ? Ops(area).GoBottom(area) : Ops(area).GoTop(area), kRddOk);
    for (int guard = 0; guard < 100000 && !(backward ? area->bof : area->eof); ++guard) {
      out.push_back(Recno(area));
      EXPECT_EQ(Ops(area).Skip(area, backward ? -1 : 1), kRddOk);
    }
    if (backward) std::reverse(out.begin(), out.end());
    return out;
  }
  // Seeks; the record reached (0 at eof) and the found flag.
  static std::pair<uint32_t, bool> Seek(WorkArea* area, const Item& value, bool soft = false, bool last = false) {
    EXPECT_EQ(Ops(area).Seek(area, soft, value, last), kRddOk);
    return {area->eof ? 0u : Recno(area), area->found != 0};
  }
  static Item Info(WorkArea* area, uint16_t code, const Item* order = nullptr, const Item* value = nullptr) {
    Item* out = ItemHold(nullptr);
    OrderDescription d{};
    d.order = order;
    d.value = value;
    d.result = out;
    EXPECT_EQ(Ops(area).OrderInfo(area, code, d), kRddOk);
    return *out;  // stays held
  }
  // The checker's faults for the file of order n (1-based) of the area.
  static std::string OrderFaults(WorkArea* area, uint16_t n = 1) {
    NtxOrder* order = AsNtx(area)->orders[n - 1];
    EXPECT_NE(order, nullptr);
    return order ? CheckFaults(order->file) : "no order";
  }
};

}  // namespace xb::testing
