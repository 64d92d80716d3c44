// Code page 1252 <-> Unicode: the upper half differs from Latin-1 only in 0x80-0x9F.
#include "lang/Cp1252.h"

namespace xb {
namespace {

// Code points of 0x80-0x9F; the undefined positions keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Length of the sequence a lead byte starts, 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char c) {
  return c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : c;
}

int UnicodeToCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == codePoint) return 0x80 + i;
  return -1;
}

size_t Utf8Encode(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

size_t Cp1252ToUtf8(const char* text, size_t length, char* out) {
  size_t written = 0;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) out[written++] = static_cast<char>(c);
    else written += Utf8Encode(Cp1252ToUnicode(c), out + written);
  }
  return written;
}

// A malformed sequence becomes one '?' for its longest well-formed start (at least one byte).
size_t Utf8ToCp1252(const char* text, size_t length, char* out, size_t* unconvertible) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t written = 0, bad = 0, i = 0;
  while (i < length) {
    const int n = SequenceLength(s[i]);
    char32_t cp = n == 1 ? s[i] : n == 2 ? (s[i] & 0x1F) : n == 3 ? (s[i] & 0x0F) : (s[i] & 0x07);
    int taken = 1;
    while (n > 0 && taken < n && i + taken < length) {
      const unsigned char b = s[i + taken];
      if (taken == 1 ? !SecondByteFits(s[i], b) : (b & 0xC0) != 0x80) break;
      cp = (cp << 6) | (b & 0x3F);
      ++taken;
    }
    const int c = n > 0 && taken == n ? UnicodeToCp1252(cp) : -1;
    if (c < 0) ++bad;
    out[written++] = c < 0 ? '?' : static_cast<char>(c);
    i += static_cast<size_t>(taken);
  }
  if (unconvertible) *unconvertible = bad;
  return written;
}

}  // namespace xb
