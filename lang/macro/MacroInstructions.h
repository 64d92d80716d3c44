// The macro instructions (MACROPUSH, MACROTEXT, MACROPOP, MACROPOPFIELD, MACROPUSHALIASED,
// MACROPOPALIASED, MACROALIAS, MACROSYMBOL) and TYPE, which the language services put into
// the opcode table at start-up, together with the rest of the macro compiler's services.
#pragma once

#include <cstdint>

namespace xb {

#define XB_MACRO_INSTRUCTIONS(X)                                                               \
  X(MACROPUSH) X(MACROTEXT) X(MACROPOP) X(MACROPOPFIELD) X(MACROPUSHALIASED) X(MACROPOPALIASED) \
  X(MACROALIAS) X(MACROSYMBOL) X(TYPE)

#define XB_DECLARE_MACRO_HANDLER(id) uint16_t Op_##id();
XB_MACRO_INSTRUCTIONS(XB_DECLARE_MACRO_HANDLER)
#undef XB_DECLARE_MACRO_HANDLER

// Language start-up: installs the handlers above with InstallHandler and the key-expression
// hook (KeyExpression.h), and clears the count of macro runs in progress.
void MacroStartup();

}  // namespace xb
