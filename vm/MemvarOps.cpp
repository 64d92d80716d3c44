// Instructions for memory variables (PUBLIC, PRIVATE, PARAMETERS and their access) and module
// statics (a block of hold-area Items per module, found through its STATICS$ symbol).
#include "vm/DataAccess.h"
#include "vm/Execute.h"
#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Pcode.h"

namespace xb {
namespace {

// The visible variable of `s`, raising the missing-variable error as a retry loop; null when
// the error block abandons.
Item* MemvarOrError(Symbol* s) {
  // Each turn looks the name up afresh, so an error block that creates the variable and asks for a
  // retry succeeds on the next pass. The hook receives the attempt number, starting at 1.
  for (uint16_t tries = 1;; ++tries) {
    if (Item* v = MemvarOf(s)) return v;
    if (Hooks.raiseNoVariable(s, tries) != kStatusRetry) return nullptr;
  }
}

template <typename Operand>
uint16_t PushMemvarOp() {
  Item* v = MemvarOrError(Operand::Read());
  if (!v) return kStatusAbandon;
  PushItem(*v);
  return 0;
}

template <typename Operand>
uint16_t PopMemvarOp() { return PopMemvar(Operand::Read()); }

template <typename Operand>
uint16_t PushMemvarRefOp() {
  Symbol* s = Operand::Read();
  if (!MemvarOrError(s)) return kStatusAbandon;
  // Looked up again after the check because the error block may have created the variable
  // meanwhile.
  Item* v = MemvarOf(s);
  // A variable that already holds a reference passes that reference on, since Deref follows just
  // one level. Otherwise the slot number is stored, not an address.
  if (IsRef(*v)) *PushSlot() = *v; else SetMemvarRef(*PushSlot(), s->memvar);
  return 0;
}

// The n symbol Items on top of the stack, first pushed first.
template <typename Declare>
uint16_t DeclareNames(Declare declare) {
  const uint16_t n = ReadU16Operand();
  // With n = 3 and the top at index 10, the names are at 8, 9 and 10, and the top ends at 7. With
  // n = 0 the stack is unchanged.
  Item* first = StackTop - n + 1;
  for (uint16_t i = 0; i < n; ++i) declare(first[i].value.symbol, i);
  StackTop = first - 1;
  return 0;
}

Item* Static(uint16_t k) { return StaticsBase + k - 1; }

}  // namespace

uint16_t PopMemvar(Symbol* s) {
  // Assigning to an unknown name creates a private of the running call, which also guarantees that
  // MemvarOf is not null below.
  if (!s->memvar) MemvarNewPrivate(s);
  PopToItem(*MemvarOf(s));
  return 0;
}

uint16_t Op_PUSHMEMVAR() { return PushMemvarOp<SymbolOperand>(); }
uint16_t Op_POPMEMVAR() { return PopMemvarOp<SymbolOperand>(); }
uint16_t Op_PUSHMEMVARREF() { return PushMemvarRefOp<SymbolOperand>(); }
uint16_t Op_PUSHMEMVAR_P() { return PushMemvarOp<SymbolPointerOperand>(); }
uint16_t Op_POPMEMVAR_P() { return PopMemvarOp<SymbolPointerOperand>(); }
uint16_t Op_PUSHMEMVARREF_P() { return PushMemvarRefOp<SymbolPointerOperand>(); }

uint16_t Op_PUBLIC() {
  return DeclareNames([](Symbol* s, uint16_t) {
    Item initial;
    // VorplexSymbol starts as true and other names as false; a name that is already visible keeps
    // its value.
    SetLogical(initial, s == VorplexSymbol);
    MemvarNewPublic(s, initial);
  });
}

uint16_t Op_PRIVATE() {
  return DeclareNames([](Symbol* s, uint16_t) { MemvarNewPrivate(s); });
}

uint16_t Op_PARAMETERS() {
  return DeclareNames([](Symbol* s, uint16_t i) {
    const uint16_t slot = MemvarNewPrivate(s);
    // Name i = 0 takes frame[2], the first argument; names beyond ParamCount stay NIL. The Item is
    // copied without Deref, so an argument passed by reference still reaches the caller's
    // variable.
    if (uint16_t(i + 1) <= ParamCount) *MemvarSlot(slot) = CurrentFrame[2 + i];
  });
}

uint16_t Op_ALLOCSTATICS() {
  Symbol* s = ReadModuleSymbol(PcodePointer, ModuleTable);
  PcodePointer += 2;
  const uint16_t count = static_cast<uint16_t>(StackTop->value.raw);
  --StackTop;
  Item* first = HoldAllocate(count);
  // The block is remembered as a distance from HoldLast, and Op_USESTATICS subtracts it from
  // HoldLast again to find the first static. Both must measure from the same end.
  s->staticsOffset = static_cast<uint32_t>(HoldLast() - first);
  return 0;
}

uint16_t Op_USESTATICS() {
  Symbol* s = ReadModuleSymbol(PcodePointer, ModuleTable);
  PcodePointer += 2;
  StaticsBase = HoldLast() - s->staticsOffset;
  return 0;
}

uint16_t Op_PUSHSTATIC() {
  *PushSlot() = Deref(*Static(ReadU16Operand()));
  return 0;
}

uint16_t Op_POPSTATIC() {
  StoreLocal(*Static(ReadU16Operand()));
  return 0;
}

uint16_t Op_PUSHSTATICREF() {
  PushRef(*Static(ReadU16Operand()));
  return 0;
}

}  // namespace xb
