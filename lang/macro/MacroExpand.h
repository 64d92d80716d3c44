// "&" expansion inside strings: each "&name" (letters, digits and "_" after a letter or "_",
// at most 58 characters, an optional terminating ".") that names a memory variable holding a
// string is replaced by the variable's characters, and scanning goes on at the start of the
// inserted characters, so references inside them (or formed with the text after them) are
// expanded in turn. Any other "&" stays as it is.
//
// Termination: characters inserted by an expansion carry its depth (the depth of the "&" it
// replaced, plus one). A reference whose "&" lies at depth kMacroExpandDepth is left as it
// is, so a variable whose text refers back to itself, directly or through others, expands
// kMacroExpandDepth times and then stops. An expansion that would make the text longer than
// kMacroExpandLimit characters is also left as it is. The work is linear in the length of
// the result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

inline constexpr unsigned kMacroExpandDepth = 16;
inline constexpr size_t kMacroExpandLimit = size_t(16) << 20;

// Whether a "&" reference starts somewhere in the text (nothing to expand otherwise).
bool HasMacroReference(const char* text, size_t length);

// Expands the string Item `text` in place (a new string when anything was replaced; the
// Item is left untouched otherwise). May run a collection: `text` must be rooted.
void MacroExpand(Item& text);

}  // namespace xb
