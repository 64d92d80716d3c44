// Data-access instructions: literals, locals and parameters, arrays, fields and aliases, the
// WITH OBJECT slots, the ReturnItem and self. Local n is the Item CurrentFrame + 1 + n
// (parameters first).
#include "vm/DataAccess.h"

#include "vm/Collector.h"
#include "vm/Execute.h"

#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Pcode.h"
#include "vm/Sequence.h"

namespace xb {

// ---- fields ---------------------------------------------------------------------------------

FieldBinding* FieldOf(const Symbol* s, uint16_t area) {
  for (FieldBinding* b = s->fields; b; b = b->next)
    if (b->area == area) return b;
  return nullptr;
}

namespace {

// The field of `s` in `area`, raising the missing-variable error as a retry loop; null when
// the error block abandons.
FieldBinding* FieldOrError(Symbol* s, uint16_t area, uint16_t* status) {
  // The lookup is repeated after each retry, so a field bound by the error handling is found. The
  // hook receives the attempt number, starting at 1.
  for (uint16_t tries = 1;; ++tries) {
    if (FieldBinding* b = FieldOf(s, area)) {
      if (!Hooks.areaInUse(b->area)) InternalError(1101);
      return b;
    }
    if (Hooks.raiseNoVariable(s, tries) != kStatusRetry) {
      *status = kStatusAbandon;
      return nullptr;
    }
  }
}

}  // namespace

uint16_t PushFieldOf(Symbol* s, uint16_t area) {
  uint16_t status = 0;
  FieldBinding* b = FieldOrError(s, area, &status);
  if (!b) return status;
  Item value{};
  // The value goes to a local Item first, so a failed read leaves the stack as it was.
  status = Hooks.fieldGet(b->area, b->index, value);
  if (status == 0) *PushSlot() = value;
  return status;
}

uint16_t PopFieldOf(Symbol* s, uint16_t area) {
  uint16_t status = 0;
  FieldBinding* b = FieldOrError(s, area, &status);
  if (!b) return status;
  status = Hooks.fieldPut(b->area, b->index, *StackTop);
  // The value is popped only after a successful store; on failure it is still on the stack.
  if (status == 0) --StackTop;
  return status;
}

uint16_t PushVariable(Symbol* s) {
  for (uint16_t tries = 1;; ++tries) {
    // A field of the current area hides a memory variable of the same name. Both are looked up
    // again after a retry.
    if (FieldOf(s, CurrentArea)) return PushFieldOf(s, CurrentArea);
    if (Item* v = MemvarOf(s)) {
      PushItem(*v);
      return 0;
    }
    if (Hooks.raiseNoVariable(s, tries) != kStatusRetry) return kStatusAbandon;
  }
}

namespace {

// The area number carried by an alias or integer Item on top of the stack (popped).
uint16_t PopArea() {
  // Takes the low 16 bits of the raw value without looking at the type, so the Item on top must be
  // an alias or an integer.
  uint16_t area = static_cast<uint16_t>(StackTop->value.raw);
  --StackTop;
  return area;
}

template <typename Operand>
uint16_t PushFieldOp() { return PushFieldOf(Operand::Read(), CurrentArea); }
template <typename Operand>
uint16_t PopFieldOp() { return PopFieldOf(Operand::Read(), CurrentArea); }
template <typename Operand>
uint16_t PushAliasFieldOp() {
  Symbol* s = Operand::Read();
  return PushFieldOf(s, PopArea());
}
template <typename Operand>
uint16_t PopAliasFieldOp() {
  Symbol* s = Operand::Read();
  // The area lies above the value to store. PopArea removes it first, which leaves the value on
  // top where PopFieldOf expects it.
  return PopFieldOf(s, PopArea());
}
template <typename Operand>
uint16_t PushVarOp() { return PushVariable(Operand::Read()); }

template <typename Operand>
uint16_t PushAliasOp() {
  Symbol* s = Operand::Read();
  // Area 0 means that the symbol has no alias yet. When the hook answers 0, execution goes on and
  // s->area is read afresh for the push.
  if (s->area == 0 && Hooks.raiseNoAlias(s) != 0) return kStatusAbandon;
  SetAlias(*PushSlot(), s->area);
  return 0;
}

// ---- arrays -----------------------------------------------------------------------------------

// Replaces the array on the stack by element `index`; out of range pushes the index back.
uint16_t ArrayElementRead(Item& array, uint32_t index) {
  // Indexes count from 1. A negative one arrives as a large unsigned number, so -1 is 4294967295
  // and fails the upper bound; the cast below turns it back into -1 for the error operand.
  if (index == 0 || index > ArrayLength(array)) {
    SetInteger(*PushSlot(), static_cast<int32_t>(index), 10);
    return 0x0084;
  }
  array = ArrayItems(array)[index - 1];
  return 0;
}

// Stores the value below the array into element `index` and pops both; out of range pushes
// the index back.
uint16_t ArrayElementWrite(uint32_t index) {
  // The array is on top with the value beneath it. On failure both stay, with the index above
  // them.
  if (ArraySet(StackTop[0], index, StackTop[-1]) != 0) {
    SetInteger(*PushSlot(), static_cast<int32_t>(index), 10);
    return 0x0085;
  }
  StackTop -= 2;
  return 0;
}

// ---- WITH OBJECT slots ------------------------------------------------------------------------

struct WithSlots {
  // The table holds pointers to held Items, so growing it moves only the pointers. The Items
  // themselves lie in the hold area, which the collector scans as a root.
  Item** slots = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
} with;

}  // namespace

// Records the depth when a sequence begins and, on resume, releases the slots opened since. If the
// depth was 2 at the start and is 4 now, the two innermost are released.
void SequenceWithDepth(uint16_t event, uintptr_t* data) {
  if (event == kSequenceBegin) {
    *data = with.count;
  } else if (event == kSequenceResume) {
    while (with.count > *data) ItemRelease(with.slots[--with.count]);
  }
}

void WithSlotsFree() {
  for (uint32_t i = 0; i < with.count; ++i) ItemRelease(with.slots[i]);
  MemFree(with.slots);
  with = WithSlots{};
}

// ---- literals and constants -------------------------------------------------------------------

uint16_t Op_NOP() { return 0; }
uint16_t Op_NOP2() { return 0; }

uint16_t Op_PUSHSTR() {
  const uint8_t length = *PcodePointer;
  const char* text = reinterpret_cast<const char*>(PcodePointer + 1);
  // Skips the length byte, the text and one more byte after it that the length does not count: a
  // text of 5 bytes takes 7 in all.
  PcodePointer += 1u + length + 1u;
  Item value;
  // Run-time code may be freed while the string lives on, so its text is copied; text in the image
  // is referred to in place.
  if (FrameFlags & kFrameRuntimeCode) NewStringCopy(value, text, length);
  else NewStringRef(value, text, length);
  *PushSlot() = value;
  return 0;
}

uint16_t Op_PUSHDBL() {
  const uint8_t width = PcodePointer[0];
  const uint8_t decimals = PcodePointer[1];
  const double v = ReadDouble(PcodePointer + 2);
  // One byte of width, one of decimals and eight of the double.
  PcodePointer += 10;
  SetDouble(*PushSlot(), v, width, decimals);
  return 0;
}

uint16_t Op_PUSHINT() {
  const int16_t v = ReadI16(PcodePointer);
  PcodePointer += 2;
  SetInteger(*PushSlot(), v, 10);
  return 0;
}

// Differs from PUSHINT in reading the operand as unsigned: the bytes FF FF give 65535 here and -1
// there.
uint16_t Op_PUSHWORD() {
  const uint16_t v = ReadU16(PcodePointer);
  PcodePointer += 2;
  SetInteger(*PushSlot(), v, 10);
  return 0;
}

uint16_t Op_ZERO() { SetInteger(*PushSlot(), 0, 10); return 0; }
uint16_t Op_ONE() { SetInteger(*PushSlot(), 1, 10); return 0; }
uint16_t Op_NIL() { SetNil(*PushSlot()); return 0; }
uint16_t Op_TRUE() { SetLogical(*PushSlot(), true); return 0; }
uint16_t Op_FALSE() { SetLogical(*PushSlot(), false); return 0; }
uint16_t Op_NULLSTR() { NewEmptyString(*PushSlot()); return 0; }
uint16_t Op_PCOUNT() { SetInteger(*PushSlot(), ParamCount, 10); return 0; }
uint16_t Op_QSELF() { *PushSlot() = Deref(CurrentFrame[1]); return 0; }

uint16_t Op_PUSHRETVAL() {
  *PushSlot() = ReturnItem();
  // The result is moved, not copied: a value left in the ReturnItem would be seen by later
  // instructions that read it.
  SetNil(ReturnItem());
  return 0;
}

uint16_t Op_POPRETVAL() {
  // If the ReturnItem holds a reference, the value is stored in the Item referred to and the
  // reference stays.
  Item& target = Deref(ReturnItem());
  target = *StackTop--;
  if (target.type == kMemo) target.type = kString;
  return 0;
}

uint16_t Op_LINE() {
  CurrentLine = ReadU16(PcodePointer);
  PcodePointer += 2;
  return 0;
}

uint16_t Op_ENDPROC() { ExecRunning = false; return 0; }
// The value of the block stays on top of the stack, where BlockEval picks it up.
uint16_t Op_ENDBLOCK() { ExecRunning = false; return 0; }

uint16_t Op_POLL() {
  RunPoll();
  return 0;
}

// ---- stack ----------------------------------------------------------------------------------

uint16_t Op_DUP() {
  // A reference is resolved first, so the duplicate is a value and storing to it cannot change the
  // original variable.
  const Item top = Deref(*StackTop);
  *PushSlot() = top;
  return 0;
}

uint16_t Op_POP() { --StackTop; return 0; }

// ---- parameters and locals --------------------------------------------------------------------

uint16_t Op_FRAME() {
  const uint8_t params = PcodePointer[0];
  const uint8_t locals = PcodePointer[1];
  PcodePointer += 2;
  FrameDeclare(params, locals);
  return 0;
}

// Fits the arguments passed to the parameters declared, then adds the locals as NIL. With 2
// parameters and 3 locals, 4 arguments lose the last two and 1 argument gains one NIL; both end
// with 5 slots. The last argument must be on top on entry. ParamCount is left alone, so PCOUNT
// still answers the number passed.
void FrameDeclare(uint8_t params, uint8_t locals) {
  // Counts parameters and locals together, as DetachedLocalsCopy needs. The sum has to fit in one
  // byte.
  LocalCount = static_cast<uint8_t>(params + locals);
  if (ParamCount > params) {
    StackTop -= ParamCount - params;
  } else {
    for (uint16_t i = ParamCount; i < params; ++i) {
      if (StackTop >= StackLimit) InternalError(667);
      SetNil(*++StackTop);
    }
  }
  for (uint8_t i = 0; i < locals; ++i) {
    if (StackTop >= StackLimit) InternalError(667);
    SetNil(*++StackTop);
  }
}

uint16_t Op_PUSHLOCAL() {
  // n counts from 1, since CurrentFrame[1] is self and the first parameter is CurrentFrame[2].
  const uint16_t n = ReadU16Operand();
  *PushSlot() = Deref(CurrentFrame[1 + n]);
  return 0;
}

uint16_t Op_POPLOCAL() {
  const uint16_t n = ReadU16Operand();
  StoreLocal(CurrentFrame[1 + n]);
  return 0;
}

uint16_t Op_PUSHLOCALREF() {
  const uint16_t n = ReadU16Operand();
  PushRef(CurrentFrame[1 + n]);
  return 0;
}

void StoreLocal(Item& local) {
  // A parameter passed by reference is written through, so the caller's variable changes; a plain
  // local is simply replaced.
  if (IsRef(local)) {
    PopToItem(local);
    return;
  }
  local = *StackTop--;
  if (local.type == kMemo) local.type = kString;
}

// ---- arrays ---------------------------------------------------------------------------------

uint16_t Op_ARRAYGET() {
  Item& array = StackTop[-1];
  const Item& index = StackTop[0];
  // The operands are checked before anything is popped, so with this status both are still on the
  // stack.
  if (!IsArray(array) || !IsNumeric(index)) return 0x9044;
  const int32_t i = NumberAsInt(index);
  // Index 0 has a status of its own and leaves both operands in place. Other indexes out of range
  // are found after the pop, and ArrayElementRead pushes the index back.
  if (i == 0) return 0xD084;
  // Dropping the index makes the array the top Item, so the element read replaces it there.
  --StackTop;
  return ArrayElementRead(array, static_cast<uint32_t>(i));
}

uint16_t Op_ARRAYGETK() {
  const uint16_t k = ReadU16Operand();
  if (!IsArray(*StackTop)) return 0x8844;
  return ArrayElementRead(*StackTop, k);
}

uint16_t Op_ARRAYPUT() {
  // From the top down the stack holds the index, the array and the value. Once the index is
  // popped, the layout is the one ArrayElementWrite expects.
  Item& array = StackTop[-1];
  const Item& index = StackTop[0];
  if (!IsArray(array) || !IsNumeric(index)) return 0x1845;
  const int32_t i = NumberAsInt(index);
  if (i == 0) return 0x5885;
  --StackTop;
  return ArrayElementWrite(static_cast<uint32_t>(i));
}

uint16_t Op_ARRAYPUTK() {
  const uint16_t k = ReadU16Operand();
  if (!IsArray(*StackTop)) return 0x1045;
  return ArrayElementWrite(k);
}

// ---- built-in functions on arrays and strings ------------------------------------------------

// LEN(): the length of a string or the element count of an array, an integer of width 10.
uint16_t Op_LEN() {
  Item& v = *StackTop;
  if (IsString(v)) SetInteger(v, static_cast<int32_t>(StringLength(v)), 10);
  else if (IsArray(v)) SetInteger(v, static_cast<int32_t>(ArrayLength(v)), 10);
  else return 0x886F;
  return 0;
}

// AADD(): appends the value (a memo string as a plain one) and answers it.
uint16_t Op_AADD() {
  Item& array = StackTop[-1];
  if (!IsArray(array)) return 0x907B;
  HeapBox* box = ItemBox(array);
  const uint32_t n = box->length;
  // The element is addressed through the pointer ArrayResize returns, because growing the array
  // may move its Items.
  Item& element = ArrayResize(box, n + 1)[n];
  element = *StackTop;
  if (element.type == kMemo) element.type = kString;
  // The answer takes the array's place on the stack. It is the value as pushed, so a memo string
  // keeps its type here although the stored element does not.
  array = *StackTop--;
  return 0;
}

uint16_t Op_ARRAYGEN() {
  const uint16_t n = ReadU16Operand();
  Item array;
  Item* elements = NewArray(array, n, n);
  // The elements keep the order in which they were pushed: for n = 3 the first is two Items below
  // the top. For n = 0 first lies just above the top, so nothing is popped.
  Item* first = StackTop - n + 1;
  for (uint16_t i = 0; i < n; ++i) elements[i] = first[i];
  StackTop = first - 1;
  *PushSlot() = array;
  return 0;
}

// Builds nested arrays by recursion, one level for each dimension. The dimensions 2 and 3 give an
// array of 2 elements, each a separate array of 3. A negative size counts as 0. count must be at
// least 1, as dims[0] is read at once.
void BuildDimensions(Item* out, const int32_t* dims, uint16_t count) {
  const uint32_t n = dims[0] > 0 ? static_cast<uint32_t>(dims[0]) : 0;
  // The unfinished array sits in a held Item, which is a root of the collector, so it stays
  // reachable while the inner arrays are allocated.
  Item* held = ItemHold(nullptr);
  NewArray(*held, n, n);
  if (count > 1) {
    Item* inner = ItemHold(nullptr);
    for (uint32_t i = 0; i < n; ++i) {
      BuildDimensions(inner, dims + 1, static_cast<uint16_t>(count - 1));
      // Once stored here the inner array is reachable through the outer one, so the single inner
      // slot can be reused on the next pass.
      ArrayItems(*held)[i] = *inner;
    }
    ItemRelease(inner);
  }
  *out = *held;
  ItemRelease(held);
}

uint16_t Op_ARRAYDIM() {
  const uint16_t n = ReadU16Operand();
  // BuildDimensions needs at least one dimension, so the empty array is made here.
  if (n == 0) {
    Item empty;
    NewArray(empty, 0, 0);
    *PushSlot() = empty;
    return 0;
  }
  auto* dims = static_cast<int32_t*>(MemAlloc(n * sizeof(int32_t)));
  Item* first = StackTop - n + 1;
  // The sizes are copied in the order they were pushed, so the first one pushed becomes the
  // outermost dimension.
  for (uint16_t i = 0; i < n; ++i) dims[i] = NumberAsInt(first[i]);
  Item array;
  BuildDimensions(&array, dims, n);
  MemFree(dims);
  StackTop = first - 1;
  *PushSlot() = array;
  return 0;
}

// ---- fields and aliases -------------------------------------------------------------------

uint16_t Op_PUSHFIELD() { return PushFieldOp<SymbolOperand>(); }
uint16_t Op_POPFIELD() { return PopFieldOp<SymbolOperand>(); }
uint16_t Op_PUSHALIASFIELD() { return PushAliasFieldOp<SymbolOperand>(); }
uint16_t Op_POPALIASFIELD() { return PopAliasFieldOp<SymbolOperand>(); }
uint16_t Op_PUSHVAR() { return PushVarOp<SymbolOperand>(); }
uint16_t Op_PUSHALIAS() { return PushAliasOp<SymbolOperand>(); }
// The _P forms differ from those above only in how the operand is read, so a change in a shared
// template affects both.
uint16_t Op_PUSHFIELD_P() { return PushFieldOp<SymbolPointerOperand>(); }
uint16_t Op_POPFIELD_P() { return PopFieldOp<SymbolPointerOperand>(); }
uint16_t Op_PUSHALIASFIELD_P() { return PushAliasFieldOp<SymbolPointerOperand>(); }
uint16_t Op_POPALIASFIELD_P() { return PopAliasFieldOp<SymbolPointerOperand>(); }
uint16_t Op_PUSHVAR_P() { return PushVarOp<SymbolPointerOperand>(); }
uint16_t Op_PUSHALIAS_P() { return PushAliasOp<SymbolPointerOperand>(); }

// ---- WITH OBJECT ----------------------------------------------------------------------------

uint16_t Op_WITHOBJ() {
  // Action 1 opens a slot, 2 pops the object into the innermost slot, and other values close that
  // slot. With no slot open only action 1 has an effect.
  const uint8_t action = *PcodePointer++;
  if (action == 1) {
    // The table grows by 8 pointers at a time, and the first growth allocates it.
    if (with.count == with.capacity) {
      with.capacity += 8;
      with.slots = static_cast<Item**>(with.slots ? MemRealloc(with.slots, with.capacity * sizeof(Item*))
                                                  : MemAlloc(with.capacity * sizeof(Item*)));
    }
    with.slots[with.count++] = ItemHold(nullptr);
  } else if (with.count) {
    if (action == 2) {
      *with.slots[with.count - 1] = *StackTop--;
    } else {
      ItemRelease(with.slots[--with.count]);
    }
  }
  return 0;
}

uint16_t Op_PUSHWITH() {
  // The innermost open object is pushed, or NIL outside of any WITH OBJECT, so exactly one Item is
  // added either way.
  if (with.count) *PushSlot() = *with.slots[with.count - 1]; else SetNil(*PushSlot());
  return 0;
}

}  // namespace xb
