// The opcode table and the status protocol of the interpreter loop (Execute.h).
//
// Every opcode has one handler: a function without arguments that reads its operands at
// PcodePointer (just past the opcode byte), advances PcodePointer past them, works on the
// evaluation stack and returns a status: 0 to go on, 0xFFFF to abandon the running code, any
// other value a run-time error code. Handlers consume their operand bytes before returning an
// error, so a substituted result resumes at the next instruction. Handlers of opcodes without
// operands work on the stack alone, so native code may push operands and call them directly.
//
// The loop inlines the common cases of the hottest opcodes (locals, constants, jumps,
// integer arithmetic and comparisons, calls) and calls the table for everything else, so
// installing a handler changes the behaviour of the rare cases as well.
#pragma once

#include <cstdint>

namespace xb {

using Handler = uint16_t (*)();

extern Handler OpcodeHandlers[256];

// Replaces the handler of an opcode (the object system claims 0xCF; other layers fill their
// families). Returns the previous handler.
Handler InstallHandler(uint8_t opcode, Handler handler);
// The handler every unassigned opcode has.
uint16_t InvalidOpcode();
bool IsInvalidHandler(Handler handler);

// Turns a non-zero handler status into error processing, retry or unwinding. `opcode` is the
// address of the failed instruction's opcode byte (for a retry). Returns 0 to go on at
// PcodePointer, or 0xFFFF to leave this executor level.
uint16_t ErrorOrBreak(uint16_t status, const uint8_t* opcode);

}  // namespace xb
