// The opcodes the interpreter loop decodes itself.
//
// The loop runs the common cases of these instructions inline and hands everything else to
// their handlers in the opcode table, which therefore serve only the uncommon cases (and
// native code that calls them directly). Replacing one of those handlers would change the
// rare cases and leave the common ones as they were, so InstallHandler refuses them.
#pragma once

#include <array>

#include "vm/Opcodes.h"

namespace xb {

// X(opcode identifier) for every opcode with code of its own in the loop.
#define XB_FAST_PATHS(X)                                                                      \
  X(NOP) X(NOP2) X(LINE) X(POLL)                                                              \
  X(PUSHLOCAL) X(POPLOCAL) X(PUSHSTATIC) X(POPSTATIC) X(PUSHINT) X(PUSHWORD) X(PUSHDBL)       \
  X(ZERO) X(ONE) X(NIL) X(TRUE) X(FALSE) X(POP) X(DUP) X(FRAME) X(POPRETVAL) X(QSELF)       \
  X(JUMP) X(JUMPFALSE) X(JUMPTRUE)                                                            \
  X(PUSHSYM) X(PUSHFUNCSYM) X(FUNCTION) X(DO) X(SEND) X(EVAL) X(PUSHBLOCK)                    \
  X(ENDPROC) X(ENDBLOCK)                                                                      \
  X(PLUS) X(MINUS) X(INC) X(DEC) X(LT) X(LE) X(GT) X(GE) X(EQ) X(EXACTEQ) X(NE)             \
  X(ARRAYGET) X(ARRAYPUT) X(LEN) X(AADD)

inline constexpr std::array<bool, 256> kFastPathOpcodes = [] {
  std::array<bool, 256> fast{};
#define XB_MARK_FAST(id) fast[op::id] = true;
  XB_FAST_PATHS(XB_MARK_FAST)
#undef XB_MARK_FAST
  return fast;
}();

}  // namespace xb
