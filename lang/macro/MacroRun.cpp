// Running macro texts: expansion of macro names, compiling and executing a text in the
// running frame, and the value of a macro (MACROPUSH, TYPE).
#include "lang/macro/MacroRun.h"

#include "lang/macro/MacroCompiler.h"
#include "lang/macro/MacroExpand.h"
#include "vm/DataAccess.h"
#include "vm/Execute.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Module.h"
#include "vm/Native.h"
#include "vm/Symbol.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

// Raised only while RunMacroPcode is executing, so RunMacro's limit counts runs inside runs, not
// macros run one after another.
unsigned nesting = 0;  // macro runs in progress

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// "&NAME" or "&NAME." and nothing else: the name in *name.
bool IsLoneReference(MacroText t, MacroText* name) {
  if (t.length < 2 || t.chars[0] != '&') return false;
  size_t n = t.length - 1;
  // The closing dot is not part of the name: "&NAME." has length 6, so n goes from 5 to 4. "&."
  // ends at 0 and is refused below.
  if (t.chars[t.length - 1] == '.') --n;
  const MacroText candidate{t.chars + 1, n};
  if (n == 0 || n > kMaxNameLength || !IsPlainName(candidate)) return false;
  *name = candidate;
  return true;
}

bool IsNilWord(MacroText t) {
  // Setting bit 0x20 folds upper case to lower, so "NIL", "Nil" and "nil" all match.
  return t.length == 3 && (t.chars[0] | 0x20) == 'n' && (t.chars[1] | 0x20) == 'i' && (t.chars[2] | 0x20) == 'l';
}

// Exactly one value from `slot` up: missing ones are NIL, a surplus moves down onto it.
void Settle(Item* slot) {
  while (StackTop < slot) SetNil(*PushSlot());
  if (StackTop > slot) {
    *slot = *StackTop;
    StackTop = slot;
  }
}

}  // namespace

void MacroRunReset() { nesting = 0; }

// The result points into the Item's own characters and has no terminator at its end, so use it
// before the Item is overwritten.
MacroText TrimmedText(const Item& string) {
  const char* p = StringChars(string);
  size_t n = StringLength(string);
  while (n && IsBlank(*p)) ++p, --n;
  while (n && IsBlank(p[n - 1])) --n;
  return {p, n};
}

bool IsPlainName(MacroText t) {
  if (t.length == 0 || !IsNameStart(t.chars[0])) return false;
  for (size_t i = 1; i < t.length; ++i)
    if (!IsNameChar(t.chars[i])) return false;
  return true;
}

void NameKey(MacroText name, char* key) {
  // Longer names are cut, so two that differ only after the limit share a key. The buffer needs
  // kMaxNameLength + 1 bytes.
  const size_t n = name.length < kMaxNameLength ? name.length : kMaxNameLength;
  for (size_t i = 0; i < n; ++i) key[i] = name.chars[i];
  key[n] = 0;
}

Symbol* NameSymbol(MacroText name) {
  char key[kMaxNameLength + 1];
  NameKey(name, key);
  return SymbolFind(key);
}

uint16_t MacroExpandName(Item* slot, MacroOperands operands) {
  // Each retry expands the slot again, so a variable created by the error handling is picked up;
  // tries tells the hook which attempt failed.
  for (uint16_t tries = 1;; ++tries) {
    MacroExpand(*slot);
    MacroText name;
    if (!IsLoneReference(TrimmedText(*slot), &name)) return 0;
    Symbol* s = NameSymbol(name);
    if (const Item* v = MemvarOf(s)) {
      // A string that did not expand stopped at the expansion depth: it runs (and nests) as it is.
      return IsString(Deref(*v)) ? 0 : MacroErrorCode(kMacroArgumentError, operands);
    }
    if (Hooks.raiseNoVariable(s, tries) != kStatusRetry) return kStatusAbandon;
  }
}

uint16_t RunMacroPcode(const uint8_t* pcode, Item* slot, bool assignment) {
  // Drops the text and everything above it, so the first value pushed lands in slot. The text must
  // already be compiled by now.
  StackTop = slot - 1;
  const uint16_t saved = FrameFlags;
  FrameFlags = static_cast<uint16_t>((FrameFlags & ~(2 | kFrameDebugSkip)) | kFrameRuntimeCode);
  ++nesting;
  const uint16_t status = ExecuteGlobal(pcode);
  --nesting;
  // The caller's flags come back, but kFramePrivates is kept if the run set it.
  FrameFlags = static_cast<uint16_t>(saved | (FrameFlags & kFramePrivates));
  if (status != 0) return status;
  Settle(slot);
  // With the value in slot 5, the top goes from 5 to 3: the value and the Item below it both go.
  if (assignment) StackTop -= 2;
  return 0;
}

uint16_t RunMacro(const char* text, size_t length, Item* slot, bool assignment, MacroOperands operands) {
  // Tested before compiling, so the operands are untouched and there is no pcode to free.
  if (nesting >= kMacroNesting) return MacroErrorCode(kMacroTooComplex, operands);
  uint16_t pcodeLength = 0;
  uint8_t* pcode = MacroCompile(text, length, assignment, &pcodeLength);
  if (!pcode) return MacroErrorCode(kMacroSyntaxError, operands);
  const uint16_t status = RunMacroPcode(pcode, slot, assignment);
  MemFree(pcode);
  return status;
}

uint16_t MacroValue(Item* slot, bool quietNames) {
  if (const uint16_t status = MacroExpandName(slot, kMacroValueOperands)) return status;
  const MacroText text = TrimmedText(*slot);
  if (!IsPlainName(text)) return RunMacro(text.chars, text.length, slot, false, kMacroValueOperands);
  // Tested before any lookup, so a variable called NIL is never reached from here.
  if (IsNilWord(text)) {
    SetNil(*slot);
    return 0;
  }
  if (quietNames) {
    char key[kMaxNameLength + 1];
    NameKey(text, key);
    // An unknown name returns here, before NameSymbol would create a Symbol for it.
    const Symbol* known = SymbolLookup(key);
    if (!known || (!FieldOf(known, CurrentArea) && !MemvarOf(known))) {
      SetNil(*slot);
      return 0;
    }
  }
  // Must precede the StackTop change, because text still points into the string in slot.
  Symbol* s = NameSymbol(text);
  StackTop = slot - 1;
  return PushVariable(s);
}

}  // namespace xb
