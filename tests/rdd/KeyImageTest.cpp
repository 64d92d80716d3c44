// Key images: numbers made sortable, the image of every value type, key shapes and search
// keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "rdd/KeyImage.h"
#include "tests/lang/LangFixture.h"

namespace xb::testing {
namespace {

// Checks the byte strings under which values are stored and searched in an index, against literal
// images and by comparing them in pairs. Image fills its buffer with question marks before calling
// KeyImageOf, so a byte left unwritten shows up in the comparison, and it expects the call to
// succeed. A value without an image therefore has to be passed to KeyImageOf directly.
std::string Image(const Item& value, uint16_t size, uint16_t decimals = 0) {
  std::string out(size, '?');
  EXPECT_TRUE(KeyImageOf(value, size, decimals, out.data()));
  return out;
}

class KeyImageTest : public LibraryTest {};

TEST_F(KeyImageTest, NumbersBecomeSortableText) {
  struct Case {
    double value;
    uint16_t width, decimals;
    const char* image;
  };
  // Leading blanks become 0. In a negative number the sign turns into a comma and the digits 0 to
  // 9 into the characters from comma down to #, so larger digits sort lower. In width 5, -10 gives
  // "00,+," and -2 gives "000,*"; they part at the third byte, where the comma sorts before 0.
  const Case cases[] = {
      {3, 5, 0, "00003"},
      {0, 5, 0, "00000"},
      {-2, 5, 0, "000,*"},
      {-10, 5, 0, "00,+,"},
      {-1.5, 5, 1, "0,+.'"},
      {-99, 3, 0, ",##"},
      {12345, 3, 0, "***"},  // did not fit: left alone
  };
  for (const Case& c : cases) EXPECT_EQ(Image(D(c.value, c.decimals), c.width, c.decimals), c.image) << c.value;
}

// Random numbers, negative and positive, with decimals: their images sort as the numbers do.
TEST_F(KeyImageTest, NumberImagesSortInNumericOrder) {
  // The fixed seed gives the same values on every run.
  std::mt19937 random(7);
  for (uint16_t decimals : {0, 2}) {
    std::vector<double> values;
    // Values lie within about 1003 of zero, so sign, digits and two decimals fit the width of 10
    // and no image is a row of asterisks.
    for (int i = 0; i < 400; ++i) values.push_back(RoundHalfAway((double(random() % 2000000) - 1000000) / 997.0, decimals));
    std::sort(values.begin(), values.end());
    std::string previous;
    for (double v : values) {
      const std::string image = Image(D(v, decimals), 10, decimals);
      if (!previous.empty()) {
        // Rounding can make two values equal, and their images are then equal too, so 0 is
        // accepted.
        EXPECT_LE(KeyCompare(previous.data(), image.data(), 10, false), 0) << v;
      }
      previous = image;
    }
  }
}

TEST_F(KeyImageTest, ImagesOfEachType) {
  EXPECT_EQ(Image(S("AB"), 5), "AB   ");
  EXPECT_EQ(Image(S("ABCDEFG"), 5), "ABCDE");
  EXPECT_EQ(Image(Memo("memo"), 6), "memo  ");
  EXPECT_EQ(Image(Day(JulianFromDmy(9, 3, 2024)), 8), "20240309");
  EXPECT_EQ(Image(Day(0), 8), "        ");
  EXPECT_EQ(Image(L(true), 1), "T");
  EXPECT_EQ(Image(L(false), 1), "F");
  EXPECT_EQ(Image(I(42), 4), "0042");
  char out[8];
  EXPECT_FALSE(KeyImageOf(Nil(), 8, 0, out));
}

TEST_F(KeyImageTest, KeyShapes) {
  struct Case {
    const char* what;
    Item value;
    uint16_t size, decimals;
  };
  // The shape comes from the item itself: a string gives its length, up to 256, and a number its
  // display width and decimals, so I(5, 7) gives 7 although it has one digit.
  const Case cases[] = {
      {"string", S("ABCDEFGHIJ"), 10, 0},
      {"long string", S(std::string(300, 'x')), 256, 0},
      {"empty string", S(""), 0, 0},
      {"integer", I(5, 7), 7, 0},
      {"double", D(1.25, 2, 10), 10, 2},
      {"date", Day(1), 8, 0},
      {"logical", L(true), 1, 0},
      {"nil", Nil(), 0, 0},
  };
  for (const Case& c : cases) {
    const KeyShape shape = KeyShapeOf(c.value);
    EXPECT_EQ(shape.size, c.size) << c.what;
    EXPECT_EQ(shape.decimals, c.decimals) << c.what;
  }
}

TEST_F(KeyImageTest, SearchKeysCompareOverTheTextLength) {
  char out[10];
  uint16_t length = 0;
  // A short text keeps its own length, so a search for "AB" compares two bytes and can match any
  // key that starts with them.
  ASSERT_TRUE(SearchKeyOf(S("AB"), 10, 0, out, length));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::string(out, 2), "AB");
  ASSERT_TRUE(SearchKeyOf(S(std::string(12, 'Q')), 10, 0, out, length));
  EXPECT_EQ(length, 10);
  // A number is padded to the full key width, so all 10 bytes count.
  ASSERT_TRUE(SearchKeyOf(I(7), 10, 0, out, length));
  EXPECT_EQ(length, 10);
  EXPECT_EQ(std::string(out, 10), "0000000007");
}

TEST_F(KeyImageTest, DescendingInvertsTheComparison) {
  EXPECT_EQ(KeyCompare("A", "B", 1, false), -1);
  EXPECT_EQ(KeyCompare("A", "B", 1, true), 1);
  // These bytes, 0xC1 and 0x41, differ only in the top bit, and the descending comparison takes
  // them as equal.
  EXPECT_EQ(KeyCompare("\xC1", "A", 1, true), 0);
}

}  // namespace
}  // namespace xb::testing
