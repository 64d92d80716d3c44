// Argument checks and result placement shared by the built-in function instructions.
//
// Results replace the arguments: the deepest argument's slot receives the result and the
// stack top moves down to it. A result built from a string argument is created before the
// arguments are overwritten, so the argument (still on the stack) keeps its box alive.
#pragma once

#include <cstdint>
#include <climits>

#include "vm/HeapBox.h"
#include "vm/Item.h"
#include "vm/Registers.h"

namespace xb::builtin {

// An integer argument: integers and words as they are, a double converted in place to an
// integer by truncation. A double beyond the 32-bit range stands for the nearest end of it (a
// position or count that large means "all" or "none", never a wrapped value). False for any
// other type and for NaN.
inline bool IntegerArgument(Item& arg, int32_t& value) {
  if (arg.type == kDouble) {
    const double d = arg.value.number;
    if (d != d) return false;
    const int32_t v = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(d);
    SetInteger(arg, v, arg.word2, 0);
  } else if (!IsInteger(arg)) {
    return false;
  }
  value = arg.value.integer;
  return true;
}

// A count of characters to make (SPACE, REPLICATE): its exact value, 0 for a negative one, so
// that a count past the 32-bit range is refused instead of taken as a smaller one. False for a
// value that is not a number, for NaN and infinities.
inline bool CountArgument(const Item& arg, uint64_t& value) {
  if (arg.type == kDouble) {
    const double d = arg.value.number;
    if (!(d > -1.8e19 && d < 1.8e19)) return false;
    value = d <= 0 ? 0 : static_cast<uint64_t>(d);
    return true;
  }
  if (!IsInteger(arg)) return false;
  value = arg.value.integer > 0 ? static_cast<uint64_t>(arg.value.integer) : 0;
  return true;
}

// The argument `depth` below the top (0 = the top).
inline Item& Arg(unsigned depth) { return StackTop[-static_cast<int>(depth)]; }

// Replaces the `count` arguments on top of the stack by result.
inline void Result(unsigned count, const Item& result) {
  StackTop -= count - 1;
  *StackTop = result;
}
inline void IntegerResult(unsigned count, int32_t v, uint16_t width = 10) {
  Item r;
  SetInteger(r, v, width);
  Result(count, r);
}
inline void DoubleResult(unsigned count, double v, uint16_t width, uint16_t decimals) {
  Item r;
  SetDouble(r, v, width, decimals);
  Result(count, r);
}
inline void LogicalResult(unsigned count, bool v) {
  Item r;
  SetLogical(r, v);
  Result(count, r);
}

// A new string of `length` characters to fill (the shared empty string for 0).
inline char* NewResultString(Item& out, uint32_t length) {
  if (length == 0) {
    NewEmptyString(out);
    return StringChars(out);
  }
  return NewString(out, length);
}
// A string over constant characters that are never freed (names, type letters).
inline void ConstantString(Item& out, const char* text, uint32_t length) {
  if (length == 0) NewEmptyString(out);
  else NewStringRef(out, text, length);
}

}  // namespace xb::builtin
