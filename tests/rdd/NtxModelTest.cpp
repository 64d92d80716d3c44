// The randomized model test of the index driver: thousands of random appends, key changes,
// deletions, recalls and packs on a table with five orders (character keys of the case's
// size, numbers with negative values and decimals, descending dates, a unique order and a
// conditional one), compared after each batch with an in-memory model: the key order in both
// directions, exact, soft and last seeks, key counts, and the checker and the table
// comparison clean.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "rdd/NtxVerify.h"
#include "tests/rdd/NtxFixture.h"
#include "vm/SetState.h"

namespace xb::testing {
namespace {

// Applies each random change both to a DBFNTX table and to a vector of rows in which record r is
// element r - 1, then derives from the vector what each order should hold. The test fills 40
// records, builds the orders, reopens them together and loops over the operations; CheckAll runs
// once before the loop and then after each sixth of it. Rows marked deleted stay in the expected
// orders until Pack, because Expected ignores the flag. The checks draw from the same generator as
// the operations, so one more draw anywhere changes the whole run after it.
struct TableRow {
  std::string name;
  double amount;
  int32_t born;
  bool deleted;
};

// The flag positiveOnly stands for the condition "AMOUNT > 0". The test passes that text to the
// driver while Expected applies the same rule in C++, so the two must change together.
struct OrderSpec {
  const char* bag;
  const char* key;
  bool unique, descending, positiveOnly;
};

// The orders of the test, in the order they are opened (order n is spec n - 1).
const OrderSpec kOrders[] = {
    {"byname", "NAME", false, false, false},      {"byamount", "AMOUNT", false, false, false},
    {"byborn", "BORN", false, true, false},       {"uniqname", "NAME", true, false, false},
    {"positive", "NAME", false, false, true},
};

struct ModelCase {
  uint16_t nameLength;
  int operations;
};

class NtxModelTest : public NtxTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  std::string RandomName(uint16_t length) {
    // A hex escape takes in all hex digits that follow it, so the character after \xF1 must not be
    // a digit or a letter from A to F.
    static const std::string alphabet = "ABCab \xC1\xD1\xF1N9";
    std::string s(length, ' ');
    const unsigned n = 1 + random_() % std::min<unsigned>(length, 5);
    for (unsigned i = 0; i < n; ++i) s[i] = alphabet[random_() % alphabet.size()];
    return s;
  }
  TableRow RandomRow(uint16_t length) {
    // The cast to int comes before the subtraction, which would otherwise wrap in unsigned
    // arithmetic. A draw of 20001 gives 1 / 7, rounded to 0.14; rounding here keeps the model
    // equal to a field with two decimals.
    const double amount = RoundHalfAway((int(random_() % 40001) - 20000) / 7.0, 2);
    return TableRow{RandomName(length), amount, 2451545 + int32_t(random_() % 400) - 200, false};
  }

  // The key image of a row for an order spec.
  std::string KeyOf(const TableRow& row, const OrderSpec& spec, uint16_t nameLength) {
    if (std::string(spec.key) == "NAME") return row.name;
    char text[16];
    if (std::string(spec.key) == "AMOUNT") {
      EXPECT_TRUE(KeyImageOf(D(row.amount, 2, 10), 10, 2, text));
      return std::string(text, 10);
    }
    DateToSortText(row.born, text);
    return std::string(text, 8);
  }

  // The expected record order of an order over the model's rows.
  std::vector<uint32_t> Expected(const std::vector<TableRow>& rows, const OrderSpec& spec, uint16_t nameLength) {
    NtxModel entries(NtxEntryLess{spec.descending});
    for (uint32_t r = 1; r <= rows.size(); ++r)
      if (!spec.positiveOnly || rows[r - 1].amount > 0) entries.insert({KeyOf(rows[r - 1], spec, nameLength), r});
    std::vector<uint32_t> out;
    const NtxEntry* previous = nullptr;
    for (const NtxEntry& e : entries) {
      // Equal keys are neighbours ordered by record, so comparing with the last kept entry is
      // enough and the lowest record stays. KeyCompare is used because keys with different bytes
      // can be equal under the collation.
      if (spec.unique && previous && KeyCompare(previous->first.data(), e.first.data(), e.first.size(), false) == 0) continue;
      out.push_back(e.second);
      previous = &e;
    }
    return out;
  }

  void Focus(WorkArea* area, uint16_t n) {
    // The order is chosen by its 1-based position in the order list, not by name.
    Item number = I(n);
    OrderDescription d{};
    d.order = &number;
    ASSERT_EQ(Ops(area).OrderListFocus(area, d), kRddOk);
  }

  // Seeks of prefixes of names (exact, soft, last) in the name order, against the model.
  void CheckSeeks(WorkArea* area, const std::vector<TableRow>& rows, uint16_t nameLength) {
    Focus(area, 1);
    NtxModel entries(NtxEntryLess{false});
    for (uint32_t r = 1; r <= rows.size(); ++r) entries.insert({rows[r - 1].name, r});
    for (int i = 0; i < 12; ++i) {
      std::string probe = rows.empty() || random_() % 3 == 0 ? RandomName(nameLength) : rows[random_() % rows.size()].name;
      probe.resize(random_() % (nameLength + 1));
      const auto cmp = [&](const NtxEntry& e) { return KeyCompare(e.first.data(), probe.data(), probe.size(), false); };
      // A linear scan, because the set's own comparison takes whole keys and record numbers, while
      // cmp looks only at the probe's length.
      auto lower = std::find_if(entries.begin(), entries.end(), [&](const NtxEntry& e) { return cmp(e) >= 0; });
      auto upper = std::find_if(entries.begin(), entries.end(), [&](const NtxEntry& e) { return cmp(e) > 0; });
      const bool match = lower != entries.end() && cmp(*lower) == 0;
      const uint32_t first = lower == entries.end() ? 0 : lower->second;
      // A match puts lower before upper, so upper is not the first entry and std::prev is valid.
      const uint32_t lastMatch = match ? std::prev(upper)->second : 0;
      const uint32_t afterLast = upper == entries.end() ? 0 : upper->second;
      // With "A" in records 3 and 5 and "C" in record 1, probing "A" gives 3, 3, 5 and 5 for the
      // four seeks; probing "B" gives 0, 1, 0 and 1.
      EXPECT_EQ(Seek(area, S(probe)), std::make_pair(match ? first : 0u, match)) << "\"" << probe << "\"";
      EXPECT_EQ(Seek(area, S(probe), true), std::make_pair(first, match)) << "soft \"" << probe << "\"";
      EXPECT_EQ(Seek(area, S(probe), false, true), std::make_pair(lastMatch, match)) << "last \"" << probe << "\"";
      EXPECT_EQ(Seek(area, S(probe), true, true), std::make_pair(match ? lastMatch : afterLast, match))
          << "soft last \"" << probe << "\"";
    }
    if (rows.empty()) return;
    Focus(area, 2);  // numbers: an exact seek of a value lands on its first record
    const TableRow& row = rows[random_() % rows.size()];
    const auto [record, found] = Seek(area, D(row.amount, 2));
    EXPECT_TRUE(found);
    // EXPECT_TRUE does not end the function, so record 0 must be kept from indexing before the
    // first row.
    if (record) {
      EXPECT_EQ(rows[record - 1].amount, row.amount);
    }
  }

  void CheckAll(WorkArea* area, const std::vector<TableRow>& rows, uint16_t nameLength, int op) {
    for (uint16_t n = 1; n <= std::size(kOrders); ++n) {
      Focus(area, n);
      const std::vector<uint32_t> expected = Expected(rows, kOrders[n - 1], nameLength);
      ASSERT_EQ(Walk(area), expected) << kOrders[n - 1].bag << " after " << op << " operations";
      ASSERT_EQ(Walk(area, true), expected) << kOrders[n - 1].bag << " backward after " << op << " operations";
      EXPECT_EQ(uint32_t(NumberAsInt(Info(area, 26))), expected.size()) << kOrders[n - 1].bag;
      ASSERT_EQ(OrderFaults(area, n), "") << kOrders[n - 1].bag << " after " << op << " operations";
      std::string faults;
      NtxVerifySink sink;
      sink.context = &faults;
      sink.fault = [](void* c, uint32_t record, const char* text) {
        *static_cast<std::string*>(c) += std::to_string(record) + ": " + text + "\n";
      };
      EXPECT_EQ(NtxVerifyOrder(AsNtx(area), n, sink), 0u) << kOrders[n - 1].bag << "\n" << faults;
    }
    CheckSeeks(area, rows, nameLength);
  }

  std::mt19937 random_{12345};
};

TEST_P(NtxModelTest, OrdersMatchTheModelAfterEveryBatch) {
  const ModelCase c = GetParam();
  // The same case repeats the same sequence: 10 * 7919 + 2400 = 81590 for names of 10. The initial
  // value of random_ is replaced before any draw.
  random_.seed(c.nameLength * 7919u + c.operations);
  ASSERT_EQ(Create("model", {{"NAME", "C", c.nameLength, 0}, {"AMOUNT", "N", 10, 2}, {"BORN", "D", 8, 0}}, "DBFNTX"), kRddOk);
  WorkArea* area = Use("model", false, nullptr, false, "DBFNTX");
  std::vector<TableRow> rows;
  for (int i = 0; i < 40; ++i) {
    rows.push_back(RandomRow(c.nameLength));
    ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
    Put(area, 0, S(rows.back().name));
    Put(area, 1, D(rows.back().amount, 2));
    Put(area, 2, Day(rows.back().born));
  }
  // The orders: built in bulk, then opened together.
  for (const OrderSpec& spec : kOrders) {
    OrderConditionInfo condition{};
    // Lives outside the if because condition keeps a pointer to it, which must hold through
    // Condition and Index.
    Item forText = S("AMOUNT > 0");
    if (spec.positiveOnly) condition.forText = &forText;
    condition.descending = spec.descending;
    Condition(area, condition);
    ASSERT_EQ(Index(area, spec.bag, spec.key, spec.unique), kRddOk) << spec.bag;
  }
  // Reopening in the sequence of kOrders gives order n the spec at n - 1, on which CheckAll
  // relies.
  ASSERT_EQ(Ops(area).OrderListClear(area), kRddOk);
  for (const OrderSpec& spec : kOrders) ASSERT_EQ(OpenIndex(area, spec.bag), kRddOk);
  CheckAll(area, rows, c.nameLength, 0);

  // Must not be 0, since it divides below, so a case needs at least 6 operations. 1200 gives a
  // check every 200.
  const int batch = c.operations / 6;
  for (int op = 1; op <= c.operations; ++op) {
    const unsigned action = random_() % 100;
    const uint32_t r = rows.empty() ? 0 : 1 + random_() % uint32_t(rows.size());
    // Out of 100 draws, 35 append, 45 change keys, 10 delete, 8 recall and 2 pack. An empty table,
    // possible after a pack, forces an append.
    if (action < 35 || r == 0) {
      rows.push_back(RandomRow(c.nameLength));
      ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
      Put(area, 0, S(rows.back().name));
      Put(area, 1, D(rows.back().amount, 2));
      Put(area, 2, Day(rows.back().born));
    } else if (action < 80) {  // a key change of one field, or of all three
      Ops(area).GoTo(area, r);
      const TableRow fresh = RandomRow(c.nameLength);
      const unsigned which = random_() % 4;
      if (which == 0 || which == 3) Put(area, 0, S(rows[r - 1].name = fresh.name));
      if (which == 1 || which == 3) Put(area, 1, D(rows[r - 1].amount = fresh.amount, 2));
      if (which == 2 || which == 3) Put(area, 2, Day(rows[r - 1].born = fresh.born));
    } else if (action < 90) {
      Ops(area).GoTo(area, r);
      Ops(area).DeleteRec(area);
      rows[r - 1].deleted = true;
    } else if (action < 98) {
      Ops(area).GoTo(area, r);
      Ops(area).Recall(area);
      rows[r - 1].deleted = false;
    } else {
      ASSERT_EQ(Ops(area).Pack(area), kRddOk);
      // Erasing keeps the order of the remaining rows, so their positions match the renumbered
      // records: with record 2 of 3 deleted, record 3 becomes record 2.
      rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TableRow& row) { return row.deleted; }), rows.end());
    }
    if (op % batch == 0) CheckAll(area, rows, c.nameLength, op);
    // An ASSERT inside CheckAll returns only from CheckAll, so the loop has to stop itself here.
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(NameSizes, NtxModelTest,
                         ::testing::Values(ModelCase{1, 1200}, ModelCase{10, 2400}, ModelCase{256, 900}),
                         [](const auto& info) { return "Name" + std::to_string(info.param.nameLength); });

}  // namespace
}  // namespace xb::testing
