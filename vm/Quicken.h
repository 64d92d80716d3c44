// Quickening: the side table through which the interpreter runs the pcode of procedures that
// modules define.
//
// The first time such a procedure runs, the interpreter builds one entry per pcode byte. The
// entry of an instruction's first byte is the address of its code in the interpreter loop,
// or of a fused form that runs that instruction and the few after it in one dispatch; the
// entries of operand bytes are those their byte value has when it is run as an opcode. The
// loop dispatches on the side table while the pcode pointer stays in the real pcode, so
// operands, retries, recovery addresses, PcodePointer and code blocks behave exactly as when
// the pcode is run byte by byte. The pcode itself is never written.
//
// A fused form either completes, with every check made before its first side effect, or
// continues as the plain instruction it starts with. Forms are chosen by looking at the
// instructions only; nothing depends on the values met while running.
//
// Only pcode whose extent is known and whose every jump lands on an instruction inside it is
// quickened; anything else runs byte by byte. Pcode compiled at run time (macros, TYPE) and
// the blocks it creates are never quickened.
#pragma once

#include <cstdint>

#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Module.h"
#include "vm/Symbol.h"

namespace xb {

// The fused forms (their code is in Interpreter.cpp). Each form names how its second operand
// is pushed, which fixes the form's length: _L by PUSHLOCAL b, _K1 by ZERO or ONE, _K3 by
// PUSHINT or PUSHWORD, _K11 by PUSHDBL, _N by PUSHLOCAL b; LEN, _E by PUSHLOCAL b;
// PUSHLOCAL i; ARRAYGET (an element).
//   TEST_<rel>_<s>       PUSHLOCAL a; second; <rel>; JUMPFALSE t
//   POLLTEST_<rel>_<s>   POLL; then TEST (the top of a loop)
//   ARITH_<op>_<s>       PUSHLOCAL a; second; PLUS | MINUS; POPLOCAL c
//   PUSHARITH_<op>_<s>   PUSHLOCAL a; second; PLUS | MINUS
//   STEP_INC / STEP_DEC  PUSHLOCAL a; INC | DEC; POPLOCAL a; JUMP t (the step of a FOR loop)
//   RETURNLOCAL          PUSHLOCAL a; POPRETVAL; then ENDPROC, or a JUMP to it
//   PUSHELEMENT          PUSHLOCAL a; PUSHLOCAL i; ARRAYGET
//   APPEND               PUSHLOCAL a; PUSHLOCAL v; AADD; POP
//   PUSHSYMLOCAL         PUSHSYM s; PUSHLOCAL a (a message and its receiver, a block to EVAL)
//   SELFSUPER            QSELF; QSUPER; POPLOCAL b; POPLOCAL a (a method's prologue)
//   TOPARITH_<op>_<s>    constant; PLUS | MINUS (on the value on top; _K kinds only)
// and, without LINE twins (no LINE precedes them):
//   FORLOOP_<INC|DEC>_<LE|GE>_<s>  the STEP of a FOR loop whose jump lands on the POLLTEST of
//                                  the same local: the step, the poll and the test at once
// Every operand is read from the pcode, and every form finds the instruction after it at a
// fixed distance (or through a jump offset), as plain instructions do.
#define XB_SECOND_OPERANDS(X, form) X(form##_L) X(form##_K1) X(form##_K3) X(form##_K11) X(form##_N) X(form##_E)
#define XB_RELATION_FORMS(X, form)                                                     \
  XB_SECOND_OPERANDS(X, form##_LT) XB_SECOND_OPERANDS(X, form##_LE) XB_SECOND_OPERANDS(X, form##_GT) \
  XB_SECOND_OPERANDS(X, form##_GE) XB_SECOND_OPERANDS(X, form##_EQ)                  \
  XB_SECOND_OPERANDS(X, form##_EXACTEQ) XB_SECOND_OPERANDS(X, form##_NE)
#define XB_FUSED_FORMS(X)                                                              \
  XB_RELATION_FORMS(X, TEST) XB_RELATION_FORMS(X, POLLTEST)                          \
  XB_SECOND_OPERANDS(X, ARITH_PLUS) XB_SECOND_OPERANDS(X, ARITH_MINUS)               \
  XB_SECOND_OPERANDS(X, PUSHARITH_PLUS) XB_SECOND_OPERANDS(X, PUSHARITH_MINUS)       \
  X(STEP_INC) X(STEP_DEC) X(RETURNLOCAL) X(PUSHELEMENT) X(APPEND) X(PUSHSYMLOCAL) X(SELFSUPER)  \
  X(TOPARITH_PLUS_K1) X(TOPARITH_PLUS_K3) X(TOPARITH_PLUS_K11)                                  \
  X(TOPARITH_MINUS_K1) X(TOPARITH_MINUS_K3) X(TOPARITH_MINUS_K11)

#define XB_LOOP_FORMS(X)                                                                \
  XB_SECOND_OPERANDS(X, FORLOOP_INC_LE) XB_SECOND_OPERANDS(X, FORLOOP_INC_GE)           \
  XB_SECOND_OPERANDS(X, FORLOOP_DEC_LE) XB_SECOND_OPERANDS(X, FORLOOP_DEC_GE)

// The second operands, in the order of XB_SECOND_OPERANDS.
enum SecondOperand : uint16_t { kSecondLocal, kSecondK1, kSecondK3, kSecondK11, kSecondLength, kSecondElement, kSecondOperands };

// Plain instructions that, preceded by LINE, run with the line stored in the same dispatch
// (as every fused form does).
#define XB_LINE_PREFIXED(X) X(PUSHLOCAL) X(PUSHSTATIC) X(PUSHSYM) X(PUSHFUNCSYM) X(FRAME) X(PUSHINT) X(PUSHWORD) X(NIL)

// Entries of the quickened loop's table: the 256 opcodes, the fused forms, the fused forms
// preceded by LINE, the instructions of XB_LINE_PREFIXED preceded by LINE.
enum QuickForm : uint16_t {
  kFusedFirst = 256,
#define XB_FUSED_ENUM(form) kForm_##form,
  kFusedBefore = kFusedFirst - 1,
  XB_FUSED_FORMS(XB_FUSED_ENUM)
  kFusedEnd,
  kLineFusedBefore = kFusedEnd - 1,
#define XB_LINE_FUSED_ENUM(form) kFormLine_##form,
  XB_FUSED_FORMS(XB_LINE_FUSED_ENUM)
  kLineFusedEnd,
  kLinePlainBefore = kLineFusedEnd - 1,
#define XB_LINE_PLAIN_ENUM(id) kFormLine_##id,
  XB_LINE_PREFIXED(XB_LINE_PLAIN_ENUM)
  kLinePlainEnd,
  kLoopBefore = kLinePlainEnd - 1,
#define XB_LOOP_ENUM(form) kForm_##form,
  XB_LOOP_FORMS(XB_LOOP_ENUM)
#undef XB_LOOP_ENUM
  kQuickForms,
#undef XB_FUSED_ENUM
#undef XB_LINE_FUSED_ENUM
#undef XB_LINE_PLAIN_ENUM
};

// The cache of one SEND instruction: the last resolution made there, valid while the
// receiver's class and context class, the message and SendCacheEpoch are those it was made
// for (the sending module is always the one the pcode belongs to). The entry of the SEND's
// first operand byte, which control never reaches, points at it.
struct SendCache {
  uint64_t key;  // ObjectKey of the receiver it was made for; 0 while empty
  Symbol* message;
  SendTarget target;
};

// The cache of one SELFSUPER form (a method's prologue): the context word QSUPER gave the
// super reference of an object self of the class and context class in `key`. The entry of
// the first POPLOCAL's operand byte points at it.
struct SuperCache {
  uint64_t key;  // 0 while empty
  uint16_t word6;
};

// What a cache of an object's resolution is valid for: SendCacheEpoch, the class and the
// context class of the object Item (never 0: the epoch is not).
inline uint64_t ObjectKey(const Item& object) {
  return SendCacheEpoch | (uint64_t(object.value.box->classHandle) << 32) | (uint64_t(ContextClass(object)) << 48);
}

struct QuickCode {
  NativeFunction entry;   // the function the procedure is entered through (Symbol::function)
  const uint8_t* pcode;
  ModuleSymbol* table;    // the module table the pcode runs with
  uint32_t length;        // bytes of pcode
  void** entries;         // one per pcode byte; null when the pcode is run byte by byte
  uintptr_t bias;         // entries - pcode * sizeof(void*), so the entry of pc is at bias + pc * 8
  SendCache* sends;       // one per SEND instruction
  SuperCache* supers;     // one per SELFSUPER form
  QuickCode* next;        // every side table, for shutdown
};

// The entry the interpreter dispatches on at pc.
inline void* QuickEntry(uintptr_t bias, const uint8_t* pc) {
  return *reinterpret_cast<void* const*>(bias + reinterpret_cast<uintptr_t>(pc) * sizeof(void*));
}

// The cache of the SEND instruction at pc.
inline SendCache& QuickSendCache(uintptr_t bias, const uint8_t* pc) {
  return *static_cast<SendCache*>(QuickEntry(bias, pc + 1));
}

// The cache of the SELFSUPER form at pc.
inline SuperCache& QuickSuperCache(uintptr_t bias, const uint8_t* pc) {
  return *static_cast<SuperCache*>(QuickEntry(bias, pc + 3));
}

// Builds the side table of `pcode` from a table of loop addresses indexed by QuickForm. Returns a table whose `entries` are
// null when the pcode cannot be quickened.
QuickCode* QuickBuild(const uint8_t* pcode, uint32_t length, ModuleSymbol* table, void* const* labels);

// Frees every side table (shutdown).
void QuickFreeAll();

// The side table of the procedure of `s` entered through `entry`, built on first use; null
// when `s` has no pcode of known length.
QuickCode* QuickOf(Symbol* s, NativeFunction entry);

// Runs pcode through its side table when `quick` has one, else byte by byte (BlockEval).
uint16_t ExecuteQuick(const uint8_t* pcode, ModuleSymbol* table, QuickCode* quick);

}  // namespace xb
