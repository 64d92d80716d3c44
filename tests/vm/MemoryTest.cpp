/*
 * Tests the memory layer: the count of live bytes, the linked list of blocks with the newest at
 * its head, and the move and compare routines. The fixture pairs MemInit with MemShutdown around a
 * test, so the count and the list start afresh; the death test does this itself.
 */
#include <gtest/gtest.h>

#include "vm/Memory.h"

namespace xb {
namespace {

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MemInit(), 0); }
  void TearDown() override { MemShutdown(); }
};

TEST_F(MemoryTest, ZeroByteBlockIsValidAndCountsNothing) {
  const int64_t before = MemLiveCount();
  void* p = MemAlloc(0);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(MemLiveCount(), before);
  MemFree(p);
}

TEST_F(MemoryTest, FreeingTheOlderOfTwoBlocksKeepsTheNewerAtTheHead) {
  const int64_t before = MemLiveCount();
  void* a = MemAlloc(10);
  void* b = MemAlloc(20);
  MemFree(a);
  EXPECT_EQ(MemLiveCount(), before + 20);
  // The block header lies directly before the caller's memory, so header + 1 is the address
  // MemAlloc returned.
  EXPECT_EQ(MemListHead() + 1, b);
  EXPECT_EQ(MemListHead()->next, nullptr);
  MemFree(b);
  EXPECT_EQ(MemLiveCount(), before);
}

TEST_F(MemoryTest, GrowingTheHeadKeepsOlderBlocksReachable) {
  void* old1 = MemAlloc(8);
  void* old2 = MemAlloc(8);
  auto* head = static_cast<char*>(MemAlloc(16));
  for (int i = 0; i < 16; ++i) head[i] = static_cast<char>(i);
  // Growing to 1 MiB may move the block, so the list head has to follow it and keep its link to
  // old2.
  head = static_cast<char*>(MemRealloc(head, 1 << 20));
  EXPECT_EQ(MemListHead() + 1, static_cast<void*>(head));
  EXPECT_EQ(MemListHead()->next + 1, old2);
  EXPECT_EQ(MemListHead()->next->next + 1, old1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(head[i], i);
  EXPECT_EQ(MemLiveCount(), 16 + (1 << 20));
  MemFree(old1);
  MemFree(old2);
  MemFree(head);
  EXPECT_EQ(MemLiveCount(), 0);
}

TEST_F(MemoryTest, MoveHandlesOverlapBothWays) {
  char up[] = "abcdef";
  // A plain forward copy would overwrite its own source and give "aaaaaa".
  MemMove(up + 1, up, 5);
  EXPECT_STREQ(up, "aabcde");
  char down[] = "abcdef";
  MemMove(down, down + 1, 5);
  EXPECT_STREQ(down, "bcdeff");
}

TEST_F(MemoryTest, CompareIsUnsignedAndStopsAtTheCount) {
  EXPECT_LT(MemCompare("abc", "abd", 3), 0);
  EXPECT_EQ(MemCompare("abc", "abd", 2), 0);
  EXPECT_EQ(MemCompare("abc", "xyz", 0), 0);
  const unsigned char high[] = {0xF0}, low[] = {0x10};
  // As signed chars 0xF0 would be negative and sort below 0x10.
  EXPECT_GT(MemCompare(high, low, 1), 0);
}

TEST_F(MemoryTest, ShutdownReleasesLeftoverBlocksSilently) {
  MemAlloc(100);
  MemAlloc(200);
  MemShutdown();
  EXPECT_EQ(MemLiveCount(), 0);
  EXPECT_EQ(MemListHead(), nullptr);
  // Initialised again so that TearDown has a running allocator to shut down.
  ASSERT_EQ(MemInit(), 0);
}

TEST(MemoryDeathTest, ExhaustionIsInternalError5304) {
  ASSERT_EQ(MemInit(), 0);
  EXPECT_EXIT(MemAlloc(size_t(1) << 40), ::testing::ExitedWithCode(1), "5304");
  MemShutdown();
}

}  // namespace
}  // namespace xb
