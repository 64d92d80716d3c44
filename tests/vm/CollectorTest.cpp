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

}  // namespace
}  // namespace xb::testing
