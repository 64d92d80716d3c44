/*
 * Calls the handlers of built-in instructions directly and checks what each leaves behind: a
 * status of 0 with a result Item, or a 16-bit error code. Most tests are tables of a handler, its
 * argument Items and the expected outcome, which a loop feeds to Run. An Outcome then gives the
 * status, the result and its text; in numeric results word2 is the display width and word4 the
 * number of decimals. Settings and the cursor are global, so a test sets them before the calls
 * that depend on them. The last fixture compiles small procedures instead, to reach the same
 * instructions through pcode and the error protocol.
 */
#include <cmath>
#include <string>

#include "lang/console/Cursor.h"
#include "lang/date/Dates.h"
#include "tests/lang/LangFixture.h"
#include "vm/Execute.h"
#include "vm/Handlers.h"

namespace xb::testing {
namespace {

class BuiltinsTest : public LibraryTest {
 protected:
  // NewArray fills a slot obtained from ItemHold, and the caller gets a copy of that slot's Item,
  // so both name the same array. Zero is a valid length and gives the empty array.
  Item Array(uint32_t n) {
    Item* held = ItemHold(nullptr);
    NewArray(*held, n, n);
    return *held;
  }
  // 7 March 2024, a Thursday. Day and month are both below 13, so reading them in the wrong order
  // gives another valid date rather than an error, and the format tests can tell the two apart.
  int32_t Mar7() { return JulianFromDmy(7, 3, 2024); }
};

// One row of a table whose outcome is text. The expected string also labels a failing row in
// StringResults.
struct TextCase {
  Handler op;
  std::vector<Item> args;
  std::string expected;
};

TEST_F(BuiltinsTest, StringResults) {
  const Item abcdef = S("abcdef");
  // Literals such as "\xF1" "and" are split because a hex escape takes in as many hex digits as
  // follow, and the letter a is one. CHR(321) gives "A" because 321 - 256 = 65. Positions count
  // from 1, and a negative start counts from the end: -2 gives "ef", while -10 stops at the first
  // character. Fractions are cut, so SUBSTR3 with 2.9 and 2.9 takes two characters from position
  // 2.
  const TextCase cases[] = {
      {&Op_CHR, {I(65)}, "A"},
      {&Op_CHR, {I(321)}, "A"},          // the low byte
      {&Op_CHR, {D(66.9)}, "B"},         // a double is truncated
      {&Op_SPACE, {I(3)}, "   "},
      {&Op_SPACE, {I(-1)}, ""},
      {&Op_REPLICATE, {S("ab"), I(3)}, "ababab"},
      {&Op_REPLICATE, {S("ab"), I(0)}, ""},
      {&Op_REPLICATE, {S("ab"), I(-2)}, ""},
      {&Op_LEFT, {S("abc"), I(2)}, "ab"},
      {&Op_LEFT, {S("abc"), I(-1)}, ""},
      {&Op_SUBSTR2, {abcdef, I(-2)}, "ef"},
      {&Op_SUBSTR2, {abcdef, I(10)}, ""},
      {&Op_SUBSTR2, {abcdef, I(3)}, "cdef"},
      {&Op_SUBSTR2, {abcdef, I(0)}, "abcdef"},
      {&Op_SUBSTR2, {abcdef, I(-10)}, "abcdef"},
      {&Op_SUBSTR3, {abcdef, I(0), I(2)}, "ab"},
      {&Op_SUBSTR3, {abcdef, I(2), I(3)}, "bcd"},
      {&Op_SUBSTR3, {abcdef, I(5), I(10)}, "ef"},
      {&Op_SUBSTR3, {abcdef, I(2), I(-1)}, ""},
      {&Op_SUBSTR3, {abcdef, I(-3), I(2)}, "de"},
      {&Op_SUBSTR3, {abcdef, D(2.9), D(2.9)}, "bc"},
      {&Op_TRIM, {S("ab  ")}, "ab"},
      {&Op_TRIM, {S("ab\t")}, "ab\t"},  // spaces only
      {&Op_TRIM, {S("   ")}, ""},
      {&Op_LTRIM, {S(" \tab ")}, "ab "},
      {&Op_UPPER, {S("\xF1" "and\xFA")}, "\xD1" "AND\xDA"},
      {&Op_LOWER, {S("\xC1" "RBOL")}, "\xE1" "rbol"},
      {&Op_UPPER, {S("\xFF\xF7")}, "\xFF\xF7"},
      {&Op_LOWER, {Memo("AB")}, "ab"},
  };
  for (const TextCase& c : cases) {
    const Outcome o = Run(c.op, c.args);
    // A nonzero status ends the test here, since the result and text of a failed call are not
    // worth comparing.
    ASSERT_EQ(o.status, 0) << c.expected;
    // This holds for the memo row too: LOWER of a memo answers an ordinary string.
    EXPECT_EQ(o.result.type, kString);
    EXPECT_EQ(o.text, c.expected);
  }
}

TEST_F(BuiltinsTest, UnchangedStringsAreReturnedThemselves) {
  const Item abc = S("abc");
  // Comparing value.box checks identity: a fresh copy with the same characters would fail. LEFT
  // with 10 of 3 characters has nothing to cut.
  EXPECT_EQ(Run(&Op_LEFT, {abc, I(10)}).result.value.box, abc.value.box);
  EXPECT_EQ(Run(&Op_TRIM, {abc}).result.value.box, abc.value.box);
  const Item upper = S("ABC");
  const Outcome same = Run(&Op_UPPER, {upper});
  EXPECT_EQ(same.result.type, kString);
  EXPECT_EQ(same.result.value.box, upper.value.box) << "nothing to change: the string itself";
  EXPECT_EQ(same.text, "ABC");
  const Item memo = Memo("MEMO");
  const Outcome plain = Run(&Op_UPPER, {memo});
  EXPECT_EQ(plain.result.type, kString) << "the memo flag is dropped";
  EXPECT_EQ(plain.result.value.box, memo.value.box);
  EXPECT_EQ(plain.text, "MEMO");
  const Outcome changed = Run(&Op_UPPER, {abc});
  EXPECT_NE(changed.result.value.box, abc.value.box) << "a changed string is a new one";
  EXPECT_EQ(changed.text, "ABC");
  EXPECT_EQ(Text(abc), "abc") << "and the argument is left alone";
}

TEST_F(BuiltinsTest, IntegerResults) {
  struct Case {
    Handler op;
    std::vector<Item> args;
    int32_t expected;
  };
  // AT answers the position of the first match, counted from 1, so "bc" in "abcbc" gives 2 and not
  // 4. No match and an empty search string both give 0. ASC reads the byte as unsigned: 0xF1 is
  // 241, not -15.
  const Case cases[] = {
      {&Op_LEN, {S("abc")}, 3},         {&Op_LEN, {Memo("memo!")}, 5},      {&Op_LEN, {S("")}, 0},
      {&Op_LEN, {Array(2)}, 2},         {&Op_ASC, {S("A")}, 65},            {&Op_ASC, {S("")}, 0},
      {&Op_ASC, {S("\xF1")}, 241},      {&Op_AT, {S("b"), S("abc")}, 2},    {&Op_AT, {S(""), S("abc")}, 0},
      {&Op_AT, {S("abcd"), S("abc")}, 0}, {&Op_AT, {S("z"), S("abc")}, 0},  {&Op_AT, {S("bc"), S("abcbc")}, 2},
      {&Op_AT, {S("c"), S("abc")}, 3},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.op, c.args);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.result.type, kInteger);
    // The width is 10 whatever the value, unlike the date parts, which carry narrower widths of
    // their own.
    EXPECT_EQ(o.result.word2, 10);
    EXPECT_EQ(o.result.value.integer, c.expected);
  }
}

TEST_F(BuiltinsTest, ArgumentErrorsLeaveTheArguments) {
  struct Case {
    Handler op;
    std::vector<Item> args;
    uint16_t code;
  };
  // Forms of one function share the low byte and differ in the bits that hold the argument count:
  // STR is 0x8863, 0x9063 and 0x9863 with one, two and three arguments. TRANSFORM gives the same
  // code for a bad value as for a bad picture.
  const Case cases[] = {
      {&Op_LEN, {I(5)}, 0x886F},         {&Op_ASC, {I(5)}, 0x886B},          {&Op_CHR, {S("x")}, 0x8868},
      {&Op_SPACE, {S("3")}, 0x8869},     {&Op_REPLICATE, {I(1), I(1)}, 0x906A}, {&Op_LEFT, {S("a"), S("1")}, 0x907C},
      {&Op_SUBSTR2, {I(1), I(1)}, 0x906E}, {&Op_SUBSTR3, {S("a"), I(1), S("1")}, 0x986E},
      {&Op_TRIM, {Day(1)}, 0x8864},      {&Op_LTRIM, {L(true)}, 0x8865},     {&Op_UPPER, {Day(1)}, 0x8866},
      {&Op_LOWER, {I(1)}, 0x8867},       {&Op_AT, {S("a"), I(1)}, 0x906C},   {&Op_VAL, {I(1)}, 0x8862},
      {&Op_STR1, {S("1")}, 0x8863},      {&Op_STR2, {I(1), S("1")}, 0x9063}, {&Op_STR3, {I(1), I(2), Nil()}, 0x9863},
      {&Op_TRANSFORM, {Nil(), S("9")}, 0x907A}, {&Op_TRANSFORM, {I(1), I(9)}, 0x907A},
      {&Op_INT, {S("1")}, 0x885A},       {&Op_ROUND, {I(1), S("1")}, 0x905E}, {&Op_MAX, {I(1), Day(1)}, 0x905D},
      {&Op_MIN, {S("a"), S("b")}, 0x905C}, {&Op_EXP, {S("1")}, 0x8860},      {&Op_LOG, {Nil()}, 0x885F},
      {&Op_SQRT, {L(true)}, 0x8861},     {&Op_WORD, {S("1")}, 0x085B},       {&Op_DAY, {I(1)}, 0x8872},
      {&Op_MONTH, {I(1)}, 0x8871},       {&Op_YEAR, {D(1)}, 0x8870},         {&Op_DOW, {S("x")}, 0x8873},
      {&Op_CMONTH, {I(1)}, 0x8874},      {&Op_CDOW, {I(1)}, 0x8875},         {&Op_DTOC, {S("x")}, 0x8876},
      {&Op_DTOS, {I(1)}, 0x8878},        {&Op_CTOD, {Day(1)}, 0x8877},       {&Op_AADD, {I(1), I(2)}, 0x907B},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.op, c.args).status, c.code) << std::hex << c.code;
  // 70000 times 70000 is 4,900,000,000, which does not fit in 32 bits; wrapped, it would pass for
  // 605,032,704. The case therefore needs the length checked before the product can overflow.
  const std::string big(70000, 'x');
  EXPECT_EQ(Run(&Op_REPLICATE, {S(big), I(70000)}).status, 0x906A);  // longer than a string can be
}

TEST_F(BuiltinsTest, Val) {
  Outcome o = Run(&Op_VAL, {S("12")});
  EXPECT_EQ(o.result.type, kInteger);
  EXPECT_EQ(o.result.word2, 10);
  EXPECT_EQ(o.result.value.integer, 12);
  // The text "12.50" has five characters, two of them after the point, which become width 5 and 2
  // decimals. The trailing zero counts although the value is just 12.5.
  o = Run(&Op_VAL, {S("12.50")});
  EXPECT_EQ(o.result.type, kDouble);
  EXPECT_EQ(o.result.value.number, 12.5);
  EXPECT_EQ(o.result.word2, 5);
  EXPECT_EQ(o.result.word4, 2);
  o = Run(&Op_VAL, {S("123456789012")});  // width 10 or more stays a double
  EXPECT_EQ(o.result.type, kDouble);
  EXPECT_EQ(o.result.word2, 12);
  // Leading blanks are skipped and reading stops at the first character that cannot belong to the
  // number.
  o = Run(&Op_VAL, {S("  -7x")});
  EXPECT_EQ(o.result.type, kInteger);
  EXPECT_EQ(o.result.value.integer, -7);
  o = Run(&Op_VAL, {S("")});
  EXPECT_EQ(o.result.type, kInteger);
  EXPECT_EQ(o.result.value.integer, 0);
  // The width VAL infers is the display width.
  Item v = Run(&Op_VAL, {S("3.125")}).result;
  EXPECT_EQ(Run(&Op_STR1, {v}).text, "3.125");
}

TEST_F(BuiltinsTest, Str) {
  // A width of 0 means 10 and a negative number of decimals means none, so STR3 of 3.14159 with 0
  // and -1 is nine spaces and a 3. STR2 rounds to a whole number: 3.7 becomes 4. A value too wide
  // for its field becomes asterisks over the full width.
  const TextCase cases[] = {
      {&Op_STR1, {I(42)}, "        42"},
      {&Op_STR1, {I(42, 4)}, "  42"},
      {&Op_STR1, {D(3.14159)}, "         3.14"},
      {&Op_STR1, {D(-3.14159, 1, 5)}, " -3.1"},
      {&Op_STR2, {D(3.7), I(5)}, "    4"},
      {&Op_STR2, {I(123456), I(4)}, "****"},
      {&Op_STR2, {I(5), I(0)}, "         5"},
      {&Op_STR2, {I(5), D(3.9)}, "  5"},
      {&Op_STR3, {D(3.14159), I(5), I(2)}, " 3.14"},
      {&Op_STR3, {D(3.14159), I(2), I(2)}, "**"},     // decimals reduced to 1: 3.1 does not fit in 2
      {&Op_STR3, {D(3.14159), I(4), I(9)}, "****"},      // decimals reduced to 3: 3.142 does not fit in 4
      {&Op_STR3, {D(3.14159), I(0), I(-1)}, "         3"},
      {&Op_STR3, {D(-1234.5), I(8), I(1)}, " -1234.5"},
      {&Op_STR3, {I(7), I(6), I(2)}, "  7.00"},
  };
  for (const TextCase& c : cases) {
    const Outcome o = Run(c.op, c.args);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.text, c.expected);
  }
}

TEST_F(BuiltinsTest, StrAppliesFixedDecimals) {
  // With fixed on, decimals replaces the number's own count and the field widens to suit: 10
  // places for the whole part, the point and 4 decimals make 15 characters, for the integer 42 as
  // well.
  Settings.fixed = 1;
  Settings.decimals = 4;
  EXPECT_EQ(Run(&Op_STR1, {D(3.14159)}).text, "         3.1416");
  EXPECT_EQ(Run(&Op_STR1, {I(42)}).text, "        42.0000");
  EXPECT_EQ(Run(&Op_STR2, {D(3.14159), I(4)}).text, "   3");  // an explicit width decides
  // decimals is still 4 here, so this shows that it has no effect on STR1 of an integer once fixed
  // is off.
  Settings.fixed = 0;
  EXPECT_EQ(Run(&Op_STR1, {I(42)}).text, "        42");
}

TEST_F(BuiltinsTest, Numbers) {
  // This is the nearest double below 3, and INT takes it as 3, so a rounding error in the last bit
  // does not cost a whole unit. 2.999999 is far enough away to be cut to 2. Negative values are
  // cut towards zero: -2.5 gives -2, not -3.
  Outcome o = Run(&Op_INT, {D(2.9999999999999996)});
  EXPECT_EQ(o.result.type, kDouble);
  EXPECT_EQ(o.result.value.number, 3);
  EXPECT_EQ(o.result.word2, 0);
  EXPECT_EQ(o.result.word4, 0);
  EXPECT_EQ(Run(&Op_INT, {D(-2.5)}).result.value.number, -2);
  EXPECT_EQ(Run(&Op_INT, {D(2.999999)}).result.value.number, 2);
  // An integer comes back as an integer with its own width, not as a double.
  o = Run(&Op_INT, {I(7, 3)});
  EXPECT_EQ(o.result.type, kInteger);
  EXPECT_EQ(o.result.word2, 3);

  // As a double 2.675 lies slightly below its decimal value, but times 100 it comes out as exactly
  // 267.5, which rounds up to 268.
  o = Run(&Op_ROUND, {D(2.675), I(2)});
  EXPECT_EQ(o.result.value.number, 2.68);
  EXPECT_EQ(o.result.word4, 2);
  // Negative decimals round to the left of the point, here to hundreds, yet the result's decimals
  // stay at 0 rather than -2.
  o = Run(&Op_ROUND, {I(1234), I(-2)});
  EXPECT_EQ(o.result.type, kDouble);
  EXPECT_EQ(o.result.value.number, 1200);
  EXPECT_EQ(o.result.word4, 0);
  // The 2.7 is cut to 2 decimals; taken as 3 it would leave 1.005. In doubles 1.005 times 100 is
  // 100.49999999999999, hence 1.0 and not 1.01.
  EXPECT_EQ(Run(&Op_ROUND, {D(1.005), D(2.7)}).result.value.number, 1.0);

  // SQRT takes the decimals of its result from this setting, even for a whole root such as 4.
  Settings.decimals = 3;
  o = Run(&Op_SQRT, {I(16)});
  EXPECT_EQ(o.result.value.number, 4);
  EXPECT_EQ(o.result.word4, 3);
  EXPECT_EQ(Run(&Op_EXP, {I(0)}).result.value.number, 1);
  EXPECT_EQ(Run(&Op_LOG, {D(1)}).result.value.number, 0);
  // Arguments outside the mathematical domain give infinity or NaN as an ordinary result. NaN is
  // unequal even to itself, so an equality check could not test for it.
  EXPECT_TRUE(std::isinf(Run(&Op_LOG, {I(0)}).result.value.number));
  EXPECT_TRUE(std::isnan(Run(&Op_SQRT, {I(-1)}).result.value.number));

  o = Run(&Op_WORD, {D(5.7)});
  EXPECT_EQ(o.result.type, kWord);
  EXPECT_EQ(o.result.value.integer, 5);
  EXPECT_EQ(Run(&Op_VALTYPE, {o.result}).text, "N");
  // 0x085B lacks the top bit that the other argument error codes in these tests have, and a WORD
  // error cannot be answered with a substitute value.
  EXPECT_FALSE(RuntimeErrorCode{0x085B}.canSubstitute());
}

TEST_F(BuiltinsTest, MaxAndMin) {
  Outcome o = Run(&Op_MAX, {I(1), D(2.5, 1)});
  EXPECT_EQ(o.result.type, kDouble);
  EXPECT_EQ(o.result.value.number, 2.5);
  EXPECT_EQ(o.result.word2, 10);  // the left operand's width and decimals
  EXPECT_EQ(o.result.word4, 0);
  // The winner keeps its own type: here the integer 1 comes back as an integer although the other
  // operand is a double.
  o = Run(&Op_MIN, {I(1), D(2.5, 1)});
  EXPECT_EQ(o.result.type, kInteger);
  EXPECT_EQ(o.result.value.integer, 1);
  EXPECT_EQ(Run(&Op_MIN, {D(-1.5), I(-1)}).result.value.number, -1.5);
  EXPECT_EQ(Run(&Op_MAX, {Day(10), Day(20)}).result.value.integer, 20);
  EXPECT_EQ(Run(&Op_MIN, {Day(10), Day(20)}).result.value.integer, 10);
  EXPECT_EQ(Run(&Op_MAX, {L(false), L(true)}).result.value.logical, 1);
  EXPECT_EQ(Run(&Op_MIN, {L(false), L(true)}).result.value.logical, 0);
}

TEST_F(BuiltinsTest, DateParts) {
  const Item day = Day(Mar7());
  struct Case {
    Handler op;
    int32_t value;
    uint16_t width;
  };
  // Thursday is 5 because the week starts with Sunday as 1. The last column is the display width,
  // one more than the digits the part can need: 3 for a day or month, 5 for a year, 2 for a
  // weekday.
  const Case cases[] = {{&Op_DAY, 7, 3}, {&Op_MONTH, 3, 3}, {&Op_YEAR, 2024, 5}, {&Op_DOW, 5, 2}};
  for (const Case& c : cases) {
    Outcome o = Run(c.op, {day});
    EXPECT_EQ(o.result.type, kInteger);
    EXPECT_EQ(o.result.value.integer, c.value);
    EXPECT_EQ(o.result.word2, c.width);
    // The empty date has no parts, so each of the four answers 0 and raises no error.
    EXPECT_EQ(Run(c.op, {Day(0)}).result.value.integer, 0);
  }
  EXPECT_EQ(Run(&Op_CMONTH, {day}).text, "Marzo");
  EXPECT_EQ(Run(&Op_CDOW, {day}).text, "Jueves");
  EXPECT_EQ(Run(&Op_CDOW, {Day(JulianFromDmy(6, 3, 2024))}).text, "Mi\xE9rcoles");
  EXPECT_EQ(Run(&Op_CMONTH, {Day(0)}).text, "");
  EXPECT_EQ(Run(&Op_DTOS, {day}).text, "20240307");
  // Eight spaces: an empty date keeps the length of YYYYMMDD.
  EXPECT_EQ(Run(&Op_DTOS, {Day(0)}).text, "        ");
}

TEST_F(BuiltinsTest, DateTextFollowsTheFormat) {
  const Item day = Day(Mar7());
  EXPECT_EQ(Run(&Op_DTOC, {day}).text, "03/07/24");
  EXPECT_EQ(Run(&Op_CTOD, {S("03/07/24")}).result.value.integer, JulianFromDmy(7, 3, 1924));  // epoch 1900
  // From here the day comes first, so the text "03/07/24", read above as 7 March, becomes 3 July.
  // Its two-digit year still falls in the 1900s, although the format now shows four digits.
  Call("SET", {Int(4), Str("dd/mm/yyyy")});
  EXPECT_EQ(Run(&Op_DTOC, {day}).text, "07/03/2024");
  EXPECT_EQ(Run(&Op_DTOC, {Day(0)}).text, "  /  /    ");
  EXPECT_EQ(Run(&Op_CTOD, {S("07/03/2024")}).result.value.integer, Mar7());
  EXPECT_EQ(Run(&Op_CTOD, {S("03/07/24")}).result.value.integer, JulianFromDmy(3, 7, 1924));
  // A day that does not exist gives the empty date, still of type date, instead of an error or a
  // roll-over into March.
  Outcome bad = Run(&Op_CTOD, {S("31/02/2024")});
  EXPECT_EQ(bad.result.type, kDate);
  EXPECT_EQ(bad.result.value.integer, 0);
}

TEST_F(BuiltinsTest, ClockInstructions) {
  Outcome today = Run(&Op_DATE, {});
  EXPECT_EQ(today.result.type, kDate);
  // Midnight may pass between the two readings of the clock, so a difference of one day is
  // accepted.
  EXPECT_NEAR(today.result.value.integer, Today(), 1);
  const std::string time = Run(&Op_TIME, {}).text;
  // The length must be certain before the characters at 2 and 5 are indexed.
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  EXPECT_LT(std::stoi(time.substr(0, 2)), 24);
  Outcome seconds = Run(&Op_SECONDS, {});
  EXPECT_EQ(seconds.result.type, kDouble);
  EXPECT_EQ(seconds.result.word4, 2);
  EXPECT_GE(seconds.result.value.number, 0);
  EXPECT_LT(seconds.result.value.number, 86400);
}

TEST_F(BuiltinsTest, EmptyByType) {
  Item* block = ItemHold(nullptr);
  NewBlock(*block);
  Item object = Array(1);
  // A nonzero class handle is what makes an array box an object; ValtypeByType does the same and
  // gets "O" instead of "A".
  ItemBox(object)->classHandle = 3;
  Item symbol;
  SetSymbolItem(symbol, SymbolFind("SET"));
  struct Case {
    Item value;
    bool empty;
  };
  // -0.5 guards against cutting to an integer before the comparison with zero. Blanks and tabs
  // alone count as empty text, in memos too. An array is empty by its length, so Array(1) is not
  // empty even though no element was assigned.
  const Case cases[] = {
      {I(0), true},        {I(1), false},        {D(0.0), true},     {D(-0.5), false},      {Day(0), true},
      {Day(5), false},     {L(false), true},     {L(true), false},   {S(""), true},         {S("  \t "), true},
      {S(" a"), false},    {Memo("   "), true},  {Array(0), true},   {Array(1), false},     {*block, false},
      {Nil(), true},       {symbol, true},       {object, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(&Op_EMPTY, {c.value}).result.value.logical != 0, c.empty) << c.value.type;
}

TEST_F(BuiltinsTest, ValtypeByType) {
  Item* block = ItemHold(nullptr);
  NewBlock(*block);
  Item object = Array(0);
  ItemBox(object)->classHandle = 3;
  Item word = I(1);
  // Relabels an integer Item, which gives a word without running Op_WORD; VALTYPE must still
  // answer "N".
  word.type = kWord;
  Item alias;
  SetAlias(alias, 1);
  struct Case {
    Item value;
    const char* letter;
  };
  const Case cases[] = {
      {I(1), "N"},    {D(1), "N"},       {word, "N"},        {Day(1), "D"}, {L(true), "L"}, {S("x"), "C"},
      {Memo("x"), "M"}, {*block, "B"},   {Array(0), "A"},    {object, "O"}, {Nil(), "U"},   {alias, "U"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(&Op_VALTYPE, {c.value}).text, c.letter);
}

TEST_F(BuiltinsTest, AaddGrowsTheArrayAndAnswersTheValue) {
  // The Item is const, but it refers to a shared box, so the growth made by AADD shows through it.
  const Item array = Array(1);
  Outcome o = Run(&Op_AADD, {array, S("new")});
  EXPECT_EQ(o.text, "new");
  ASSERT_EQ(ArrayLength(array), 2u);
  const Item& added = ArrayItems(array)[1];
  EXPECT_EQ(std::string(StringChars(added), StringLength(added)), "new");
  Run(&Op_AADD, {array, Memo("m")});
  // The memo is stored as an ordinary string, so the element loses its memo type.
  EXPECT_EQ(ArrayItems(array)[2].type, kString);
  EXPECT_EQ(Run(&Op_LEN, {array}).result.value.integer, 3);
}

TEST_F(BuiltinsTest, CursorInstructions) {
  CursorSet(0, 0);
  Outcome o = Run(&Op_SETPOS, {I(3), D(7.9)});
  EXPECT_EQ(o.result.value.integer, 3);  // the row stays as the result
  EXPECT_EQ(Run(&Op_ROW, {}).result.value.integer, 3);
  EXPECT_EQ(Run(&Op_COL, {}).result.value.integer, 7);
  // A row that is not a number leaves the position alone: the column stays 7 and does not become
  // 1.
  Run(&Op_SETPOS, {S("a"), I(1)});
  EXPECT_EQ(CursorCol, 7);
  // 65537 is 65536 + 1, so its low 16 bits are 1.
  Run(&Op_SETPOS, {I(65537), I(2)});
  EXPECT_EQ(CursorRow, 1);  // the 16-bit value
}

// The instructions in compiled code: dispatch through the opcode table and the error protocol.
class BuiltinPcodeTest : public LibraryTest {
 protected:
  // F leaves "abc" and "yz" on the stack for PLUS to join. G passes its argument to LEN unchecked,
  // so a test can provoke the error by calling it with a number.
  void SetUp() override {
    // LEFT("abcdef", 3) + SUBSTR("xyz", 2)
    module_.Procedure("F").PushStr("abcdef").Op(op::PUSHINT, 3).Op(op::LEFT).PushStr("xyz").Op(op::PUSHINT, 2)
        .Op(op::SUBSTR2).Op(op::PLUS).Op(op::POPRETVAL).Op(op::ENDPROC);
    // LEN(n)
    module_.Procedure("G").Frame(1, 0).Op(op::PUSHLOCAL, 1).Op(op::LEN).Op(op::POPRETVAL).Op(op::ENDPROC);
    // The base SetUp comes last, so that module_ already holds both procedures when it runs.
    LibraryTest::SetUp();
  }
};

TEST_F(BuiltinPcodeTest, InstructionsRunFromPcode) {
  EXPECT_EQ(Text(Call("F")), "abcyz");
  EXPECT_EQ(NumberAsInt(Call("G", {Str("four")})), 4);
}

TEST_F(BuiltinPcodeTest, AnErrorIsRaisedWithItsArgumentsAndCanBeSubstituted) {
  LaunchLog log;
  log.answer = Answer::Substitute;
  SetInteger(log.substitute, 99, 10);
  // The answer and its substitute are filled in before the log is installed. When LEN rejects the
  // 5, the scripted 99 takes the place of its result and G returns normally with it.
  Script(log);
  EXPECT_EQ(NumberAsInt(Call("G", {Int(5)})), 99);
  // One record must exist before records[0] and args[0] are read.
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].subcode, 1111);
  EXPECT_EQ(log.records[0].gencode, 1);
  EXPECT_STREQ(log.records[0].operation, "LEN");
  EXPECT_TRUE(log.records[0].flags & kCanSubstitute);
  ASSERT_EQ(log.args[0].size(), 1u);
  EXPECT_EQ(log.args[0][0].value.integer, 5);
}

TEST_F(BuiltinPcodeTest, ErrorCodesNameTheirOperations) {
  const struct {
    uint16_t code;
    uint16_t subcode;
    const char* operation;
    unsigned args;
  } codes[] = {
      {0x986E, 1110, "SUBSTR", 3}, {0x907C, 1124, "LEFT", 2},      {0x8862, 1098, "VAL", 1},
      {0x9863, 1099, "STR", 3},    {0x907A, 1122, "TRANSFORM", 2}, {0x885A, 1090, "INT", 1},
      {0x085B, 1091, "WORD", 1},   {0x8877, 1119, "CTOD", 1},      {0x907B, 1123, "AADD", 2},
      {0x8878, 1120, "DTOS", 1},   {0x8875, 1117, "CDOW", 1},      {0x905D, 1093, "MAX", 2},
  };
  for (const auto& c : codes) {
    // In these rows the low byte plus 1000 is the subcode and bits 11 and 12 hold the argument
    // count. For 0x986E, 0x6E is 110, giving 1110, and 0x1800 shifted right by 11 is 3.
    const ErrorRecord r = ErrorRecordFromCode(c.code);
    EXPECT_EQ(r.subcode, c.subcode);
    EXPECT_STREQ(r.operation, c.operation);
    EXPECT_EQ(RuntimeErrorCode{c.code}.argCount(), c.args);
  }
}

}  // namespace
}  // namespace xb::testing
