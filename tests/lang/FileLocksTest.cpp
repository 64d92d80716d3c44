// Byte-range locks: per handle, between handles of one process, between processes, and for
// handles opened read-only.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/FileLocks.h"
#include "lang/file/OsError.h"

namespace xb {
namespace {

using testing::ChildProcess;
using testing::TempFolder;
using testing::WriteWholeFile;

// The regions the table driver locks: header B, record n at B + n, the file from B + 1.
constexpr uint64_t B = 1'000'000'000;
constexpr uint64_t Record(uint64_t n) { return B + n; }

constexpr uint16_t kShared = 0x00C2;
constexpr uint16_t kSharedReadOnly = 0x00C0;

class FileLocksTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(path_, std::string(512, 'r')); }
  FileHandle Open(uint16_t flags) {
    FileHandle h = FileOpen(path_.c_str(), flags);
    EXPECT_TRUE(h.Valid()) << FileLastError();
    return h;
  }
  TempFolder temp_;
  std::string path_ = temp_.Path("t.dbf");
};

TEST_F(FileLocksTest, OneHandleHoldsDisjointRangesAndCannotTakeItsOwnAgain) {
  FileHandle h = Open(kShared);
  EXPECT_TRUE(FileLock(h, Record(1), 1, false));
  EXPECT_TRUE(FileLock(h, Record(2), 1, false));  // adjacent ranges are separate locks
  EXPECT_TRUE(FileLock(h, B, 1, false));
  EXPECT_FALSE(FileLock(h, Record(1), 1, false));
  EXPECT_EQ(FileLastError(), kOsLockViolation);
  EXPECT_FALSE(FileLock(h, B + 1, 1'000'000'000, false));  // the file lock overlaps the records
  EXPECT_EQ(FileLastError(), kOsLockViolation);

  EXPECT_FALSE(FileLock(h, Record(3), 1, true));  // never locked
  EXPECT_EQ(FileLastError(), kOsNotLocked);
  EXPECT_FALSE(FileLock(h, Record(1), 2, true));  // not the range that was locked
  EXPECT_EQ(FileLastError(), kOsNotLocked);
  EXPECT_TRUE(FileLock(h, Record(1), 1, true));
  EXPECT_TRUE(FileLock(h, Record(2), 1, true));
  EXPECT_TRUE(FileLock(h, B + 1, 1'000'000'000, false));
  EXPECT_TRUE(FileLock(h, B + 1, 1'000'000'000, true));
  EXPECT_TRUE(FileLock(h, Record(1), 1, false));  // free again
  FileClose(h);
}

TEST_F(FileLocksTest, TwoHandlesOfOneProcessConflictLikeTwoProcesses) {
  FileHandle a = Open(kShared);
  FileHandle b = Open(kShared);
  ASSERT_TRUE(FileLock(a, Record(1), 1, false));
  EXPECT_FALSE(FileLock(b, Record(1), 1, false));
  EXPECT_EQ(FileLastError(), kOsLockViolation);
  EXPECT_FALSE(FileLock(b, B + 1, 1'000'000'000, false));
  EXPECT_TRUE(FileLock(b, Record(2), 1, false));
  EXPECT_TRUE(FileLock(a, Record(1), 1, true));
  EXPECT_TRUE(FileLock(b, Record(1), 1, false));
  // Closing a handle releases what it held.
  FileClose(b);
  EXPECT_TRUE(FileLock(a, Record(2), 1, false));
  EXPECT_TRUE(FileLock(a, Record(1), 1, false));
  FileClose(a);
}

TEST_F(FileLocksTest, AHandleOpenedReadOnlyLocksExclusivelyToo) {
  FileHandle reader = Open(kSharedReadOnly);
  FileHandle reader2 = Open(kSharedReadOnly);
  FileHandle writer = Open(kShared);
  ASSERT_TRUE(FileLock(reader, Record(7), 1, false));
  EXPECT_FALSE(FileLock(writer, Record(7), 1, false));
  EXPECT_FALSE(FileLock(reader2, Record(7), 1, false));
  EXPECT_EQ(FileLastError(), kOsLockViolation);
  EXPECT_FALSE(FileLock(reader, Record(7), 1, false));  // its own, as for any handle
  EXPECT_TRUE(FileLock(reader2, Record(8), 1, false));  // a failed attempt leaves nothing behind
  EXPECT_TRUE(FileLock(reader, Record(7), 1, true));
  EXPECT_TRUE(FileLock(writer, Record(7), 1, false));
  EXPECT_FALSE(FileLock(reader, Record(7), 1, false));
  EXPECT_FALSE(FileLock(reader, Record(6), 3, false));  // overlapping 7 held by the writer
  EXPECT_TRUE(FileLock(reader, Record(6), 1, false));   // ...which did not leave 6 locked
  FileClose(reader);
  FileClose(reader2);
  FileClose(writer);
}

TEST_F(FileLocksTest, LocksConflictBetweenProcesses) {
  FileHandle mine = Open(kShared);
  ASSERT_TRUE(FileLock(mine, Record(1), 1, false));
  ChildProcess child([&](ChildProcess& self) {
    FileHandle writer = FileOpen(path_.c_str(), kShared);
    FileHandle reader = FileOpen(path_.c_str(), kSharedReadOnly);
    self.Send(FileLock(writer, Record(1), 1, false) ? 1 : FileLastError());
    self.Send(FileLock(reader, Record(1), 1, false) ? 1 : FileLastError());
    self.Send(FileLock(reader, Record(2), 1, false) ? 1 : FileLastError());
    self.Receive();  // the parent released record 1
    self.Send(FileLock(writer, Record(1), 1, false) ? 1 : FileLastError());
    self.Receive();  // hold both until told
  });
  EXPECT_EQ(child.Receive(), kOsLockViolation);
  EXPECT_EQ(child.Receive(), kOsLockViolation);
  EXPECT_EQ(child.Receive(), 1);
  EXPECT_FALSE(FileLock(mine, Record(2), 1, false));  // held by the child's read-only handle
  ASSERT_TRUE(FileLock(mine, Record(1), 1, true));
  child.Send(1);
  EXPECT_EQ(child.Receive(), 1);
  EXPECT_FALSE(FileLock(mine, Record(1), 1, false));
  EXPECT_EQ(FileLastError(), kOsLockViolation);
  child.Send(1);
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_TRUE(FileLock(mine, Record(1), 1, false));  // the child's end released its locks
  EXPECT_TRUE(FileLock(mine, Record(2), 1, false));
  FileClose(mine);
}

// Two processes race for one record; whoever holds it marks a shared word, so a second holder
// at any moment would be seen. Each side keeps trying until both have held the record many
// times and both have been refused it while the other held it (a race that really happened
// on both sides), within a time limit. Run for every mix of lock schemes.
TEST_F(FileLocksTest, RacingProcessesNeverHoldARecordTogether) {
  struct Shared {
    std::atomic<int> holder;
    std::atomic<int> overlaps;
    std::atomic<int> acquired[2];
    std::atomic<int> refused[2];
  };
  void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared{};
  constexpr int kHolds = 2000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto raced = [&] {
    return shared->acquired[0] >= kHolds && shared->acquired[1] >= kHolds && shared->refused[0] > 0 &&
           shared->refused[1] > 0;
  };

  auto race = [&](FileHandle h, int me) {
    while (!raced() && std::chrono::steady_clock::now() < deadline) {
      if (!FileLock(h, Record(1), 1, false)) {
        shared->refused[me]++;
        continue;
      }
      int expected = 0;
      if (!shared->holder.compare_exchange_strong(expected, me + 1)) shared->overlaps++;
      shared->acquired[me]++;
      shared->holder.store(0);
      FileLock(h, Record(1), 1, true);
    }
  };

  const uint16_t mixes[][2] = {{kSharedReadOnly, kSharedReadOnly}, {kShared, kSharedReadOnly}, {kShared, kShared}};
  for (const auto& mix : mixes) {
    shared->overlaps = 0;
    shared->acquired[0] = shared->acquired[1] = 0;
    shared->refused[0] = shared->refused[1] = 0;
    ChildProcess child([&](ChildProcess& self) {
      FileHandle h = FileOpen(path_.c_str(), mix[1]);
      self.Send(h.Valid() ? 1 : -2);  // the child's open must succeed for the race to mean anything
      if (!h.Valid()) return;
      self.Receive();  // start together
      race(h, 1);
      FileClose(h);
    });
    FileHandle mine = Open(mix[0]);
    ASSERT_EQ(child.Receive(), 1) << "the child could not open the file";
    child.Send(1);
    race(mine, 0);
    FileClose(mine);
    EXPECT_EQ(child.Wait(), 0);
    const std::string mixName = std::to_string(mix[0]) + "/" + std::to_string(mix[1]);
    EXPECT_EQ(shared->overlaps.load(), 0) << mixName;
    EXPECT_TRUE(raced()) << mixName << ": held " << shared->acquired[0] << " and " << shared->acquired[1]
                         << " times, refused " << shared->refused[0] << " and " << shared->refused[1] << " times";
  }
  munmap(memory, sizeof(Shared));
}

TEST_F(FileLocksTest, RangesAreCheckedBeforeReachingTheSystem) {
  FileHandle h = Open(kShared);
  EXPECT_FALSE(FileLock(h, Record(1), 0, false));
  EXPECT_EQ(FileLastError(), kOsInvalidParameter);
  EXPECT_FALSE(FileLock(h, kReservedLockStart - 1, 2, false));  // reaches the sharing marks
  EXPECT_EQ(FileLastError(), kOsInvalidParameter);
  EXPECT_FALSE(FileLock(h, UINT64_MAX, 2, false));
  EXPECT_EQ(FileLastError(), kOsInvalidParameter);
  EXPECT_TRUE(FileLock(h, kReservedLockStart - 1, 1, false));
  EXPECT_TRUE(FileLock(h, 0xFFFFFFFF, 1, false));  // the "-1" lock offset of an index
  EXPECT_TRUE(FileLock(h, 6'000'000'000, 1, false));
  EXPECT_FALSE(FileLock(kNoFile, 1, 1, false));
  EXPECT_EQ(FileLastError(), kOsInvalidHandle);
  // Byte locks and sharing marks stay apart: another shared open still works.
  FileHandle other = Open(kShared);
  EXPECT_TRUE(other.Valid());
  FileClose(other);
  FileClose(h);
}

TEST_F(FileLocksTest, ManyLocksOnOneHandle) {
  FileHandle h = Open(kShared);
  FileHandle other = Open(kSharedReadOnly);
  for (uint64_t n = 1000; n >= 1; --n) ASSERT_TRUE(FileLock(h, Record(2 * n), 1, false)) << n;  // inserted in reverse
  for (uint64_t n = 1; n <= 1000; ++n) {
    EXPECT_FALSE(FileLock(other, Record(2 * n), 1, false));
    EXPECT_TRUE(FileLock(other, Record(2 * n + 1), 1, false));
  }
  for (uint64_t n = 1; n <= 1000; n += 2) ASSERT_TRUE(FileLock(h, Record(2 * n), 1, true));
  for (uint64_t n = 1; n <= 1000; ++n) EXPECT_EQ(FileLock(other, Record(2 * n), 1, false), n % 2 == 1) << n;
  FileClose(other);
  FileClose(h);
}

}  // namespace
}  // namespace xb
