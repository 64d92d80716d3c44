// UTF-8 string literals to code page 1252, with a diagnostic for the first character that is
// malformed or has no code (the code page itself is the run time's table).
#include "tools/xbc/Cp1252.h"

#include "lang/Cp1252.h"

#include <cstdint>
#include <cstdio>

namespace xb::xbc {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when malformed.
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t len;
  uint32_t min;
  if (b < 0x80) { cp = b; return 1; }
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool Utf8ToCp1252(std::string_view utf8, std::string& out, std::string& problem) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    size_t len = Decode(utf8, i, cp);
    if (len == 0) {
      problem = "malformed UTF-8 in string literal";
      return false;
    }
    int byte = UnicodeToCp1252(cp);
    if (byte < 0) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "character U+%04X has no code in code page 1252", cp);
      problem = buf;
      return false;
    }
    out.push_back(static_cast<char>(byte));
    i += len;
  }
  return true;
}

}  // namespace xb::xbc
