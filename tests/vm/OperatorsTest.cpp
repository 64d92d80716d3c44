/*
 * Checks operators for result value, type, decimals and error status. OperatorsTest pushes Items
 * and calls the handler functions directly, while PcodeComparisonTest runs string comparisons as
 * procedures through the interpreter. Strings are built in held Items, because a later allocation
 * may run the collector before they reach the stack. Results also depend on the shared Settings,
 * so tests set decimals or exact before the operators that read them.
 */
#include <cmath>
#include <cstring>

#include "tests/vm/VmFixture.h"
#include "vm/Handlers.h"
#include "vm/Interpreter.h"
#include "vm/StringCompare.h"

namespace xb::testing {
namespace {

// Operators are called directly as handlers on pushed operands, as native code does.
class OperatorsTest : public VmTest {
 protected:
  void SetUp() override { Start({&module_}); }

  // On success the handler replaces both operands with one result, so one Item is dropped. On an
  // error status both operands are still there, so two are dropped and the returned Item is just
  // the right operand. A string result is no longer on the stack when this returns, so read it
  // before allocating again.
  Item Binary(Handler h, const Item& l, const Item& r, uint16_t* status = nullptr) {
    *PushSlot() = l;
    *PushSlot() = r;
    const uint16_t s = h();
    if (status) *status = s;
    Item result = *StackTop;
    StackTop -= s ? 2 : 1;
    return result;
  }
  // One Item is on the stack whether the handler succeeds or fails, so a single pop restores the
  // height in both cases.
  Item Unary(Handler h, const Item& v, uint16_t* status = nullptr) {
    *PushSlot() = v;
    const uint16_t s = h();
    if (status) *status = s;
    Item result = *StackTop--;
    return result;
  }
  // A member rather than a local of SetUp, so the module passed by address lives as long as the
  // test.
  ModuleBuilder module_{"M"};
};

Item I(int32_t v) { Item it; SetInteger(it, v, 10); return it; }
// The decimals end up in word4, where the tests read them back.
Item D(double v, uint16_t dec = 2) { Item it; SetDouble(it, v, 0, dec); return it; }
Item L(bool v) { Item it; SetLogical(it, v); return it; }
Item Day(int32_t v) { Item it; SetDate(it, v); return it; }
Item Nil() { return Item{}; }
// A string kept alive for the rest of the test: operands are built before they are pushed,
// and building the next one may run the collector.
Item S(const char* text) {
  Item* held = ItemHold(nullptr);
  NewStringCopy(*held, text, static_cast<uint32_t>(std::strlen(text)));
  return *held;
}

// The same, flagged as read from a memo field.
Item M(const char* text) {
  // Only the returned copy is retagged; the held Item stays an ordinary string.
  Item memo = S(text);
  memo.type = kMemo;
  return memo;
}

// Strings whose characters are never read: a length with no buffer behind it.
Item Huge(uint32_t length) {
  // One real byte stands behind any claimed length, so pass these only to operators that must fail
  // on the length before copying.
  static const char nothing[1] = {};
  Item* held = ItemHold(nullptr);
  NewStringRef(*held, nothing, length);
  return *held;
}

TEST_F(OperatorsTest, ConcatenationBeyond32BitsIsAStringOverflow) {
  uint16_t status = 0;
  // The lengths add up to exactly 2 to the 32nd, which would wrap to 0 in 32 bits; the handler has
  // to notice before using the sum.
  Binary(&Op_PLUS, Huge(0x80000000u), Huge(0x80000000u), &status);
  EXPECT_EQ(status, 0x90D1);  // BASE 1209, both operands
  Binary(&Op_MINUS, Huge(0xFFFFFFFFu), Huge(1), &status);
  EXPECT_EQ(status, 0x90D2);
  // The low byte 0xD1 is 209, and the subcode is 1000 more.
  EXPECT_EQ(RuntimeErrorCode{0x90D1}.subcode(), 1209);
  EXPECT_EQ(RuntimeErrorCode{0x90D1}.gencode(), 3);
}

TEST_F(OperatorsTest, IntegerArithmeticOverflowsIntoDoubles) {
  // The sum 2147484000 is above INT32_MAX, 2147483647, so the result turns into a double and takes
  // its decimals from Settings.
  Item sum = Binary(&Op_PLUS, I(2147483000), I(1000));
  EXPECT_EQ(sum.type, kDouble);
  EXPECT_EQ(sum.value.number, 2147484000.0);
  EXPECT_EQ(sum.word4, Settings.decimals);
  Item diff = Binary(&Op_MINUS, I(-5), I(3));
  EXPECT_EQ(diff.type, kInteger);
  EXPECT_EQ(diff.value.integer, -8);
  EXPECT_EQ(Binary(&Op_MINUS, I(INT32_MIN + 1), I(1)).type, kDouble);  // INT32_MIN itself is not "strictly inside"
  EXPECT_EQ(Unary(&Op_INC, I(INT32_MAX)).type, kDouble);
  EXPECT_EQ(Unary(&Op_DEC, I(INT32_MIN)).type, kDouble);
  // The positive counterpart, 2147483648, does not fit in 32 bits, so negation and ABS must both
  // widen.
  Item neg = Unary(&Op_NEGATE, I(INT32_MIN));
  EXPECT_EQ(neg.type, kDouble);
  EXPECT_EQ(neg.value.number, 2147483648.0);
  EXPECT_EQ(Unary(&Op_ABS, I(INT32_MIN)).value.number, 2147483648.0);
}

TEST_F(OperatorsTest, DecimalsOfResults) {
  // Addition keeps the larger number of decimals, here 2 out of 1 and 2.
  EXPECT_EQ(Binary(&Op_PLUS, D(1.5, 1), D(1.25, 2)).word4, 2);
  // Multiplication adds the decimals, but 5 + 7 = 12 is capped at 9.
  EXPECT_EQ(Binary(&Op_MULT, D(1.5, 5), D(1.25, 7)).word4, 9);
  EXPECT_EQ(Binary(&Op_MULT, I(3), I(4)).type, kDouble);
  // Division takes its decimals from the setting, not from the operands.
  Settings.decimals = 4;
  Item q = Binary(&Op_DIV, I(10), I(4));
  EXPECT_EQ(q.value.number, 2.5);
  EXPECT_EQ(q.word4, 4);
  // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1. A floored modulus would give
  // 2.
  EXPECT_EQ(Binary(&Op_MODULUS, I(-7), I(3)).value.number, -1.0);
  // A zero base gives 0 even with a zero exponent, unlike std::pow, which gives 1.
  EXPECT_EQ(Binary(&Op_POWER, I(0), I(0)).value.number, 0.0);
  EXPECT_EQ(Binary(&Op_POWER, I(5), I(0)).value.number, 1.0);
  EXPECT_EQ(Binary(&Op_POWER, I(2), D(10)).value.number, 1024.0);
}

TEST_F(OperatorsTest, ErrorsCarryTheirCodes) {
  struct Case {
    Handler h;
    Item l, r;
    uint16_t code;
  };
  // The low byte plus 1000 is again the subcode: 0x9051 for PLUS is 81, so 1081. Division and
  // modulus reject a zero divisor whether it is an integer or a double.
  const Case cases[] = {
      {&Op_DIV, I(10), I(0), 0x9154},   {&Op_MODULUS, I(1), D(0), 0x9155},  {&Op_PLUS, I(1), S("x"), 0x9051},
      {&Op_MINUS, Nil(), I(1), 0x9052}, {&Op_MULT, L(true), I(1), 0x9053},  {&Op_LT, Nil(), I(0), 0x9049},
      {&Op_AND, L(true), I(1), 0x904E}, {&Op_INSTR, S("a"), I(1), 0x906D},  {&Op_POWER, S("2"), I(2), 0x9058},
      {&Op_GE, L(true), I(1), 0x904C},
  };
  for (const Case& c : cases) {
    uint16_t status = 0;
    Binary(c.h, c.l, c.r, &status);
    EXPECT_EQ(status, c.code);
  }
  uint16_t status = 0;
  Unary(&Op_NOT, I(1), &status);
  EXPECT_EQ(status, 0x884D);
  Unary(&Op_NEGATE, S("x"), &status);
  EXPECT_EQ(status, 0x8850);
}

TEST_F(OperatorsTest, DatesAndStrings) {
  // The fraction of a day is dropped, not rounded: 1.9 moves the date by 1.
  Item next = Binary(&Op_PLUS, Day(2451545), D(1.9));
  EXPECT_EQ(next.type, kDate);
  EXPECT_EQ(next.value.integer, 2451546);
  Item days = Binary(&Op_MINUS, Day(2451550), Day(2451545));
  EXPECT_EQ(days.type, kInteger);
  EXPECT_EQ(days.value.integer, 5);
  // Minus moves the trailing spaces of the left string to the end, so the total length stays 6.
  EXPECT_EQ(Text(Binary(&Op_MINUS, S("ab  "), S("cd"))), "abcd  ");
  EXPECT_EQ(Text(Binary(&Op_PLUS, S("ab"), S("cd"))), "abcd");
  // An empty string is not found in anything here, although strstr would report a match.
  EXPECT_EQ(Binary(&Op_INSTR, S(""), S("abc")).value.logical, 0);
  EXPECT_EQ(Binary(&Op_INSTR, S("bc"), S("abc")).value.logical, 1);
  Item same = Binary(&Op_PLUS, L(true), L(true));
  EXPECT_EQ(same.type, kLogical);
  EXPECT_EQ(same.value.logical, 1);
  Item memo = S("m");
  memo.type = kMemo;
  EXPECT_EQ(Binary(&Op_PLUS, memo, S("x")).type, kString);
}

TEST_F(OperatorsTest, Comparisons) {
  struct Case {
    Handler h;
    Item l, r;
    bool exact;
    bool expected;
  };
  // With exact off, EQ stops at the end of the right string: "abc" equals "ab" and "", but "ab"
  // does not equal "abc". EXACTEQ ignores the setting. Literals are split after a hex escape
  // because the next letter, such as a or b, would be read as another hex digit.
  const Case cases[] = {
      {&Op_EQ, Nil(), Nil(), false, true},        {&Op_EQ, Nil(), I(0), false, false},
      {&Op_NE, Nil(), I(0), false, true},         {&Op_EQ, S("abc"), S("ab"), false, true},
      {&Op_EQ, S("abc"), S("ab"), true, false},   {&Op_EQ, S("ab"), S("abc"), false, false},
      {&Op_EQ, S("abc"), S(""), false, true},     {&Op_EQ, S(""), S("abc"), false, false},
      {&Op_EXACTEQ, S("abc"), S("ab"), false, false}, {&Op_NE, S("abc"), S("ab"), false, false},
      {&Op_LT, I(2), D(2.5), false, true},        {&Op_LT, L(false), L(true), false, true},
      {&Op_GT, Day(10), D(9.5), false, true},     {&Op_LE, I(-3), I(-3), false, true},
      {&Op_GT, S("\xD1" "and\xFA"), S("Nube"), false, true},  // Ñandú > Nube
      {&Op_GT, S("\xD1" "and\xFA"), S("Nz"), false, true},
      {&Op_LT, S("\xD1" "and\xFA"), S("Oso"), false, true},
      {&Op_EQ, S("\xC1" "baco"), S("Abaco"), false, true},  // Ábaco = Abaco by collation
      {&Op_EXACTEQ, S("\xC1" "baco"), S("Abaco"), false, false},
      // A memo is a string to every comparison, on either side.
      {&Op_EXACTEQ, S("abc"), M("abc"), false, true}, {&Op_EXACTEQ, M("abc"), S("abc"), false, true},
      {&Op_EXACTEQ, M("abc"), M("abd"), false, false}, {&Op_EXACTEQ, S("ab"), M("abc"), false, false},
      {&Op_EQ, M("abc"), S("ab"), false, true},       {&Op_EQ, S("ab"), M("abc"), false, false},
      {&Op_NE, S("ab"), M("abc"), false, true},       {&Op_LT, M("a"), S("b"), false, true},
      {&Op_GE, S("b"), M("b"), false, true},          {&Op_GT, M("\xD1"), S("N"), false, true},
  };
  for (const Case& c : cases) {
    Settings.exact = c.exact;
    Item r = Binary(c.h, c.l, c.r);
    // After an error Binary returns an operand, so the type is checked before value.logical is
    // read.
    ASSERT_EQ(r.type, kLogical);
    EXPECT_EQ(r.value.logical != 0, c.expected) << Text(c.l) << " vs " << Text(c.r);
  }
}

// The same comparisons in running pcode (the interpreter's own paths for strings): a string
// against a memo compares, it raises nothing.
class PcodeComparisonTest : public VmTest {};

TEST_F(PcodeComparisonTest, StringsAndMemosCompareInRunningCode) {
  struct Case {
    uint8_t op;
    const char* left;
    bool leftMemo;
    const char* right;
    bool rightMemo;
    bool expected;
  };
  const Case cases[] = {
      {op::EXACTEQ, "abc", false, "abc", true, true}, {op::EXACTEQ, "abc", true, "abc", false, true},
      {op::EXACTEQ, "abc", true, "abd", false, false}, {op::EQ, "abc", true, "ab", false, true},
      {op::NE, "ab", false, "abc", true, true},       {op::LT, "a", true, "b", false, true},
  };
  ModuleBuilder module("M");
  // PUSHSTR yields plain strings, so this native function returns its argument retagged as a memo.
  module.Native("MEMO", [] {
    ReturnItem() = *ParamDeref(1);
    ReturnItem().type = kMemo;
  });
  auto push = [](Assembler& a, const char* text, bool memo) {
    if (memo) a.Call("MEMO", 1, [text](Assembler& b) { b.PushStr(text); });
    else a.PushStr(text);
  };
  // Every procedure must be added before Start, which builds the module; later additions have no
  // effect.
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto& p = module.Procedure("CASE" + std::to_string(i));
    push(p, cases[i].left, cases[i].leftMemo);
    push(p, cases[i].right, cases[i].rightMemo);
    p.Op(cases[i].op).Op(op::POPRETVAL).Op(op::ENDPROC);
  }
  Start({&module});
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Item r = Call(("CASE" + std::to_string(i)).c_str());
    ASSERT_EQ(LastStatus(), 0) << c.left << " vs " << c.right << ": raised instead of comparing";
    ASSERT_EQ(r.type, kLogical) << c.left << " vs " << c.right;
    EXPECT_EQ(r.value.logical != 0, c.expected) << c.left << " vs " << c.right;
  }
}

TEST_F(OperatorsTest, ArraysAreEqualOnlyToThemselves) {
  Item* a = ItemHold(nullptr);
  Item* b = ItemHold(nullptr);
  NewArray(*a, 1, 1);
  NewArray(*b, 1, 1);
  // Both arrays have the same shape, so a comparison by content could not tell them apart;
  // identity decides.
  EXPECT_EQ(Binary(&Op_EXACTEQ, *a, *a).value.logical, 1);
  EXPECT_EQ(Binary(&Op_EXACTEQ, *a, *b).value.logical, 0);
  ItemRelease(a);
  ItemRelease(b);
}

TEST(StringCompareTest, CollationOrdersEnyeBetweenNAndO) {
  EXPECT_EQ(CollateCompare("\xF1", "n", 1), 1);
  EXPECT_EQ(CollateCompare("\xF1", "o", 1), -1);
  // Ñ takes 79, the ASCII code of O, and O moves up to 80 to make room.
  EXPECT_EQ(CollationWeight(0xD1), 79);
  EXPECT_EQ(CollationWeight('O'), 80);
  EXPECT_EQ(CollationWeight(0xE9), 102);  // é weighs like e
}

}  // namespace
}  // namespace xb::testing
