// The functions whose calls compile to an instruction of their own instead of a call through
// a Symbol, with the names and abbreviations (down to four letters) that are accepted for
// them. One table serves the compiler (xbc) and the run-time macro compiler.
//
// Invariants: names are upper case and sorted by their bytes (the lookup is a binary search);
// an entry's opcodes by argument count are 0 for counts it does not take. Entries flagged
// kBuiltinAsCall keep their place in the list (their arity is still checked by the macro
// compiler) but compile as ordinary calls: their instruction has no handler in this system
// (DEVPOS, INKEY, PCOL, PROW belong to a screen console) or leaves two values (QSUPER).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace xb {

enum BuiltinFlags : uint8_t {
  kBuiltinEval = 1,    // EVAL: one or more arguments; compiled as PUSHSYM EVAL, the block, the arguments, EVAL n-1
  kBuiltinAsCall = 2,  // compiled as an ordinary call of the function of that name
};

struct BuiltinName {
  const char* name;
  uint8_t opcode[4];  // by argument count 0..3; 0 = that count is not accepted
  uint8_t flags;      // BuiltinFlags
};

// The entry for an upper-case name, or null when the name is not a built-in.
const BuiltinName* FindBuiltinName(std::string_view name);

// Whether the built-in takes `argc` arguments.
bool BuiltinAccepts(const BuiltinName& builtin, size_t argc);

// The instruction for `argc` arguments: EVAL for the EVAL entry, 0 when the count is not
// accepted or the entry compiles as an ordinary call.
uint8_t BuiltinOpcode(const BuiltinName& builtin, size_t argc);

// Every entry, in table order (for tests and listings).
std::span<const BuiltinName> BuiltinNames();

}  // namespace xb
