// Argument checks and result placement shared by the built-in function instructions.
//
// Results replace the arguments: the deepest argument's slot receives the result and the
// stack top moves down to it. A result built from a string argument is created before the
// arguments are overwritten, so the argument (still on the stack) keeps its box alive.
#pragma once

#include <cstdint>

#include "vm/HeapBox.h"
#include "vm/Item.h"
#include "vm/Registers.h"

namespace xb::builtin {

// An integer argument: integers and words as they are, a double converted in place to an
// integer by truncation. False for any other type.
inline bool IntegerArgument(Item& arg, int32_t& value) {
  if (arg.type == kDouble) SetInteger(arg, TruncateToInt32(arg.value.number), arg.word2, 0);
  else if (!IsInteger(arg)) return false;
  value = arg.value.integer;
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
