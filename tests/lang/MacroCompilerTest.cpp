// The macro compiler's pcode: a table of texts with the listing of what they compile to (or
// that they do not compile), in value and in assignment mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lang/macro/MacroCodeGen.h"
#include "lang/macro/MacroCompiler.h"
#include "tests/lang/LangFixture.h"
#include "tools/xbc/Disassembler.h"
#include "vm/Memory.h"

namespace xb::testing {
namespace {

constexpr const char* kNoCompile = "<does not compile>";

// The listing of a macro's pcode, one instruction per "; ", without offsets or indentation;
// Symbol-pointer operands by name.
std::string MacroListing(const std::string& text, bool assignment = false) {
  uint16_t length = 0;
  // A null result means the text does not compile and leaves nothing to free. Otherwise the buffer
  // is the caller's, and it can go back to MemFree once the listing has been taken from it.
  uint8_t* pcode = MacroCompile(text.data(), text.size(), assignment, &length);
  if (!pcode) return kNoCompile;
  // The first callback answers for symbol operands given as 16-bit numbers. Macro pcode carries
  // pointers instead, so a "?" in a listing would show an operand of the wrong form.
  const std::string listing = xbc::Disassemble(pcode, length, [](uint16_t) { return std::string("?"); },
                                               [](const void* p) { return std::string(SymbolName(static_cast<const Symbol*>(p))); });
  MemFree(pcode);
  std::string out;
  size_t at = 0;
  // The walk relies on each listing line ending in a newline, the last one included, since the
  // next line is taken to start at end + 1.
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    // The first 8 characters of a line are its offset column. A line that starts at 20 and has its
    // newline at 35 yields the 7 characters from 28 on.
    std::string line = listing.substr(at + 8, end - at - 8);
    // Instructions inside a block are indented in the listing. Stripping that lets the tables
    // write nested code as one flat sequence.
    line.erase(0, line.find_first_not_of(' '));
    if (!out.empty()) out += "; ";
    out += line;
    at = end + 1;
  }
  return out;
}

// Joins n copies of s, and gives an empty string when n is zero or less. The token-limit cases
// build the text and its expected listing from the same count with it.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One row of a listing table. The members own their text because some rows are put together at run
// time, by Repeat or by the std::string fill constructor.
struct Case {
  std::string text;
  std::string listing;
};

class MacroCompilerTest : public LangTest {
 protected:
  // These tests compile macros and look at the code without running it, so the services start with
  // no module at all.
  void SetUp() override { StartLang({}); }
};

// In value mode the code must leave the text's value on the stack. An assignment therefore stores
// a DUP of its value: in (a := b := 5) the copy that survives the store to B is what A receives.
// In a list only the last value stays; earlier ones are popped, or, for a function call, run with
// DO, which needs no POP. Number literals choose their instruction by size: 0 and 1 have their
// own, up to 9999 is PUSHWORD, up to 32767 PUSHINT, and from 32768 on PUSHDBL.
TEST_F(MacroCompilerTest, ValueListings) {
  // Jump targets and block lengths are byte offsets, so they hold for 8-byte symbol pointers. For
  // IIF(a, 1, 2): PUSHVAR* takes 9 bytes, JUMPFALSE 3, ONE 1 and JUMP 3, which puts the else
  // branch at 16; its PUSHWORD takes 3, so the end is 19. For {|x| x*2} the body is FRAME 3,
  // PUSHLOCAL 3, PUSHWORD 3, MULT 1 and ENDBLOCK 1, 11 in all, and with the 3 bytes of PUSHBLOCK
  // it ends at 14. Changing an operand's size shifts these numbers.
  const Case cases[] = {
      // built-in functions, abbreviations, arity
      {"LEN('abc')", "PUSHSTR \"abc\"; LEN; ENDPROC"},
      {"len( \"abc\" )", "PUSHSTR \"abc\"; LEN; ENDPROC"},
      {"LEN(1,2)", kNoCompile},
      {"SUBS(x,2)", "PUSHVAR* X; PUSHWORD 2; SUBSTR2; ENDPROC"},
      {"SubStr(x,2,3)", "PUSHVAR* X; PUSHWORD 2; PUSHWORD 3; SUBSTR3; ENDPROC"},
      {"SUBSTRING(x,2)", "PUSHFUNCSYM* SUBSTRING; PUSHVAR* X; PUSHWORD 2; FUNCTION 2; ENDPROC"},
      {"SUB(x,2)", "PUSHFUNCSYM* SUB; PUSHVAR* X; PUSHWORD 2; FUNCTION 2; ENDPROC"},
      {"STR(n)", "PUSHVAR* N; STR1; ENDPROC"},
      {"STR(n,5,2)", "PUSHVAR* N; PUSHWORD 5; PUSHWORD 2; STR3; ENDPROC"},
      {"SELE()", "SELECT; ENDPROC"},
      {"RECCOUNT()", "LASTREC; ENDPROC"},
      {"TRIM(s) + RTRI(s)", "PUSHVAR* S; TRIM; PUSHVAR* S; TRIM; PLUS; ENDPROC"},
      {"TYPE('x')", "PUSHSTR \"x\"; TYPE; ENDPROC"},
      {"EVAL(b, 1, 2)", "PUSHSYM* EVAL; PUSHVAR* B; ONE; PUSHWORD 2; EVAL 2; ENDPROC"},
      {"EVAL()", kNoCompile},
      // screen functions and QSUPER are ordinary calls, their arity is still checked
      {"DEVPOS(1,2)", "PUSHFUNCSYM* DEVPOS; ONE; PUSHWORD 2; FUNCTION 2; ENDPROC"},
      {"INKEY()", "PUSHFUNCSYM* INKEY; FUNCTION 0; ENDPROC"},
      {"INKEY(1,2)", kNoCompile},
      {"QSUPER()", "PUSHFUNCSYM* QSUPER; FUNCTION 0; ENDPROC"},
      {"_GET_(a)", "PUSHFUNCSYM* __GET; PUSHVAR* A; FUNCTION 1; ENDPROC"},
      {"f(a,,b,)", "PUSHFUNCSYM* F; PUSHVAR* A; NIL; PUSHVAR* B; NIL; FUNCTION 4; ENDPROC"},
      {"f(@x)", "PUSHFUNCSYM* F; PUSHMEMVARREF* X; FUNCTION 1; ENDPROC"},
      {"f(@x[1])", kNoCompile},
      // precedence and associativity
      {"1+2*3", "ONE; PUSHWORD 2; PUSHWORD 3; MULT; PLUS; ENDPROC"},
      {"2**3**2", "PUSHWORD 2; PUSHWORD 3; POWER; PUSHWORD 2; POWER; ENDPROC"},
      {"2^3", "PUSHWORD 2; PUSHWORD 3; POWER; ENDPROC"},
      {"a-b-c", "PUSHVAR* A; PUSHVAR* B; MINUS; PUSHVAR* C; MINUS; ENDPROC"},
      {"-a**2", "PUSHVAR* A; NEGATE; PUSHWORD 2; POWER; ENDPROC"},
      {"+a", "PUSHVAR* A; ENDPROC"},
      {"a < b .OR. c $ d .AND. e # f",
       "PUSHVAR* A; PUSHVAR* B; LT; PUSHVAR* C; PUSHVAR* D; INSTR; PUSHVAR* E; PUSHVAR* F; NE; AND; OR; ENDPROC"},
      {"(a := b := 5)", "PUSHWORD 5; DUP; POPMEMVAR* B; DUP; POPMEMVAR* A; ENDPROC"},
      {"a := 5", kNoCompile},
      {"a = 5", kNoCompile},
      {"a == 5", "PUSHVAR* A; PUSHWORD 5; EXACTEQ; ENDPROC"},
      {"(a += 2)", "PUSHVAR* A; PUSHWORD 2; PLUS; DUP; POPMEMVAR* A; ENDPROC"},
      {"(a **= 2)", "PUSHVAR* A; PUSHWORD 2; POWER; DUP; POPMEMVAR* A; ENDPROC"},
      // .NOT.
      {".NOT. .T. .AND. .F.", "TRUE; NOT; FALSE; AND; ENDPROC"},
      {"!a = b .OR. c", "PUSHVAR* A; PUSHVAR* B; EQ; NOT; PUSHVAR* C; OR; ENDPROC"},
      {"a = .NOT. b .AND. c", "PUSHVAR* A; PUSHVAR* B; NOT; EQ; PUSHVAR* C; AND; ENDPROC"},
      {"a .AND. .NOT. b .OR. c", "PUSHVAR* A; PUSHVAR* B; NOT; AND; PUSHVAR* C; OR; ENDPROC"},
      {"a .OR. .NOT. b .AND. c", "PUSHVAR* A; PUSHVAR* B; NOT; PUSHVAR* C; AND; OR; ENDPROC"},
      {"a == .NOT. b", kNoCompile},
      {"a + !b", kNoCompile},
      {"- .NOT. a", kNoCompile},
      {"a.and.b.or..not.c", "PUSHVAR* A; PUSHVAR* B; AND; PUSHVAR* C; NOT; OR; ENDPROC"},
      // literals
      {"NIL", "NIL; ENDPROC"},
      {"nil", "NIL; ENDPROC"},
      {"NILS", "PUSHVAR* NILS; ENDPROC"},
      {".t. .or. .Y. .or. .f. .or. .N.", "TRUE; TRUE; OR; FALSE; OR; FALSE; OR; ENDPROC"},
      {"0+1+9999+10000+32767", "ZERO; ONE; PLUS; PUSHWORD 9999; PLUS; PUSHINT 10000; PLUS; PUSHINT 32767; PLUS; ENDPROC"},
      {"32768", "PUSHDBL 32768 (10,0); ENDPROC"},
      {"123456789012", "PUSHDBL 123456789012 (13,0); ENDPROC"},
      {"1.50", "PUSHDBL 1.50 (13,2); ENDPROC"},
      {".5", "PUSHDBL 0.5 (12,1); ENDPROC"},
      {"1.", "PUSHDBL 1 (11,0); ENDPROC"},
      {"1.2.3", kNoCompile},
      {std::string(64, '9'), "PUSHDBL 0 (65,0); ENDPROC"},  // the numeric scanner reads at most 63 characters
      {"1.AND.2", "ONE; PUSHWORD 2; AND; ENDPROC"},
      {"''", "NULLSTR; ENDPROC"},
      {"[abc]", "PUSHSTR \"abc\"; ENDPROC"},
      {"a[1]", "PUSHVAR* A; ARRAYGETK 1; ENDPROC"},
      {"\"it's\"", "PUSHSTR \"it's\"; ENDPROC"},
      {"'a & b' + \"&x.y\"", "PUSHSTR \"a & b\"; MACROTEXT; PUSHSTR \"&x.y\"; MACROTEXT; PLUS; ENDPROC"},
      {"'abc", kNoCompile},
      {"[abc", kNoCompile},
      {"{1,,3}", "ONE; NIL; PUSHWORD 3; ARRAYGEN 3; ENDPROC"},
      {"{}", "ARRAYGEN 0; ENDPROC"},
      {"{a,}", "PUSHVAR* A; NIL; ARRAYGEN 2; ENDPROC"},
      // blocks
      {"{|a, a| a}", kNoCompile},
      {"{|x| x*2}", "PUSHBLOCK 11 (to 14); FRAME 1 0; PUSHLOCAL 1; PUSHWORD 2; MULT; ENDBLOCK; ENDPROC"},
      {"{|| a, f()}", "PUSHBLOCK 23 (to 26); PUSHVAR* A; POP; PUSHFUNCSYM* F; FUNCTION 0; ENDBLOCK; ENDPROC"},
      {"{|a,b| f(), b := a}",
       "PUSHBLOCK 23 (to 26); FRAME 2 0; PUSHFUNCSYM* F; DO 0; PUSHLOCAL 1; DUP; POPLOCAL 2; ENDBLOCK; ENDPROC"},
      {"{|x| {|y| x}}", kNoCompile},
      {"{|x| {|y| y}}", "PUSHBLOCK 14 (to 17); FRAME 1 0; PUSHBLOCK 7 (to 16); FRAME 1 0; PUSHLOCAL 1; ENDBLOCK; ENDBLOCK; ENDPROC"},
      {"{|x|}", kNoCompile},
      // indexing
      {"x[1]", "PUSHVAR* X; ARRAYGETK 1; ENDPROC"},
      {"x[i]", "PUSHVAR* X; PUSHVAR* I; ARRAYGET; ENDPROC"},
      {"x[1,i][0]", "PUSHVAR* X; ARRAYGETK 1; PUSHVAR* I; ARRAYGET; ARRAYGETK 0; ENDPROC"},
      {"x[10000]", "PUSHVAR* X; PUSHINT 10000; ARRAYGET; ENDPROC"},
      {"(x[1,2] := 3)", "PUSHWORD 3; DUP; PUSHVAR* X; ARRAYGETK 1; ARRAYPUTK 2; ENDPROC"},
      {"(x[i] := 3)", "PUSHWORD 3; DUP; PUSHVAR* X; PUSHVAR* I; ARRAYPUT; ENDPROC"},
      // parenthesised lists, IIF
      {"(f(), g(), 3)", "PUSHFUNCSYM* F; DO 0; PUSHFUNCSYM* G; DO 0; PUSHWORD 3; ENDPROC"},
      {"(LEN(a), 1)", "PUSHVAR* A; LEN; POP; ONE; ENDPROC"},
      {"IIF(a, 1, 2)", "PUSHVAR* A; JUMPFALSE 16; ONE; JUMP 19; PUSHWORD 2; ENDPROC"},
      {"(IF(a, 1, 2), 3)", "PUSHVAR* A; JUMPFALSE 16; ONE; JUMP 19; PUSHWORD 2; POP; PUSHWORD 3; ENDPROC"},
      {"IIF(a, 1)", "PUSHFUNCSYM* IIF; PUSHVAR* A; ONE; FUNCTION 2; ENDPROC"},
      {"()", kNoCompile},
      // macros
      {"&x", "PUSHSTR \"&X\"; MACROPUSH; ENDPROC"},
      {"&x.", "PUSHSTR \"&X.\"; MACROPUSH; ENDPROC"},
      {"&x.y + 1", "PUSHSTR \"&X.Y\"; MACROPUSH; ONE; PLUS; ENDPROC"},
      {"a&b", "PUSHSTR \"A&B\"; MACROPUSH; ENDPROC"},
      {"& x", "PUSHSTR \"&\"; PUSHSTR \"X\"; PLUS; MACROPUSH; ENDPROC"},
      {"&(a + b)", "PUSHVAR* A; PUSHVAR* B; PLUS; MACROPUSH; ENDPROC"},
      {"&+1", kNoCompile},
      {"&f(1)", "PUSHSTR \"&F\"; MACROSYMBOL; NIL; ONE; FUNCTION 1; ENDPROC"},
      {"(&x := 1)", "ONE; DUP; PUSHSTR \"&X\"; MACROPOP; ENDPROC"},
      {"(&(a) := 1)", "ONE; DUP; PUSHVAR* A; MACROPOP; ENDPROC"},
      // sends
      {"o:name", kNoCompile},
      {"(o:name)", "PUSHSYM* NAME; PUSHVAR* O; SEND 0; ENDPROC"},
      {"o:m(1, 2) + 1", "PUSHSYM* M; PUSHVAR* O; ONE; PUSHWORD 2; SEND 2; ONE; PLUS; ENDPROC"},
      {"o:&m() + 1", "PUSHSTR \"&M\"; MACROSYMBOL; PUSHVAR* O; SEND 0; ONE; PLUS; ENDPROC"},
      {"(o:name := 5)", "PUSHSYM* _NAME; PUSHVAR* O; PUSHWORD 5; SEND 1; ENDPROC"},
      {"(o:n += 5)", "PUSHSYM* _N; PUSHVAR* O; PUSHSYM* N; PUSHVAR* O; SEND 0; PUSHWORD 5; PLUS; SEND 1; ENDPROC"},
      {"(o:n(1) := 5)", kNoCompile},
      // alias expressions
      {"FIELD->NAME", "PUSHFIELD* NAME; ENDPROC"},
      {"_FIEL->NAME", "PUSHFIELD* NAME; ENDPROC"},
      {"CUSTOMER->NAME", "PUSHALIAS* CUSTOMER; PUSHALIASFIELD* NAME; ENDPROC"},
      {"M->x + MEMVA->y", "PUSHMEMVAR* X; PUSHMEMVAR* Y; PLUS; ENDPROC"},
      {"2->NAME", "PUSHWORD 2; PUSHALIASFIELD* NAME; ENDPROC"},
      {"(n)->NAME", "PUSHVAR* N; PUSHSTR \"NAME\"; MACROPUSHALIASED; ENDPROC"},
      {"&a->NAME", "PUSHSTR \"&A\"; MACROALIAS; PUSHSTR \"NAME\"; MACROPUSHALIASED; ENDPROC"},
      {"c->&f", "PUSHALIAS* C; PUSHSTR \"&F\"; MACROPUSHALIASED; ENDPROC"},
      {"c->(f(), 1)", "PUSHALIAS* C; ALIASPUSH; PUSHFUNCSYM* F; DO 0; ONE; ALIASPOP; ENDPROC"},
      {"'a'->NAME", kNoCompile},
      {"10000->NAME", kNoCompile},
      {"f()->NAME", kNoCompile},
      {"x[1]->NAME", kNoCompile},
      {"(M->x := 1)", "ONE; DUP; POPMEMVAR* X; ENDPROC"},
      {"(MEMVAR->x := 1)", "ONE; DUP; POPMEMVAR* X; ENDPROC"},
      {"(FIELD->x := 1)", "ONE; DUP; POPFIELD* X; ENDPROC"},
      {"(FIEL->x := 1)", "ONE; DUP; PUSHALIAS* FIEL; POPALIASFIELD* X; ENDPROC"},
      {"(c->x := 1)", "ONE; DUP; PUSHALIAS* C; POPALIASFIELD* X; ENDPROC"},
      {"(a->c->x := 1)", "ONE; DUP; PUSHALIAS* C; POPALIASFIELD* X; ENDPROC"},
      {"((n)->x := 1)", "ONE; DUP; PUSHVAR* N; PUSHSTR \"X\"; MACROPOPALIASED; ENDPROC"},
      {"(c->&f := 1)", "ONE; DUP; PUSHALIAS* C; PUSHSTR \"&F\"; MACROPOPALIASED; ENDPROC"},
      // what the top level may be
      {"@x", kNoCompile},
      {"++x", kNoCompile},
      {"x++", kNoCompile},
      {"a b", kNoCompile},
      {"a ; b", kNoCompile},
      {"   ", kNoCompile},
      // the 255-token limit
      {Repeat("1+", 127) + "1", "ONE; " + Repeat("ONE; PLUS; ", 127) + "ENDPROC"},
      {Repeat("1+", 127) + "-1", kNoCompile},
  };
  // The last two rows sit on either side of the token limit. 127 times "1+" is 254 tokens, so a
  // final "1" makes 255 and compiles, while "-1" adds two tokens, makes 256 and is refused.
  for (const Case& c : cases) EXPECT_EQ(MacroListing(c.text), c.listing) << c.text;
}

// In assignment mode the text names a target and the value is already on the stack, so the listing
// holds the store without any push of a value. With several subscripts all but the last are read
// and the last one is stored to: x[i, j] fetches x[i] with ARRAYGET and then uses ARRAYPUT with j.
// Texts that name no place to store, such as 1 + x or f(), do not compile.
TEST_F(MacroCompilerTest, AssignmentModeListings) {
  const Case cases[] = {
      {"x", "POPMEMVAR* X; ENDPROC"},
      {"(x)", "POPMEMVAR* X; ENDPROC"},
      {"(x, y)", kNoCompile},
      {"x[1]", "PUSHVAR* X; ARRAYPUTK 1; ENDPROC"},
      {"x[i, j]", "PUSHVAR* X; PUSHVAR* I; ARRAYGET; PUSHVAR* J; ARRAYPUT; ENDPROC"},
      {"&y", "PUSHSTR \"&Y\"; MACROPOP; ENDPROC"},
      {"FIELD->NAME", "POPFIELD* NAME; ENDPROC"},
      {"CUSTOMER->NAME", "PUSHALIAS* CUSTOMER; POPALIASFIELD* NAME; ENDPROC"},
      {"M->NAME", "POPMEMVAR* NAME; ENDPROC"},
      {"1 + x", kNoCompile},
      {"f()", kNoCompile},
      {"o:name", kNoCompile},
  };
  for (const Case& c : cases) EXPECT_EQ(MacroListing(c.text, true), c.listing) << c.text;
}

// A string literal is pushed in pieces of at most 255 characters, and each piece after the first
// is joined on with PLUS. 600 characters become 255, 255 and 90, hence two PLUS instructions.
TEST_F(MacroCompilerTest, LongStringsAreSplitAt255Characters) {
  const std::string long600(600, 'x');
  const std::string expected = "PUSHSTR \"" + std::string(255, 'x') + "\"; PUSHSTR \"" + std::string(255, 'x') +
                               "\"; PLUS; PUSHSTR \"" + std::string(90, 'x') + "\"; PLUS; ENDPROC";
  EXPECT_EQ(MacroListing("'" + long600 + "'"), expected);
  // Exactly 255 characters still fit one piece; there must be no empty second push and no PLUS.
  EXPECT_EQ(MacroListing("'" + std::string(255, 'y') + "'"), "PUSHSTR \"" + std::string(255, 'y') + "\"; ENDPROC");
  // pcode beyond 16 bits does not compile
  EXPECT_EQ(MacroListing("'" + std::string(70000, 'z') + "'"), kNoCompile);
}

TEST_F(MacroCompilerTest, SymbolOperandsArePointersToTheNamedSymbols) {
  uint16_t length = 0;
  uint8_t* pcode = MacroCompile("Customer", 8, false, &length);
  ASSERT_NE(pcode, nullptr);
  // One opcode byte, the pointer and the final ENDPROC: 10 bytes where pointers have 8.
  ASSERT_EQ(length, 1 + sizeof(Symbol*) + 1);
  EXPECT_EQ(pcode[0], op::PUSHVAR_P);
  Symbol* s = nullptr;
  // The operand follows a one-byte opcode and need not be aligned for a pointer, so it is copied
  // out byte by byte and not read through a cast.
  std::memcpy(&s, pcode + 1, sizeof s);
  // The text is in mixed case, but the operand is the symbol of the upper-case name, the very
  // pointer that SymbolFind returns.
  EXPECT_EQ(s, SymbolFind("CUSTOMER"));
  EXPECT_EQ(pcode[length - 1], op::ENDPROC);
  MemFree(pcode);
}

// Collects what the error hook is given. It lives outside the test because the hook is a plain
// function pointer and can carry no state of its own.
std::string errorOutput;
// Appends without any separator, so several messages run together in the order they were written.
void CaptureErrorOut(const char* text, size_t length) { errorOutput.append(text, length); }

// Hands PushExpression nodes built by hand, which lets the test use kinds that the texts above do
// not show. A nonzero result means that no code could be made for the node.
TEST_F(MacroCompilerTest, NodeKindsWithoutCodeFail) {
  Hooks.errorOut = &CaptureErrorOut;
  errorOutput.clear();
  for (uint8_t kind : {19, 20, 46, 47, 0, 48, 99}) {
    MacroNode operand{};
    // The operand is a valid NIL node, so that a failure comes from the outer node's kind and not
    // from a missing child.
    operand.kind = kNodeNil;
    MacroNode node{};
    node.kind = kind;
    node.a = &operand;
    // Each kind gets a fresh buffer, so nothing an earlier failure left behind can affect the next
    // one.
    MacroPcode buffer;
    EXPECT_NE(PushExpression(buffer, &node, false), 0) << int(kind);
  }
  // only the kinds outside 1-47 are reported
  EXPECT_EQ(errorOutput, "PushExpression() de tipo: 0PushExpression() de tipo: 48PushExpression() de tipo: 99");
}

}  // namespace
}  // namespace xb::testing
