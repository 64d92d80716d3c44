// The run-time macro compiler: turns the text of an expression into pcode of the machine's
// own instruction set (with Symbol-pointer operands), run with ExecuteGlobal.
//
// Three stages: the lexer (at most 255 tokens), a recursive-descent parser run twice (first
// to validate, then to build the tree) and the code generator. Any failure of a stage means
// the text does not compile; no partial pcode is ever handed out. The pcode ends with ENDPROC
// and leaves the expression's value on the stack, or in assignment mode stores the value
// found on top of the stack into the expression (which must be a variable, an element, an
// alias expression or a macro name) and leaves nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

// The pcode of `text` (leading and trailing blanks and tabs ignored), owned by the caller,
// who frees it with MemFree after running it; its length in *pcodeLength. Null when the text
// does not compile.
uint8_t* MacroCompile(const char* text, size_t length, bool assignment, uint16_t* pcodeLength);

}  // namespace xb
