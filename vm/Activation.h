// Activation records of the calls the interpreter makes without native recursion.
//
// A call from quickened pcode to quickened pcode (a function or procedure, the evaluation of
// a block, a method written in the language) runs inside the same native invocation of the
// interpreter loop. The call sequence is the one every call makes (Calls.h): the same frame
// words are written, the same registers saved in the caller's frame, ExecDepth counts the
// level like a nested executor. What a nested executor would keep on the native stack (where
// to go on in the caller, the caller's statics and block locals) is kept here instead, one
// record per level, innermost last.
//
// Every frame holds at least two Items (symbol and self), so there are never more levels than
// half the stack's Items.
#pragma once

#include <cstdint>

#include "vm/Calls.h"
#include "vm/Item.h"
#include "vm/Registers.h"

namespace xb {

struct QuickCode;

// What the end of the callee runs before the rest of the call sequence.
enum class ActivationTail : uint8_t {
  None,         // a function or procedure
  Block,        // a block: its value moves from the top of the stack into the ReturnItem
  Method,       // a method: the receiver's context class is put back
  MethodSelf,   // a method that answers its receiver
};

struct Activation {
  const uint8_t* returnPc;  // the caller's next instruction
  QuickCode* quick;         // the caller's side table (and so its module table)
  Item* caller;             // the caller's frame
  Item* statics;            // the caller's StaticsBase
  uint32_t localsIndex;     // the caller's LocalsFrameIndex
  CallKind kind;            // Do, Function, Send or Eval
  ActivationTail tail;
};

inline constexpr uint32_t kMaxActivations = kStackItems / 2 + 1;

extern Activation* Activations;    // the records (allocated with the stack)
extern Activation* ActivationTop;  // the next free record

}  // namespace xb
