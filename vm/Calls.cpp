// The call sequence and the call instructions DO, FUNCTION, SEND and EVAL.
#include "vm/Calls.h"

#include "base/Assert.h"
#include "vm/CodeBlock.h"
#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Pcode.h"

namespace xb {

void CallSymbolFunction(Symbol* s) {
  CalledSymbol = s;
  s->function();
}

namespace {

// The call sequence; a send calls `resolved` when it is known already (kResolved), else what
// the object system resolves.
template <CallKind kind, bool kResolved>
uint16_t Sequence(uint16_t n, NativeFunction resolved) {
  CallStatus = 0;
  SetNil(ReturnItem());

  // The caller's counts, flags and line are saved in its own frame (where the call chain is
  // read from) and restored from there; statics and the locals frame on the native stack.
  // With no call running (native code at the top) there is no frame to save into.
  Item* const caller = CurrentFrame;
  Item* const savedStatics = StaticsBase;
  const uint32_t savedLocalsIndex = LocalsFrameIndex;
  SaveCallerState(caller);

  Item* const frame = StackTop - n - 1;
  [[maybe_unused]] const Item* const argumentsTop = StackTop;
  Symbol* const symbol = frame[0].value.symbol;
  FrameProcedure(frame) = symbol;
  StartCallee(caller, frame, n);

  constexpr bool evaluation = kind == CallKind::Eval || kind == CallKind::Block;
  if constexpr (kind == CallKind::Send) {
    CalledSymbol = symbol;
    if constexpr (kResolved) resolved();
    else Hooks.methodResolve()();
  } else if constexpr (evaluation) {
    BlockEval();
  } else {
    if (!symbol->function) symbol->function = Hooks.raiseNoFunction;
    CallSymbolFunction(symbol);
  }

  // A callee that ran no pcode in this frame was native code, which leaves StackTop where it
  // found it (Native.h); a pcode callee leaves its locals, and both are cut back here.
  XB_ASSERT((FrameFlags & kFramePcode) || StackTop == argumentsTop);
  // The frame's link to its caller survives the call (detaching the locals keeps the words).
  XB_ASSERT(FrameCallerIndex(frame) == static_cast<uint32_t>(caller - StackBase));
  StackTop = frame;
  if (!evaluation && IsArray(frame[0])) DetachedLocalsCopy(frame);
  if (FrameFlags & kFramePrivates) MemvarReleasePrivates(frame);

  RestoreCallerState(caller);
  StaticsBase = savedStatics;
  LocalsFrameIndex = savedLocalsIndex;

  if constexpr (kind == CallKind::Do || kind == CallKind::Block) {
    StackTop = frame - 1;
  } else if (CallStatus != kStatusAbandon) {
    *frame = ReturnItem();
    SetNil(ReturnItem());
  }
  return CallStatus;
}

}  // namespace

template <CallKind kind>
uint16_t CallSequenceOf(uint16_t n) {
  return Sequence<kind, false>(n, nullptr);
}

uint16_t SendSequence(uint16_t n, NativeFunction handler) { return Sequence<CallKind::Send, true>(n, handler); }

template uint16_t CallSequenceOf<CallKind::Do>(uint16_t);
template uint16_t CallSequenceOf<CallKind::Function>(uint16_t);
template uint16_t CallSequenceOf<CallKind::Send>(uint16_t);
template uint16_t CallSequenceOf<CallKind::Eval>(uint16_t);
template uint16_t CallSequenceOf<CallKind::Block>(uint16_t);

uint16_t CallSequence(uint16_t n, CallKind kind) {
  switch (kind) {
    case CallKind::Do: return CallSequenceOf<CallKind::Do>(n);
    case CallKind::Function: return CallSequenceOf<CallKind::Function>(n);
    case CallKind::Send: return CallSequenceOf<CallKind::Send>(n);
    case CallKind::Eval: return CallSequenceOf<CallKind::Eval>(n);
    case CallKind::Block: return CallSequenceOf<CallKind::Block>(n);
  }
  return 0;
}

uint16_t DoProc(uint16_t n) { return CallSequence(n, CallKind::Do); }

uint16_t DoSend(uint16_t n) {
  Item* const frame = StackTop - n - 1;
  const uint16_t status = CallSequence(n, CallKind::Send);
  if (status != kStatusAbandon) ReturnItem() = *frame;
  StackTop = frame - 1;
  return status;
}

uint16_t DoBlock(uint16_t n) { return CallSequence(n, CallKind::Block); }

uint16_t EvalBlock0(const Item& block) {
  PushSymbol(EvalSymbol);
  PushItem(block);
  return DoBlock(0);
}

uint16_t EvalBlock1(const Item& block, const Item& argument) {
  PushSymbol(EvalSymbol);
  PushItem(block);
  PushItem(argument);
  return DoBlock(1);
}

namespace {

template <CallKind kind>
uint16_t CallOp() {
  const uint16_t n = ReadU16(PcodePointer);
  PcodePointer += 2;
  return CallSequenceOf<kind>(n);
}

}  // namespace

uint16_t Op_DO() { return CallOp<CallKind::Do>(); }
uint16_t Op_FUNCTION() { return CallOp<CallKind::Function>(); }
uint16_t Op_SEND() { return CallOp<CallKind::Send>(); }
uint16_t Op_EVAL() { return CallOp<CallKind::Eval>(); }

uint16_t Op_PUSHSYM() {
  Symbol* s = ReadModuleSymbol(PcodePointer, ModuleTable);
  PcodePointer += 2;
  PushSymbol(s);
  return 0;
}

uint16_t Op_PUSHFUNCSYM() {
  Symbol* s = ReadModuleSymbol(PcodePointer, ModuleTable);
  PcodePointer += 2;
  PushSymbol(s);
  PushNil();
  return 0;
}

uint16_t Op_PUSHSYM_P() {
  Symbol* s = ReadSymbolPointer(PcodePointer);
  PcodePointer += sizeof(Symbol*);
  PushSymbol(s);
  return 0;
}

uint16_t Op_PUSHFUNCSYM_P() {
  Symbol* s = ReadSymbolPointer(PcodePointer);
  PcodePointer += sizeof(Symbol*);
  PushSymbol(s);
  PushNil();
  return 0;
}

}  // namespace xb
