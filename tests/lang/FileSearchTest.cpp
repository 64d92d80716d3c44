// FileOpenSearch: candidates in order, extensions, create and append, and the error record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TempFolder.h"
#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/FileSearch.h"
#include "lang/file/OsError.h"
#include "vm/SetState.h"

namespace xb {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// Checks which file FileOpenSearch picks when several folders could supply it, and what it records
// when none does. The fixture makes three folders and points the global Settings at them, DATA as
// the default directory and X and Y as the path, so the expected order is DATA, X, Y. Tests tell
// the candidates apart by their contents, or by the filename left in the ErrorRecord after a
// failure.
class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = temp_.Folder("DATA");
    x_ = temp_.Folder("X");
    y_ = temp_.Folder("Y");
    SetSettings(dataDir_, x_ + ";" + y_);
  }
  void TearDown() override {
    // Settings outlives the fixture while the strings it points into do not, so the pointers are
    // cleared before those are destroyed.
    Settings.defaultDir = nullptr;
    Settings.path = nullptr;
  }
  void SetSettings(const std::string& defaultDir, const std::string& path) {
    // Settings holds bare pointers, and arguments such as x_ + ";" + y_ are temporaries, so the
    // text is first copied into members. Assigning to a member may move its buffer, which is why
    // both pointers are set again on every call.
    defaultText_ = defaultDir;
    pathText_ = path;
    Settings.defaultDir = defaultText_.data();
    Settings.path = pathText_.data();
  }
  // The contents of the file the handle reads, or "<failed>".
  static std::string Contents(FileHandle h) {
    if (!h.Valid()) return "<failed>";
    char buffer[64];
    // FileRead reports failure as 0xFFFF, which must not be used as a length; it becomes an empty
    // text below. At most 64 bytes are compared.
    const uint16_t n = FileRead(h, buffer, sizeof buffer);
    FileClose(h);
    return std::string(buffer, n == 0xFFFF ? 0 : n);
  }

  TempFolder temp_;
  std::string dataDir_, x_, y_, defaultText_, pathText_;
};

TEST_F(FileSearchTest, DefaultDirectoryThenEachPathEntryInOrder) {
  // The files appear from the last place searched to the first, so each new one has to win over
  // those already there.
  WriteWholeFile(y_ + "/CLIENTES.DBF", "in Y");
  EXPECT_EQ(Contents(FileOpenSearch("CLIENTES", ".DBF", kOpenUseSettings, nullptr, nullptr)), "in Y");
  WriteWholeFile(x_ + "/CLIENTES.DBF", "in X");
  EXPECT_EQ(Contents(FileOpenSearch("CLIENTES", ".DBF", kOpenUseSettings, nullptr, nullptr)), "in X");
  WriteWholeFile(dataDir_ + "/CLIENTES.DBF", "in DATA");
  EXPECT_EQ(Contents(FileOpenSearch("CLIENTES", ".DBF", kOpenUseSettings, nullptr, nullptr)), "in DATA");
}

TEST_F(FileSearchTest, AFailureReportsTheFirstCandidateAsAnOpenError) {
  ErrorRecord record{};
  record.flags = kCanRetry | kCanDefault;
  record.tries = 1;
  EXPECT_FALSE(FileOpenSearch("CLIENTES", ".DBF", kOpenUseSettings, nullptr, &record).Valid());
  // DATA, X and Y all lack the file, yet the record names the DATA candidate, the first one.
  EXPECT_STREQ(record.filename, (dataDir_ + "/CLIENTES.DBF").c_str());
  EXPECT_EQ(record.gencode, 21);
  EXPECT_EQ(record.oscode, kOsFileNotFound);
  // The failure counts as one more try, 1 + 1 = 2, because kCanRetry is set.
  EXPECT_EQ(record.tries, 2);
  // Without CANRETRY the tries stay.
  record.flags = kCanDefault;
  FileOpenSearch("CLIENTES", ".DBF", kOpenUseSettings, nullptr, &record);
  EXPECT_EQ(record.tries, 2);
}

TEST_F(FileSearchTest, FoldersThatEndWithASeparatorGetNoOther) {
  WriteWholeFile(y_ + "/A.DBF", "in Y");
  // The list mixes both delimiters, ";" and ",", and both separators at the end of a folder. "A"
  // is found only if the blanks around the entries are dropped.
  SetSettings(dataDir_ + "\\", " ;" + x_ + "/ , " + y_ + "\\");  // blanks and an empty entry are skipped
  ErrorRecord record{};
  EXPECT_EQ(Contents(FileOpenSearch("A", ".DBF", kOpenUseSettings, nullptr, &record)), "in Y");
  EXPECT_FALSE(FileOpenSearch("B", ".DBF", kOpenUseSettings, nullptr, &record).Valid());
  EXPECT_STREQ(record.filename, (dataDir_ + "\\B.DBF").c_str());
}

TEST_F(FileSearchTest, ANameWithAFolderIsTriedOnlyAsGiven) {
  WriteWholeFile(x_ + "/T.DBF", "in X");
  WriteWholeFile(dataDir_ + "/T.DBF", "in DATA");
  ErrorRecord record{};
  // T.DBF exists in X and in DATA, so a search by the bare name would succeed; the folder in the
  // name has to prevent that.
  const std::string name = temp_.Path("nowhere/T");
  EXPECT_FALSE(FileOpenSearch(name.c_str(), ".DBF", kOpenUseSettings, nullptr, &record).Valid());
  EXPECT_STREQ(record.filename, (name + ".DBF").c_str());
  EXPECT_EQ(record.oscode, kOsPathNotFound);
  EXPECT_EQ(Contents(FileOpenSearch((x_ + "\\T").c_str(), ".DBF", kOpenUseSettings, nullptr, nullptr)), "in X");
}

TEST_F(FileSearchTest, WithoutTheSettingsFlagOnlyTheGivenListIsSearched) {
  WriteWholeFile(dataDir_ + "/T.DBF", "in DATA");
  WriteWholeFile(y_ + "/T.DBF", "in Y");
  // DATA also holds a T.DBF and is still the default directory, but without kOpenUseSettings it is
  // not consulted.
  EXPECT_EQ(Contents(FileOpenSearch("T", ".DBF", 0, y_.c_str(), nullptr)), "in Y");
  ErrorRecord record{};
  EXPECT_FALSE(FileOpenSearch("T", ".DBF", 0, nullptr, &record).Valid());  // the current folder only
  EXPECT_STREQ(record.filename, "T.DBF");
}

TEST_F(FileSearchTest, TheDefaultExtensionRules) {
  struct Case {
    const char* name;
    const char* defaultExtension;
    uint16_t flags;
    const char* opened;  // file in DATA that must be opened
  } cases[] = {
      {"T", ".DBF", 0, "T.DBF"},
      {"T.TXT", ".DBF", 0, "T.TXT"},
      {"T.TXT", ".DBF", kOpenForceExtension, "T.DBF"},
      {"T", nullptr, 0, "T"},    // "T." reaches the file system as T
      {"T.", ".DBF", 0, "T"},    // an explicit "no extension"
  };
  for (const Case& c : cases) {
    // Each file contains its own name, so the comparison shows which one was opened. It is removed
    // at the end of the row so that the next row starts without it.
    WriteWholeFile(dataDir_ + "/" + c.opened, c.opened);
    EXPECT_EQ(Contents(FileOpenSearch(c.name, c.defaultExtension, c.flags | kOpenUseSettings, nullptr, nullptr)), c.opened)
        << c.name;
    std::remove((dataDir_ + "/" + c.opened).c_str());
  }
}

TEST_F(FileSearchTest, CreateMakesTheFileInTheFirstCandidate) {
  WriteWholeFile(x_ + "/N.DBF", "old");
  // An existing N.DBF in X does not attract the create: the file is made in DATA and the one in X
  // keeps its contents.
  FileHandle h = FileOpenSearch("N", ".DBF", kOpenUseSettings | kOpenCreate, nullptr, nullptr);
  ASSERT_TRUE(h.Valid());
  FileWrite(h, "new", 3);
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(dataDir_ + "/N.DBF"), "new");
  EXPECT_EQ(ReadWholeFile(x_ + "/N.DBF"), "old");

  ErrorRecord record{};
  const std::string name = temp_.Path("nowhere/N");
  EXPECT_FALSE(FileOpenSearch(name.c_str(), ".DBF", kOpenCreate, nullptr, &record).Valid());
  // A failed create is recorded with gencode 20, where a failed open has 21.
  EXPECT_EQ(record.gencode, 20);
  EXPECT_EQ(record.oscode, kOsPathNotFound);
}

TEST_F(FileSearchTest, AppendOpensAtTheEndOrCreates) {
  const std::string name = temp_.Path("log.txt");
  WriteWholeFile(name, "abc");
  FileHandle h = FileOpenSearch(name.c_str(), nullptr, kOpenAppend | kOpenReadWrite, nullptr, nullptr);
  ASSERT_TRUE(h.Valid());
  // The position starts at 3, the end of "abc", so the new bytes follow the old ones without a
  // seek.
  FileWrite(h, "def", 3);
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(name), "abcdef");

  const std::string fresh = temp_.Path("fresh.txt");
  // kOpenAppend creates the missing file by itself; kOpenCreate is not passed.
  h = FileOpenSearch(fresh.c_str(), nullptr, kOpenAppend | kOpenReadWrite, nullptr, nullptr);
  ASSERT_TRUE(h.Valid());
  FileWrite(h, "x", 1);
  FileClose(h);
  EXPECT_EQ(ReadWholeFile(fresh), "x");
}

TEST_F(FileSearchTest, ANameTooLongForACandidateFailsCleanly) {
  // The folder alone has 1100 characters, too many for a candidate path. The call must report that
  // as an ordinary open failure, gencode 21, with its own oscode.
  SetSettings(std::string(1100, 'd'), "");
  ErrorRecord record{};
  EXPECT_FALSE(FileOpenSearch("T", ".DBF", kOpenUseSettings, nullptr, &record).Valid());
  EXPECT_EQ(record.oscode, kOsFilenameTooLong);
  EXPECT_EQ(record.gencode, 21);
}

}  // namespace
}  // namespace xb
