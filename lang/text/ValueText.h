// Any value as text, for output and diagnostics: NIL, numbers in their display width,
// dates under the active format, logicals, strings; other types give "".
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

// Room for the text of any value that is not a string; wider numbers are written in this
// many characters less one.
inline constexpr size_t kValueTextBuffer = 512;

enum class LogicalStyle : uint8_t {
  Letter = 0,  // "T" / "F"
  Dotted = 1,  // ".T." / ".F."
};

// The text of a value and its length. Strings give their own characters; every other text
// is written into buffer (kValueTextBuffer bytes), which the result then points into.
const char* ValueToText(const Item& value, LogicalStyle style, char* buffer, size_t& length);

}  // namespace xb
