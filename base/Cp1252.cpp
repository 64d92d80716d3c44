// Code page 1252 <-> Unicode: the upper half differs from Latin-1 only in 0x80-0x9F.
#include "base/Cp1252.h"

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
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of code points below
  // 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char b) {
  switch (lead) {
    // A second byte below 0xA0 would give a value under 0x800, which fits in two bytes: E0 9F BF
    // would be U+07FF.
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    // From 0xA0 on the result would be a surrogate: ED A0 80 would be U+D800.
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
  // Code points 0x80-0x9F must go through the table: U+0081 is found there and returns 0x81, but
  // U+0080 gives -1 because byte 0x80 is the euro sign.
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
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

size_t Utf8Decode(const char* text, size_t length, char32_t* codePoint, size_t* taken) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const int n = SequenceLength(s[0]);
  char32_t cp = n == 1 ? s[0] : n == 2 ? (s[0] & 0x1F) : n == 3 ? (s[0] & 0x0F) : (s[0] & 0x07);
  size_t got = 1;
  // A sequence cut off by the end of the text leaves this loop with got below n and is reported as
  // malformed, like one with a wrong byte.
  while (n > 0 && got < static_cast<size_t>(n) && got < length) {
    const unsigned char b = s[got];
    // Only the second byte's range depends on the lead. The byte that fails is not counted in got,
    // so the caller can decode it again as a possible lead.
    if (got == 1 ? !SecondByteFits(s[0], b) : (b & 0xC0) != 0x80) break;
    cp = (cp << 6) | (b & 0x3F);
    ++got;
  }
  *taken = got;
  if (n == 0 || got != static_cast<size_t>(n)) return 0;
  *codePoint = cp;
  return got;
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

size_t Utf8ToCp1252(const char* text, size_t length, char* out, size_t* unconvertible) {
  size_t written = 0, bad = 0, i = 0;
  while (i < length) {
    char32_t cp = 0;
    size_t taken = 0;
    // Since taken is at least 1, the loop always advances and writes no more characters than it
    // reads bytes. E2 82 AC becomes the single byte 0x80, while E2 82 41 becomes '?' followed by
    // 'A'.
    const int c = Utf8Decode(text + i, length - i, &cp, &taken) ? UnicodeToCp1252(cp) : -1;
    if (c < 0) ++bad;
    out[written++] = c < 0 ? '?' : static_cast<char>(c);
    i += taken;
  }
  if (unconvertible) *unconvertible = bad;
  return written;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  char bytes[4];
  out.append(bytes, Utf8Encode(codePoint, bytes));
}

std::string Utf8FromCp1252(std::string_view text) {
  // Sized for the worst case, since the encoder does not check for room, then cut to the length
  // written.
  std::string out(text.size() * kUtf8MaxPerChar, '\0');
  out.resize(Cp1252ToUtf8(text.data(), text.size(), out.data()));
  return out;
}

std::string Cp1252FromUtf8(std::string_view text) {
  std::string out(text.size(), '\0');
  out.resize(Utf8ToCp1252(text.data(), text.size(), out.data()));
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // extra step of i then skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // Only this one unit is replaced, so the unit after an unpaired high surrogate is still
      // converted by itself.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace xb
