// The preprocessor and the lexer seen through compiled code: #define (plain and with
// parameters), #undef, #ifdef/#ifndef/#else, #include with its own line numbers, comments,
// continuation lines, string forms and code page 1252 literals.
#include <gtest/gtest.h>

#include "TestCompile.h"
#include "tools/xbc/Disassembler.h"

namespace xb::xbc::test {
namespace {

// Preprocessor and lexer behaviour is checked through what reaches the pcode: operands show macro
// expansion and string contents, LINE shows which source line a statement is charged to, and the
// record table shows how names are folded. Where only one detail matters, the test searches the
// listing for a fragment.
TEST(Preprocessor, DefinesConditionsAndUndef) {
  EXPECT_EQ(ListingOf(R"(#define LIMIT 10
#define TWICE(x) ((x) * 2)
#ifdef LIMIT
FUNCTION F()
RETURN TWICE(LIMIT)
#else
FUNCTION F()
RETURN 0
#endif
#undef LIMIT
#ifndef LIMIT
FUNCTION G()
RETURN limit
#endif
)",
                      "F"),
            R"(     0  LINE 0
     3  LINE 5
     6  PUSHWORD 10
     9  PUSHWORD 2
    12  MULT
    13  POPRETVAL
    14  JUMP 17
    17  ENDPROC
)");
  // After #undef the (case-sensitive) name is an ordinary undeclared variable again.
  EXPECT_NE(ListingOf("#define LIMIT 1\n#undef LIMIT\nFUNCTION G()\nRETURN LIMIT\n", "G").find("PUSHVAR LIMIT"),
            std::string::npos);
}

TEST(Preprocessor, IncludedLinesKeepTheirOwnNumbers) {
  CompileResult r = CompileText("main.prg", "#include \"body.ch\"\n",
                                {{"body.ch", "// line 1\n\nPROCEDURE FromHeader\n   ? 1\n"}});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  const auto& pcode = r.image.procedures.at(0).pcode;
  std::string listing = Disassemble(pcode.data(), pcode.size(), [&](uint16_t k) { return r.image.records[k].name; });
  EXPECT_NE(listing.find("LINE 4\n"), std::string::npos) << listing;
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[1], "body.ch");
}

// A continued statement keeps the line it starts on, 4, yet the line it swallows still counts, so
// RETURN is on 6.
TEST(Preprocessor, CommentsContinuationAndStringForms) {
  EXPECT_EQ(ListingOf(R"(PROCEDURE P
* a comment line
NOTE another one
   ? "a", 'b', [c] /* inline */ , ; // continued
     "d" && to the end
RETURN
)",
                      "P"),
            R"(     0  LINE 0
     3  LINE 4
     6  PUSHFUNCSYM QOUT
     9  PUSHSTR "a"
    13  PUSHSTR "b"
    17  PUSHSTR "c"
    21  PUSHSTR "d"
    25  DO 4
    28  LINE 6
    31  JUMP 34
    34  ENDPROC
)");
}

// The literal is split after \x91 because the next letter, a, is also a hexadecimal digit and
// would be read as part of the escape.
TEST(Preprocessor, StringLiteralsBecomeCodePage1252) {
  // "Ñandú €" is seven bytes at run time.
  std::string listing = ListingOf("FUNCTION F()\nRETURN \"\xC3\x91" "and\xC3\xBA \xE2\x82\xAC\"\n", "F");
  EXPECT_NE(listing.find(R"(PUSHSTR "\xD1and\xFA \x80")"), std::string::npos) << listing;
}

TEST(Preprocessor, LongStringsAreJoinedPieces) {
  std::string text(300, 'x');
  std::string listing = ListingOf("FUNCTION F()\nRETURN \"" + text + "\"\n", "F");
  EXPECT_NE(listing.find("PUSHSTR \"" + std::string(255, 'x') + "\""), std::string::npos);
  // 300 characters split into 255 and 45. The first PUSHSTR starts at 6 and takes 258 bytes, the
  // second starts at 264 and takes 48, which puts PLUS at 312.
  EXPECT_NE(listing.find("PUSHSTR \"" + std::string(45, 'x') + "\"\n   312  PLUS\n"), std::string::npos) << listing;
}

TEST(Preprocessor, BracketIsIndexAfterNamesAndStringElsewhere) {
  std::string listing = ListingOf("FUNCTION F(a)\nRETURN a[1] + [1]\n", "F");
  EXPECT_NE(listing.find("ARRAYGETK 1\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("PUSHSTR \"1\"\n"), std::string::npos) << listing;
}

// The names have 70 and 71 letters and differ only past the 58th.
TEST(Preprocessor, NamesAreCaseInsensitiveAndCutTo58) {
  std::string longName(70, 'a');
  ModuleImage image = CompileOk("PROCEDURE " + longName + "\n   " + longName + "B()\n");
  ASSERT_GE(image.records.size(), 2u);
  EXPECT_EQ(image.records[1].name, std::string(58, 'A'));
  EXPECT_EQ(image.records.size(), 2u);  // the call names the same (cut) symbol
}

}  // namespace
}  // namespace xb::xbc::test
