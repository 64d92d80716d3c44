// INTERIM: a minimal value-to-text conversion for the console functions until the run-time
// library's ValueToText (strings and numbers) is on the main line; replace every use of
// InterimValueText by ValueToText with the dotted logical style and delete these two files.
//
// Shown: NIL as "NIL", logicals as ".T."/".F.", strings and memos as their characters,
// numbers right-aligned in their display width with their decimals (NumberNormalize),
// dates as mm/dd/yy (the default date format), other types as "".
#pragma once

#include <cstdint>

#include "vm/Item.h"

namespace xb {

struct TextPiece {
  const char* text;
  uint32_t length;
};

inline constexpr uint32_t kInterimBufferSize = 64;

// The text of item; numbers and dates are built in buffer (kInterimBufferSize characters).
TextPiece InterimValueText(const Item& item, char* buffer);

}  // namespace xb
