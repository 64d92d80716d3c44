#include "tests/vm/VmFixture.h"
#include "vm/Collector.h"
#include "vm/HeapBox.h"

namespace xb::testing {
namespace {

class CollectorTest : public VmTest {
 protected:
  void SetUp() override { Start({&module_}); }
  ModuleBuilder module_{"M"};
};

TEST_F(CollectorTest, ACycleIsKeptWhileHeldAndFreedAfterwards) {
  Item* held = ItemHold(nullptr);
  NewArray(*held, 1, 1);
  ArrayItems(*held)[0] = *held;  // the array contains itself
  CollectNow();
  const size_t withCycle = LiveBoxCount();
  EXPECT_GE(withCycle, 1u);
  EXPECT_EQ(ArrayItems(*held)[0].value.box, held->value.box);
  ItemRelease(held);
  CollectNow();
  EXPECT_EQ(LiveBoxCount(), withCycle - 1);
}

TEST_F(CollectorTest, AnUnheldBlockIsCollected) {
  CollectNow();
  const size_t before = LiveBoxCount();
  Item block;
  NewBlock(block);
  EXPECT_EQ(LiveBoxCount(), before + 1);
  CollectNow();
  EXPECT_EQ(LiveBoxCount(), before);
}

TEST_F(CollectorTest, StackItemsAndNestedElementsSurvive) {
  CollectNow();
  const size_t before = LiveBoxCount();
  Item* top = PushSlot();
  NewArray(*top, 2, 2);
  NewStringCopy(ArrayItems(*top)[0], "kept", 4);
  BlockRecord* record = NewBlock(ArrayItems(*top)[1]);
  record->localCount = 42;  // a mark to find in the block after the collection
  Item garbage;
  NewStringCopy(garbage, "dropped", 7);  // reachable from no root
  EXPECT_EQ(LiveBoxCount(), before + 4);
  CollectNow();
  EXPECT_EQ(LiveBoxCount(), before + 3) << "the array, its string and its block survive; the loose string goes";
  EXPECT_EQ(std::string(StringChars(ArrayItems(*top)[0])), "kept");
  ASSERT_EQ(ArrayItems(*top)[1].type, kBlock);
  ASSERT_EQ(BlockOf(ArrayItems(*top)[1]), record);
  EXPECT_EQ(BlockOf(ArrayItems(*top)[1])->localCount, 42) << "the block's record is still there";
  Pop();
  CollectNow();
  EXPECT_EQ(LiveBoxCount(), before) << "popped: all three go";
}

TEST_F(CollectorTest, DeepNestingNeedsNoRecursion) {
  Item* root = ItemHold(nullptr);
  NewArray(*root, 1, 1);
  Item* cursor = root;
  for (int i = 0; i < 200000; ++i) {
    Item* slot = &ArrayItems(*cursor)[0];
    NewArray(*slot, 1, 1);
    cursor = slot;
  }
  CollectNow();
  EXPECT_GE(LiveBoxCount(), 200001u);
  ItemRelease(root);
  CollectNow();
  EXPECT_LT(LiveBoxCount(), 10u);
}

TEST_F(CollectorTest, BoxCreationCollectsAfterEnoughGrowth) {
  const uint64_t before = CollectionCount();
  Item s;
  for (int i = 0; i < 2000; ++i) NewString(s, 4096);
  EXPECT_GT(CollectionCount(), before);
  EXPECT_LT(MemLiveCount(), 3 * kCollectGrowth);
}

// With much data live, collections come after as much new allocation as there is live data:
// a program that keeps 40 MB and churns through 80 MB more is collected a few times, not once
// per 4 MB.
TEST_F(CollectorTest, CollectionsArePacedByTheLiveData) {
  Item* kept = ItemHold(nullptr);
  NewArray(*kept, 2500000, 2500000);  // 40 MB of NIL elements
  CollectNow();
  const uint64_t before = CollectionCount();
  Item s;
  for (int i = 0; i < 20000; ++i) NewString(s, 4000);  // 80 MB of garbage
  const uint64_t collections = CollectionCount() - before;
  EXPECT_GE(collections, 1u);
  EXPECT_LE(collections, 3u);
  EXPECT_LT(MemLiveCount(), 3 * 40000000);
  ItemRelease(kept);
}

// A POLL at a loop top runs the installed poll hook every time, and the collector otherwise.
TEST(PollTest, APollHookRunsAtEveryLoopTop) {
  for (bool quickened : {true, false}) {
    ModuleBuilder m("M");
    if (!quickened) m.RunByteByByte();
    // FOR i := 1 TO 5: NEXT
    auto& p = m.Procedure("LOOP").Frame(0, 1);
    Label top = p.NewLabel(), done = p.NewLabel();
    p.Op(op::ONE).Op(op::POPLOCAL, 1).Bind(top).Op(op::POLL).Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 5).Op(op::LE).Jump(op::JUMPFALSE, done);
    p.Op(op::PUSHLOCAL, 1).Op(op::INC).Op(op::POPLOCAL, 1).Jump(op::JUMP, top).Bind(done).Op(op::ENDPROC);
    ModulesPrepend(&m.Build());
    ASSERT_TRUE(VmStartup());
    static int polls = 0;
    polls = 0;
    SetPollHook([] { ++polls; });
    PushSymbol(SymbolFind("LOOP"));
    PushNil();
    DoProc(0);
    EXPECT_EQ(polls, 6) << quickened;
    SetPollHook(nullptr);
    PushSymbol(SymbolFind("LOOP"));
    PushNil();
    DoProc(0);
    EXPECT_EQ(polls, 6) << quickened;
    VmShutdown();
    HooksReset();
  }
}

}  // namespace
}  // namespace xb::testing
