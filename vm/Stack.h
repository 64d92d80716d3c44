// The evaluation stack, the hold area and the per-frame side table.
//
// The stack is one block of Items; its first Item is the ReturnItem. The hold area is a
// second block used from its last Item downwards: module statics and Items that native code
// keeps beyond its call live there and are roots of the collector. Released held Items go on
// a free list linked through their payload.
#pragma once

#include <cstdint>

#include "vm/Item.h"
#include "vm/Registers.h"

namespace xb {

struct Symbol;

// Allocates the stack and the hold area (start-up); StackFree releases them.
void StackInit();
void StackFree();
bool StackIsInitialized();

// The lowest native stack address an executor level may start at: deep recursion through
// blocks and calls ends in internal error 667 before the native stack runs out (which would
// otherwise be a processor fault).
extern const char* NativeStackLimit;

// The hold area.
Item* ItemHold(const Item* item);  // a held copy of item (or NIL when null)
void ItemRelease(Item* slot);
Item* HoldAllocate(uint32_t count);  // count NIL Items below the hold top (statics); 667 when exhausted
Item* HoldLast();                    // the last Item of the hold area
Item* HoldTopItem();                 // the next free Item (everything above it is in use or on the free list)

// Symbol of the procedure each frame runs, kept beside the stack: the called Symbol, or for
// a block evaluation the procedure that created the block. Index = frame - StackBase.
extern Symbol** FrameProcedures;
inline Symbol*& FrameProcedure(const Item* frame) { return FrameProcedures[frame - StackBase]; }

}  // namespace xb
