// Both parsers of the language, the run-time macro compiler and the compiler xbc, bind the
// binary operators by one table of precedence levels. For every pair of binary operators, in
// both orders, the text "a OP1 b OP2 c" must compile to exactly the code of the same text with
// the parentheses that the levels below put in (equal levels group to the left), and that code
// must differ from the other grouping's, so the parentheses decide something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/macro/MacroCompiler.h"
#include "tests/lang/LangFixture.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"
#include "vm/Memory.h"

namespace xb::testing {
namespace {

// The levels of the language's binary operators, lowest first, every spelling of each.
const std::vector<std::vector<std::string>> kLevels = {
    {".OR."},
    {".AND."},
    {"=", "==", "<", ">", "<=", ">=", "<>", "#", "!=", "$"},
    {"+", "-"},
    {"*", "/", "%"},
    {"**", "^"},
};

// The pcode of a macro text, listed with its Symbols by name; "" when it does not compile. The
// text is put in parentheses, which compile to nothing, because a macro whose outermost
// operator is "=" does not compile at all.
std::string MacroCode(const std::string& text) {
  const std::string enclosed = "(" + text + ")";
  uint16_t length = 0;
  uint8_t* pcode = MacroCompile(enclosed.data(), enclosed.size(), false, &length);
  if (!pcode) return "";
  const std::string listing = xbc::Disassemble(pcode, length, [](uint16_t) { return std::string("?"); },
                                               [](const void* p) { return std::string(SymbolName(static_cast<const Symbol*>(p))); });
  MemFree(pcode);
  return listing;
}

// The pcode xbc makes of "RETURN text" in a function of a, b and c; "" when it does not compile.
std::string CompilerCode(const std::string& text) {
  const xbc::CompileResult r = xbc::CompileText("precedence.prg", "FUNCTION F(a, b, c)\nRETURN " + text + "\n", {});
  if (!r.ok) return "";
  for (const auto& p : r.image.procedures)
    if (r.image.records[p.slot].name == "F")
      return xbc::Disassemble(p.pcode.data(), p.pcode.size(), [&](uint16_t k) { return r.image.records[k].name; });
  return "";
}

class PrecedenceTest : public LangTest {
 protected:
  void SetUp() override { StartLang({}); }
};

TEST_F(PrecedenceTest, BothParsersGroupEveryPairOfBinaryOperatorsByTheLevels) {
  struct Operator {
    std::string text;
    size_t level;
  };
  std::vector<Operator> operators;
  for (size_t level = 0; level < kLevels.size(); ++level)
    for (const std::string& text : kLevels[level]) operators.push_back({text, level});
  for (const Operator& first : operators)
    for (const Operator& second : operators) {
      const std::string plain = "a " + first.text + " b " + second.text + " c";
      const std::string left = "(a " + first.text + " b) " + second.text + " c";
      const std::string right = "a " + first.text + " (b " + second.text + " c)";
      const bool groupsLeft = first.level >= second.level;
      const std::string& expected = groupsLeft ? left : right;
      const std::string& other = groupsLeft ? right : left;
      for (auto* code : {&MacroCode, &CompilerCode}) {
        const char* parser = code == &MacroCode ? "macro compiler" : "xbc";
        const std::string got = code(plain);
        ASSERT_NE(got, "") << parser << " does not compile " << plain;
        EXPECT_EQ(got, code(expected)) << parser << ": " << plain << " should mean " << expected;
        EXPECT_NE(code(expected), code(other)) << parser << ": " << expected << " and " << other;
      }
    }
}

}  // namespace
}  // namespace xb::testing
