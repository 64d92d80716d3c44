// The macro instructions and TYPE: the "&" forms of the language, compiled at run time.
//
// Each handler works on the stack alone. A failing handler leaves its operands on the stack
// and returns its run-time error code; codes of the instructions that leave no value (the
// stores) are not substitutable, so no value can stand in for a store, and every code
// carries exactly the instruction's operands as ARGS.
#include "lang/macro/MacroInstructions.h"

#include <cstdio>

#include "lang/builtin/Builtins.h"
#include "lang/macro/KeyExpression.h"
#include "lang/macro/MacroExpand.h"
#include "lang/macro/MacroRun.h"
#include "vm/DataAccess.h"
#include "vm/Execute.h"
#include "vm/Hooks.h"
#include "vm/Interpreter.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/Opcodes.h"
#include "vm/Symbol.h"

namespace xb {
namespace {

constexpr MacroOperands kSymbolOperands{1, false};  // s -> sym
constexpr MacroOperands kStoreOperands{2, false};   // v s ->
constexpr MacroOperands kAliasedValue{2, true};     // alias s -> v
constexpr MacroOperands kAliasedStore{3, false};    // v alias s ->

constexpr uint16_t kTypeArgumentError = 0x8879;  // BASE 1121, "TYPE"

uint16_t NotString(MacroOperands operands) { return MacroErrorCode(kMacroArgumentError, operands); }

// MACROPOP and MACROPOPFIELD: a plain name is stored by `store`, any other text runs as a
// macro in assignment mode.
uint16_t MacroStore(uint16_t (*store)(Symbol*)) {
  Item* slot = StackTop;
  if (!IsString(*slot)) return NotString(kStoreOperands);
  if (const uint16_t status = MacroExpandName(slot, kStoreOperands)) return status;
  const MacroText text = TrimmedText(*slot);
  if (!IsPlainName(text)) return RunMacro(text.chars, text.length, slot, true, kStoreOperands);
  Symbol* s = NameSymbol(text);
  StackTop = slot - 1;
  return store(s);
}

uint16_t StoreField(Symbol* s) { return PopFieldOf(s, CurrentArea); }

// Builds "alias->name" in a buffer that is inline for short texts.
class AliasedText {
 public:
  AliasedText(const Item& alias, MacroText name) {
    char area[8] = {};
    const char* head = area;
    size_t headLength = 0;
    if (IsString(alias)) {
      head = StringChars(alias);
      headLength = StringLength(alias);
    } else {
      const uint16_t number = static_cast<uint16_t>(alias.type == kAlias ? alias.value.area : NumberAsInt(alias));
      headLength = number == kMemvarArea ? std::snprintf(area, sizeof area, "M")
                                         : std::snprintf(area, sizeof area, "%03u", static_cast<unsigned>(number));
    }
    length_ = headLength + 2 + name.length;
    text_ = length_ <= sizeof inline_ ? inline_ : static_cast<char*>(MemAlloc(length_));
    MemCopy(text_, head, headLength);
    MemCopy(text_ + headLength, "->", 2);
    MemCopy(text_ + headLength + 2, name.chars, name.length);
  }
  AliasedText(const AliasedText&) = delete;
  AliasedText& operator=(const AliasedText&) = delete;
  ~AliasedText() {
    if (text_ != inline_) MemFree(text_);
  }
  const char* Chars() const { return text_; }
  size_t Length() const { return length_; }

 private:
  char inline_[128];
  char* text_;
  size_t length_;
};

bool IsAliasOperand(const Item& alias) { return IsString(alias) || IsNumeric(alias) || alias.type == kAlias; }

// MACROPUSHALIASED and MACROPOPALIASED: alias->name run as a macro.
uint16_t MacroAliased(bool assignment) {
  const MacroOperands operands = assignment ? kAliasedStore : kAliasedValue;
  Item* name = StackTop;
  Item* alias = StackTop - 1;
  if (!IsString(*name) || !IsAliasOperand(*alias)) return NotString(operands);
  if (const uint16_t status = MacroExpandName(name, operands)) return status;
  const AliasedText text(*alias, TrimmedText(*name));
  return RunMacro(text.Chars(), text.Length(), alias, assignment, operands);
}

}  // namespace

uint16_t Op_MACROPUSH() {
  Item* slot = StackTop;
  if (!IsString(*slot)) return NotString(kMacroValueOperands);
  return MacroValue(slot, false);
}

uint16_t Op_MACROTEXT() {
  if (!IsString(*StackTop)) return NotString(kMacroValueOperands);
  MacroExpand(*StackTop);
  return 0;
}

uint16_t Op_MACROPOP() { return MacroStore(&PopMemvar); }
uint16_t Op_MACROPOPFIELD() { return MacroStore(&StoreField); }
uint16_t Op_MACROPUSHALIASED() { return MacroAliased(false); }
uint16_t Op_MACROPOPALIASED() { return MacroAliased(true); }

uint16_t Op_MACROALIAS() {
  Item* slot = StackTop;
  if (!IsString(*slot)) return NotString(kMacroValueOperands);
  if (const uint16_t status = MacroExpandName(slot, kMacroValueOperands)) return status;
  const MacroText text = TrimmedText(*slot);
  if (text.length && text.chars[0] >= '0' && text.chars[0] <= '9') {  // an area number
    uint32_t area = 0;
    for (size_t i = 0; i < text.length && text.chars[i] >= '0' && text.chars[i] <= '9' && area <= 0xFFFF; ++i)
      area = area * 10 + static_cast<uint32_t>(text.chars[i] - '0');
    SetAlias(*slot, static_cast<uint16_t>(area > 255 ? 0 : area));
    return 0;
  }
  if (!IsPlainName(text)) return NotString(kMacroValueOperands);
  Symbol* s = NameSymbol(text);
  if (s->area == 0 && Hooks.raiseNoAlias(s) != 0 && s->area == 0) return kStatusAbandon;
  SetAlias(*slot, s->area);
  return 0;
}

uint16_t Op_MACROSYMBOL() {
  Item* slot = StackTop;
  if (!IsString(*slot)) return NotString(kSymbolOperands);
  if (const uint16_t status = MacroExpandName(slot, kSymbolOperands)) return status;
  const MacroText text = TrimmedText(*slot);
  if (!IsPlainName(text)) return MacroErrorCode(kMacroSyntaxError, kSymbolOperands);
  SetSymbolItem(*slot, NameSymbol(text));
  return 0;
}

uint16_t Op_TYPE() {
  Item* slot = StackTop;
  if (!IsString(*slot)) return kTypeArgumentError;
  const uint16_t saved = FrameFlags;
  FrameFlags |= kFrameQuiet;
  const uint16_t status = MacroValue(slot, true);
  FrameFlags = static_cast<uint16_t>(saved | (FrameFlags & kFramePrivates));
  const char* letter = "UE";
  if (status == 0) {
    letter = TypeLetter(*slot);
  } else {
    CallStatus = 0;  // the evaluation was abandoned quietly
  }
  StackTop = slot;
  NewStringRef(*slot, letter, letter[1] ? 2 : 1);  // the letters are constants
  return 0;
}

void MacroStartup() {
#define XB_INSTALL_MACRO(id) InstallHandler(op::id, &Op_##id);
  XB_MACRO_INSTRUCTIONS(XB_INSTALL_MACRO)
#undef XB_INSTALL_MACRO
  MacroRunReset();
  KeyExpressionsStart();
}

}  // namespace xb
