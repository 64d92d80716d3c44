// Fuzz target of the macro compiler: arbitrary bytes as a macro text, compiled in value and in
// assignment mode, and run the way the language runs macros (MACROPUSH, MACROPOP with a NIL
// value, TYPE) inside a call of the machine. Any input must end in a value, an error or an
// abandoned evaluation, never in a crash.
//
// The machine is made safe to run anything:
// - every native function is unbound, so a text can only call undefined functions (which
//   raise) and can change nothing outside the machine;
// - instructions whose handlers belong to layers not linked here abandon instead of being
//   invalid opcodes (QSUPER, which the macro compiler never emits, is left to the object
//   system);
// - the error block is {|e| BREAK(e)}, so every error abandons the evaluation;
// - the evaluation stack is cut short, so runaway recursion of blocks ends in the
//   stack-exhaustion internal error before the native stack runs out, and allocations above
//   256 MB fail, so a text that builds huge strings ends in the memory manager's internal
//   error; an internal error restarts the whole machine instead of ending the process.
#include <csetjmp>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/LanguageMachine.h"
#include "lang/error/Errors.h"
#include "lang/macro/KeyExpression.h"
#include "lang/macro/MacroCompiler.h"
#include "lang/macro/MacroInstructions.h"
#include "lang/Runtime.h"
#include "vm/Calls.h"
#include "vm/Execute.h"
#include "vm/Hooks.h"
#include "vm/Interpreter.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/Opcodes.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"

namespace {

using namespace xb;

constexpr uint32_t kFuzzStackItems = 6000;

const uint8_t* input = nullptr;
size_t inputSize = 0;

uint16_t Unavailable() { return kStatusAbandon; }

// The text on the stack, one instruction over it, the stack back where it was.
void RunInstruction(uint8_t opcode, bool withValue) {
  Item* const base = StackTop;
  if (withValue) PushNil();
  PushString(reinterpret_cast<const char*>(input), static_cast<uint32_t>(inputSize));
  OpcodeHandlers[opcode]();
  StackTop = base;
  CallStatus = 0;
}

// FUZZ$RUN: the input as a macro, an assignment target and a TYPE argument.
void RunInput() {
  RunInstruction(op::MACROPUSH, false);
  RunInstruction(op::MACROPOP, true);
  RunInstruction(op::TYPE, false);
}

Handler vmHandlers[256];  // the opcode table of the bare machine, for restarts

void StartMachine() {
  static const bool saved = (std::memcpy(vmHandlers, OpcodeHandlers, sizeof vmHandlers), true);
  (void)saved;
  std::memcpy(OpcodeHandlers, vmHandlers, sizeof vmHandlers);
  VmStartup();
  LangStartup();
  for (const ModuleDescriptor* m : RegisteredModules())
    for (uint32_t slot = 0; slot < m->slots; ++slot)
      if (Symbol* s = m->table[slot].name[0] ? m->table[slot].target.symbol : nullptr) s->function = nullptr;
  for (int opcode = 0; opcode < 256; ++opcode)  // QSUPER is claimed by the first class
    if (OpcodeInfoOf(static_cast<uint8_t>(opcode)).mnemonic && IsInvalidHandler(OpcodeHandlers[opcode]) &&
        opcode != op::QSUPER)
      InstallHandler(static_cast<uint8_t>(opcode), &Unavailable);
  SymbolFind("FUZZ$RUN")->function = &RunInput;
  fuzz::PrepareMachine("fuzz_macro", kFuzzStackItems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (setjmp(fuzz::restart) != 0) return fuzz::Restarted();  // an internal error: start afresh
  fuzz::EnsureStarted(&StartMachine);
  input = data;
  inputSize = size;
  for (bool assignment : {false, true}) {
    uint16_t length = 0;
    MemFree(MacroCompile(reinterpret_cast<const char*>(data), size, assignment, &length));
  }
  PushSymbol(SymbolFind("FUZZ$RUN"));
  PushNil();
  DoProc(0);
  CallStatus = 0;
  return 0;
}
