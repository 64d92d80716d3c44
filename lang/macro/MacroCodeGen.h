// Code generation of the macro compiler: the growing pcode buffer and PushExpression, which
// appends the pcode of an expression tree.
//
// The pcode is the instruction set of compiled modules with Symbol-pointer operands (the `*`
// opcodes, pointer-sized), run with ExecuteGlobal. Its length is 16-bit: a tree whose code
// would not fit does not compile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/macro/MacroTree.h"

namespace xb {

struct Symbol;

// A pcode buffer from the memory manager that grows geometrically; appends past 65,535
// bytes are dropped and mark it overflowed.
class MacroPcode {
 public:
  MacroPcode() = default;
  MacroPcode(const MacroPcode&) = delete;
  MacroPcode& operator=(const MacroPcode&) = delete;
  ~MacroPcode();

  void Byte(uint8_t b);
  void U16(uint16_t v);
  void Bytes(const void* p, size_t n);
  void SymbolOperand(uint8_t opcode, Symbol* symbol);  // opcode and a pointer-sized operand
  void PatchU16(size_t at, uint16_t v);

  size_t Size() const { return length_; }
  bool Overflowed() const { return overflow_; }
  // Hands the buffer to the caller (who frees it with MemFree); null when overflowed.
  uint8_t* Release(uint16_t* length);

 private:
  bool Reserve(size_t n);
  uint8_t* data_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
  bool overflow_ = false;
};

// Appends the pcode of `node` and ENDPROC: the value of the expression, or with `assignment`
// the store of the value found on the stack into the expression as a target. Returns 0, or
// non-zero when the tree does not compile (a node kind that generates no code, a target that
// cannot be assigned, a wrong number of arguments for a built-in function ...). A node kind
// outside 1-47 is reported through the error output.
int PushExpression(MacroPcode& buffer, const MacroNode* node, bool assignment);

}  // namespace xb
