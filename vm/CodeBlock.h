// Code blocks: creation, the locals they borrow from their creator, and evaluation.
//
// A block records the frame whose locals it uses (its creator's, or for a block created by a
// block, the frame that block uses). While that frame runs the block reads and writes its live
// slots. When the block uses outer locals, DETACHLOCALS ties an array of the frame's locals to
// it (kept in the frame's frame[0] while the frame runs); when the frame returns, the final
// values are copied into that array, which every block of the activation then shares.
#pragma once

#include <cstdint>

#include "vm/HeapBox.h"
#include "vm/Registers.h"
#include "vm/Stack.h"

namespace xb {

// Evaluates the block in frame[1] of the current frame (the call sequence has built the frame).
void BlockEval();
// What BlockEval does before it runs the pcode of the block `record` evaluated in `frame`:
// the frame reports the creator's Symbol and runs with its statics and local count.
[[gnu::always_inline]] inline void BlockPrologue(Item* frame, const BlockRecord* record) {
  FrameProcedure(frame) = record->creator;
  StaticsBase = record->staticsBase;
  LocalCount = record->localCount;
}
// For a block in the module image, then: the frame whose locals it uses, or its detached
// locals (in frame[0]) once that frame has returned.
[[gnu::always_inline]] inline void BlockLocals(Item* frame, BlockRecord* record) {
  const Item& detached = record->detached;
  if (IsArray(detached) && (detached.value.box->flags & kBoxDetachedLocals)) record->localsFrame = nullptr;
  if (record->localsFrame) {
    LocalsFrameIndex = static_cast<uint32_t>(record->localsFrame - StackBase);
    return;
  }
  LocalsFrameIndex = kLocalsDetached;
  if (IsArray(detached)) {
    frame[0].type = kArray;
    frame[0].value.box = detached.value.box;
  }
}

// The native function bound to EVAL sent to a block.
void BlockEvalEntry();

// The call sequence of a returning frame whose frame[0] is an array of detached locals:
// marks the array detached and copies the final values of the parameters and locals into it.
void DetachedLocalsCopy(Item* frame);

}  // namespace xb
