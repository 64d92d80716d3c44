// Memo text functions: HARDCR and MEMOTRAN (soft and hard line breaks), and the word-wrapped
// lines of MEMOLINE, MLCOUNT and MLPOS (MemoLines.h).
//
// Arguments: width defaults to 79 and must be at least 1; the tab size defaults to 4, counts
// as 1 below 1 and as the width beyond it; word wrap defaults to .T.; line numbers start at 1.
#include <cstring>

#include "lang/builtin/NativeArgs.h"
#include "lang/text/MemoLines.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

constexpr char kSoftReturn = static_cast<char>(141);
constexpr int64_t kDefaultWidth = 79;
constexpr int64_t kDefaultTab = 4;

// Replaces every CR LF by `hard` and every CHR(141) LF by `soft`.
void TranslateBreaks(const Text& s, const Text& hard, const Text& soft, uint16_t subcode) {
  uint64_t length = 0;
  for (uint32_t i = 0; i < s.length; ++i) {
    const bool pair = i + 1 < s.length && s.chars[i + 1] == '\n';
    if (pair && s.chars[i] == '\r') length += hard.length, ++i;
    else if (pair && s.chars[i] == kSoftReturn) length += soft.length, ++i;
    else ++length;
  }
  char* out = RetNewString(length, subcode);
  if (!out) return;
  for (uint32_t i = 0; i < s.length; ++i) {
    const bool pair = i + 1 < s.length && s.chars[i + 1] == '\n';
    if (pair && s.chars[i] == '\r') out = static_cast<char*>(std::memcpy(out, hard.chars, hard.length)) + hard.length, ++i;
    else if (pair && s.chars[i] == kSoftReturn) out = static_cast<char*>(std::memcpy(out, soft.chars, soft.length)) + soft.length, ++i;
    else *out++ = s.chars[i];
  }
}

void HARDCR() {
  if (!IsStringArg(1)) return ArgumentError(kSubHardcr);
  const Text crlf{"\r\n", 2};
  TranslateBreaks(TextArg(1), crlf, crlf, kSubHardcr);
}

bool OptionalTextArg(uint16_t n, Text fallback, Text& text) {
  if (!IsGiven(n)) text = fallback;
  else if (IsStringArg(n)) text = TextArg(n);
  else return false;
  return true;
}

void MEMOTRAN() {
  Text hard, soft;
  if (!IsStringArg(1) || !OptionalTextArg(2, Text{";", 1}, hard) || !OptionalTextArg(3, Text{" ", 1}, soft))
    return ArgumentError(kSubMemotran);
  TranslateBreaks(TextArg(1), hard, soft, kSubMemotran);
}

// The layout from the width, tab and wrap arguments at the given positions.
bool LayoutArgs(uint16_t widthArg, uint16_t tabArg, uint16_t wrapArg, MemoLayout& layout) {
  int64_t width, tab;
  bool wrap;
  if (!OptionalIntegerArg(widthArg, kDefaultWidth, width, 1, UINT32_MAX) ||
      !OptionalIntegerArg(tabArg, kDefaultTab, tab, INT64_MIN / 2, INT64_MAX / 2) || !OptionalLogicalArg(wrapArg, true, wrap))
    return false;
  layout.width = static_cast<uint32_t>(width);
  layout.tab = tab < 1 ? 1 : tab > width ? layout.width : static_cast<uint32_t>(tab);
  layout.wrap = wrap;
  return true;
}

// Walks the lines of s; stops after line `wanted` (1-based) or at the end. Returns the number
// of lines walked; `line` holds the last one.
int64_t WalkLines(const Text& s, const MemoLayout& layout, int64_t wanted, MemoLine& line) {
  int64_t count = 0;
  line = MemoLine{0, 0, 0};
  for (uint32_t at = 0; at < s.length && count < wanted; at = line.next) {
    line = MemoLineAt(s.chars, s.length, at, layout);
    ++count;
  }
  return count;
}

// The text, layout and line number of MEMOLINE and MLPOS (s, width, n, tab, wrap); false
// after the argument error.
bool LineArgs(uint16_t subcode, Text& s, MemoLayout& layout, int64_t& n) {
  if (!IsStringArg(1) || !LayoutArgs(2, 4, 5, layout) || !OptionalIntegerArg(3, 1, n, INT64_MIN / 2, INT64_MAX / 2)) {
    ArgumentError(subcode);
    return false;
  }
  s = TextArg(1);
  return true;
}

void MEMOLINE() {
  Text s;
  MemoLayout layout;
  int64_t n;
  if (!LineArgs(kSubMemoline, s, layout, n)) return;
  MemoLine line;
  const bool exists = n >= 1 && WalkLines(s, layout, n, line) == n;
  char* out = RetNewString(layout.width, kSubMemoline);
  if (!out) return;
  if (exists) MemoLineText(s.chars, line, layout, out);
  else std::memset(out, ' ', layout.width);
}

void MLCOUNT() {
  MemoLayout layout;
  if (!IsStringArg(1) || !LayoutArgs(2, 3, 4, layout)) return ArgumentError(kSubMlcount);
  MemoLine line;
  RetCount(WalkLines(TextArg(1), layout, INT64_MAX, line));
}

// Position (1-based) where line n begins; one past the end when the text has fewer lines.
void MLPOS() {
  Text s;
  MemoLayout layout;
  int64_t n;
  if (!LineArgs(kSubMlpos, s, layout, n)) return;
  if (n <= 1) return RetCount(1);
  MemoLine line;
  const int64_t walked = WalkLines(s, layout, n - 1, line);
  RetCount(walked == n - 1 ? int64_t(line.next) + 1 : int64_t(s.length) + 1);
}

}  // namespace

XB_NATIVE_MODULE(MemoFunctions, {"HARDCR", &HARDCR}, {"MEMOTRAN", &MEMOTRAN}, {"MEMOLINE", &MEMOLINE},
                 {"MLCOUNT", &MLCOUNT}, {"MLPOS", &MLPOS});

}  // namespace xb
