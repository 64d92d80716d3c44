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
// A new array of dims[0] elements, each (when count > 1) an array of the further dimensions;
// negative dimensions count as 0 (ARRAYDIM, and ARRAY of the run-time library).
void BuildDimensions(Item* out, const int32_t* dims, uint16_t count);
// Releases every open WITH OBJECT slot (shutdown).
void WithSlotsFree();

// Variable access by Symbol, shared with the macro instructions. Each returns an
// instruction status: 0, 0xFFFF when the missing-variable retry loop was abandoned, or the
// work area's error status.
struct FieldBinding;
struct Symbol;
// The binding of the field named `s` in work area `area`, or null.
FieldBinding* FieldOf(const Symbol* s, uint16_t area);
// PUSHVAR: the field of the current work area if there is one, else the memory variable.
uint16_t PushVariable(Symbol* s);
// PUSHFIELD / POPFIELD on work area `area`.
uint16_t PushFieldOf(Symbol* s, uint16_t area);
uint16_t PopFieldOf(Symbol* s, uint16_t area);
// POPMEMVAR: a PRIVATE of the running call is created when the name has no variable.
uint16_t PopMemvar(Symbol* s);
// The sequence callback that closes the WITH OBJECT slots a BREAK left open: it keeps the
// slot depth at BEGIN SEQUENCE and restores it when execution resumes at the RECOVER code.
void SequenceWithDepth(uint16_t event, uintptr_t* data);

}  // namespace xb
