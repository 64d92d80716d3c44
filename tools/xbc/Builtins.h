// The functions that compile to their own instruction instead of a call, with the names and
// abbreviations the run-time macro compiler accepts for them.
#pragma once

#include <cstdint>
#include <string_view>

namespace xb::xbc {

struct Builtin {
  const char* name;
  uint8_t opcode[4];  // by argument count 0..3; 0 = that count is not accepted
  bool variadicEval;  // EVAL: one or more arguments
};

// The entry for an upper-case name, or null when the name is an ordinary function.
const Builtin* FindBuiltin(std::string_view name);

// The instruction for `argc` arguments, or 0 when the built-in does not take that many.
uint8_t BuiltinOpcode(const Builtin& builtin, size_t argc);

}  // namespace xb::xbc
