// The built-in function instructions: the most frequent standard functions of the language,
// compiled into opcodes of their own instead of calls through a Symbol.
//
// Each handler takes its arguments from the top of the evaluation stack (the first argument
// deepest) and leaves one result in their place, returning 0; or it returns its run-time
// error code with the arguments still on the stack. Handlers work on the stack alone, so
// native code may push arguments and call them directly (VAL, LEN, LEFT, DATE, SPACE, UPPER,
// CTOD and VALTYPE are called that way).
#pragma once

#include <cstdint>

namespace xb {

struct Item;

// X(id) for every built-in instruction of this library.
#define XB_LANG_BUILTINS(X)                                                                   \
  /* strings */                                                                              \
  X(ASC) X(CHR) X(SPACE) X(REPLICATE) X(LEFT) X(SUBSTR2) X(SUBSTR3) X(TRIM) X(LTRIM) \
  X(UPPER) X(LOWER) X(AT)                                                                    \
  /* conversions */                                                                          \
  X(VAL) X(STR1) X(STR2) X(STR3) X(TRANSFORM)                                                \
  /* numbers */                                                                              \
  X(INT) X(ROUND) X(MAX) X(MIN) X(EXP) X(LOG) X(SQRT) X(WORD)                                \
  /* dates and time */                                                                       \
  X(DATE) X(DAY) X(MONTH) X(YEAR) X(DOW) X(CMONTH) X(CDOW) X(DTOC) X(DTOS) X(CTOD) X(TIME)   \
  X(SECONDS)                                                                                 \
  /* other values */                                                                         \
  X(EMPTY) X(VALTYPE) X(ROW) X(COL) X(SETPOS)

// The type letter VALTYPE (and TYPE) reports: "C", "M", "B", "A", "O", "N", "D", "L" or "U".
const char* TypeLetter(const Item& v);

#define XB_DECLARE_BUILTIN(id) uint16_t Op_##id();
XB_LANG_BUILTINS(XB_DECLARE_BUILTIN)
#undef XB_DECLARE_BUILTIN

// Installs every handler above into the opcode table (start-up).
void InstallBuiltinInstructions();

}  // namespace xb
