// The comparison rule of the operators (byte order for ==, collation and SET EXACT for the
// others) and the SPANISH collation weights.
#include <cstring>
#include <string>

#include "tests/lang/LangFixture.h"
#include "vm/Handlers.h"
#include "vm/StringCompare.h"

namespace xb::testing {
namespace {

// Passes the lengths explicitly, as StringCompare works on counted texts and not on terminated
// ones.
int Compare(const std::string& l, const std::string& r, unsigned mode) {
  return StringCompare(l.data(), l.size(), r.data(), r.size(), mode);
}

// The weight table against the listed rules, code by code.
TEST(CollationTest, WeightsAreExactlyAsListed) {
  // The tests run in order and each relies on those before it. Ñ (209) gets 79, the place after N
  // (78), so codes from 79 up move by one: O becomes 80 and n becomes 111. ñ (241) gets 112 and
  // the codes after n move by two, so o becomes 113. Accented letters then share the weight of
  // their plain letter: á is 98, just as a is 97 + 1.
  auto expected = [](int c) -> int {
    if (c <= 78) return c;
    if (c == 209) return 79;
    if (c <= 110) return c + 1;
    if (c == 241) return 112;
    if (c <= 191) return c + 2;
    if (c <= 197) return 65;
    if (c >= 200 && c <= 203) return 69;
    if (c >= 204 && c <= 207) return 73;
    if (c >= 210 && c <= 214) return 80;
    if (c >= 217 && c <= 220) return 86;
    if (c == 221) return 90;
    if (c >= 224 && c <= 229) return 98;
    if (c >= 232 && c <= 235) return 102;
    if (c >= 236 && c <= 239) return 106;
    if (c >= 242 && c <= 246) return 113;
    if (c >= 249 && c <= 252) return 119;
    if (c == 253 || c == 255) return 123;
    // What is left are single codes between the accented ranges, which follow no common shift.
    switch (c) {
      case 198: return 200;
      case 199: return 201;
      case 208: return 210;
      case 215: return 216;
      case 216: return 217;
      case 222: return 223;
      case 223: return 224;
      case 230: return 231;
      case 231: return 232;
      case 240: return 241;
      default: return c;  // 247, 248, 254
    }
  };
  // The counter is an int because a uint8_t would wrap at 255 and the loop would never end.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(CollationWeight(static_cast<uint8_t>(c)), expected(c)) << "code " << c;
}

TEST(CollationTest, AccentedLettersAndEnye) {
  // The literal is split after the escape because "b" and "a" are hexadecimal digits and would be
  // read as part of it.
  EXPECT_EQ(CollateCompare("\xC1" "baco", "Abaco", 5), 0);   // Ábaco = Abaco
  EXPECT_EQ(CollateCompare("\xE9" "l", "el", 2), 0);         // él = el
  EXPECT_EQ(CollateCompare("ca\xF1" "a", "cana", 4), 1);     // caña > cana
  EXPECT_EQ(CollateCompare("ca\xF1" "a", "caoa", 4), -1);    // caña < caoa
  EXPECT_EQ(CollateCompare("\xD1", "N", 1), 1);
  EXPECT_EQ(CollateCompare("\xD1", "O", 1), -1);
  EXPECT_EQ(CollateCompare("Z", "a", 1), -1);                // capitals before small letters
  EXPECT_EQ(CollateCompare("\xDA", "a", 1), -1);             // Ú weighs like U
}

// With the setting off, "=" compares only as far as the right text goes: "abc" equals "ab", but
// "ab" does not equal "abc". An empty right text equals everything even with the setting on.
// kCompareExactEq ignores both the setting and the collation, so Ábaco and Abaco differ there.
TEST(StringCompareTest, ExactSettingAndLengths) {
  struct Case {
    const char* l;
    const char* r;
    unsigned mode;
    bool exact;
    int expected;
  };
  const Case cases[] = {
      {"abc", "ab", kCompareEq, false, 0},  {"abc", "ab", kCompareEq, true, 1},   {"ab", "abc", kCompareEq, false, -1},
      {"ab", "abc", kCompareEq, true, -1},  {"abc", "", kCompareEq, false, 0},    {"abc", "", kCompareEq, true, 0},
      {"", "abc", kCompareEq, false, -1},   {"", "", kCompareEq, false, 0},       {"abc", "ab", kCompareExactEq, false, 1},
      {"", "a", kCompareExactEq, false, -1}, {"a", "", kCompareExactEq, false, 1}, {"abc", "abd", kCompareLt, false, -1},
      {"\xC1" "baco", "Abaco", kCompareEq, true, 0},       {"\xC1" "baco", "Abaco", kCompareExactEq, false, 1},
      {"\xD1" "and\xFA", "Nube", kCompareGt, false, 1},    {"\xD1" "and\xFA", "Nz", kCompareGt, false, 1},
      {"\xD1" "and\xFA", "Oso", kCompareLt, false, -1},    {"\xD1" "and\xFA", "\xD1" "and\xFA" "es", kCompareEq, true, -1},
  };
  for (const Case& c : cases) {
    Settings.exact = c.exact;
    EXPECT_EQ(Compare(c.l, c.r, c.mode), c.expected) << c.l << " vs " << c.r << " mode " << c.mode << " exact " << c.exact;
  }
  // These tests have no fixture that would reset the setting, so it is put back for whichever test
  // runs next.
  Settings.exact = 0;
}

// Long keys: the first difference may lie anywhere, also past whole eight-byte words.
TEST(StringCompareTest, DifferenceAtEveryPosition) {
  // Lengths up to 40 cover one to five whole words as well as every possible remainder after them.
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string a(length, 'k'), b(length, 'k');
      // The two orders disagree on this pair, which shows which one was used: by bytes ñ (241) is
      // above o (111), by weight it is below (112 against 113). The byte order must be unsigned,
      // since as a signed char ñ would be negative.
      a[at] = '\xF1';  // ñ: after n by collation, after every letter by bytes
      b[at] = 'o';
      EXPECT_EQ(Compare(a, b, kCompareExactEq), 1) << length << " at " << at;
      EXPECT_EQ(Compare(b, a, kCompareExactEq), -1) << length << " at " << at;
      EXPECT_EQ(Compare(a, b, kCompareLt), -1) << length << " at " << at;
      EXPECT_EQ(Compare(b, a, kCompareGt), 1) << length << " at " << at;
      // Against n both orders agree, as the weight 112 is above 111.
      b[at] = 'n';
      EXPECT_EQ(Compare(a, b, kCompareLt), 1) << length << " at " << at;
      b[at] = '\xF1';
      EXPECT_EQ(Compare(a, b, kCompareExactEq), 0);
    }
  }
}

// The comparison operators with SET EXACT changed through SET itself.
class ComparisonOperatorTest : public LibraryTest {};

// Each case names the answer for both states of the setting. The ordering operators follow it too:
// with it off, "abc" counts as equal to "ab", so ">" is false and becomes true only when it is on.
// "==" gives the same answer in both.
TEST_F(ComparisonOperatorTest, EqualsFollowsSetExact) {
  struct Case {
    Handler op;
    const char* l;
    const char* r;
    bool whenOff, whenOn;
  };
  const Case cases[] = {
      {&Op_EQ, "abc", "ab", true, false},     {&Op_EQ, "ab", "abc", false, false}, {&Op_EQ, "abc", "", true, true},
      {&Op_EQ, "", "abc", false, false},      {&Op_NE, "abc", "ab", false, true},  {&Op_EXACTEQ, "abc", "ab", false, false},
      {&Op_GE, "abc", "ab", true, true},      {&Op_GT, "abc", "ab", false, true},  {&Op_LE, "abc ", "abc", true, false},
      {&Op_EQ, "\xE1rbol", "arbol", true, true},  // árbol = arbol by collation
      {&Op_EXACTEQ, "\xE1rbol", "arbol", false, false},
  };
  for (bool exact : {false, true}) {
    Call("SET", {Int(1), Lgl(exact)});
    for (const Case& c : cases) {
      Outcome o = Run(c.op, {S(c.l), S(c.r)});
      // The status is checked first because the result means nothing if the handler failed.
      ASSERT_EQ(o.status, 0);
      EXPECT_EQ(o.result.value.logical != 0, exact ? c.whenOn : c.whenOff) << c.l << " vs " << c.r << " exact " << exact;
    }
  }
}

}  // namespace
}  // namespace xb::testing
