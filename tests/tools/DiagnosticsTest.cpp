// Diagnostics of broken sources: the message, its file and line, and that nothing is produced.
#include <gtest/gtest.h>

#include "TestCompile.h"

namespace xb::xbc::test {
namespace {

// The unnamed namespace keeps this type and its table local to the file, so another test file can
// use the same names in xb::xbc::test without a clash.
struct BrokenCase {
  const char* name;
  // Line breaks in the text decide the line numbers expected below; adding a line to a source
  // shifts them.
  const char* source;
  const char* errors;  // the complete diagnostics
};

const BrokenCase kBroken[] = {
    {"UnterminatedIf", "PROCEDURE P\n   IF .T.\n      ? 1\n",
     "test.prg(2) error: IF without its closing statement\n"},
    {"UnterminatedLoopAtNextProcedure", "PROCEDURE P\n   DO WHILE .T.\nPROCEDURE Q\nRETURN\n",
     "test.prg(2) error: DO WHILE without its closing statement\n"},
    {"UnterminatedString", "PROCEDURE P\n   ? \"abc\n", "test.prg(2) error: unterminated string\n"},
    {"UnterminatedComment", "PROCEDURE P\n/* never closed\n? 1\n", "test.prg(2) error: unterminated comment\n"},
    {"UnknownStatement", "PROCEDURE P\n   FROBNICATE the disk\n", "test.prg(2) error: unknown statement FROBNICATE\n"},
    {"BareNameIsNoStatement", "PROCEDURE P\n   x\n", "test.prg(2) error: unknown statement x\n"},
    {"ExitOutsideLoop", "PROCEDURE P\n   EXIT\n", "test.prg(2) error: EXIT outside a loop\n"},
    {"LoopOutsideLoop", "PROCEDURE P\n   IF .T.\n      LOOP\n   ENDIF\n", "test.prg(3) error: LOOP outside a loop\n"},
    {"DuplicateLocal", "PROCEDURE P(a)\n   LOCAL b, a\n", "test.prg(2) error: duplicate declaration of A\n"},
    {"DuplicateParameter", "FUNCTION F(a, b, a)\nRETURN 1\n", "test.prg(1) error: duplicate parameter A\n"},
    {"DuplicateFunction", "FUNCTION F()\nRETURN 1\nFUNCTION f()\nRETURN 2\n",
     "test.prg(3) error: duplicate definition of F (first defined at line 1)\n"},
    {"DuplicateBlockParameter", "PROCEDURE P\n   ? {|x, x| x}\n", "test.prg(2) error: duplicate block parameter X\n"},
    {"CloserWithoutOpener", "PROCEDURE P\n   ENDDO\n",
     "test.prg(2) error: ENDDO without an open statement it could close\n"},
    {"MismatchedCloser", "PROCEDURE P\n   IF .T.\n   ENDDO\n   ENDIF\n",
     "test.prg(3) error: ENDDO does not close IF (opened at line 2)\n"},
    {"LocalAfterStatements", "PROCEDURE P\n   ? 1\n   LOCAL x\n",
     "test.prg(3) error: LOCAL declaration after executable statements\n"},
    {"CharacterOutsideCodePage", "PROCEDURE P\n   ? \"\xE2\x9C\x93\"\n",
     "test.prg(2) error: character U+2713 has no code in code page 1252\n"},
    {"MalformedUtf8", "PROCEDURE P\n   ? \"\xC3\"\n", "test.prg(2) error: malformed UTF-8 in string literal\n"},
    {"BuiltinArity", "PROCEDURE P\n   ? Len(1, 2)\n", "test.prg(2) error: wrong number of arguments for LEN()\n"},
    {"IifArity", "PROCEDURE P\n   ? IIf(.T., 1)\n", "test.prg(2) error: IIF() needs exactly three arguments\n"},
    {"ParameterOfEnclosingBlock", "PROCEDURE P\n   ? {|x| {|| x}}\n",
     "test.prg(2) error: a code block cannot use X, a parameter of the code block around it\n"},
    {"BlockErrorThenAnotherBlock", "PROCEDURE P\n   ? {|x| {|| x}}\n   ? {|| {|| 1}}\n",
     "test.prg(2) error: a code block cannot use X, a parameter of the code block around it\n"},
    {"SyntaxErrorInExpression", "PROCEDURE P\n   x := (1 + \n", "test.prg(2) error: unexpected end of line\n"},
    {"MissingInclude", "#include \"nowhere.ch\"\nPROCEDURE P\n",
     "test.prg(1) error: cannot open include file \"nowhere.ch\"\n"},
    {"UnknownDirective", "#pragma once\n", "test.prg(1) error: unknown directive #pragma\n"},
    {"IfdefWithoutEndif", "#ifdef X\n", "test.prg(1) error: #ifdef without #endif\n"},
    {"MethodNotDeclared", "CLASS T\nENDCLASS\nMETHOD M() CLASS T\nRETURN Self\n",
     "test.prg(3) error: method M is not declared in class T\n"},
    {"MethodWithoutBody", "CLASS T\n   METHOD M()\nENDCLASS\n",
     "test.prg(2) error: method M of class T has no implementation\n"},
    {"ClassWithoutEnd", "CLASS T\n   DATA a\n", "test.prg(1) error: CLASS T without ENDCLASS\n"},
    {"SuperOutsideMethod", "PROCEDURE P\n   Super:Foo()\n", "test.prg(2) error: Super outside a method\n"},
    {"AssignToLiteral", "PROCEDURE P\n   1 := 2\n",
     "test.prg(2) error: the left side of an assignment is not a variable\n"},
    {"StatementSeparatorSemicolon", "PROCEDURE P\n   ? 1; ? 2\n",
     "test.prg(2) error: unexpected ';' (a ';' continues a statement only at the end of a line)\n"},
    {"IndexWithoutFile", "PROCEDURE P\n   INDEX ON NAME\n", "test.prg(2) error: expected TO, found end of line\n"},
    {"IndexUnknownClause", "PROCEDURE P\n   INDEX ON NAME TO n SORTED\n",
     "test.prg(2) error: expected FOR, WHILE, UNIQUE, DESCENDING, EVAL, EVERY, ALL, REST, NEXT or RECORD, found 'SORTED'\n"},
    {"SetIndexWithoutTo", "PROCEDURE P\n   SET INDEX a\n", "test.prg(2) error: expected TO, found 'a'\n"},
    {"SeveralErrorsAllReported", "PROCEDURE P\n   EXIT\n   LOOP\n   FOO\n",
     "test.prg(2) error: EXIT outside a loop\ntest.prg(3) error: LOOP outside a loop\n"
     "test.prg(4) error: unknown statement FOO\n"},
};

// The fixture has no state of its own; it only ties the parameter type to the tests, and each row
// runs as a separate test.
class Broken : public ::testing::TestWithParam<BrokenCase> {};

// Equality with the complete text also catches follow-on errors: a row that expects one message
// fails if the compiler adds another after recovering, or reports several in a different order.
TEST_P(Broken, ReportsTheProblem) { EXPECT_EQ(ErrorsOf(GetParam().source), GetParam().errors); }

// Without this function the tests would be numbered by row; with it a failure reads like
// Compiler/Broken.ReportsTheProblem/UnterminatedIf, and inserting a row renames no other test.
INSTANTIATE_TEST_SUITE_P(Compiler, Broken, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Diagnostics, ErrorsInAnIncludedFileNameThatFile) {
  CompileResult r = CompileText("main.prg", "#include \"inc.ch\"\nPROCEDURE P\n",
                                {{"inc.ch", "// header\n#define X\n? \"open\n"}});
  EXPECT_FALSE(r.ok);
  // The exact match also requires that main.prg gets no message of its own for the failed include.
  EXPECT_EQ(r.diagnostics, "inc.ch(3) error: unterminated string\n");
}

}  // namespace
}  // namespace xb::xbc::test
