// Create, open, read, write, seek, flush, close and delete, and the error state they leave.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempFolder.h"
#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/OsError.h"

namespace xb {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// Exercises the file layer against real files: a test puts known bytes in its own temporary
// folder, drives them through FileHandle calls, and closes the handle before ReadWholeFile checks
// what reached the disk. Two results are checked side by side, the return value and the error
// state that FileLastError reports, because a failing call signals through both. The file position
// belongs to the handle, so the order of seeks, reads and writes in a test decides which bytes are
// touched.
class FileIoTest : public ::testing::Test {
 protected:
  std::string Name(const std::string& leaf) const { return temp_.Path(leaf); }
  // "t.dat" holding the digits, opened for reading and writing.
  FileHandle OpenDigits() {
    // Each byte is the digit of its own offset, so the text a read returns shows where it started.
    WriteWholeFile(Name("t.dat"), "0123456789");
    FileHandle h = FileOpen(Name("t.dat").c_str(), kOpenReadWrite);
    EXPECT_TRUE(h.Valid());
    return h;
  }
  TempFolder temp_;
};

TEST_F(FileIoTest, WriteSeekReadRoundTrip) {
  FileHandle h = FileCreate(Name("t.dat").c_str(), 0);
  ASSERT_TRUE(h.Valid());
  EXPECT_EQ(FileWrite(h, "hello world", 11), 11);
  EXPECT_EQ(FileSeek(h, 0, kSeekCurrent), 11);
  EXPECT_EQ(FileSeek(h, 6, kSeekStart), 6);
  // The zero fill terminates the text: the first read stores 5 of the 16 bytes asked for, and
  // EXPECT_STREQ needs a null after them.
  char buffer[16] = {};
  EXPECT_EQ(FileRead(h, buffer, 16), 5);  // a short read at the end
  EXPECT_STREQ(buffer, "world");
  // At the end of the file a read gives 0 bytes, which is distinct from the 0xFFFF of a failed
  // read.
  EXPECT_EQ(FileRead(h, buffer, 16), 0);
  // 11 - 5 = 6, the start of "world", so the next write replaces those five bytes in place and the
  // length stays 11.
  EXPECT_EQ(FileSeek(h, -5, kSeekEnd), 6);
  EXPECT_EQ(FileWriteLong(h, "WORLD", 5), 5);
  EXPECT_TRUE(FileFlush(h));
  EXPECT_TRUE(FileClose(h));
  EXPECT_EQ(ReadWholeFile(Name("t.dat")), "hello WORLD");
}

TEST_F(FileIoTest, PositionedReadsAndWritesLeaveThePositionAlone) {
  FileHandle h = OpenDigits();
  FileSeek(h, 2, kSeekStart);
  char buffer[8] = {};
  EXPECT_EQ(FileReadAt(h, 6, buffer, 8), 4);
  EXPECT_STREQ(buffer, "6789");
  EXPECT_EQ(FileWriteAt(h, 0, "AB", 2), 2);
  EXPECT_EQ(FileWriteAt(h, 12, "Z", 1), 1);  // beyond the end: the gap reads as zeros
  // Still the 2 set by the first seek, although the calls in between worked at offsets 6, 0 and
  // 12.
  EXPECT_EQ(FileSeek(h, 0, kSeekCurrent), 2);
  EXPECT_EQ(FileReadAt(h, -1, buffer, 1), -1);
  EXPECT_EQ(FileLastError(), kOsNegativeSeek);
  // The write at 12 had made the file 13 bytes long; cutting it at 5 drops the old digits, the gap
  // and the "Z", which leaves "AB234".
  EXPECT_EQ(FileWriteAt(h, 5, nullptr, 0), 0);  // truncates at the offset
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(Name("t.dat")), "AB234");
}

TEST_F(FileIoTest, WritingNothingTruncatesAtThePosition) {
  FileHandle h = OpenDigits();
  FileSeek(h, 4, kSeekStart);
  EXPECT_EQ(FileWrite(h, nullptr, 0), 0);
  // Seeking to the end returns the length, so this sees the cut from 10 bytes to 4 before the
  // handle is closed.
  EXPECT_EQ(FileSeek(h, 0, kSeekEnd), 4);
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(Name("t.dat")), "0123");
}

TEST_F(FileIoTest, CreateReplacesAnExistingFileAndCanMarkItReadOnly) {
  WriteWholeFile(Name("t.dat"), "old contents");
  FileHandle h = FileCreate(Name("t.dat").c_str(), kAttrReadOnly);
  ASSERT_TRUE(h.Valid());
  EXPECT_EQ(FileSeek(h, 0, kSeekEnd), 0);
  EXPECT_EQ(FileWrite(h, "new", 3), 3);  // the creating handle may still write
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(Name("t.dat")), "new");
  struct stat st;
  ASSERT_EQ(stat(Name("t.dat").c_str(), &st), 0);
  // 0222 masks the write bits of owner, group and others; read-only means that none of the three
  // is left.
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(FileIoTest, OpenFailuresReportTheirErrorNumbers) {
  // A missing last component and a missing folder on the way to it have different numbers. The
  // folder is tried in both modes because POSIX open() accepts a folder for reading and refuses it
  // just for writing.
  struct Case {
    std::string name;
    uint16_t flags;
    uint16_t error;
  } cases[] = {
      {Name("missing.dbf"), 0, kOsFileNotFound},
      {Name("nofolder/missing.dbf"), 0, kOsPathNotFound},
      {temp_.Path(), 0, kOsAccessDenied},  // a folder is not a file
      {temp_.Path(), kOpenReadWrite, kOsAccessDenied},
  };
  for (const Case& c : cases) {
    FileHandle h = FileOpen(c.name.c_str(), c.flags);
    EXPECT_FALSE(h.Valid()) << c.name;
    EXPECT_EQ(h, kNoFile);
    EXPECT_EQ(FileLastError(), c.error) << c.name;
  }
}

TEST_F(FileIoTest, ANullNameIsAMissingFile) {
  EXPECT_FALSE(FileOpen(nullptr, 0).Valid());
  EXPECT_EQ(FileLastError(), kOsFileNotFound);
}

TEST_F(FileIoTest, EveryOperationClearsTheErrorStateFirst) {
  EXPECT_FALSE(FileOpen(Name("missing").c_str(), 0).Valid());
  ASSERT_EQ(FileLastError(), kOsFileNotFound);
  FileHandle h = FileCreate(Name("t.dat").c_str(), 0);
  // The failed open left kOsFileNotFound behind; a successful call has to reset it, or callers
  // would see a stale error.
  EXPECT_EQ(FileLastError(), 0);
  EXPECT_FALSE(FileClose(FileHandle{12345}));  // not a handle of the file layer
  EXPECT_EQ(FileError.secondary, 0xFFFF);
  EXPECT_EQ(FileLastError(), 0xFFFF);
  EXPECT_EQ(FileWrite(h, "x", 1), 1);
  EXPECT_EQ(FileLastError(), 0);
  EXPECT_TRUE(FileClose(h));
  // The variable h keeps its value after the close, so the layer itself has to know that the
  // handle is no longer open.
  EXPECT_FALSE(FileClose(h));  // already closed
  EXPECT_EQ(FileLastError(), 0xFFFF);
}

TEST_F(FileIoTest, AccessIsEnforcedPerHandle) {
  WriteWholeFile(Name("t.dat"), "data");
  FileHandle reader = FileOpen(Name("t.dat").c_str(), 0);
  FileHandle writer = FileOpen(Name("t.dat").c_str(), kOpenWrite);
  ASSERT_TRUE(reader.Valid() && writer.Valid());
  char buffer[4];
  EXPECT_EQ(FileWrite(reader, "x", 1), 0xFFFF);
  EXPECT_EQ(FileLastError(), kOsAccessDenied);
  EXPECT_EQ(FileRead(writer, buffer, 4), 0xFFFF);
  EXPECT_EQ(FileLastError(), kOsAccessDenied);
  // The refused read did not move the writer, so "DA" lands at offset 0. The reader has its own
  // position, also still 0, and sees the new bytes followed by the old "ta".
  EXPECT_EQ(FileWrite(writer, "DA", 2), 2);
  EXPECT_EQ(FileRead(reader, buffer, 4), 4);
  // The buffer has no room for a null, so the string is built with an explicit length.
  EXPECT_EQ(std::string(buffer, 4), "DAta");
  FileClose(reader);
  FileClose(writer);
}

// The failure value depends on the call: 0xFFFF from FileRead and FileWrite, -1 from FileWriteLong
// and FileSeek, false from FileFlush. The error number is the same for them all.
TEST_F(FileIoTest, OperationsOnAFailedHandleReportAnInvalidHandle) {
  char buffer[1];
  EXPECT_EQ(FileRead(kNoFile, buffer, 1), 0xFFFF);
  EXPECT_EQ(FileLastError(), kOsInvalidHandle);
  EXPECT_EQ(FileWriteLong(kNoFile, buffer, 1), -1);
  EXPECT_EQ(FileLastError(), kOsInvalidHandle);
  EXPECT_EQ(FileSeek(kNoFile, 0, kSeekStart), -1);
  EXPECT_EQ(FileLastError(), kOsInvalidHandle);
  EXPECT_FALSE(FileFlush(kNoFile));
  EXPECT_EQ(FileLastError(), kOsInvalidHandle);
  // Descriptors this layer did not open are not its handles.
  EXPECT_EQ(FileWrite(FileHandle{STDOUT_FILENO}, "x", 1), 0xFFFF);
  EXPECT_EQ(FileLastError(), kOsInvalidHandle);
}

TEST_F(FileIoTest, SeekingBeforeTheStartFailsAndOffsetsBeyond4GbWork) {
  FileHandle h = FileCreate(Name("big.dat").c_str(), 0);
  ASSERT_TRUE(h.Valid());
  EXPECT_EQ(FileSeek(h, -1, kSeekStart), -1);
  EXPECT_EQ(FileLastError(), kOsNegativeSeek);
  // 7 is not a seek origin, which is reported as a bad parameter and not as a negative position.
  EXPECT_EQ(FileSeek(h, 0, 7), -1);
  EXPECT_EQ(FileLastError(), kOsInvalidParameter);
  // Above 2^32 (4,294,967,296): an offset cut to 32 bits would come back as 705,032,704 and fail
  // the comparisons below.
  const int64_t far = 5'000'000'000;  // a sparse file
  EXPECT_EQ(FileSeek(h, far, kSeekStart), far);
  EXPECT_EQ(FileWrite(h, "z", 1), 1);
  EXPECT_EQ(FileSeek(h, 0, kSeekEnd), far + 1);
  EXPECT_EQ(FileSeek(h, -1, kSeekCurrent), far);
  FileClose(h);
}

TEST_F(FileIoTest, AFullDiskEndsAWriteWithoutAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  FileHandle h = FileOpen("/dev/full", kOpenReadWrite);
  ASSERT_TRUE(h.Valid()) << FileLastError();
  // The count is the sole sign of a full disk: 0 of 3 bytes written with error 0. Callers must
  // compare it with the length they asked for.
  EXPECT_EQ(FileWrite(h, "abc", 3), 0);
  EXPECT_EQ(FileLastError(), 0);
  EXPECT_EQ(FileWriteLong(h, "abc", 3), 0);
  EXPECT_EQ(FileLastError(), 0);
  FileClose(h);
}

TEST_F(FileIoTest, NamesReachTheFileSystemInUtf8WithSlashes) {
  temp_.Folder("sub");
  // The literal is split after \xD1 because a hex escape takes in every hex digit that follows,
  // and the "a" of "and" is one.
  const std::string name = temp_.Path() + "\\sub\\\xD1" "and\xFA.txt";  // code page 1252
  FileHandle h = FileCreate(name.c_str(), 0);
  ASSERT_TRUE(h.Valid());
  FileWrite(h, "x", 1);
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(temp_.Path("sub/\xC3\x91" "and\xC3\xBA.txt")), "x");

  h = FileOpen((temp_.Path("sub/\xD1" "and\xFA.txt.")).c_str(), 0);  // trailing dot ignored
  EXPECT_TRUE(h.Valid());
  FileClose(h);
}

TEST_F(FileIoTest, DeleteRemovesClosedFilesOnly) {
  WriteWholeFile(Name("t.dat"), "x");
  FileHandle h = FileOpen(Name("t.dat").c_str(), 0);
  ASSERT_TRUE(h.Valid());
  EXPECT_FALSE(FileDelete(Name("t.dat").c_str()));  // still open: removing it would orphan the handle's data
  EXPECT_EQ(FileLastError(), 0xFFFF);
  EXPECT_TRUE(testing::Exists(Name("t.dat")));
  FileClose(h);
  EXPECT_TRUE(FileDelete(Name("t.dat").c_str()));
  EXPECT_EQ(FileLastError(), 0);
  EXPECT_FALSE(testing::Exists(Name("t.dat")));
  // A missing file gives the same 0xFFFF as one that is still open, so the error number does not
  // tell the two apart.
  EXPECT_FALSE(FileDelete(Name("t.dat").c_str()));
  EXPECT_EQ(FileLastError(), 0xFFFF);
}

TEST_F(FileIoTest, ManyHandlesOpenAndCloseCleanly) {
  WriteWholeFile(Name("t.dat"), "x");
  FileHandle handles[100];
  // Iterating by reference stores the handles in the array, which keeps all 100 open on one file
  // until the second loop closes them.
  for (FileHandle& h : handles) {
    h = FileOpen(Name("t.dat").c_str(), 0);
    ASSERT_TRUE(h.Valid());
  }
  for (FileHandle& h : handles) EXPECT_TRUE(FileClose(h));
}

}  // namespace
}  // namespace xb
