#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "lang/text/CharTables.h"
#include "lang/text/TextHelpers.h"
#include "vm/Module.h"

#include <gtest/gtest.h>

namespace xb {
namespace {

// The letters of code page 1252 by an independent reader, run at test time: Python's cp1252
// codec and Unicode's categories of letters with case, Lu and Ll (so not the modifier letter ˆ
// nor the ordinal indicators ª º, which are Lm and Lo). Undefined codes decode to U+FFFD.
std::set<int> PythonCp1252Letters() {
  std::set<int> letters;
  FILE* p = popen("python3 -c \"import unicodedata as u; print(*(b for b in range(256) if "
                  "u.category(bytes([b]).decode('cp1252', 'replace')) in ('Lu', 'Ll')))\"",
                  "r");
  if (!p) return letters;
  int code;
  while (std::fscanf(p, "%d", &code) == 1) letters.insert(code);
  pclose(p);
  return letters;
}

// The class table, code by code, against the members of each class.
TEST(CharTablesTest, ClassesAreExactlyAsListed) {
  std::set<int> letters = PythonCp1252Letters();
  ASSERT_GT(letters.size(), 52u) << "python3 (scripts/packages) gave no classification";
  // Unicode counts the florin and micro signs as small letters; in text of this code page they
  // are symbols, and the run time does not take them for letters.
  for (int symbol : {0x83, 0xB5}) ASSERT_EQ(letters.erase(symbol), 1u) << symbol;
  const std::set<int> yes = {'S', 'T', 'Y', 's', 't', 'y'};
  const std::set<int> no = {'F', 'N', 'f', 'n'};
  for (int c = 0; c < 256; ++c) {
    uint8_t expected = 0;
    if (letters.count(c)) expected |= kClassLetter;
    if (c >= '0' && c <= '9') expected |= kClassDigit;
    if (c == ' ' || c == '\t') expected |= kClassBlank;
    if (yes.count(c)) expected |= kClassYes;
    if (no.count(c)) expected |= kClassNo;
    if (c == '$') expected |= kClassCurrency;
    EXPECT_EQ(CharClass(static_cast<uint8_t>(c)), expected) << "code " << c;
  }
}

// The Spanish letters are letters (identifiers, ISALPHA, the "A" of picture masks), the
// typographic signs that share their codes in the console code page are not.
TEST(CharTablesTest, SpanishLettersAreLettersAndQuotesAreNot) {
  for (const char* letter : {"\xF1", "\xD1", "\xE1", "\xE9", "\xED", "\xF3", "\xFA", "\xFC", "\xC1", "\xC9"})
    EXPECT_TRUE(CharClass(static_cast<uint8_t>(letter[0])) & kClassLetter) << int(uint8_t(letter[0]));
  for (const char* sign : {"\x84", "\x86", "\x82", "\xA1", "\xBF", "\xAB", "\xD7"})  // „ † ‚ ¡ ¿ « ×
    EXPECT_FALSE(CharClass(static_cast<uint8_t>(sign[0])) & kClassLetter) << int(uint8_t(sign[0]));
}

TEST(CharTablesTest, CaseTablesPairOnlyTheListedLetters) {
  for (int c = 0; c < 256; ++c) {
    int upper = c, lower = c;
    if (c >= 'a' && c <= 'z') upper = c - 32;
    if (c >= 'A' && c <= 'Z') lower = c + 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7 && c != 0xF0) upper = c - 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7 && c != 0xD0) lower = c + 32;
    EXPECT_EQ(ToUpper(static_cast<uint8_t>(c)), upper) << "code " << c;
    EXPECT_EQ(ToLower(static_cast<uint8_t>(c)), lower) << "code " << c;
  }
  EXPECT_EQ(ToUpper(0xF1), 0xD1);  // ñ -> Ñ
  EXPECT_EQ(ToUpper(0xFF), 0xFF);  // ÿ has no capital here
  EXPECT_EQ(ToUpper(0x9A), 0x9A);  // š stays
}

TEST(CharTablesTest, NationalNames) {
  EXPECT_STREQ(CollationName(), " - SPANISH Collation");
  EXPECT_STREQ(NationName(), "SPANISH");
}

TEST(TextHelpersTest, IsIdentifier) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"abc", true},    {"  _x1 \t", true}, {"@name", true}, {"a@b", true}, {"1abc", false}, {"", false},
      {"   ", false},   {"ab c", false},    {"ab-c", false}, {"\tZ9", true}, {"\xD1" "a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsIdentifier(c.text, std::strlen(c.text)), c.expected) << c.text;
  EXPECT_TRUE(IsIdentifier("ab\0zz", 5));  // a NUL ends the text
}

TEST(TextHelpersTest, ReadName) {
  char out[kMaxNameLength + 1];
  EXPECT_EQ(ReadName("cust_no+1", 9, out), 7u);
  EXPECT_STREQ(out, "cust_no");
  EXPECT_EQ(ReadName("9lives", 6, out), 0u);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ReadName("_a", 1, out), 1u);  // the length bounds the scan
  const std::string longName(70, 'x');
  EXPECT_EQ(ReadName(longName.data(), longName.size(), out), 58u);
  EXPECT_EQ(std::strlen(out), 58u);
}

TEST(TextHelpersTest, CopyPadAndHex) {
  char out[8] = "#######";
  EXPECT_EQ(CopyPad(out, "abc", 5, 3), 3u);
  EXPECT_EQ(std::string(out, 7), "abc  ##");
  EXPECT_EQ(CopyPad(out, "abcdef", 4, 6), 4u);
  EXPECT_EQ(std::string(out, 4), "abcd");
  char hex[9];
  const struct {
    uint32_t v;
    const char* text;
  } cases[] = {{0, "0"}, {10, "A"}, {255, "FF"}, {0x1F40, "1F40"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(HexText(c.v, hex), std::strlen(c.text));
    EXPECT_STREQ(hex, c.text);
  }
}

}  // namespace
}  // namespace xb
