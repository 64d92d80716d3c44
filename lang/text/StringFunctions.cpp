// String functions of the standard library: ALLTRIM, RIGHT, PADR, PADL, PADC, STRTRAN, STUFF,
// RAT, ISALPHA, ISDIGIT, ISUPPER, ISLOWER and STRZERO.
//
// Results are computed in 64 bits and checked against the 32-bit string limit before a
// result is allocated (the string-overflow error otherwise); positions and counts are
// clamped to the string they apply to, so nothing reads or writes outside a string.
#include <cstring>

#include "lang/builtin/Builtins.h"
#include "lang/builtin/NativeArgs.h"
#include "lang/text/CharTables.h"
#include "lang/text/ValueText.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

void ALLTRIM() {
  if (!IsStringArg(1)) return ArgumentError(kSubAlltrim);
  const Text s = TextArg(1);
  uint32_t from = 0, to = s.length;
  while (from < to && IsBlankOrTab(s.chars[from])) ++from;
  while (to > from && s.chars[to - 1] == ' ') --to;
  RetSubstring(1, from, to - from);
}

void RIGHT() {
  int64_t n;
  if (!IsStringArg(1) || !IntegerArg(2, n, INT64_MIN / 2, INT64_MAX / 2)) return ArgumentError(kSubRight);
  const uint32_t length = TextArg(1).length;
  const uint32_t take = n <= 0 ? 0 : n < length ? uint32_t(n) : length;
  RetSubstring(1, length - take, take);
}

// PADR, PADL, PADC: the value's text padded with the fill character on the right, the left or
// both sides, or cut to its first n characters.
enum class Side { Right, Left, Centre };

template <Side side>
void Pad(uint16_t subcode) {
  int64_t width;
  const Item& fill = Arg(3);
  if (!IntegerArg(2, width, INT64_MIN / 2, INT64_MAX / 2) || (fill.type != kNil && !(fill.type & kMaskString)))
    return ArgumentError(subcode);
  const Item& v = Arg(1);
  char buffer[kValueTextBuffer];
  const char* text = "";
  size_t length = 0;
  if ((v.type & kMaskString) || v.type == kDate || (v.type & (kInteger | kDouble | kWord))) {
    text = ValueToText(v, LogicalStyle::Dotted, buffer, length);
    if (!(v.type & kMaskString))
      while (length && *text == ' ') ++text, --length;  // numbers as STR shows them, without leading blanks
  }
  if (width <= 0) return NewEmptyString(ReturnItem());
  const char c = (fill.type & kMaskString) && StringLength(fill) ? StringChars(fill)[0] : ' ';
  const uint64_t n = uint64_t(width);
  const uint64_t kept = length < n ? length : n;
  const uint64_t room = n - kept;
  const uint64_t before = side == Side::Left ? room : side == Side::Centre ? room / 2 : 0;
  if ((v.type & kMaskString) && kept == StringLength(v) && room == 0) return RetSubstring(1, 0, uint32_t(kept));
  // The text may point into argument 1, which stays alive on the stack while the result is made.
  char* out = RetNewString(n, subcode);
  if (!out) return;
  std::memset(out, c, before);
  std::memcpy(out + before, text, kept);
  std::memset(out + before + kept, c, room - before);
}

void PADR() { Pad<Side::Right>(kSubPadr); }
void PADL() { Pad<Side::Left>(kSubPadl); }
void PADC() { Pad<Side::Centre>(kSubPadc); }

// Position just past the next occurrence of find in s from `from`, or null.
const char* Next(const Text& s, uint32_t from, const Text& find) {
  return static_cast<const char*>(memmem(s.chars + from, s.length - from, find.chars, find.length));
}

void STRTRAN() {
  const Item& replacement = Arg(3);
  int64_t start, count;
  if (!IsStringArg(1) || !IsStringArg(2) || (replacement.type != kNil && !(replacement.type & kMaskString)) ||
      !OptionalIntegerArg(4, 1, start, INT64_MIN / 2, INT64_MAX / 2) ||
      !OptionalIntegerArg(5, INT64_MAX / 2, count, INT64_MIN / 2, INT64_MAX / 2))
    return ArgumentError(kSubStrtran);
  const Text s = TextArg(1), find = TextArg(2), repl = TextArg(3);
  if (start < 1) start = 1;
  if (find.length == 0 || find.length > s.length || count <= 0) return RetSubstring(1, 0, s.length);

  // First pass: where the first replaced occurrence starts and how many are replaced.
  uint32_t at = 0;
  const char* first = nullptr;
  int64_t skipped = 0, replaced = 0;
  for (const char* hit; replaced < count && (hit = Next(s, at, find)); at = uint32_t(hit - s.chars) + find.length) {
    if (skipped < start - 1) {
      ++skipped;
      continue;
    }
    if (!replaced) first = hit;
    ++replaced;
  }
  if (!replaced) return RetSubstring(1, 0, s.length);
  const uint64_t length = uint64_t(s.length) - uint64_t(replaced) * find.length + uint64_t(replaced) * repl.length;
  char* out = RetNewString(length, kSubStrtran);
  if (!out) return;

  // Second pass: copy, replacing `replaced` occurrences from the first one on.
  uint32_t from = uint32_t(first - s.chars);
  std::memcpy(out, s.chars, from);
  out += from;
  for (int64_t done = 0; done < replaced; ++done) {
    const char* hit = Next(s, from, find);
    const uint32_t gap = uint32_t(hit - s.chars) - from;
    std::memcpy(out, s.chars + from, gap);
    out += gap;
    std::memcpy(out, repl.chars, repl.length);
    out += repl.length;
    from += gap + find.length;
  }
  std::memcpy(out, s.chars + from, s.length - from);
}

void STUFF() {
  const Item& insert = Arg(4);
  int64_t start, removed;
  if (!IsStringArg(1) || !IntegerArg(2, start, INT64_MIN / 2, INT64_MAX / 2) ||
      !IntegerArg(3, removed, INT64_MIN / 2, INT64_MAX / 2) || (insert.type != kNil && !(insert.type & kMaskString)))
    return ArgumentError(kSubStuff);
  const Text s = TextArg(1), ins = TextArg(4);
  const uint32_t at = start <= 1 ? 0 : start - 1 < s.length ? uint32_t(start - 1) : s.length;
  const uint32_t rest = s.length - at;
  const uint32_t cut = removed <= 0 ? 0 : removed < rest ? uint32_t(removed) : rest;
  char* out = RetNewString(uint64_t(s.length) - cut + ins.length, kSubStuff);
  if (!out) return;
  std::memcpy(out, s.chars, at);
  std::memcpy(out + at, ins.chars, ins.length);
  std::memcpy(out + at + ins.length, s.chars + at + cut, rest - cut);
}

void RAT() {
  if (!IsStringArg(1) || !IsStringArg(2)) return ArgumentError(kSubRat);
  const Text find = TextArg(1), s = TextArg(2);
  int64_t position = 0;
  if (find.length && find.length <= s.length) {
    // Candidates start before `end`, the last possible one first.
    for (uint32_t end = s.length - find.length + 1; end > 0;) {
      const void* hit = memrchr(s.chars, find.chars[0], end);
      if (!hit) break;
      const uint32_t at = uint32_t(static_cast<const char*>(hit) - s.chars);
      if (std::memcmp(s.chars + at, find.chars, find.length) == 0) {
        position = at + 1;
        break;
      }
      end = at;
    }
  }
  RetCount(position);
}

// ISALPHA, ISDIGIT, ISUPPER, ISLOWER: the class of the first character; .F. for "".
template <bool (*Test)(uint8_t)>
void FirstCharIs(uint16_t subcode) {
  if (!IsStringArg(1)) return ArgumentError(subcode);
  const Text s = TextArg(1);
  RetLogical(s.length && Test(static_cast<uint8_t>(s.chars[0])));
}

bool Letter(uint8_t c) { return CharClass(c) & kClassLetter; }
bool Digit(uint8_t c) { return CharClass(c) & kClassDigit; }
bool Upper(uint8_t c) { return ToLower(c) != c; }  // a letter with a lower-case form
bool Lower(uint8_t c) { return ToUpper(c) != c; }

void ISALPHA() { FirstCharIs<&Letter>(kSubIsalpha); }
void ISDIGIT() { FirstCharIs<&Digit>(kSubIsdigit); }
void ISUPPER() { FirstCharIs<&Upper>(kSubIsupper); }
void ISLOWER() { FirstCharIs<&Lower>(kSubIslower); }

// STRZERO: STR's text (the STR instruction itself, with the arguments given) with its leading
// blanks turned into zeros; a minus sign moves in front of them.
void STRZERO() {
  unsigned count = ParamCount > 3 ? 3 : ParamCount;
  while (count > 1 && !IsGiven(uint16_t(count))) --count;
  Item* first = PushSlot();
  *first = Arg(1);
  for (unsigned i = 2; i <= count; ++i) *PushSlot() = Arg(uint16_t(i));
  const uint16_t error = count <= 1 ? Op_STR1() : count == 2 ? Op_STR2() : Op_STR3();
  if (error || !(StackTop->type & kMaskString)) {
    StackTop = first - 1;
    return ArgumentError(kSubStrzero);
  }
  // STR's text stays on the stack (alive) while the result is made from it.
  const uint32_t n = StringLength(*StackTop);
  uint32_t blanks = 0;
  while (blanks < n && StringChars(*StackTop)[blanks] == ' ') ++blanks;
  const bool negative = blanks < n && StringChars(*StackTop)[blanks] == '-';
  if (char* out = RetNewString(n, kSubStrzero)) {
    std::memcpy(out, StringChars(*StackTop), n);
    std::memset(out, '0', blanks + negative);
    if (negative) out[0] = '-';
  }
  StackTop = first - 1;
}

}  // namespace

XB_NATIVE_MODULE(StringFunctions, {"ALLTRIM", &ALLTRIM}, {"RIGHT", &RIGHT}, {"PADR", &PADR}, {"PADL", &PADL},
                 {"PADC", &PADC}, {"STRTRAN", &STRTRAN}, {"STUFF", &STUFF}, {"RAT", &RAT}, {"ISALPHA", &ISALPHA},
                 {"ISDIGIT", &ISDIGIT}, {"ISUPPER", &ISUPPER}, {"ISLOWER", &ISLOWER}, {"STRZERO", &STRZERO});

}  // namespace xb
