// The call chain as the language reports it: frames up the stack, their names and lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

// The frame n levels up from the running call (0 = the running call), or null past the
// outermost call. For n = 0 the running frame's line and flags are stored first.
Item* ProcFrame(unsigned n);
// The line the frame was at (the line of its call to the next frame).
uint16_t ProcLine(const Item* frame);
// "" for null; "(b)" for a block when markBlocks; "CLASS:" for a method ("obj:" for an
// array without class); then the procedure's name. Writes at most size - 1 characters.
void ProcName(const Item* frame, bool markBlocks, char* out, size_t size);

}  // namespace xb
