#include <string>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "lang/text/Picture.h"
#include "vm/Memory.h"
#include "tests/lang/LangFixture.h"

namespace xb::testing {
namespace {

class PictureTest : public LibraryTest {
 protected:
  std::string Format(const Item& value, const char* picture) {
    Item result;
    EXPECT_TRUE(Transform(value, S(picture), result)) << picture;
    return std::string(StringChars(result), StringLength(result));
  }
  static std::string Blanks(size_t n) { return std::string(n, ' '); }
  int32_t Mar7() { return JulianFromDmy(7, 3, 2024); }
};

struct Case {
  Item value;
  const char* picture;
  std::string expected;
};

TEST_F(PictureTest, ParsesFunctionLettersAndTemplate) {
  const char text[] = "@!(r)CXBZDEAKS12 99-999";
  const Picture p = ParsePicture(text, sizeof text - 1);
  const PictureInfo& f = p.info;
  EXPECT_TRUE(f.upper && f.parenFirst && f.insertLiterals && f.parenBefore && f.credit && f.debit && f.leftJustify &&
              f.zeroBlank && f.date && f.european && f.alpha && f.clearOnFirstKey);
  EXPECT_EQ(f.scrollWidth, 12);
  EXPECT_EQ(std::string(p.templ, p.templLength), "99-999");
  const Picture bare = ParsePicture("999.99", 6);
  EXPECT_EQ(bare.info.upper, 0);
  EXPECT_EQ(std::string(bare.templ, bare.templLength), "999.99");
  const Picture twoBlanks = ParsePicture("@R  X", 5);  // only one blank ends the function part
  EXPECT_EQ(std::string(twoBlanks.templ, twoBlanks.templLength), " X");
  EXPECT_EQ(ParsePicture("@Z", 2).templLength, 0u);
  // A and K are kept for the edit control and change nothing here.
  EXPECT_EQ(Format(S("ab1"), "@AK"), "ab1");
  EXPECT_EQ(Format(I(42), "@K 999"), " 42");
}

TEST_F(PictureTest, ExamplesOfTheReference) {
  const Case cases[] = {
      {D(1234.5), "@E 9,999.99", "1.234,50"},
      {I(-5), "@( 999", "( 5)"},
      {I(-5), "@) 999", " (5)"},
      {I(12), "**99", "**12"},
      {S("abc"), "@!", "ABC"},
      {L(true), "Y", "Y"},
      {S("12345"), "@R 99-999", "12-345"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.picture;
}

TEST_F(PictureTest, NumberTemplates) {
  const Case cases[] = {
      {D(1234567.891), "9,999,999.99", "1,234,567.89"},
      {D(1234.5), "9,999.99", "1,234.50"},
      {D(12.5), "9,999.99", Blanks(3) + "12.50"},
      {D(-1234.5), "99,999.99", "-1,234.50"},
      {D(-123.4), "99,999.99", Blanks(2) + "-123.40"},   // the sign moves up to the digits
      {D(-1234.5), "9,999.99", "*****.**"},              // does not fit: asterisks through the template
      {D(1234.5), "@E 999,999.99", Blanks(2) + "1.234,50"},
      {D(0.5), ".99", ".50"},                            // no room for the leading 0
      {D(0.5), "9.99", "0.50"},
      {I(123), "$$$$$", "$$123"},
      {I(123), "***,***", "****123"},
      {D(12345.678), "999", "***"},
      {D(2.5), "999", Blanks(2) + "3"},
      {D(42.0), "999 %", " 42 %"},                      // a literal after the placeholders
      {D(42.0), "999.", " 42."},
      {I(7), "@9 99", " 7"},                             // unknown function letters are ignored
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.picture;
}

TEST_F(PictureTest, NegativesCreditAndDebit) {
  const Case cases[] = {
      {D(-1234.5), "@( 99,999.99", "(1,234.50)"},
      {D(-34.5), "@) 99,999.99", Blanks(3) + "(34.50)"},
      {D(-1234.5), "@) 9,999.99", "(,234.50)"},         // no leading blank: "(" takes the first place
      {I(5), "@( 999", Blanks(2) + "5"},
      {I(5), "@C 999", Blanks(2) + "5 CR"},
      {I(-5), "@C 999", " -5"},
      {I(-5), "@X 999", Blanks(2) + "5 DB"},
      {I(5), "@X 999", Blanks(2) + "5"},
      {I(-5), "@(X 999", "( 5) DB"},
      {D(-0.5), "@( .99", "(50)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.picture;
}

TEST_F(PictureTest, ZeroBlankAndLeftJustify) {
  const Case cases[] = {
      {I(0), "@Z 9,999.99", Blanks(8)},
      {D(0.0), "@Z 999", Blanks(3)},
      {D(0.001), "@Z 9.99", "0.00"},  // only a zero value is blanked
      {S("abc"), "@Z", Blanks(3)},    // a value that is not a number has no sign
      {I(42), "@B 99999", "42   "},
      {I(-5), "@B( 999", "(5) "},
      {I(42), "@BZ 999", "42 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.picture;
}

TEST_F(PictureTest, CharacterTemplates) {
  const Case cases[] = {
      {S("5551234567"), "@R (999) 999-9999", "(555) 123-4567"},
      {S("abc"), "@R !!-!", "AB-C"},
      {S("abcdef"), "@R 99-9", "ab-c"},   // only as many characters as placeholders
      {S("ab"), "@R 99-999", "ab-   "},   // the rest of the template: literals, placeholders as blanks
      {S("12345"), "99-999", "12-45"},    // without R a literal replaces a character
      {S("abc"), "!XX", "Abc"},
      {S("abc"), "X", "abc"},             // past the template every position is "#"
      {S("yes"), "Y", "Yes"},
      {S("no"), "y", "No"},
      {S("\xF1" "and\xFA"), "@!", "\xD1" "AND\xDA"},  // code page 1252 letters upper-case too
      {S("ab"), "@S5", "ab   "},         // the scroll width is a minimum length
      {S("hello world"), "@S5", "hello world"},
      {S("x"), "", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.picture;
}

TEST_F(PictureTest, LogicalsAndDates) {
  const Case cases[] = {
      {L(false), "Y", "N"},
      {L(true), "L", "T"},
      {L(true), "", "T"},
      {L(false), "#", "F"},
      {Day(Mar7()), "", "03/07/24"},
      {Day(Mar7()), "@D", "03/07/24"},
      {Day(Mar7()), "@E", "07/03/24"},
      {Day(0), "", "  /  /  "},
      {Day(Mar7()), "99.99.99", "03/07/24"},  // a date always uses the date template
      {S("120724"), "@D", "12/72/"},          // @D on text: the date template's literals replace characters
      {S("12/07/24"), "@E", "07/12/24"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.picture;
  SetDateFormat("dd/mm/yyyy", 10);
  EXPECT_EQ(Format(Day(Mar7()), ""), "07/03/2024");
  EXPECT_EQ(Format(Day(Mar7()), "@E"), "03/07/2024");
  EXPECT_EQ(Format(S("ab"), "@D"), "ab");
}

TEST_F(PictureTest, NumbersWithoutTemplateUseTheirDisplayWidth) {
  EXPECT_EQ(Format(I(42), ""), Blanks(8) + "42");
  EXPECT_EQ(Format(I(42, 3), "@!"), " 42");
  EXPECT_EQ(Format(D(12.345, 3), ""), Blanks(8) + "12.345");
  EXPECT_EQ(Format(I(-5), "@("), "(" + Blanks(8) + "5)");
  Settings.fixed = 1;
  Settings.decimals = 3;
  EXPECT_EQ(Format(D(2.5, 1), ""), Blanks(9) + "2.500");
  EXPECT_EQ(Format(I(7), ""), Blanks(9) + "7.000");
  EXPECT_EQ(Format(D(2.5, 1), "99.9"), " 2.5");  // a template decides by itself
}

TEST_F(PictureTest, TypesOutsideThePicturesDomainAreRejected) {
  Item result;
  SetNil(result);
  Item* array = ItemHold(nullptr);
  NewArray(*array, 0, 0);
  EXPECT_FALSE(Transform(*array, S("9"), result));
  EXPECT_FALSE(Transform(Nil(), S("9"), result));
  EXPECT_FALSE(Transform(I(1), I(9), result));
  EXPECT_EQ(result.type, kNil);
  EXPECT_TRUE(Transform(I(1), Nil(), result));
  EXPECT_EQ(std::string(StringChars(result), StringLength(result)), Blanks(9) + "1");
}

// The formatter and the number writer allocate nothing; TRANSFORM only its result string.
TEST_F(PictureTest, AllocatesOnlyTheResult) {
  const Item value = D(-1234.5);
  const Item picture = S("@E( 99,999.99");
  Item* first = ItemHold(nullptr);
  Item* second = ItemHold(nullptr);
  char out[64];
  const int64_t start = MemLiveCount();
  const Picture parsed = ParsePicture(StringChars(picture), StringLength(picture));
  EXPECT_EQ(std::string(out, TransformInto(value, parsed, out)), "(1.234,50)");
  NumToText(value, 12, 2, out);
  EXPECT_EQ(MemLiveCount(), start);
  ASSERT_TRUE(Transform(value, picture, *first));
  const int64_t transformCost = MemLiveCount() - start;
  NewStringCopy(*second, "(1.234,50)", 10);
  EXPECT_EQ(transformCost, MemLiveCount() - start - transformCost);
}

TEST_F(PictureTest, LongResultsAreComplete) {
  const std::string text(5000, 'a');
  EXPECT_EQ(Format(S(text), "@!"), std::string(5000, 'A'));
  EXPECT_EQ(Format(S("a"), "@S3000").size(), 3000u);
}

}  // namespace
}  // namespace xb::testing
