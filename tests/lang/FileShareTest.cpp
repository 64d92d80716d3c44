// Sharing modes: between handles of one process and between processes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/FileSearch.h"
#include "lang/file/OsError.h"

namespace xb {
namespace {

using testing::ChildProcess;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// The mode words the table and index drivers use (the 0x1000 and 0x80 bits have no effect here).
constexpr uint16_t kExclusive = 0x1092;  // read-write, others may not read
constexpr uint16_t kShared = 0x10C2;     // read-write, shared
constexpr uint16_t kSharedReadOnly = 0x10C0;

class FileShareTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(path_, "table data"); }
  // A child process that holds the file open with `flags` until it is told to go (Send).
  std::unique_ptr<ChildProcess> HoldInChild(uint16_t flags) {
    auto child = std::make_unique<ChildProcess>([this, flags](ChildProcess& self) {
      FileHandle h = FileOpen(path_.c_str(), flags);
      self.Send(h.Valid() ? 1 : 0);
      self.Receive();
    });
    EXPECT_EQ(child->Receive(), 1);
    return child;
  }
  TempFolder temp_;
  std::string path_ = temp_.Path("t.dbf");
};

TEST_F(FileShareTest, SecondHandleOfTheSameProcess) {
  struct Case {
    uint16_t first, second;
    bool opens;
  } cases[] = {
      {kShared, kShared, true},
      {kShared, kSharedReadOnly, true},
      {kExclusive, kShared, false},
      {kShared, kExclusive, false},
      {kExclusive, kExclusive, false},
      {kExclusive, kSharedReadOnly, false},
      {kSharedReadOnly, kExclusive, false},
      {0x0012, kOpenWrite, true},      // denying reads leaves writing to others
      {kOpenWrite, 0x0012, true},
      {0x0022, kOpenWrite, false},     // denying all
      {kOpenWrite, 0x0020, false},     // read-only that denies all meets a writer
      {0x0020, kSharedReadOnly, false},
      {0x0000, 0x0000, true},
  };
  for (const Case& c : cases) {
    FileHandle a = FileOpen(path_.c_str(), c.first);
    ASSERT_TRUE(a.Valid()) << std::hex << c.first;
    FileHandle b = FileOpen(path_.c_str(), c.second);
    EXPECT_EQ(b.Valid(), c.opens) << std::hex << c.first << " then " << c.second;
    if (!c.opens) {
      EXPECT_EQ(FileLastError(), kOsSharingViolation);
    }
    if (b.Valid()) FileClose(b);
    FileClose(a);
  }
  // Closing gives the file back.
  FileHandle again = FileOpen(path_.c_str(), kExclusive);
  EXPECT_TRUE(again.Valid());
  FileClose(again);
}

TEST_F(FileShareTest, AnExclusiveOpenMakesAnotherProcessFailWith32) {
  FileHandle mine = FileOpen(path_.c_str(), kExclusive);
  ASSERT_TRUE(mine.Valid());
  ChildProcess child([&](ChildProcess& self) {
    FileHandle h = FileOpen(path_.c_str(), kShared);
    self.Send(h.Valid() ? 0 : FileLastError());
    ErrorRecord record{};
    record.flags = kCanRetry | kCanDefault;
    h = FileOpenSearch(path_.c_str(), ".dbf", kShared, nullptr, &record);
    self.Send(h.Valid() ? 0 : record.gencode);
    self.Send(record.oscode);
    self.Send(record.tries);
    self.Receive();  // the parent has closed its handle
    h = FileOpen(path_.c_str(), kExclusive);
    self.Send(h.Valid() ? 1 : FileLastError());
    self.Receive();  // keep it open while the parent tries
  });
  EXPECT_EQ(child.Receive(), kOsSharingViolation);
  EXPECT_EQ(child.Receive(), 21);  // open error
  EXPECT_EQ(child.Receive(), kOsSharingViolation);
  EXPECT_EQ(child.Receive(), 1);
  FileClose(mine);
  child.Send(1);
  EXPECT_EQ(child.Receive(), 1);  // now the child holds it exclusively
  FileHandle h = FileOpen(path_.c_str(), kSharedReadOnly);
  EXPECT_FALSE(h.Valid());
  EXPECT_EQ(FileLastError(), kOsSharingViolation);
  child.Send(1);
  EXPECT_EQ(child.Wait(), 0);
  h = FileOpen(path_.c_str(), kSharedReadOnly);  // the child's exit released it
  EXPECT_TRUE(h.Valid());
  FileClose(h);
}

// While another process has the file open shared, an exclusive open here fails with the
// sharing violation and a shared one succeeds; once it has closed, the exclusive open works.
TEST_F(FileShareTest, AnExclusiveOpenAfterAnotherProcessesSharedOpenFailsWith32) {
  for (uint16_t held : {kShared, kSharedReadOnly}) {
    auto child = HoldInChild(held);
    FileHandle exclusive = FileOpen(path_.c_str(), kExclusive);
    EXPECT_FALSE(exclusive.Valid()) << std::hex << held;
    EXPECT_EQ(FileLastError(), kOsSharingViolation) << std::hex << held;
    FileHandle shared = FileOpen(path_.c_str(), kShared);
    EXPECT_TRUE(shared.Valid()) << std::hex << held;
    FileClose(shared);
    child->Send(1);
    EXPECT_EQ(child->Wait(), 0);
    exclusive = FileOpen(path_.c_str(), kExclusive);
    EXPECT_TRUE(exclusive.Valid()) << std::hex << held << ": the child's exit released its share";
    FileClose(exclusive);
  }
}

TEST_F(FileShareTest, ACreateThatLosesLeavesTheHoldersDataAlone) {
  auto child = HoldInChild(kExclusive);
  EXPECT_FALSE(FileCreate(path_.c_str(), 0).Valid());
  EXPECT_EQ(FileLastError(), kOsSharingViolation);
  ErrorRecord record{};
  EXPECT_FALSE(FileOpenSearch(path_.c_str(), nullptr, kOpenAppend | kOpenReadWrite, nullptr, &record).Valid());
  EXPECT_EQ(record.gencode, 20);
  EXPECT_EQ(record.oscode, kOsSharingViolation);
  EXPECT_FALSE(FileDelete(path_.c_str()));
  EXPECT_EQ(ReadWholeFile(path_), "table data");
  child->Send(1);
  EXPECT_EQ(child->Wait(), 0);
}

TEST_F(FileShareTest, DeleteIsRefusedWhileAnotherProcessHasTheFileOpen) {
  auto child = HoldInChild(kSharedReadOnly);
  EXPECT_FALSE(FileDelete(path_.c_str()));
  child->Send(1);
  EXPECT_EQ(child->Wait(), 0);
  EXPECT_TRUE(FileDelete(path_.c_str()));
}

}  // namespace
}  // namespace xb
