// The lexical forms of PDF (see PdfSyntax.h).
#include "print/pdf/PdfSyntax.h"

#include "base/Assert.h"
#include "lang/text/NumberText.h"

namespace xb {
namespace {

// Room for any number the page content holds (coordinates of 32-bit metafile units, colours,
// sizes); a value that does not fit (or is not finite) is written as 0 so the content stays
// valid.
constexpr unsigned kFixedField = 40;

bool NameNeedsEscape(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '#': case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
      return true;
    default: return false;
  }
}

}  // namespace

void AppendPdfInteger(std::string& out, int64_t value) {
  char digits[24];
  char* p = digits + sizeof digits;
  uint64_t u = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (value < 0) *--p = '-';
  out.append(p, digits + sizeof digits);
}

void AppendPdfFixed(std::string& out, double value, unsigned decimals) {
  XB_ASSERT(decimals <= 9);
  char text[kFixedField + 1];
  size_t n = NumToTextUnpadded(value, decimals, text, sizeof text);
  if (n == 0) n = NumToTextUnpadded(0.0, decimals, text, sizeof text);
  out.append(text, n);
}

void AppendPdfPair(std::string& out, double x, double y) {
  AppendPdfNumber(out, x);
  out.push_back(' ');
  AppendPdfNumber(out, y);
}

void AppendPdfName(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('/');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (NameNeedsEscape(c)) {
      const char escape[3] = {'#', kHex[c >> 4], kHex[c & 15]};
      out.append(escape, 3);
    } else {
      out.push_back(ch);
    }
  }
}

void AppendPdfStringBody(std::string& out, std::string_view text) {
  for (const char c : text) {
    char escaped = 0;
    switch (c) {
      case '\b': escaped = 'b'; break;
      case '\t': escaped = 't'; break;
      case '\n': escaped = 'n'; break;
      case '\f': escaped = 'f'; break;
      case '\r': escaped = 'r'; break;
      case '(': case ')': case '\\': escaped = c; break;
      default: break;
    }
    if (escaped) {
      const char pair[2] = {'\\', escaped};
      out.append(pair, 2);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace xb
