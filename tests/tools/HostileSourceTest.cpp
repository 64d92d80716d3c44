// The compiler fed sources built to break it: nesting far past any real program, flat operator
// chains of a hundred thousand terms, literals of megabytes, preprocessor text that doubles or
// includes itself, and folders, FIFOs and devices given as sources. Each either compiles or ends
// in one clear diagnostic; none crashes, hangs or exhausts memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TestCompile.h"

namespace xb::xbc::test {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string Procedure(const std::string& body) { return "PROCEDURE Main\n" + body + "\nRETURN\n"; }

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(HostileSource, NestingPastTheLimitIsOneClearError) {
  const struct {
    const char* what;
    std::string source;
  } cases[] = {
      {"parentheses", Procedure("? " + Repeat("(", 30000) + "1" + Repeat(")", 30000))},
      {"IF statements", Procedure(Repeat("IF .T.\n", 3000) + "? 1\n" + Repeat("ENDIF\n", 3000))},
      {"prefix operators", Procedure("? " + Repeat("-", 100000) + "1")},
      {".NOT.", Procedure("? " + Repeat(".NOT. ", 100000) + ".T.")},
      {"postfix chain", Procedure("LOCAL a := {}\n? a" + Repeat("[1]", 100000))},
      {"sends", Procedure("LOCAL o\n? o" + Repeat(":x", 100000))},
      {"right-nested assignments", Procedure("LOCAL a\n" + Repeat("a := ", 100000) + "1")},
      {"code blocks", Procedure("? " + Repeat("{|| ", 3000) + "1" + Repeat("}", 3000))},
      {"function calls", Procedure("? " + Repeat("Abs(", 3000) + "1" + Repeat(")", 3000))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string errors = ErrorsOf(c.source);
    EXPECT_NE(errors.find("error: statements or expressions nested more than 512 levels deep"), std::string::npos)
        << errors.substr(0, 300);
    EXPECT_EQ(Lines(errors), 1u) << errors.substr(0, 300);
  }
}

TEST(HostileSource, NestingWithinTheLimitCompiles) {
  CompileOk(Procedure("? " + Repeat("(", 500) + "1" + Repeat(")", 500)));
  CompileOk(Procedure(Repeat("IF .T.\n", 500) + "? 1\n" + Repeat("ENDIF\n", 500)));
  CompileOk(Procedure("? " + Repeat("{|| ", 250) + "1" + Repeat("}", 250)));
}

// A flat chain is a loop in the parser and in the code generator, whatever its length.
TEST(HostileSource, LongFlatOperatorChainsCompile) {
  std::string sum = "x";
  for (int i = 0; i < 100000; ++i) sum += " + x";
  std::string both = ".T.";
  for (int i = 0; i < 50000; ++i) both += i % 2 ? " .AND. .T." : " .OR. .F.";
  const std::string listing = ListingOf(Procedure("LOCAL x := 1\n? " + sum + "\n? " + both), "MAIN");
  size_t plus = 0, jumps = 0;
  for (size_t at = listing.find(" PLUS"); at != std::string::npos; at = listing.find(" PLUS", at + 1)) ++plus;
  for (const char* op : {" ANDJUMP ", " ORJUMP "})
    for (size_t at = listing.find(op); at != std::string::npos; at = listing.find(op, at + 1)) ++jumps;
  EXPECT_EQ(plus, 100000u);
  EXPECT_EQ(jumps, 50000u);  // one ANDJUMP or ORJUMP per link
}

// The pieces of a long literal are joined as a balanced tree: the stack never holds more than
// about log2(pieces) of them, and the last instruction leaves exactly one string.
TEST(HostileSource, ALongLiteralIsJoinedWithoutAGrowingStack) {
  const std::string literal(255 * 1000 + 7, 'x');
  const std::string listing = ListingOf(Procedure("? \"" + literal + "\""), "MAIN");
  std::istringstream lines(listing);
  int depth = 0, deepest = 0, pieces = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" PUSHSTR ") != std::string::npos) {
      ++pieces;
      deepest = std::max(deepest, ++depth);
    } else if (line.find(" PLUS") != std::string::npos) {
      --depth;
    }
  }
  EXPECT_EQ(pieces, 1001);
  EXPECT_EQ(depth, 1);
  EXPECT_LE(deepest, 11);  // log2(1001) + 1
}

TEST(HostileSource, PreprocessorTextThatMultipliesEndsInAnError) {
  std::string doubling = "#define A0 x\n";
  for (int i = 1; i < 40; ++i) doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
  const std::string errors = ErrorsOf(doubling + Procedure("? A39"));
  EXPECT_NE(errors.find("#define replacements make more than"), std::string::npos) << errors.substr(0, 300);

  // Three includes of itself under the depth limit would be 3^16 inclusions.
  const std::string self = "#include \"self.ch\"\n#include \"self.ch\"\n#include \"self.ch\"\n";
  CompileResult r = CompileText("test.prg", "#include \"self.ch\"\n" + Procedure(""), {{"self.ch", self}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("nested too deeply"), std::string::npos);
}

TEST(HostileSource, SeventyThousandLocalsAreRefusedOnce) {
  std::string locals = "LOCAL v0";
  for (int i = 1; i < 70000; ++i) locals += ", v" + std::to_string(i);
  const std::string errors = ErrorsOf(Procedure(locals));
  EXPECT_NE(errors.find("too many parameters or locals"), std::string::npos);
  EXPECT_EQ(Lines(errors), 1u);
}

// Files on disk: only regular files are sources. A folder, a FIFO or a device, as the source or
// as an #include, is refused with the reason, without blocking or reading without end.
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/xbhostile.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name) << text;
    return dir_ + "/" + name;
  }
  std::string dir_;
};

TEST_F(HostileFiles, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkdir((dir_ + "/folder.prg").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((dir_ + "/fifo.prg").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir_ + "/fifo.ch").c_str(), 0600), 0);
  const struct {
    std::string source;
    const char* expected;
  } cases[] = {
      {dir_ + "/folder.prg", "cannot read the file (is a folder, not a source file)"},
      {dir_ + "/fifo.prg", "cannot read the file (is not a regular file)"},
      {dir_ + "/missing.prg", "cannot read the file (No such file or directory)"},
      {Write("zero.prg", "#include \"/dev/zero\"\n" + Procedure("")), "cannot open include file \"/dev/zero\" (is not a regular file)"},
      {Write("fifo_inc.prg", "#include \"fifo.ch\"\n" + Procedure("")), "(is not a regular file)"},
      {Write("folder_inc.prg", "#include \"folder.prg\"\n" + Procedure("")), "(is a folder, not a source file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const CompileResult r = CompileFile(c.source);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.diagnostics.find(c.expected), std::string::npos) << r.diagnostics;
  }
}

}  // namespace
}  // namespace xb::xbc::test
