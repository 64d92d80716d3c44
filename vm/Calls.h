// Calls between functions of the language, and the same calls from native code.
//
// The caller pushes the callee's Symbol, the self Item (NIL for a function, the receiver for
// a message, the block for an evaluation) and the n arguments; these n + 2 Items become the
// callee's frame. The caller's state is saved in its own frame Items (for introspection) and
// on the native stack, so the call path allocates nothing.
//
// Frame words written by the call sequence:
//   frame[0] word2 / word6  index of the caller's frame from StackBase (low / high 16 bits)
//   frame[0] word4          the frame's own ParamCount (low byte) and LocalCount (high byte),
//                           stored when it calls another function
//   frame[1] word2 / word4  the frame's own FrameFlags and CurrentLine, stored likewise
// The Symbol of the procedure each frame runs is kept in the side table FrameProcedures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Assert.h"
#include "vm/Item.h"
#include "vm/Registers.h"

namespace xb {

enum class CallKind : uint8_t {
  Do,        // result stays in the ReturnItem; the frame is removed
  Function,  // result replaces the frame
  Send,      // message to self; result replaces the frame
  Eval,      // evaluate the block in self; result replaces the frame
  Block,     // evaluate the block in self; result stays in the ReturnItem
};

// The shared call sequence over the n arguments on top of the stack. Returns CallStatus.
uint16_t CallSequence(uint16_t n, CallKind kind);
// The same for a kind known where it is called (the interpreter's call instructions).
template <CallKind kind>
uint16_t CallSequenceOf(uint16_t n);
extern template uint16_t CallSequenceOf<CallKind::Do>(uint16_t);
extern template uint16_t CallSequenceOf<CallKind::Function>(uint16_t);
extern template uint16_t CallSequenceOf<CallKind::Send>(uint16_t);
extern template uint16_t CallSequenceOf<CallKind::Eval>(uint16_t);
extern template uint16_t CallSequenceOf<CallKind::Block>(uint16_t);

// The call sequence of a send whose handler is already resolved (the interpreter's caches).
uint16_t SendSequence(uint16_t n, NativeFunction handler);

// Native forms. Each returns CallStatus (0, or 0xFFFF when the callee was abandoned) and
// leaves the result in the ReturnItem.
uint16_t DoProc(uint16_t n);
uint16_t DoSend(uint16_t n);
uint16_t DoBlock(uint16_t n);
uint16_t EvalBlock0(const Item& block);
uint16_t EvalBlock1(const Item& block, const Item& argument);

// Calls `s->function` as the entry of `s` (PcodeEntry reads the Symbol being entered).
void CallSymbolFunction(Symbol* s);

// Caller-frame index stored in frame[0], and the frame of the caller.
inline uint32_t FrameCallerIndex(const Item* frame) { return uint32_t(frame[0].word2) | (uint32_t(frame[0].word6) << 16); }

// Step 2 of the call sequence: the caller's counts, flags and line into its own frame (with
// no call running, native code at the top, there is no frame to save into).
[[gnu::always_inline]] inline void SaveCallerState(Item* caller) {
  if (caller == StackBase) return;
  caller[0].word4 = static_cast<uint16_t>(uint8_t(ParamCount) | (uint16_t(LocalCount) << 8));
  const uint32_t flagsAndLine = uint32_t(FrameFlags) | (uint32_t(CurrentLine) << 16);  // words 2 and 4
  std::memcpy(reinterpret_cast<char*>(caller + 1) + offsetof(Item, word2), &flagsAndLine, sizeof flagsAndLine);
}

// Step 3: the callee's frame with n arguments starts, called from `caller`.
[[gnu::always_inline]] inline void StartCallee(const Item* caller, Item* frame, uint16_t n) {
  // The caller pushed the callee's Symbol, self and the arguments above its own frame.
  XB_ASSERT(frame > caller && frame + n + 1 <= StackLimit && frame[0].type == kSymbol);
  const uint32_t callerIndex = static_cast<uint32_t>(caller - StackBase);
  frame[0].word2 = static_cast<uint16_t>(callerIndex);
  frame[0].word6 = static_cast<uint16_t>(callerIndex >> 16);
  FrameFlags = 0;
  CurrentLine = 0;
  ParamCount = n;
  LocalCount = 0;
  CurrentFrame = frame;
  CallerModule = ModuleTable;
}

// Step 6: the caller's state back from its frame.
[[gnu::always_inline]] inline void RestoreCallerState(Item* caller) {
  CurrentFrame = caller;
  if (caller != StackBase) {
    ParamCount = caller[0].word4 & 0xFF;
    LocalCount = static_cast<uint8_t>(caller[0].word4 >> 8);
    uint32_t flagsAndLine;
    std::memcpy(&flagsAndLine, reinterpret_cast<const char*>(caller + 1) + offsetof(Item, word2), sizeof flagsAndLine);
    FrameFlags = static_cast<uint16_t>(flagsAndLine);
    CurrentLine = static_cast<uint16_t>(flagsAndLine >> 16);
  } else {
    ParamCount = 0;
    LocalCount = 0;
    FrameFlags = 0;
    CurrentLine = 0;
  }
}

}  // namespace xb
