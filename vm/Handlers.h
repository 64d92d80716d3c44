// Handlers of the instruction families implemented by the virtual machine itself.
// (Built-in functions, work-area and macro instructions are installed by the layers that own
// the routines they need; see Interpreter.h.)
#pragma once

#include <cstdint>

namespace xb {

// X(id) for every opcode whose handler the VM defines.
#define XB_VM_HANDLERS(X)                                                                      \
  /* data access */                                                                           \
  X(NOP) X(NOP2) X(PUSHSTR) X(WITHOBJ) X(PUSHWITH) X(PUSHDBL) X(POPFIELD) X(POPALIASFIELD)   \
  X(PUSHALIAS) X(PUSHFIELD) X(PUSHALIASFIELD) X(PUSHVAR) X(POPFIELD_P) X(POPALIASFIELD_P)    \
  X(PUSHALIAS_P) X(PUSHFIELD_P) X(PUSHALIASFIELD_P) X(PUSHVAR_P) X(ARRAYGETK) X(ARRAYPUTK)   \
  X(FRAME) X(LINE) X(ARRAYDIM) X(ARRAYGEN) X(POPLOCAL) X(PUSHINT) X(PUSHLOCAL)               \
  X(PUSHLOCALREF) X(PUSHWORD) X(ARRAYGET) X(ARRAYPUT) X(DUP) X(ENDBLOCK) X(ENDPROC) X(POLL)   \
  X(FALSE) X(NULLSTR) X(ONE) X(PCOUNT) X(POP) X(PUSHRETVAL) X(QSELF) X(POPRETVAL) X(TRUE)    \
  X(NIL) X(ZERO)                                                                              \
  /* calls, jumps, sequences */                                                               \
  X(PUSHSYM) X(PUSHFUNCSYM) X(PUSHSYM_P) X(PUSHFUNCSYM_P) X(DO) X(FUNCTION) X(SEND) X(EVAL)  \
  X(SEQBEGIN) X(DEBUGSKIP) X(JUMPFALSE) X(ANDJUMP) X(JUMP) X(JUMPNEQ) X(JUMPTRUE) X(ORJUMP)  \
  X(BREAK) X(SEQEND)                                                                          \
  /* memory variables, statics, code blocks */                                                \
  X(POPMEMVAR) X(PUSHMEMVAR) X(PUSHMEMVARREF) X(POPMEMVAR_P) X(PUSHMEMVAR_P)                 \
  X(PUSHMEMVARREF_P) X(USESTATICS) X(ALLOCSTATICS) X(PARAMETERS) X(POPOUTERLOCAL)            \
  X(POPSTATIC) X(PRIVATE) X(PUBLIC) X(PUSHOUTERLOCAL) X(PUSHOUTERLOCALREF) X(PUSHSTATIC)      \
  X(PUSHSTATICREF) X(PUSHBLOCK) X(DETACHLOCALS)                                               \
  /* built-in functions the loop runs itself (the others belong to the language services) */  \
  X(LEN) X(AADD)                                                                              \
  /* operators */                                                                             \
  X(ABS) X(AND) X(DEC) X(DIV) X(EXACTEQ) X(EQ) X(GE) X(GT) X(INC) X(LE) X(LT) X(MINUS)       \
  X(MULT) X(NE) X(NEGATE) X(NOT) X(OR) X(PLUS) X(POWER) X(INSTR) X(MODULUS)

#define XB_DECLARE_HANDLER(id) uint16_t Op_##id();
XB_VM_HANDLERS(XB_DECLARE_HANDLER)
#undef XB_DECLARE_HANDLER

}  // namespace xb
