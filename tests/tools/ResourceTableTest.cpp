// The program's resource table as xbc writes it: resources given by file or as KIND NAME FILE,
// the entries it holds, and every problem that refuses a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/xbc/ResourceTable.h"

namespace xb::xbc {
namespace {

// Each test gets a new temporary folder with four tiny files, so the functions under test read
// real files. One test turns command arguments into a kind and a name, the next checks the C++
// source generated from such entries, and the last goes through the inputs that must be refused.
// The files' contents are chosen for checking bytes and are not valid images.
class ResourceTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/xbres.XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
    Write("a.ico", "ICON");
    Write("hand.CUR", "CURSOR");
    // The length is given because the third byte is NUL; built from the pointer alone, the string
    // would stop after BM.
    Write("logo.bmp", std::string("BM\0\x01\xff", 5));
    Write("empty.bmp", "");
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so a file added in SetUp must be added to this list too.
    for (const char* f : {"a.ico", "hand.CUR", "logo.bmp", "empty.bmp"}) std::remove((dir_ + "/" + f).c_str());
    rmdir(dir_.c_str());
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when Write returns.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(ResourceTableTest, GivenByFileTheKindComesFromTheExtensionAndTheNameFromTheFile) {
  struct Case {
    std::string argument, kind, name;
  };
  // The extension is matched without regard to case, as hand.CUR shows, and text before an equals
  // sign replaces the name taken from the file. A number stays text at this stage.
  const Case cases[] = {{Path("a.ico"), "ICON", "a"},
                        {Path("hand.CUR"), "CURSOR", "hand"},
                        {"CAMBIAR=" + Path("logo.bmp"), "BITMAP", "CAMBIAR"},
                        {"7=" + Path("logo.bmp"), "BITMAP", "7"}};
  for (const Case& c : cases) {
    ResourceSpec spec;
    std::string error;
    ASSERT_TRUE(ResourceFromFile(c.argument, spec, error)) << c.argument;
    EXPECT_EQ(spec.kind, c.kind) << c.argument;
    EXPECT_EQ(spec.name, c.name) << c.argument;
  }
  ResourceSpec spec;
  std::string error;
  EXPECT_FALSE(ResourceFromFile(Path("notes.txt"), spec, error));
  EXPECT_NE(error.find("a resource is a .ico, .cur or .bmp file"), std::string::npos);
  // Only the name is judged; the fixture makes no such file.
  EXPECT_TRUE(IsResourceFile("X.BMP"));
  EXPECT_FALSE(IsResourceFile("main.prg"));
}

TEST_F(ResourceTableTest, TheTableHoldsEveryResourceWithItsBytesAndUpperCaseName) {
  std::string source, errors;
  ASSERT_TRUE(WriteResourceTable({{"ICON", "a", Path("a.ico")}, {"BITMAP", "42", Path("logo.bmp")}}, source, errors)) << errors;
  EXPECT_NE(source.find("#include \"win/Resource.h\""), std::string::npos);
  // A textual name is stored in upper case with number 0.
  EXPECT_NE(source.find("{win::ResourceKind::Icon, \"A\", 0, kData0, sizeof kData0}"), std::string::npos);
  // A name made of digits becomes a null name and the number 42, so an entry is found by one or
  // the other.
  EXPECT_NE(source.find("{win::ResourceKind::Bitmap, nullptr, 42, kData1, sizeof kData1}"), std::string::npos);
  EXPECT_NE(source.find("0x49,0x43,0x4f,0x4e,"), std::string::npos);      // "ICON"
  EXPECT_NE(source.find("0x42,0x4d,0x00,0x01,0xff,"), std::string::npos);  // every byte, NUL and 0xFF too
  EXPECT_NE(source.find("const win::ResourceTable kTable(kEntries);"), std::string::npos);
}

TEST_F(ResourceTableTest, ProblemsRefuseTheTableOneLineEach) {
  struct Case {
    const char* name;
    std::vector<ResourceSpec> resources;
    const char* error;
  };
  // The numbers 0 and 65536 lie just outside the accepted range at either end. ICON a and ICON A
  // clash because names are compared after conversion to upper case.
  const Case cases[] = {
      {"UnknownKind", {{"MENU", "M", Path("a.ico")}}, "unknown resource kind MENU"},
      {"BadName", {{"ICON", "a b", Path("a.ico")}}, "bad resource name 'a b'"},
      {"NumberZero", {{"ICON", "0", Path("a.ico")}}, "resource number 0 out of range"},
      {"NumberTooLarge", {{"ICON", "65536", Path("a.ico")}}, "resource number 65536 out of range"},
      {"GivenTwice", {{"ICON", "a", Path("a.ico")}, {"ICON", "A", Path("a.ico")}}, "ICON A given twice"},
      {"MissingFile", {{"ICON", "X", Path("nothere.ico")}}, "No such file or directory"},
      {"EmptyFile", {{"BITMAP", "E", Path("empty.bmp")}}, "the file is empty"},
      {"Folder", {{"BITMAP", "D", dir_}}, "not a regular file"},
      {"None", {}, "no resources given"},
  };
  for (const Case& c : cases) {
    // The marker text shows that a refused table leaves the caller's source string untouched.
    std::string source = "unchanged", errors;
    EXPECT_FALSE(WriteResourceTable(c.resources, source, errors)) << c.name;
    EXPECT_NE(errors.find(c.error), std::string::npos) << c.name << ": " << errors;
    EXPECT_EQ(source, "unchanged") << c.name;
  }
  // Two problems, two lines.
  std::string source, errors;
  EXPECT_FALSE(WriteResourceTable({{"ICON", "?", Path("a.ico")}, {"CURSOR", "H", Path("gone.cur")}}, source, errors));
  // The bad name does not stop the check, so the missing file of the second entry is reported as
  // well.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
}

}  // namespace
}  // namespace xb::xbc
