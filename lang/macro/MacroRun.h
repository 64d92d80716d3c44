// Running macro texts: what the macro instructions, TYPE and the key-expression hook share.
//
// A macro runs in the frame of the code that uses it: its pcode is executed with
// ExecuteGlobal while FrameFlags marks run-time compiled code (string literals and blocks are
// copies) and is freed at once. PRIVATE variables it creates stay with the running call.
// Macros that run macros nest at most kMacroNesting deep (a text that keeps producing itself
// through "&" would otherwise recurse without end); beyond that the run fails with
// "Operación demasiado compleja" (BASE 1513, gencode 8).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

struct Symbol;

inline constexpr unsigned kMacroNesting = 256;

// The operands an instruction leaves on the stack when it fails, which the error carries as
// ARGS, and whether the error block may substitute its result for them (only instructions
// that leave a value may).
struct MacroOperands {
  uint8_t count;
  bool substitutable;
};

// The operands of the instructions that replace a text by a value (MACROPUSH, MACROTEXT ...).
inline constexpr MacroOperands kMacroValueOperands{1, true};

// Low 11 bits of the run-time error codes (SUBCODE - 1000, with GENCODE and the operation "&").
inline constexpr uint16_t kMacroArgumentError = 0x041;  // BASE 1065, gencode 1
inline constexpr uint16_t kMacroSyntaxError = 0x1C1;    // BASE 1449, gencode 7
inline constexpr uint16_t kMacroTooComplex = 0x201;     // BASE 1513, gencode 8

constexpr uint16_t MacroErrorCode(uint16_t error, MacroOperands operands) {
  return static_cast<uint16_t>((operands.substitutable ? 0x8000 : 0) | (operands.count << 11) | error);
}

// Forgets macro runs in progress (start-up; a run abandoned by a restart of the machine).
void MacroRunReset();

// The text of a string Item without leading and trailing blanks and tabs.
struct MacroText {
  const char* chars;
  size_t length;
};
MacroText TrimmedText(const Item& string);

// A name: a letter or "_" and then letters, digits and "_".
bool IsPlainName(MacroText text);
// Copies a name (at most 58 characters) into key, NUL-terminated.
void NameKey(MacroText name, char* key);
// The Symbol of a name (created when new).
Symbol* NameSymbol(MacroText name);

// Expands the "&" references of the string in `slot` in place. When what is left is one
// reference that did not expand ("&NAME" or "&NAME."), the variable is missing (BASE 1003,
// as a retry loop: 0xFFFF when abandoned) or does not hold a string (the argument error).
// Returns 0 otherwise.
uint16_t MacroExpandName(Item* slot, MacroOperands operands);

// Compiles `text` and runs it; its value replaces the Items from `slot` up (slot may be just
// above the top). In assignment mode the value below `slot` is stored into the expression and
// nothing is left: the value's Item and the slot are removed as well. Returns 0, 0xFFFF when
// the run was abandoned, or the syntax error (blank text, a text that does not compile) and
// nesting error with the operands still on the stack.
uint16_t RunMacro(const char* text, size_t length, Item* slot, bool assignment, MacroOperands operands);

// Runs compiled macro pcode as RunMacro does after compiling (the caller keeps the pcode).
uint16_t RunMacroPcode(const uint8_t* pcode, Item* slot, bool assignment);

// MACROPUSH on the string in `slot`: expansion, then a plain name's field or memory variable
// (NIL for the word NIL), any other text run as a macro. With `quietNames` a plain name that
// has neither gives NIL instead of the missing-variable error (TYPE).
uint16_t MacroValue(Item* slot, bool quietNames);

}  // namespace xb
