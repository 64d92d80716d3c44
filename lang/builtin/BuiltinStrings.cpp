// String instructions: LEN, ASC, CHR, SPACE, REPLICATE, LEFT, SUBSTR, TRIM, LTRIM, UPPER,
// LOWER, AT. Memo-flagged strings are strings here; results are plain strings, except where
// the argument itself is returned unchanged (LEFT and TRIM when nothing is cut).
#include <cstring>

#include "lang/builtin/BuiltinSupport.h"
#include "lang/builtin/Builtins.h"
#include "lang/text/CharTables.h"

namespace xb {

using namespace builtin;

namespace {

// SUBSTR's start rule: a position in 0..length.
uint32_t StartPosition(int32_t start, uint32_t length) {
  if (start > 0) return uint32_t(start) - 1 < length ? uint32_t(start) - 1 : length;
  if (start < 0) {
    const int64_t from = int64_t(length) + start;
    return from > 0 ? uint32_t(from) : 0;
  }
  return 0;
}

// Replaces `count` arguments by `length` characters of the string argument at `depth`,
// starting at `from`; the string itself when that is all of it.
void Substring(unsigned count, unsigned depth, uint32_t from, uint32_t length) {
  const Item& s = Arg(depth);
  if (from == 0 && length == StringLength(s)) {
    Result(count, s);
    return;
  }
  Item r;
  char* out = NewResultString(r, length);
  std::memcpy(out, StringChars(Arg(depth)) + from, length);
  Result(count, r);
}

// UPPER and LOWER: a copy through a case table; the string itself when nothing changes.
template <char (*Convert)(char)>
uint16_t ConvertCase(uint16_t error) {
  const Item& s = Arg(0);
  if (!IsString(s)) return error;
  const uint32_t n = StringLength(s);
  const char* text = StringChars(s);
  uint32_t first = 0;
  while (first < n && Convert(text[first]) == text[first]) ++first;
  if (first == n) {
    Arg(0).type = kString;
    return 0;
  }
  Item r;
  char* out = NewString(r, n);
  text = StringChars(Arg(0));
  std::memcpy(out, text, first);
  for (uint32_t i = first; i < n; ++i) out[i] = Convert(text[i]);
  Result(1, r);
  return 0;
}

}  // namespace

uint16_t Op_ASC() {
  const Item& s = Arg(0);
  if (!IsString(s)) return 0x886B;
  IntegerResult(1, StringLength(s) ? static_cast<uint8_t>(StringChars(s)[0]) : 0);
  return 0;
}

uint16_t Op_CHR() {
  int32_t code;
  if (!IntegerArgument(Arg(0), code)) return 0x8868;
  Item r;
  NewString(r, 1)[0] = static_cast<char>(code & 0xFF);
  Result(1, r);
  return 0;
}

uint16_t Op_SPACE() {
  uint64_t n;
  if (!CountArgument(Arg(0), n) || n > UINT32_MAX) return 0x8869;  // a string length is 32 bits
  Item r;
  const uint32_t length = static_cast<uint32_t>(n);
  std::memset(NewResultString(r, length), ' ', length);
  Result(1, r);
  return 0;
}

uint16_t Op_REPLICATE() {
  uint64_t times;
  if (!IsString(Arg(1)) || !CountArgument(Arg(0), times)) return 0x906A;
  const uint32_t n = StringLength(Arg(1));
  if (n && times > UINT32_MAX / n) return 0x906A;  // a string length is 32 bits
  const uint64_t total = uint64_t(n) * times;
  Item r;
  char* out = NewResultString(r, static_cast<uint32_t>(total));
  const char* text = StringChars(Arg(1));
  for (uint64_t at = 0; at < total; at += n) std::memcpy(out + at, text, n);
  Result(2, r);
  return 0;
}

uint16_t Op_LEFT() {
  int32_t n;
  if (!IsString(Arg(1)) || !IntegerArgument(Arg(0), n)) return 0x907C;
  const uint32_t length = StringLength(Arg(1));
  const uint32_t take = n <= 0 ? 0 : uint32_t(n) < length ? uint32_t(n) : length;
  Substring(2, 1, 0, take);
  return 0;
}

uint16_t Op_SUBSTR2() {
  int32_t start;
  if (!IsString(Arg(1)) || !IntegerArgument(Arg(0), start)) return 0x906E;
  const uint32_t length = StringLength(Arg(1));
  const uint32_t from = StartPosition(start, length);
  Substring(2, 1, from, length - from);
  return 0;
}

uint16_t Op_SUBSTR3() {
  int32_t start, count;
  if (!IsString(Arg(2)) || !IntegerArgument(Arg(1), start) || !IntegerArgument(Arg(0), count)) return 0x986E;
  const uint32_t length = StringLength(Arg(2));
  const uint32_t from = StartPosition(start, length);
  const uint32_t rest = length - from;
  const uint32_t take = count <= 0 ? 0 : uint32_t(count) < rest ? uint32_t(count) : rest;
  Substring(3, 2, from, take);
  return 0;
}

uint16_t Op_TRIM() {
  const Item& s = Arg(0);
  if (!IsString(s)) return 0x8864;
  const char* text = StringChars(s);
  uint32_t n = StringLength(s);
  while (n && text[n - 1] == ' ') --n;
  Substring(1, 0, 0, n);
  return 0;
}

uint16_t Op_LTRIM() {
  const Item& s = Arg(0);
  if (!IsString(s)) return 0x8865;
  const char* text = StringChars(s);
  const uint32_t n = StringLength(s);
  uint32_t from = 0;
  while (from < n && (text[from] == ' ' || text[from] == '\t')) ++from;
  Substring(1, 0, from, n - from);
  return 0;
}

uint16_t Op_UPPER() { return ConvertCase<&ToUpperChar>(0x8866); }
uint16_t Op_LOWER() { return ConvertCase<&ToLowerChar>(0x8867); }

uint16_t Op_AT() {
  const Item& needle = Arg(1);
  const Item& hay = Arg(0);
  if (!IsString(needle) || !IsString(hay)) return 0x906C;
  const uint32_t n = StringLength(needle), m = StringLength(hay);
  int32_t position = 0;
  if (n && n <= m) {
    const char* h = StringChars(hay);
    if (const void* hit = memmem(h, m, StringChars(needle), n)) position = static_cast<int32_t>(static_cast<const char*>(hit) - h) + 1;
  }
  IntegerResult(2, position);
  return 0;
}

}  // namespace xb
