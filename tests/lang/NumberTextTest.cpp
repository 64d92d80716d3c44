/*
 * Checks the conversions between numbers and text: fixed-width fields, their unpadded form,
 * reading text back, rounding to decimals, integer powers and the display text of a value. Most
 * tests walk a table of inputs and expected results in one loop and print the inputs of a failing
 * row. The number tests call their functions directly and need no set-up. The value tests run on a
 * library fixture, because their results also depend on the global Settings and on the current
 * date format.
 */
#include <cmath>
#include <limits>
#include <string>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "lang/text/ValueText.h"
#include "tests/lang/LangFixture.h"

namespace xb::testing {
namespace {

// Fills the buffer with '?' so that a position the writer leaves untouched shows up in the
// comparison. The extra character at index w must come back as the terminator; it is cut off
// before the field is returned.
std::string Num(double x, unsigned w, unsigned d) {
  std::string out(w + 1, '?');
  NumToText(x, w, d, out.data());
  EXPECT_EQ(out[w], '\0');
  out.resize(w);
  return out;
}

std::string Num(int32_t x, unsigned w, unsigned d) {
  std::string out(w + 1, '?');
  NumToText(x, w, d, out.data());
  out.resize(w);
  return out;
}

// Rounding works on the magnitude, so -2.5 becomes -3 and not -2. The last row has width 0, where
// only the terminator is written.
TEST(NumToTextTest, RoundsHalfUpOnTheDigitPastTheDecimals) {
  struct Case {
    double x;
    unsigned w, d;
    const char* expected;
  };
  const Case cases[] = {
      {3.14159, 6, 2, "  3.14"},
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {-0.25, 5, 1, " -0.3"},
      {-0.5, 5, 1, " -0.5"},
      {0.125, 4, 2, "0.13"},       // exactly half: up (a printf would give 0.12)
      {2.675, 4, 2, "2.68"},       // 2.675 is stored a hair low, the scaled difference is not
      {1.005, 4, 2, "1.00"},       // the scaled difference stays below the half
      {8.325, 5, 2, " 8.33"},
      {1.25, 4, 1, " 1.3"},
      {0.995, 5, 2, " 1.00"},      // the fraction carries into the integer part
      {9.995, 5, 2, "10.00"},
      {-0.001, 6, 2, " -0.00"},    // a negative number whose integer digits are 0 keeps its sign when decimals follow
      {-0.4, 3, 0, "  0"},         // ... but a bare 0 has none
      {0, 5, 2, " 0.00"},
      {1234567.891, 10, 2, "1234567.89"},
      {1234567890123.0, 15, 0, "  1234567890123"},  // beyond nine digits
      {-1234567890.5, 14, 1, " -1234567890.5"},
      {1e20, 22, 0, " 100000000000000000000"},
      {0.5, 0, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.x, c.w, c.d), c.expected) << c.x << " w" << c.w << " d" << c.d;
}

TEST(NumToTextTest, TheUnpaddedFormIsTheFieldWithoutItsBlanks) {
  // The set covers a signed zero result (-0.4 without decimals), values that round to zero, a
  // carry (9.99995) and more than nine integer digits.
  const double values[] = {0, 0.00005, -0.00005, 72, 842, 770.00004999, -36.000051, 0.125, 2.675, 1e15 + 0.5,
                           -1234567890.98765, 9.99995, 123456789012.34567, -0.4};
  for (unsigned d : {0u, 2u, 4u})
    for (double x : values) {
      // Sixty characters are ample: the longest case, 1e15 + 0.5 with four decimals, takes 21. No
      // field can therefore turn into asterisks and spoil the comparison.
      std::string field = Num(x, 60, d);
      field.erase(0, field.find_first_not_of(' '));
      char out[64];
      const size_t n = NumToTextUnpadded(x, d, out, sizeof out);
      EXPECT_EQ(std::string(out, n), field) << x << " d" << d;
      EXPECT_EQ(out[n], '\0');
    }
  // 12345.5 rounds to 12346, which needs five digits and a terminator, but there are four bytes.
  // Infinity also gives length 0 here, whereas the padded form fills its field with asterisks.
  char tiny[4];
  EXPECT_EQ(NumToTextUnpadded(12345.5, 0, tiny, sizeof tiny), 0u);  // does not fit: nothing
  EXPECT_EQ(NumToTextUnpadded(std::numeric_limits<double>::infinity(), 2, tiny, sizeof tiny), 0u);
}

// Whether a number fits is decided after rounding, counting sign, point and decimals. 9.995 with
// two decimals becomes 10.00, five characters for a field of four.
TEST(NumToTextTest, NumbersThatDoNotFitBecomeAsterisks) {
  EXPECT_EQ(Num(123456.0, 4, 0), "****");
  EXPECT_EQ(Num(-123.0, 3, 0), "***");  // the sign counts
  EXPECT_EQ(Num(9.995, 4, 2), "****");  // the carry makes it one wider
  EXPECT_EQ(Num(3.14159, 2, 1), "**");
  EXPECT_EQ(Num(std::numeric_limits<double>::infinity(), 5, 0), "*****");
  EXPECT_EQ(Num(std::nan(""), 3, 1), "***");
  EXPECT_EQ(Num(1e300, 10, 2), "**********");
}

TEST(NumToTextTest, IntegersAndWideFields) {
  EXPECT_EQ(Num(int32_t{42}, 6, 2), " 42.00");
  EXPECT_EQ(Num(int32_t{-7}, 4, 0), "  -7");
  // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from a plain
  // negation. It needs exactly 11 characters with the sign, hence the asterisks at width 10.
  EXPECT_EQ(Num(INT32_MIN, 11, 0), "-2147483648");
  EXPECT_EQ(Num(INT32_MIN, 10, 0), "**********");
  EXPECT_EQ(Num(5.5, 70, 1), std::string(67, ' ') + "5.5");  // wider than the nominal field
}

// Leading blanks and tabs are skipped and a minus is accepted, but a plus, an exponent or a comma
// ends the number. What was read up to there counts, and 0 if nothing was.
TEST(TextToNumTest, StopsAtTheFirstCharacterItCannotRead) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"  -12.50xyz", -12.5}, {"1,5", 1},   {"\t7", 7},      {"+5", 0},  {"1e3", 1},    {".5", 0.5},
      {"-.25", -0.25},        {"", 0},      {"12 34", 12},   {"- 3", 0}, {"0012", 12},  {"3.14.15", 3.14},
      {"abc", 0},             {"  99.", 99},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToNum(c.text, std::strlen(c.text)), c.expected) << c.text;
  // 63 characters are still read in full; one more makes the result 0 rather than a number cut
  // short.
  const std::string long63 = "1" + std::string(62, '0');
  EXPECT_EQ(TextToNum(long63.data(), long63.size()), 1e62);
  const std::string long64 = long63 + "0";
  EXPECT_EQ(TextToNum(long64.data(), long64.size()), 0);
}

TEST(TextToNumTest, ReportsWidthAndDecimalsForVal) {
  uint16_t w = 0, d = 0;
  EXPECT_EQ(TextToNum("12.50xyz", 8, w, d), 12.5);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(d, 5);  // every character after the first point
  // d still holds 5 from the call before, so the 0 expected below shows that a text without a
  // point resets it.
  EXPECT_EQ(TextToNum("12", 2, w, d), 12);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(d, 0);
  TextToNum("1.", 2, w, d);
  EXPECT_EQ(d, 0);
}

TEST(RoundHalfAwayTest, RoundsAwayFromZero) {
  struct Case {
    double x;
    int n;
    double expected;
  };
  // A negative n rounds to the left of the point: -1250 at -2 becomes -1300. The last row is 2^52
  // + 1, where doubles are 1 apart; adding 0.5 and truncating would give the next even number
  // instead.
  const Case cases[] = {
      {2.5, 0, 3},      {-2.5, 0, -3},         {0.5, 0, 1},         {-0.5, 0, -1},     {2.4999, 0, 2},
      {1234, -2, 1200}, {-1250, -2, -1300},    {1249, -2, 1200},    {2.675, 2, 2.68},  {-2.675, 2, -2.68},
      {1.005, 2, 1.0},  {1.15, 1, 1.2},        {0, 3, 0},           {1e300, 2, 1e300}, {123.456, -5, 0},
      {4503599627370497.0, 0, 4503599627370497.0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfAway(c.x, c.n), c.expected) << c.x << " at " << c.n;
  // 10^400 is beyond the range of a double, so such places cannot be reached by scaling. Far left
  // of the point 0 remains, far right the value stays as it is.
  EXPECT_EQ(RoundHalfAway(7, -400), 0);
  EXPECT_EQ(RoundHalfAway(7.25, 400), 7.25);
}

TEST(PowerIntTest, IntegerPowers) {
  EXPECT_EQ(PowerInt(2, 10), 1024);
  EXPECT_EQ(PowerInt(2, -2), 0.25);
  EXPECT_EQ(PowerInt(5, 0), 1);
  EXPECT_EQ(PowerInt(-3, 3), -27);
  // 1e22 is the largest power of ten a double holds exactly, so exact comparison is justified.
  EXPECT_EQ(PowerInt(10, 22), 1e22);
  // The exponent cannot be negated in 32 bits; the true result is far below the smallest double
  // and becomes 0.
  EXPECT_EQ(PowerInt(2, INT32_MIN), 0);
}

class ValueTextTest : public LibraryTest {
 protected:
  // The result is copied by the returned pointer and length, since the text may lie in the local
  // buffer, which ends with this call.
  std::string Text(const Item& v, LogicalStyle style = LogicalStyle::Dotted) {
    char buffer[kValueTextBuffer];
    size_t n = 0;
    const char* text = ValueToText(v, style, buffer, n);
    return std::string(text, n);
  }
};

TEST_F(ValueTextTest, EveryType) {
  EXPECT_EQ(Text(Nil()), "NIL");
  EXPECT_EQ(Text(I(5)), std::string(9, ' ') + "5");
  EXPECT_EQ(Text(I(5, 3)), "  5");
  EXPECT_EQ(Text(D(5.25)), std::string(9, ' ') + "5.25");  // width 0 is normalised: 10 + 3
  EXPECT_EQ(Text(D(-5.25)), std::string(11, ' ') + "-5.25");  // 13 + 3
  EXPECT_EQ(Text(Day(JulianFromDmy(7, 3, 2024))), "03/07/24");
  EXPECT_EQ(Text(L(true)), ".T.");
  EXPECT_EQ(Text(L(false), LogicalStyle::Letter), "F");
  EXPECT_EQ(Text(S("abc")), "abc");
  EXPECT_EQ(Text(Memo("memo")), "memo");
  Item* array = ItemHold(nullptr);
  NewArray(*array, 1, 1);
  EXPECT_EQ(Text(*array), "");
}

TEST_F(ValueTextTest, FixedDecimalsApply) {
  Settings.fixed = 1;
  // Three fixed decimals make the field 10 + 1 + 3 = 14 wide. A stored width of 13 with two
  // decimals has the same ten integer places, so it gives the same text.
  Settings.decimals = 3;
  EXPECT_EQ(Text(D(5.25)), std::string(9, ' ') + "5.250");
  EXPECT_EQ(Text(D(5.25, 2, 13)), std::string(9, ' ') + "5.250");  // the stored width keeps its integer part
  EXPECT_EQ(Text(I(5)), std::string(9, ' ') + "5.000");
  Settings.fixed = 0;
  EXPECT_EQ(Text(D(5.25, 2, 13)), std::string(9, ' ') + "5.25");
}

TEST_F(ValueTextTest, DatesFollowTheFormat) {
  SetDateFormat("dd/mm/yyyy", 10);
  EXPECT_EQ(Text(Day(JulianFromDmy(7, 3, 2024))), "07/03/2024");
  // An empty date keeps the separators and the full length of the format, with blanks for the
  // digits.
  EXPECT_EQ(Text(Day(0)), "  /  /    ");
}

}  // namespace
}  // namespace xb::testing
