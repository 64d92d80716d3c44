// MOD: the remainder with the sign of the divisor, as the older dialects of the language
// define it (the % operator keeps the sign of the dividend): MOD(-7, 3) is 2, MOD(7, -3) is -2.
#include <cmath>

#include "lang/builtin/NativeArgs.h"
#include "lang/error/Errors.h"
#include "vm/Execute.h"
#include "vm/NativeModule.h"
#include "vm/SetState.h"

namespace xb {

using namespace native;

namespace {

constexpr uint16_t kDivisionByZero = 5;

void MOD() {
  const Item& a = Arg(1);
  const Item& b = Arg(2);
  if (!IsNumeric(a) || !IsNumeric(b)) return ArgumentError(kSubMod);
  const double divisor = NumberAsDouble(b);
  if (divisor == 0) {
    // As the % operator: the division-by-zero error, whose default answer is 0.
    if (ErrorRaiseArgs(kDivisionByZero, "BASE", kSubMod, kCanSubstitute) == kStatusAbandon) CallStatus = kStatusAbandon;
    return;
  }
  if (a.type != kDouble && b.type != kDouble) {
    int64_t r = int64_t(a.value.integer) % int64_t(b.value.integer);
    if (r != 0 && (r < 0) != (b.value.integer < 0)) r += b.value.integer;
    return RetCount(r);
  }
  double r = std::fmod(NumberAsDouble(a), divisor);
  if (r != 0 && (r < 0) != (divisor < 0)) r += divisor;
  RetDouble(r, 0, Settings.decimals);
}

}  // namespace

XB_NATIVE_MODULE(NumberFunctions, {"MOD", &MOD});

}  // namespace xb
