// How a call is named in reports: "(b)" before the name when the frame evaluates a block (if
// asked), the class name and ":" when it runs a method ("obj:" for an array without class),
// then the Symbol's name.
#pragma once

#include <cstddef>

#include "vm/Item.h"

namespace xb {

struct Symbol;

void FormatCallName(const Item* frame, const Symbol* symbol, bool markBlocks, char* out, size_t size);

}  // namespace xb
