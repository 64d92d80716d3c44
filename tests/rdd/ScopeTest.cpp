// The scope loop (DbEval with FOR, WHILE, NEXT, RECORD and REST), the sort into another table,
// copying records between tables, relations seen from the child, the information codes and
// the area hooks.
#include "lang/date/Dates.h"
#include "rdd/Base.h"
#include "tests/rdd/RddFixture.h"
#include "vm/SetState.h"

namespace xb::testing {
namespace {

// A native function receives no context from the test, so the record is kept at namespace scope
// and has to be cleared before each run that is checked.
std::vector<int> visited;  // what SEEN(n) recorded

void Seen() {
  visited.push_back(ParamInt(1));
  RetLogical(true);
}

class ScopeTest : public RddTest {
 protected:
  void SetUp() override {
    visited.clear();
    // SEEN has to be in the module before RddTest::SetUp, which passes module_ to StartLang.
    module_.Native("SEEN", &Seen);
    RddTest::SetUp();
  }

  // A table N N(4), NAME C(6), NOTE M with `count` records N = 1..count.
  WorkArea* Numbers(const std::string& name, int count) {
    // Create closes the table again, so it is opened separately by Use. N equals the record number
    // in each record, which lets the tests name records by their N.
    EXPECT_EQ(Create(name, {{"N", "N", 4, 0}, {"NAME", "C", 6, 0}, {"NOTE", "M", 10, 0}}), kRddOk);
    WorkArea* area = Use(name);
    for (int i = 1; i <= count; ++i) {
      Ops(area).Append(area, true);
      Put(area, 0, I(i));
    }
    return area;
  }
  // Compile leaves the block in area->result, the same place EvalBlock answers in, so the block is
  // taken out through ItemHold at once.
  Item Block(WorkArea* area, const char* text) {
    EXPECT_EQ(Ops(area).Compile(area, text), kRddOk) << text;
    return *ItemHold(area->result);
  }
  static int N(WorkArea* area) { return static_cast<int>(Get(area, 0).value.number); }
};

TEST_F(ScopeTest, ScopeClausesChooseTheRecords) {
  WorkArea* area = Numbers("scope", 10);
  const Item action = Block(area, "SEEN(N)");
  const Item odd = Block(area, "N % 2 == 1");
  const Item small = Block(area, "N < 6");
  // EvalScope stores addresses, so these items are named locals that live as long as the cases do.
  const Item next3 = I(3), record7 = I(7), rest = L(true);
  struct Case {
    const char* what;
    uint32_t start;  // record to start on
    EvalScope scope;
    std::vector<int> expected;
  };
  // The slots in use are the first (action), second (FOR), fourth (WHILE), sixth (NEXT), seventh
  // (RECORD) and eighth (REST). Without a clause that ties the loop to the current record, it
  // begins at the top: "all" starts on 5 yet visits 1 to 10. NEXT counts the records passed, not
  // those that meet FOR, so "next 3 for" from 1 looks at 1, 2 and 3 and acts on 1 and 3.
  const Case cases[] = {
      {"all", 5, {&action, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"for", 5, {&action, &odd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {1, 3, 5, 7, 9}},
      {"while from here", 3, {&action, nullptr, nullptr, &small, nullptr, nullptr, nullptr, nullptr}, {3, 4, 5}},
      {"next 3", 4, {&action, nullptr, nullptr, nullptr, nullptr, &next3, nullptr, nullptr}, {4, 5, 6}},
      {"record 7", 2, {&action, nullptr, nullptr, nullptr, nullptr, nullptr, &record7, nullptr}, {7}},
      {"rest for", 6, {&action, &odd, nullptr, nullptr, nullptr, nullptr, nullptr, &rest}, {7, 9}},
      {"next 3 for", 1, {&action, &odd, nullptr, nullptr, nullptr, &next3, nullptr, nullptr}, {1, 3}},
  };
  for (const Case& c : cases) {
    visited.clear();
    // DbEval moves the record pointer, so each case positions it anew.
    Ops(area).GoTo(area, c.start);
    ASSERT_EQ(Ops(area).DbEval(area, c.scope), kRddOk) << c.what;
    EXPECT_EQ(visited, c.expected) << c.what;
  }
}

TEST_F(ScopeTest, SortWritesEveryRecordInKeyOrderKeepingTiesInRecordOrder) {
  ASSERT_EQ(Create("people", {{"NAME", "C", 8, 0}, {"AGE", "N", 4, 0}, {"NOTE", "M", 10, 0}}), kRddOk);
  WorkArea* area = Use("people");
  // The rows hold a tie on AGE (bob and carl, 30) and ties on NAME once case is folded, so the
  // order among equals can be checked.
  const std::pair<const char*, int> rows[] = {{"bob", 30}, {"Ann", -5}, {"carl", 30}, {"ann", 12}, {"Bob", -40}};
  for (const auto& [name, age] : rows) {
    Ops(area).Append(area, true);
    Put(area, 0, S(name));
    Put(area, 1, I(age));
    Put(area, 2, S(std::string("memo of ") + name));
  }
  ASSERT_EQ(Create("sorted", {{"NAME", "C", 8, 0}, {"AGE", "N", 4, 0}, {"NOTE", "M", 10, 0}}), kRddOk);
  WorkArea* to = Use("sorted");
  struct Case {
    std::vector<SortField> keys;
    std::vector<std::string> names;
  };
  // Descending turns the keys round but not the ties: bob, appended before carl, still comes first
  // at 30. In the last case the second key breaks the name ties, so ann (12) precedes Ann (-5) and
  // bob (30) precedes Bob (-40).
  const Case cases[] = {
      {{{1, 0}}, {"Bob", "Ann", "ann", "bob", "carl"}},                              // numbers, negatives first
      {{{1, kSortFieldDescending}}, {"bob", "carl", "ann", "Ann", "Bob"}},           // ties stay in record order
      {{{0, kSortFieldCaseless}}, {"Ann", "ann", "bob", "Bob", "carl"}},             // case folded, ties in order
      {{{0, kSortFieldCaseless}, {1, kSortFieldDescending}}, {"ann", "Ann", "bob", "Bob", "carl"}},
  };
  for (const Case& c : cases) {
    // Sort adds to the destination, so the records of the previous case have to go first.
    Ops(to).Zap(to);
    // The empty scope at the end takes in every record of the source.
    SortInfo sort{to, static_cast<uint16_t>(c.keys.size()), c.keys.data(), {}};
    ASSERT_EQ(Ops(area).Sort(area, sort), kRddOk);
    std::vector<std::string> names;
    for (Ops(to).GoTop(to); !to->eof; Ops(to).Skip(to, 1)) {
      std::string name = GetText(to, 0);
      // Character fields come back padded with blanks to their width of 8, while the expected
      // names and memo texts are not. For an all-blank name npos + 1 wraps to 0 and the whole
      // string is erased.
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
      EXPECT_EQ(GetText(to, 2), "memo of " + name);  // the memo text itself, in the destination's file
    }
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(ScopeTest, TransferCopiesImagesOrFieldsAndKeepsDeletion) {
  WorkArea* memo = Numbers("withmemo", 3);
  Ops(memo).GoTo(memo, 2);
  Put(memo, 2, S("second memo"));
  Ops(memo).DeleteRec(memo);
  ASSERT_EQ(Create("copy", {{"N", "N", 4, 0}, {"NAME", "C", 6, 0}, {"NOTE", "M", 10, 0}}), kRddOk);
  WorkArea* to = Use("copy");
  const TransferField pairs[] = {{0, 0}, {1, 1}, {2, 2}};
  // Trans works out itself whether whole record images can be copied and reports it in
  // transfer.flags, so the structure is read again after the call.
  TransferInfo transfer{memo, to, kTransferPlainCopy, 3, pairs, {}};
  ASSERT_EQ(Ops(memo).Trans(memo, transfer), kRddOk);
  EXPECT_FALSE(transfer.flags & kTransferRecordImage);  // memo blocks would point into the wrong file
  // All three records are copied in order, so record 2 of the copy is the one with the changed
  // memo and the deletion mark.
  Ops(to).GoTo(to, 2);
  EXPECT_EQ(N(to), 2);
  EXPECT_EQ(GetText(to, 2), "second memo");
  bool deleted = false;
  Ops(to).Deleted(to, &deleted);
  EXPECT_TRUE(deleted);

  // Two tables of the same structure without a memo field, where copying whole record images is
  // possible.
  ASSERT_EQ(Create("plain", {{"N", "N", 4, 0}}), kRddOk);
  ASSERT_EQ(Create("plain2", {{"N", "N", 4, 0}}), kRddOk);
  WorkArea* from = Use("plain");
  for (int i = 1; i <= 4; ++i) {
    Ops(from).Append(from, true);
    Put(from, 0, I(i * 10));
  }
  WorkArea* copy = Use("plain2");
  const TransferField one[] = {{0, 0}};
  const Item two = I(2);
  TransferInfo images{from, copy, kTransferPlainCopy, 1, one, {}};
  // NEXT 2 from record 2 takes records 2 and 3, so the copy holds two records and begins with N =
  // 20.
  images.scope.next = &two;
  Ops(from).GoTo(from, 2);
  ASSERT_EQ(Ops(from).Trans(from, images), kRddOk);
  EXPECT_TRUE(images.flags & kTransferRecordImage);
  uint32_t count = 0;
  Ops(copy).RecCount(copy, &count);
  EXPECT_EQ(count, 2u);
  Ops(copy).GoTop(copy);
  EXPECT_EQ(N(copy), 20);
}

// Key, filter and relation texts of any length compile when the macro compiler takes them; a
// text it rejects (more tokens than it holds, bad syntax) answers failure with NIL, and the
// program goes on.
TEST_F(ScopeTest, CompileTakesLongTextsAndRefusesWhatDoesNotCompile) {
  WorkArea* area = Numbers("long", 3);
  std::string manyTokens = "N";
  // Each turn adds two tokens: 1 + 130 * 2 = 261, and the "== 2" appended below makes 263.
  for (int i = 0; i < 130; ++i) manyTokens += " + 0";
  struct Case {
    std::string text;
    bool compiles;
  };
  // In the first text the 600 x can never be found within the six characters of NAME, so N == 2
  // alone decides. The padded texts are 257 and 256 characters long. Each text that compiles is
  // therefore true for record 2 only.
  const Case cases[] = {
      {"\"" + std::string(600, 'x') + "\" $ NAME .OR. N == 2", true},  // 622 characters, 7 tokens
      {std::string(251, ' ') + "N == 2", true},                        // past the short texts' buffer
      {"N == 2" + std::string(250, ' '), true},                        // exactly at its end
      {manyTokens + " == 2", false},
      {"N +* 2", false},
  };
  for (const Case& c : cases) {
    const Status status = Ops(area).Compile(area, c.text.c_str());
    EXPECT_EQ(status == kRddOk, c.compiles) << c.text.size();
    if (!c.compiles) {
      EXPECT_EQ(area->result->type, kNil) << c.text.size();
      continue;
    }
    // The block has to leave area->result before the loop, where each EvalBlock puts its own
    // answer there.
    const Item block = *ItemHold(area->result);
    std::vector<bool> holds;
    for (uint32_t n = 1; n <= 3; ++n) {
      Ops(area).GoTo(area, n);
      ASSERT_EQ(Ops(area).EvalBlock(area, block), kRddOk);
      // The type is checked before the value is read, so an answer that is not logical counts as
      // false.
      holds.push_back(area->result->type == kLogical && area->result->value.logical);
    }
    EXPECT_EQ(holds, (std::vector<bool>{false, true, false})) << c.text.size();
  }
}

TEST_F(ScopeTest, ChildFollowsItsParentWhenItIsRead) {
  WorkArea* child = Numbers("child", 5);
  WorkArea* parent = Numbers("parent", 3);
  Ops(parent).GoTo(parent, 1);
  Put(parent, 0, I(4));  // parent 1 -> child 4, parent 2 -> child 2, parent 3 -> child 3
  const Item key = Block(parent, "N");
  const Item text = S("N");
  // The key is given twice, as the compiled block that is evaluated for the parent's record and as
  // the source text that RelText answers below.
  RelationRecord relation{const_cast<Item*>(&key), const_cast<Item*>(&text), parent, child, nullptr};
  ASSERT_EQ(Ops(parent).SetRel(parent, relation), kRddOk);
  EXPECT_EQ(child->parentCount, 1);
  Ops(parent).GoTop(parent);
  EXPECT_NE(AsDbf(child)->pendingRelation, nullptr);  // moved lazily
  // Reading the field settles the pending relation: the key of parent record 1 is 4, and the child
  // moves to its record 4.
  EXPECT_EQ(N(child), 4);
  EXPECT_TRUE(child->found);
  Ops(parent).Skip(parent, 1);
  EXPECT_EQ(N(child), 2);
  Ops(parent).GoTo(parent, 0);  // parent at eof: the child goes to eof too
  bool eof = false;
  // The question goes through the driver because the child may not have moved yet. child->found is
  // a plain member, so it is read only after this call.
  Ops(child).Eof(child, &eof);
  EXPECT_TRUE(eof);
  EXPECT_FALSE(child->found);
  Item relationText{};
  Ops(parent).RelText(parent, 1, &relationText);
  EXPECT_EQ(Text(relationText), "N");
  uint16_t number = 0;
  Ops(parent).RelArea(parent, 1, &number);
  EXPECT_EQ(number, child->area);
  // Closing the child removes the relation from the parent.
  const uint16_t parentArea = parent->area;
  // CloseCurrentArea acts on the selected area, so the child has to be selected first.
  SelectArea(child->area);
  CloseCurrentArea();
  EXPECT_EQ(AreaAt(parentArea)->relations, nullptr);
}

TEST_F(ScopeTest, InformationCodes) {
  WorkArea* area = Numbers("info", 2);
  CloseCurrentArea();
  area = Use("info", true);
  struct Case {
    uint16_t code;
    const char* expected;  // the answer as text
  };
  const Case cases[] = {{1, ".T."}, {3, "130"}, {7, "21"}, {9, ".dbf"}, {20, ".F."}, {30, "3"},
                        {31, "0"}, {33, "INFO"}, {36, ".T."}, {101, "3.19"}, {26, ".F."}, {27, ".F."}};
  for (const Case& c : cases) {
    // A fresh item for each code keeps an earlier answer from passing for this one. An answer that
    // is neither logical, numeric nor a string leaves the text empty, which matches no case.
    Item answer{};
    ASSERT_EQ(Ops(area).Info(area, c.code, &answer), kRddOk) << c.code;
    std::string text;
    if (answer.type == kLogical) text = answer.value.logical ? ".T." : ".F.";
    else if (IsNumeric(answer)) text = std::to_string(NumberAsInt(answer));
    else if (IsString(answer)) text = Text(answer);
    EXPECT_EQ(text, c.expected) << c.code;
  }
  Item answer{};
  Ops(area).Info(area, 4, &answer);
  // This answer depends on the day of the run, so it is compared with Today() outside the table of
  // fixed texts.
  EXPECT_EQ(answer.value.integer, Today());
  // An unknown code is not a plain failure: it answers kRddRetry and replaces the date still held
  // in answer with NIL.
  EXPECT_EQ(Ops(area).Info(area, 999, &answer), kRddRetry);
  EXPECT_EQ(answer.type, kNil);
  LockRequest lock{2, kLockRecordAdditional, 0};
  Ops(area).Lock(area, lock);
  Ops(area).Info(area, 8, &answer);
  // The locked records come back as an array of record numbers, here the single lock on record 2.
  ASSERT_EQ(ArrayLength(answer), 1u);
  EXPECT_EQ(ArrayItems(answer)[0].value.integer, 2);
}

TEST_F(ScopeTest, AreaHooksRunAtTheirEvents) {
  Numbers("hooks", 2);
  CloseCurrentArea();
  // Hooks 1 (open), 3 (append), 5 (delete) and 8 (every GoTo) record their number.
  Item blocks[kAreaHookCount] = {};
  const Item* pointers[kAreaHookCount] = {};
  // Compile needs an open area, so the blocks are built in a probe area that is closed before the
  // hooks are set. The table already has its two records by then, so filling it triggers no hook.
  WorkArea* probe = Use("hooks");
  // Array positions count from 0 and hook numbers from 1, so position 7 holds hook 8. The other
  // pointers stay null.
  for (int hook : {0, 2, 4, 7}) {
    blocks[hook] = Block(probe, ("SEEN(" + std::to_string(hook + 1) + ")").c_str());
    pointers[hook] = &blocks[hook];
  }
  CloseCurrentArea();
  // The pending hooks go to the next table opened, so this call has to come right before Use.
  DbfPendingHooksSet(pointers, kAreaHookCount);
  visited.clear();
  WorkArea* area = Use("hooks");
  EXPECT_EQ(visited, (std::vector<int>{1, 8}));  // open, then the GoTo of the first GoTop
  visited.clear();
  Ops(area).Append(area, true);
  Ops(area).DeleteRec(area);
  Ops(area).GoTo(area, 1);
  // Append and DeleteRec report only their own events; the 8 comes from the explicit GoTo.
  EXPECT_EQ(visited, (std::vector<int>{3, 5, 8}));
  CloseCurrentArea();
  visited.clear();
  Use("hooks");  // the next table starts without hooks
  EXPECT_TRUE(visited.empty());
}

}  // namespace
}  // namespace xb::testing
