// Code page 1252 <-> UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "base/Cp1252.h"

namespace xb {
namespace {

// The converter writes into the caller's buffer and returns the byte count, so the string is sized
// for the worst case first and then cut to what was written.
std::string ToUtf8(const std::string& text) {
  std::string out(text.size() * kUtf8MaxPerChar, '\0');
  out.resize(Cp1252ToUtf8(text.data(), text.size(), out.data()));
  return out;
}

// A buffer as long as the UTF-8 input is enough, since no character of the code page takes less
// than one input byte. `bad` receives the number of replacements and may be left out.
std::string ToCp1252(const std::string& text, size_t* bad = nullptr) {
  std::string out(text.size(), '\0');
  out.resize(Utf8ToCp1252(text.data(), text.size(), out.data(), bad));
  return out;
}

TEST(Cp1252Test, EncodesTheCharactersThatDifferFromLatin1AndTheOthers) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"A", "A"},
      {"\xD1" "and\xFA", "\xC3\x91" "and" "\xC3\xBA"},  // Ñandú
      {"\x80", "\xE2\x82\xAC"},                       // euro sign
      {"\x9F", "\xC5\xB8"},                           // Y with diaeresis
      {"\x81", "\xC2\x81"},                           // undefined: its own C1 control
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(ToCp1252(c.utf8), c.cp1252) << c.utf8;
  }
}

// Byte 0 is left out of the text. Starting `bad` at 99 shows that the converter writes the count
// itself, also when nothing was replaced.
TEST(Cp1252Test, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  size_t bad = 99;
  EXPECT_EQ(ToCp1252(ToUtf8(all), &bad), all);
  EXPECT_EQ(bad, 0u);
}

// In every case `bad` equals the number of question marks produced, not the number of input bytes
// lost: the two bytes of the truncated sequence give one mark, the two of the overlong NUL give
// two.
TEST(Cp1252Test, MalformedAndForeignCharactersBecomeQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
    size_t bad;
  } cases[] = {
      {"a\xE2\x82", "a?", 1},                  // truncated sequence
      {"\xC0\x80z", "??z", 2},                 // overlong NUL: two stray bytes
      {"\xF0\x80\x81\x81", "????", 4},         // overlong 'A' in four bytes
      {"\xED\xA0\x80", "???", 3},              // surrogate
      {"\xE4\xB8\xAD", "?", 1},                // a character outside the code page
      {"\xF0\x9F\x98\x80!", "?!", 1},          // four-byte character
  };
  for (const Case& c : cases) {
    size_t bad = 0;
    EXPECT_EQ(ToCp1252(c.utf8, &bad), c.cp1252) << c.utf8;
    EXPECT_EQ(bad, c.bad) << c.utf8;
  }
}

// The callback's pieces are joined in order, so a character lost or cut at a seam would change the
// size (1500 * 2 = 3000) or the text converted back.
TEST(Cp1252Test, PiecesCoverLongTexts) {
  std::string text(1500, '\xE9');  // é, two bytes each, more than one piece
  std::string out;
  Cp1252ToUtf8Pieces(text.data(), text.size(), [&](const char* bytes, size_t n) { out.append(bytes, n); });
  EXPECT_EQ(out.size(), 3000u);
  EXPECT_EQ(ToCp1252(out), text);
}

// The answer -1 means the code page has no such character, so a caller must test for it before
// narrowing the result to a byte.
TEST(Cp1252Test, CodePointLookupBothWays) {
  EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(UnicodeToCp1252(U'\u20AC'), 0x80);
  EXPECT_EQ(UnicodeToCp1252(U'\u00F1'), 0xF1);
  EXPECT_EQ(UnicodeToCp1252(U'\u4E2D'), -1);
  EXPECT_EQ(UnicodeToCp1252(0x0081), 0x81);
}

}  // namespace
}  // namespace xb
