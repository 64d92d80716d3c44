// SplitFileName and the operating-system form of names.
#include <gtest/gtest.h>

#include <string>

#include "lang/file/FileName.h"
#include "lang/file/OsPath.h"

namespace xb {
namespace {

// Checks the two text conversions applied to file names, using tables of inputs and expected
// results. SplitFileName cuts a path into drive, folder, name and extension, and OsPathFromName
// turns a name into the form the file system takes, with slashes, UTF-8 and no trailing padding.
// Both write into buffers supplied by the caller, so the size limits are tested as well.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* folder;
  const char* name;
  const char* extension;
};

TEST(SplitFileNameTest, Cases) {
  // In each row the four parts joined together give back the path without its outer blanks. A last
  // component of "." or ".." counts as folder, so name and extension stay empty.
  const SplitCase cases[] = {
      {"C:\\DATA\\CLIENTES.DBF", "C:", "\\DATA\\", "CLIENTES", ".DBF"},
      {"C:CLIENTES", "C:", "", "CLIENTES", ""},
      {"..", "", "..", "", ""},
      {".", "", ".", "", ""},
      {"a.b.c", "", "", "a.b", ".c"},
      {"CLIENTES", "", "", "CLIENTES", ""},
      {"  CLIENTES.DBF  ", "", "", "CLIENTES", ".DBF"},  // leading blanks skipped, extension trimmed
      {"/home/ana/datos/clientes.dbf", "", "/home/ana/datos/", "clientes", ".dbf"},
      {"datos/sub\\x.ntx", "", "datos/sub\\", "x", ".ntx"},
      {"/datos/..", "", "/datos/..", "", ""},
      {"C:..", "C:", "..", "", ""},
      {"C:\\", "C:", "\\", "", ""},
      {"/", "", "/", "", ""},
      {"a.", "", "", "a", "."},
      {"dir.d/name", "", "dir.d/", "name", ""},  // a dot in a folder is no extension
      {"*.DB?", "", "", "*", ".DB?"},
      {"", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    char drive[kDriveSize], folder[kFolderSize], name[kNamePartSize], extension[kExtensionSize];
    SplitFileName(c.path, drive, folder, name, extension);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(extension, c.extension) << c.path;
  }
}

TEST(SplitFileNameTest, OutputsAreOptionalAndLongPartsAreCut) {
  char name[kNamePartSize];
  SplitFileName("C:\\X\\Y.Z", nullptr, nullptr, name, nullptr);
  EXPECT_STREQ(name, "Y");
  // The buffer still holds "Y" from the call above, so an empty result proves that a null path
  // also writes its outputs.
  SplitFileName(nullptr, nullptr, nullptr, name, nullptr);
  EXPECT_STREQ(name, "");

  const std::string longName(300, 'n');  // only 260 characters are looked at, the part holds 255
  char folder[kFolderSize];
  SplitFileName(longName.c_str(), nullptr, folder, name, nullptr);
  EXPECT_STREQ(folder, "");
  EXPECT_EQ(std::string(name), std::string(kNamePartSize - 1, 'n'));
}

TEST(OsPathTest, Conversions) {
  // A trailing dot is dropped from "CLIENTES." but kept in ".." and "x/.", where the last
  // component consists of dots alone and names a folder.
  struct Case {
    const char* name;
    const char* os;
  } cases[] = {
      {"datos\\clientes.dbf", "datos/clientes.dbf"},
      {"/tmp/x/CLIENTES.", "/tmp/x/CLIENTES"},   // "no extension" dot
      {"CLIENTES.DBF   ", "CLIENTES.DBF"},       // padded name
      {"a. b/c", "a. b/c"},                       // only the last component is trimmed
      {"..", ".."},
      {"x/.", "x/."},
      {"\xD1" "and\xFA.dbf", "\xC3\x91" "and" "\xC3\xBA.dbf"},
  };
  for (const Case& c : cases) {
    char out[kOsPathSize];
    ASSERT_TRUE(OsPathFromName(c.name, out)) << c.name;
    EXPECT_STREQ(out, c.os) << c.name;
  }
}

TEST(OsPathTest, RefusesNamesThatDoNotFit) {
  const std::string tooLong(kOsPathSize / 2, '\xE9');  // two UTF-8 bytes each: one more than fits
  char out[kOsPathSize];
  EXPECT_FALSE(OsPathFromName(tooLong.c_str(), out));
  // Two characters fewer take at most kOsPathSize - 4 bytes, which leaves room for the terminating
  // null.
  const std::string fits(kOsPathSize / 2 - 2, '\xE9');
  EXPECT_TRUE(OsPathFromName(fits.c_str(), out));
}

}  // namespace
}  // namespace xb
