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
  Item* top = PushSlot();
  NewArray(*top, 2, 2);
  NewStringCopy(ArrayItems(*top)[0], "kept", 4);
  NewBlock(ArrayItems(*top)[1]);
  CollectNow();
  EXPECT_EQ(std::string(StringChars(ArrayItems(*top)[0])), "kept");
  Pop();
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
