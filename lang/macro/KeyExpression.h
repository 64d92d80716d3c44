// The key-expression hook: how the database layer compiles and evaluates index keys, filter
// and relation expressions through the macro compiler.
//
// A key expression is compiled once into pcode that it owns and is evaluated once per record
// with no compilation and no allocation beyond what the expression itself does; it is
// released when the order closes. The evaluation runs in the frame of its caller (as a macro
// does) and leaves the value in the ReturnItem. The hook is null until the language services
// start; the database layer treats a null hook as "no macro compiler linked".
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

struct KeyExpression {
  uint8_t* pcode = nullptr;  // owned; null when nothing is compiled
  uint16_t length = 0;
};

// evaluateItem's answer for a string that does not compile.
inline constexpr uint16_t kKeyExpressionInvalid = 2;

struct KeyExpressionHook {
  // Compiles `text`; false when it does not compile (`out` stays empty).
  bool (*compile)(const char* text, size_t length, KeyExpression& out);
  // Evaluates a compiled expression: 0 with the value in the ReturnItem, or 0xFFFF when the
  // evaluation was abandoned (the error block broke out of an error).
  uint16_t (*evaluate)(const KeyExpression& expression);
  // Frees the pcode; the expression becomes empty.
  void (*release)(KeyExpression& expression);
  // Evaluates an Item: a string is compiled and evaluated once (kKeyExpressionInvalid when
  // it does not compile, with NIL in the ReturnItem), a code block is evaluated, any other
  // value is its own value.
  uint16_t (*evaluateItem)(const Item& expression);
};

extern const KeyExpressionHook* KeyExpressions;

// Installs the hook (language start-up).
void KeyExpressionsStart();

}  // namespace xb
