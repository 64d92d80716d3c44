// Pieces of the data-access instructions that the interpreter loop and other families share.
#pragma once

#include <cstdint>

#include "vm/Item.h"

namespace xb {

// FRAME p l: fits the arguments of the running call to p parameters and adds l NIL locals.
void FrameDeclare(uint8_t params, uint8_t locals);
// Pops the top into a local, static or outer local: through the reference it holds as
// assignments do, otherwise a plain copy with the memo flag cleared.
void StoreLocal(Item& local);
// Releases every open WITH OBJECT slot (shutdown).
void WithSlotsFree();
// The sequence callback that closes the WITH OBJECT slots a BREAK left open: it keeps the
// slot depth at BEGIN SEQUENCE and restores it when execution resumes at the RECOVER code.
void SequenceWithDepth(uint16_t event, uintptr_t* data);

}  // namespace xb
