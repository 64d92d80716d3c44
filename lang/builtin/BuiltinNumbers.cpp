// Number instructions: INT, ROUND, MAX, MIN, EXP, LOG, SQRT, WORD.
#include <algorithm>
#include <cmath>

#include "lang/builtin/BuiltinSupport.h"
#include "lang/builtin/Builtins.h"
#include "lang/text/NumberText.h"
#include "vm/SetState.h"

namespace xb {

using namespace builtin;

namespace {

// INT nudges a double up by one unit in the last place before truncating, so that values
// computed a hair below an integer (2.9999999999999996) truncate to it.
constexpr double kIntNudge = 1.0000000000000002;

// MAX and MIN: the chosen operand, carrying the left operand's width and decimals.
template <bool larger>
uint16_t Extreme(uint16_t error) {
  Item& l = Arg(1);
  const Item& r = Arg(0);
  int sign;  // of left - right
  if (IsNumber(l) && IsNumber(r)) {
    const double a = NumberAsDouble(l), b = NumberAsDouble(r);
    sign = (a > b) - (a < b);
  } else if ((l.type == kDate && r.type == kDate) || (l.type == kLogical && r.type == kLogical)) {
    const int32_t a = l.type == kDate ? l.value.integer : l.value.logical;
    const int32_t b = r.type == kDate ? r.value.integer : r.value.logical;
    sign = (a > b) - (a < b);
  } else {
    return error;
  }
  if (larger ? sign < 0 : sign > 0) {
    Item chosen = r;
    chosen.word2 = l.word2;
    chosen.word4 = l.word4;
    l = chosen;
  }
  --StackTop;
  return 0;
}

template <double (*F)(double)>
uint16_t Function(uint16_t error) {
  const Item& n = Arg(0);
  if (!IsNumber(n)) return error;
  DoubleResult(1, F(NumberAsDouble(n)), 0, Settings.decimals);
  return 0;
}

double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }

}  // namespace

uint16_t Op_INT() {
  Item& n = Arg(0);
  if (n.type == kDouble) SetDouble(n, std::trunc(n.value.number * kIntNudge), 0, 0);
  else if (!IsInteger(n)) return 0x885A;
  return 0;
}

uint16_t Op_ROUND() {
  int32_t decimals;
  if (!IsNumber(Arg(1)) || !IntegerArgument(Arg(0), decimals)) return 0x905E;
  // The result shows its decimals as far as numbers can be written (NumberText.h).
  const unsigned shown = decimals <= 0 ? 0 : std::min<unsigned>(static_cast<unsigned>(decimals), kMaxTextDecimals);
  DoubleResult(2, RoundHalfAway(NumberAsDouble(Arg(1)), decimals), 0, static_cast<uint16_t>(shown));
  return 0;
}

uint16_t Op_MAX() { return Extreme<true>(0x905D); }
uint16_t Op_MIN() { return Extreme<false>(0x905C); }
uint16_t Op_EXP() { return Function<&Exp>(0x8860); }
uint16_t Op_LOG() { return Function<&Log>(0x885F); }
uint16_t Op_SQRT() { return Function<&Sqrt>(0x8861); }

uint16_t Op_WORD() {
  Item& n = Arg(0);
  if (!IsNumber(n)) return 0x085B;
  const int32_t v = NumberAsInt(n);
  SetInteger(n, v, 10);
  n.type = kWord;
  return 0;
}

}  // namespace xb
