// The DBFNTX driver: creating and opening orders, key order, seeking, key updates on write
// back, unique and conditional orders, scopes, the order information and the order list.
#include <algorithm>
#include <map>

#include "rdd/NtxFormat.h"
#include "tests/rdd/NtxFixture.h"
#include "vm/SetState.h"

namespace xb::testing {
namespace {

class NtxDriverTest : public NtxTest {};

const std::vector<NtxTest::Person> kPeople = {
    {"PEREZ", 3}, {"ABAD", -10}, {"GARCIA", 0}, {"ABRIL", -2}, {"ZAPATA", 12.5}, {"ABAD", 7},
};

TEST_F(NtxDriverTest, CreatedOrderHasTheHeaderOfItsKey) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "NAME", false, "porname"), kRddOk);
  const std::string bytes = FileBytes("names.ntx");
  ASSERT_GE(bytes.size(), 2048u);
  const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(GetU16(h + kNtxHdrFlags), 0x0006);
  EXPECT_EQ(GetU16(h + kNtxHdrItemSize), 18);
  EXPECT_EQ(GetU16(h + kNtxHdrKeySize), 10);
  EXPECT_EQ(GetU16(h + kNtxHdrMaxKeys), 50);
  EXPECT_EQ(GetU16(h + kNtxHdrHalfKeys), 25);
  EXPECT_EQ(std::string(bytes.data() + kNtxHdrKeyText), "NAME");
  EXPECT_EQ(std::string(bytes.data() + kNtxHdrName), "PORNAME");
  EXPECT_EQ(OrderFaults(area), "");
  // Equal keys keep record order.
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{2, 6, 4, 3, 1, 5}));
  EXPECT_EQ(Walk(area, true), (std::vector<uint32_t>{2, 6, 4, 3, 1, 5}));
}

TEST_F(NtxDriverTest, NumbersSortNumericallyNegativesFirst) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "amounts", "AMOUNT"), kRddOk);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{2, 4, 3, 1, 6, 5}));
  // An expression of a numeric value: its display width and decimals make the key.
  ASSERT_EQ(Index(area, "twice", "AMOUNT * 2"), kRddOk);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{2, 4, 3, 1, 6, 5}));
  EXPECT_EQ(Seek(area, D(-4, 2)), (std::pair<uint32_t, bool>{4, true}));
}

TEST_F(NtxDriverTest, SeeksExactSoftAndLast) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "NAME"), kRddOk);
  struct Case {
    const char* probe;
    bool soft, last;
    uint32_t record;
    bool found;
  };
  const Case cases[] = {
      {"ABAD", false, false, 2, true},   {"ABAD", false, true, 6, true},    {"AB", false, false, 2, true},
      {"AB", false, true, 4, true},      {"ABC", false, false, 0, false},   {"ABC", true, false, 4, false},
      {"ABC", true, true, 4, false},     {"ZZ", true, false, 0, false},     {"", false, false, 2, true},
      {"GARCIA    X", false, false, 3, true},  // a text longer than the key is cut to it
  };
  for (const Case& c : cases)
    EXPECT_EQ(Seek(area, S(c.probe), c.soft, c.last), (std::pair<uint32_t, bool>{c.record, c.found}))
        << c.probe << (c.soft ? " soft" : "") << (c.last ? " last" : "");
  // After a failed seek the area is at eof; a skip back from there reaches the last key.
  Seek(area, S("ABC"));
  ASSERT_EQ(Ops(area).Skip(area, -1), kRddOk);
  EXPECT_EQ(Recno(area), 5u);
}

TEST_F(NtxDriverTest, SeekWithoutAControllingOrderIsError1020) {
  WorkArea* area = People(kPeople);
  EXPECT_NE(Ops(area).Seek(area, false, S("ABAD"), false), kRddOk);
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back().subcode, 1020);
  EXPECT_EQ(Errors().back().gencode, 36);
  EXPECT_EQ(Errors().back().subsystem, "DBFNTX");
}

TEST_F(NtxDriverTest, WrittenRecordsUpdateEveryOrder) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "NAME"), kRddOk);
  ASSERT_EQ(Index(area, "amounts", "AMOUNT"), kRddOk);
  ASSERT_EQ(OpenIndex(area, "names"), kRddOk);  // orders: AMOUNTS (1, controlling), NAMES (2)
  // A changed key, an appended record and a changed amount.
  Ops(area).GoTo(area, 5);
  ASSERT_EQ(Put(area, 0, S("AARON")), kRddOk);
  Add(area, "MORA", -50);
  Ops(area).GoTo(area, 3);
  ASSERT_EQ(Put(area, 1, D(100, 2)), kRddOk);
  Ops(area).GoCold(area);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{7, 2, 4, 1, 6, 5, 3}));
  Item second = I(2);
  OrderDescription focus{};
  focus.order = &second;
  ASSERT_EQ(Ops(area).OrderListFocus(area, focus), kRddOk);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{5, 2, 6, 4, 3, 7, 1}));
  EXPECT_EQ(OrderFaults(area, 1), "");
  EXPECT_EQ(OrderFaults(area, 2), "");
  // The orders survive closing and opening again.
  CloseCurrentArea();
  area = Use("people", false, nullptr, false, "DBFNTX");
  ASSERT_EQ(OpenIndex(area, "names"), kRddOk);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{5, 2, 6, 4, 3, 7, 1}));
}

TEST_F(NtxDriverTest, SkippingFollowsARecordWhoseKeyChanged) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "NAME"), kRddOk);
  Seek(area, S("GARCIA"));
  ASSERT_EQ(Put(area, 0, S("ZZZ")), kRddOk);
  ASSERT_EQ(Ops(area).Skip(area, -1), kRddOk);  // from the record's new place
  EXPECT_EQ(Recno(area), 5u);
  ASSERT_EQ(Ops(area).Skip(area, 1), kRddOk);
  EXPECT_EQ(Recno(area), 3u);
  ASSERT_EQ(Ops(area).Skip(area, 1), kRddOk);
  EXPECT_TRUE(area->eof);
}

// A unique order holds one entry per key: the lowest record number that has it, whatever
// is appended, changed or packed.
TEST_F(NtxDriverTest, UniqueOrderKeepsTheLowestRecordOfEachKey) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "unique", "NAME", true), kRddOk);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{2, 4, 3, 1, 5}));
  Add(area, "ABRIL", 1);    // 7: ABRIL already held by 4
  Add(area, "NUEVO", 1);    // 8: a new key
  Ops(area).GoTo(area, 2);  // the holder of ABAD leaves it: 6 takes its place
  ASSERT_EQ(Put(area, 0, S("ZAPATA")), kRddOk);  // and takes ZAPATA from 5
  Ops(area).GoCold(area);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{6, 4, 3, 8, 1, 2}));
  EXPECT_EQ(OrderFaults(area), "");
  Ops(area).GoTo(area, 4);
  Ops(area).DeleteRec(area);
  ASSERT_EQ(Ops(area).Pack(area), kRddOk);  // 7 (now 6) holds ABRIL after the pack
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{5, 6, 3, 7, 1, 2}));
}

TEST_F(NtxDriverTest, ConditionalAndDescendingOrders) {
  WorkArea* area = People(kPeople);
  Item forText = S("AMOUNT >= 0");
  OrderConditionInfo c{};
  c.forText = &forText;
  c.descending = true;
  Condition(area, c);
  ASSERT_EQ(Index(area, "positive", "NAME"), kRddOk);
  const std::string bytes = FileBytes("positive.ntx");
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(bytes.data())), 0x0007);
  EXPECT_EQ(std::string(bytes.data() + kNtxHdrForText), "AMOUNT >= 0");
  EXPECT_EQ(uint8_t(bytes[kNtxHdrDescending]), 1);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{5, 1, 3, 6}));
  // A record that stops satisfying the condition leaves the order; one that starts, joins.
  Ops(area).GoTo(area, 1);
  Put(area, 1, D(-1, 2));
  Ops(area).GoTo(area, 4);
  Put(area, 1, D(1, 2));
  Ops(area).GoCold(area);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{5, 3, 4, 6}));
  EXPECT_EQ(Seek(area, S("G"), true), (std::pair<uint32_t, bool>{3, true}));
  EXPECT_EQ(OrderFaults(area), "");
}

TEST_F(NtxDriverTest, ScopesLimitEveryMovement) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "NAME"), kRddOk);
  Item top = S("AB"), bottom = S("GARCIA");
  EXPECT_EQ(Info(area, 39, nullptr, &top).type, kNil);  // answers the old value
  Info(area, 40, nullptr, &bottom);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{2, 6, 4, 3}));
  EXPECT_EQ(Walk(area, true), (std::vector<uint32_t>{2, 6, 4, 3}));
  EXPECT_EQ(NumberAsInt(Info(area, 26)), 4);
  EXPECT_EQ(Seek(area, S("PEREZ")).first, 0u);  // outside the scope
  EXPECT_EQ(StringLength(Info(area, 41)), 2u);  // removed, answering it
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{2, 6, 4, 3}));
  Item empty = S("H");
  Info(area, 39, nullptr, &empty);  // top above bottom: nothing is visible
  ASSERT_EQ(Ops(area).GoTop(area), kRddOk);
  EXPECT_TRUE(area->eof);
}

TEST_F(NtxDriverTest, OrderInformation) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "UPPER(NAME)", false, "byname"), kRddOk);
  EXPECT_EQ(Text(Info(area, 2)), "UPPER(NAME)");
  EXPECT_EQ(Text(Info(area, 1)), "");
  EXPECT_EQ(Text(Info(area, 5)), "BYNAME");
  EXPECT_EQ(NumberAsInt(Info(area, 6)), 1);
  EXPECT_EQ(Text(Info(area, 7)), Path("names.ntx"));
  EXPECT_EQ(Text(Info(area, 8)), ".NTX");
  EXPECT_EQ(NumberAsInt(Info(area, 26)), 6);
  Item name = S("byname");
  EXPECT_EQ(NumberAsInt(Info(area, 6, &name)), 1);
  Seek(area, S("GARCIA"));
  EXPECT_EQ(NumberAsInt(Info(area, 3)), 4);
  Item third = I(3);
  EXPECT_EQ(NumberAsInt(Info(area, 3, nullptr, &third)), 3);  // moved to the third key
  EXPECT_EQ(Recno(area), 4u);
  Ops(area).Skip(area, 1);
  EXPECT_EQ(Recno(area), 3u);
}

TEST_F(NtxDriverTest, SixteenthOrderIsRefusedWith1027) {
  WorkArea* area = People(kPeople);
  for (int i = 1; i <= 16; ++i) ASSERT_EQ(Index(area, "n" + std::to_string(i), "NAME"), kRddOk) << i;
  ASSERT_EQ(Ops(area).OrderListClear(area), kRddOk);
  for (int i = 1; i <= 15; ++i) ASSERT_EQ(OpenIndex(area, "n" + std::to_string(i)), kRddOk) << i;
  EXPECT_NE(OpenIndex(area, "n16"), kRddOk);
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back().subcode, 1027);
  EXPECT_EQ(Errors().back().gencode, 31);
  EXPECT_EQ(AsNtx(area)->orderCount, 15);
}

TEST_F(NtxDriverTest, DamagedHeaderIsRefusedWith1012) {
  WorkArea* area = People(kPeople);
  WriteWholeFile(Path("bad.ntx"), std::string(1024, '\0'));
  EXPECT_NE(OpenIndex(area, "bad"), kRddOk);
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back().subcode, 1012);
  EXPECT_EQ(Errors().back().gencode, 32);
  EXPECT_EQ(AsNtx(area)->orderCount, 0);
}

TEST_F(NtxDriverTest, ZapAndPackRebuildTheOrders) {
  WorkArea* area = People(kPeople);
  ASSERT_EQ(Index(area, "names", "NAME"), kRddOk);
  Ops(area).GoTo(area, 2);
  Ops(area).DeleteRec(area);
  ASSERT_EQ(Ops(area).Pack(area), kRddOk);
  EXPECT_EQ(Walk(area), (std::vector<uint32_t>{5, 3, 2, 1, 4}));
  EXPECT_EQ(OrderFaults(area), "");
  ASSERT_EQ(Ops(area).Zap(area), kRddOk);
  EXPECT_TRUE(Walk(area).empty());
  EXPECT_EQ(FileBytes("names.ntx").size(), 2048u);
}

// A relation into an area with a controlling order positions the child by seeking the
// relation's value; a value no key has leaves the child at eof.
TEST_F(NtxDriverTest, RelationSeeksTheChildsControllingOrder) {
  WorkArea* child = People(kPeople);
  ASSERT_EQ(Index(child, "names", "NAME"), kRddOk);
  ASSERT_EQ(Create("visits", {{"WHO", "C", 10, 0}}, "DBFNTX"), kRddOk);
  WorkArea* parent = Use("visits", false, nullptr, false, "DBFNTX");
  for (const char* who : {"GARCIA", "NADIE", "ABRIL"}) {
    Ops(parent).Append(parent, true);
    Put(parent, 0, S(who));
  }
  ASSERT_EQ(Ops(parent).Compile(parent, "WHO"), kRddOk);
  RelationRecord relation{};
  relation.keyBlock = ItemHold(parent->result);
  relation.parent = parent;
  relation.child = child;
  ASSERT_EQ(Ops(parent).SetRel(parent, relation), kRddOk);
  ItemRelease(relation.keyBlock);
  struct Case {
    uint32_t parentRecord, childRecord;
    bool found;
  };
  for (const Case& c : {Case{1, 3, true}, Case{2, 0, false}, Case{3, 4, true}}) {
    ASSERT_EQ(Ops(parent).GoTo(parent, c.parentRecord), kRddOk);
    bool eof = false, found = false;
    Ops(child).Eof(child, &eof);  // resolves the pending relation
    Ops(child).Found(child, &found);
    EXPECT_EQ(eof ? 0u : Recno(child), c.childRecord) << "parent record " << c.parentRecord;
    EXPECT_EQ(found, c.found) << "parent record " << c.parentRecord;
  }
}

}  // namespace
}  // namespace xb::testing
