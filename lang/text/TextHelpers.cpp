// Names, blank padding and hexadecimal text.
#include "lang/text/TextHelpers.h"

#include <cstring>

#include "vm/Module.h"

namespace xb {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsIdentifier(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && IsBlankOrTab(text[i])) ++i;
  // Empty or all-blank text ends here, which also keeps the read of text[i] below within length.
  if (i == length) return false;
  const char first = text[i];
  if (!(first == '_' || first == '@' || IsAsciiLetter(first))) return false;
  for (++i; i < length; ++i) {
    const char c = text[i];
    if (!(c == '_' || c == '@' || IsAsciiLetter(c) || IsDigit(c))) break;
  }
  // The name has ended, so just padding may follow, up to a NUL or the length: "AB " passes, "A B"
  // fails at the B.
  for (; i < length && text[i] != 0; ++i)
    if (!IsBlankOrTab(text[i])) return false;
  return true;
}

size_t ReadName(const char* text, size_t length, char* out) {
  size_t n = 0;
  if (length > 0 && (text[0] == '_' || IsAsciiLetter(text[0]))) {
    // The bounds are tested before text[n] is read. A longer name is cut at kMaxNameLength,
    // leaving room for the NUL.
    while (n < length && n < kMaxNameLength && (text[n] == '_' || IsAsciiLetter(text[n]) || IsDigit(text[n]))) {
      out[n] = text[n];
      ++n;
    }
  }
  out[n] = 0;
  return n;
}

size_t CopyPad(char* destination, const char* source, size_t width, size_t length) {
  const size_t copied = length < width ? length : width;
  std::memcpy(destination, source, copied);
  // No NUL is added; when length reaches width this fills zero bytes.
  std::memset(destination + copied, ' ', width - copied);
  return copied;
}

size_t HexText(uint32_t value, char* out) {
  char digits[8];
  size_t n = 0;
  // Digits come out lowest first: 26 gives 'A', then '1', and the copy below reverses them to
  // "1A". Testing after the body gives 0 its one digit.
  do {
    digits[n++] = "0123456789ABCDEF"[value % 16];
    value /= 16;
  } while (value);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
  return n;
}

}  // namespace xb
