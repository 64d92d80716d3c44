// Conversion instructions between values and text: VAL, STR (one, two and three
// arguments) and TRANSFORM.
#include "lang/builtin/BuiltinSupport.h"
#include "lang/builtin/Builtins.h"
#include "lang/text/NumberText.h"
#include "lang/text/Picture.h"

namespace xb {

using namespace builtin;

namespace {

constexpr unsigned kDefaultStrWidth = 10;

// Replaces `count` arguments by the number at `depth` written in width and decimals.
void NumberText(unsigned count, unsigned depth, unsigned width, unsigned decimals) {
  Item r;
  char* out = NewResultString(r, width);
  if (width) {
    // NumToText ends with a NUL: the string's own terminator takes it.
    NumToText(Arg(depth), width, decimals, out);
  }
  Result(count, r);
}

}  // namespace

uint16_t Op_VAL() {
  const Item& s = Arg(0);
  if (!IsString(s)) return 0x8862;
  uint16_t width, decimals;
  const double v = TextToNum(StringChars(s), StringLength(s), width, decimals);
  if (decimals == 0 && width < 10) IntegerResult(1, static_cast<int32_t>(v));
  else DoubleResult(1, v, width, decimals);
  return 0;
}

uint16_t Op_STR1() {
  const Item& n = Arg(0);
  if (!IsNumber(n)) return 0x8863;
  uint16_t width, decimals;
  DisplayWidth(n, width, decimals);
  NumberText(1, 0, width, decimals);
  return 0;
}

uint16_t Op_STR2() {
  int32_t width;
  if (!IsNumber(Arg(1)) || !IntegerArgument(Arg(0), width)) return 0x9063;
  NumberText(2, 1, width > 0 ? unsigned(width) : kDefaultStrWidth, 0);
  return 0;
}

uint16_t Op_STR3() {
  int32_t width, decimals;
  if (!IsNumber(Arg(2)) || !IntegerArgument(Arg(1), width) || !IntegerArgument(Arg(0), decimals)) return 0x9863;
  const unsigned w = width > 0 ? unsigned(width) : kDefaultStrWidth;
  unsigned d = decimals > 0 ? unsigned(decimals) : 0;
  if (d >= w) d = w - 1;
  NumberText(3, 2, w, d);
  return 0;
}

uint16_t Op_TRANSFORM() {
  Item r;
  if (!Transform(Arg(1), Arg(0), r)) return 0x907A;
  Result(2, r);
  return 0;
}

}  // namespace xb
