// Records through the DBF driver: positioning at and beyond the ends, skipping with deleted
// records hidden, values that do not fit, and the locks of shared tables.
#include "tests/rdd/RddFixture.h"
#include "vm/SetState.h"

namespace xb::testing {
namespace {

// Drives the DBF driver over small tables of numbered records and checks where each move lands,
// what the record buffer holds and which errors are raised. Numbers stores i in record i, so until
// a test changes the values, what N reads tells which record the area stands on. Tests that
// provoke errors empty the Errors() list first and then count what the next calls added to it.
class DbfRecordTest : public RddTest {
 protected:
  // A table N of `count` records 1..count, opened in a new area.
  WorkArea* Numbers(int count, bool shared = false) {
    EXPECT_EQ(Create("numbers", {{"N", "N", 5, 0}, {"NAME", "C", 4, 0}}), kRddOk);
    WorkArea* area = Use("numbers");
    for (int i = 1; i <= count; ++i) {
      // Append makes the new record current, so the Put that follows fills that record.
      Ops(area).Append(area, true);
      Put(area, 0, I(i));
    }
    if (!shared) return area;
    // The rows are written while the table is exclusive and needs no locks. The caller must get
    // the area from the second Use, since the first one is closed here.
    CloseCurrentArea();
    return Use("numbers", true);
  }
  // A blank number reads as 0, a value Numbers never stores, so 0 points to the phantom record.
  static int N(WorkArea* area) { return static_cast<int>(Get(area, 0).value.number); }
};

TEST_F(DbfRecordTest, GoToOutsideTheTableLeavesBothEndsSetAndABlankBuffer) {
  WorkArea* area = Numbers(3);
  // Record 0, the first number past the end and one far beyond it all land on count + 1, here 4.
  for (uint32_t n : {0u, 4u, 1000u}) {
    ASSERT_EQ(Ops(area).GoTo(area, n), kRddOk);
    EXPECT_TRUE(area->bof && area->eof) << n;
    EXPECT_EQ(AsDbf(area)->recordNumber, 4u) << n;
    EXPECT_EQ(GetText(area, 1), "    ") << n;
    EXPECT_EQ(N(area), 0) << n;
  }
  ASSERT_EQ(Ops(area).GoTo(area, 2), kRddOk);
  EXPECT_FALSE(area->bof || area->eof);
  EXPECT_EQ(N(area), 2);
}

TEST_F(DbfRecordTest, SkipBackFromTheFirstVisibleRecordStaysThereWithBof) {
  WorkArea* area = Numbers(4);
  Ops(area).GoTo(area, 1);
  Ops(area).DeleteRec(area);
  Settings.deleted = 1;
  ASSERT_EQ(Ops(area).GoTop(area), kRddOk);
  EXPECT_EQ(N(area), 2);
  // Record 1 is deleted and hidden, so there is nothing before record 2 to move to: the position
  // stays and only bof is set.
  ASSERT_EQ(Ops(area).Skip(area, -1), kRddOk);
  EXPECT_EQ(N(area), 2);
  EXPECT_TRUE(area->bof);
  EXPECT_FALSE(area->eof);
  // Forward past the end: eof, on the phantom record.
  ASSERT_EQ(Ops(area).Skip(area, 10), kRddOk);
  EXPECT_TRUE(area->eof);
  EXPECT_FALSE(area->bof);
  // Without SET DELETED the deleted first record is visible again.
  Settings.deleted = 0;
  Ops(area).GoTop(area);
  EXPECT_EQ(N(area), 1);
  Ops(area).Skip(area, -1);
  EXPECT_TRUE(area->bof);
  EXPECT_EQ(N(area), 1);
}

TEST_F(DbfRecordTest, EveryRecordHiddenMakesGoTopBothBofAndEof) {
  WorkArea* area = Numbers(3);
  for (uint32_t n = 1; n <= 3; ++n) {
    Ops(area).GoTo(area, n);
    Ops(area).DeleteRec(area);
  }
  Settings.deleted = 1;
  ASSERT_EQ(Ops(area).GoTop(area), kRddOk);
  EXPECT_TRUE(area->bof && area->eof);
  ASSERT_EQ(Ops(area).GoBottom(area), kRddOk);
  EXPECT_TRUE(area->bof && area->eof);
}

TEST_F(DbfRecordTest, FilterHidesRecordsInBothDirections) {
  WorkArea* area = Numbers(6);
  // {|| N % 2 == 0} as a block compiled by the area.
  ASSERT_EQ(Ops(area).Compile(area, "N % 2 == 0"), kRddOk);
  // The block is copied out of area->result, and SetFilter gets the address of the copy.
  Item block = *area->result;
  ASSERT_EQ(Ops(area).SetFilter(area, &block, nullptr), kRddOk);
  std::vector<int> seen;
  for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1)) seen.push_back(N(area));
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 6}));
  seen.clear();
  // A skip back from the first visible record stays on it and sets bof, so the loop has to test
  // bof before reading; otherwise record 2 would be listed again.
  for (Ops(area).GoBottom(area); !area->bof; Ops(area).Skip(area, -1)) seen.push_back(N(area));
  EXPECT_EQ(seen, (std::vector<int>{6, 4, 2}));
  Ops(area).ClearFilter(area);
  Ops(area).GoTop(area);
  EXPECT_EQ(N(area), 1);
}

TEST_F(DbfRecordTest, NumberTooWideStoresTheFillAndRaises1021) {
  WorkArea* area = Numbers(1);
  Errors().clear();
  EXPECT_EQ(Put(area, 0, I(123456)), kRddOk);  // the default answer resolves it
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].subcode, 1021);
  EXPECT_EQ(Errors()[0].gencode, 34);
  EXPECT_EQ(Errors()[0].flags, kCanDefault);
  // The raw field bytes are compared because the fill is not a number: six digits do not fit the
  // width of 5, so all five places hold an asterisk.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(DbfFieldBytes(AsDbf(area), 0)), 5), "*****");
}

TEST_F(DbfRecordTest, ValueOfTheWrongTypeRaises1020AndChangesNothing) {
  WorkArea* area = Numbers(1);
  Errors().clear();
  // Digits in a string are not converted: "12" is refused by the number field just as 5 is by the
  // character field.
  Put(area, 0, S("12"));
  Put(area, 1, I(5));
  ASSERT_EQ(Errors().size(), 2u);
  for (const RaisedError& e : Errors()) {
    EXPECT_EQ(e.subcode, 1020);
    EXPECT_EQ(e.gencode, 33);
  }
  EXPECT_EQ(N(area), 1);
}

TEST_F(DbfRecordTest, SharedTableNeedsALockBeforeAChange) {
  WorkArea* area = Numbers(3, true);
  Ops(area).GoTo(area, 2);
  Errors().clear();
  Put(area, 0, I(20));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].subcode, 1022);
  EXPECT_EQ(Errors()[0].gencode, 38);
  // Record 0 in a request means the current record, here 2. Lock reports through lock.result
  // whether the lock was granted.
  LockRequest lock{0, kLockRecordExclusive, 0};
  ASSERT_EQ(Ops(area).Lock(area, lock), kRddOk);
  EXPECT_EQ(lock.result, 1u);
  Errors().clear();
  EXPECT_EQ(Put(area, 0, I(20)), kRddOk);
  EXPECT_TRUE(Errors().empty());
  // Locking record 3 with method 1 releases record 2 (and writes it back first).
  LockRequest other{3, kLockRecordExclusive, 0};
  Ops(area).Lock(area, other);
  EXPECT_EQ(other.result, 1u);
  EXPECT_EQ(AsDbf(area)->lockCount, 1u);
  EXPECT_EQ(AsDbf(area)->locks[0], 3u);
  // Method 2 adds; Unlock(0) releases all of them; a file lock is released by the next Unlock(0).
  LockRequest added{1, kLockRecordAdditional, 0};
  Ops(area).Lock(area, added);
  EXPECT_EQ(AsDbf(area)->lockCount, 2u);
  Ops(area).Unlock(area, 0);
  EXPECT_EQ(AsDbf(area)->lockCount, 0u);
  LockRequest file{0, kLockFile, 0};
  Ops(area).Lock(area, file);
  EXPECT_EQ(file.result, 1u);
  EXPECT_TRUE(AsDbf(area)->fileLocked);
  Ops(area).Unlock(area, 0);
  EXPECT_FALSE(AsDbf(area)->fileLocked);
  // The 20 put under the lock on record 2 must have outlived the lock changes and the move away
  // from it.
  Ops(area).GoTo(area, 2);
  EXPECT_EQ(N(area), 20);
}

TEST_F(DbfRecordTest, ExclusiveOperationsAreRefusedOnSharedTables) {
  WorkArea* area = Numbers(2, true);
  Errors().clear();
  Ops(area).Pack(area);
  Ops(area).Zap(area);
  // One error from each call; the count read below shows that neither removed a record.
  ASSERT_EQ(Errors().size(), 2u);
  for (const RaisedError& e : Errors()) {
    EXPECT_EQ(e.subcode, 1023);
    EXPECT_EQ(e.gencode, 37);
  }
  uint32_t count = 0;
  Ops(area).RecCount(area, &count);
  EXPECT_EQ(count, 2u);
}

TEST_F(DbfRecordTest, ReadOnlyTableRefusesChanges) {
  // The table has to be made in a writable area first; only the second opening is read-only.
  Numbers(1);
  CloseCurrentArea();
  WorkArea* area = Use("numbers", false, nullptr, true);
  ASSERT_NE(area, nullptr);
  Errors().clear();
  Put(area, 0, I(7));
  Ops(area).Append(area, true);
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Errors()[0].subcode, 1025);
  EXPECT_EQ(Errors()[1].subcode, 1025);
  EXPECT_EQ(Errors()[1].gencode, 39);
  // Still 1: the Put did not reach the buffer, and the refused Append did not move to a blank
  // record, which would read 0.
  EXPECT_EQ(N(area), 1);
}

TEST_F(DbfRecordTest, SequentialPassesOverAnExclusiveTableSeeTheirOwnWrites) {
  WorkArea* area = Numbers(3000);
  // Double every value in one pass, then check in a second pass and backwards.
  for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1)) Put(area, 0, I(N(area) * 2));
  // Record n now holds 2n. The forward pass raises expected after each skip and leaves it at 6002,
  // so the backward pass subtracts 2 before each comparison: 6000 first, 2 last.
  int expected = 2;
  for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1), expected += 2) ASSERT_EQ(N(area), expected);
  for (Ops(area).GoBottom(area); !area->bof; Ops(area).Skip(area, -1)) ASSERT_EQ(N(area), expected -= 2);
  // Closing and opening again makes the last check read what reached the file, not what the old
  // area still held in memory.
  CloseCurrentArea();
  area = Use("numbers");
  Ops(area).GoTo(area, 2999);
  EXPECT_EQ(N(area), 5998);
}

}  // namespace
}  // namespace xb::testing
