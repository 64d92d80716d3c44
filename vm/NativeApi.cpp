// The native-function interface: argument readers, results, pushes, arrays.
#include <cstring>

#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/SetState.h"

namespace xb {
namespace {

// Stands in for absent arguments in ParamDeref, which returns it without const; callers may only
// read it.
const Item kSharedNil{};

// The added 1 skips frame[0]: n = 0 gives self in frame[1], n = 1 the first argument in frame[2].
Item* Argument(uint16_t n) { return n <= ParamCount ? CurrentFrame + 1 + n : nullptr; }

// Argument n through one reference level, or element `element` of it when it is an array.
const Item* ArgumentValue(uint16_t n, uint32_t element) {
  Item* arg = Argument(n);
  if (!arg) return nullptr;
  const Item& v = Deref(*arg);
  // Element 0 means the argument itself, so an array then comes back whole and the typed readers
  // fall to their defaults. A selected element is returned as stored, with no further Deref.
  if (element && IsArray(v)) {
    if (element > ArrayLength(v)) return nullptr;
    return &ArrayItems(v)[element - 1];
  }
  return &v;
}

void StoreInteger(Item& it, int32_t v, uint16_t width) { SetInteger(it, v, width, 0); }

}  // namespace

// ---- arguments ------------------------------------------------------------------------------

Item* ParamItem(uint16_t n, uint16_t mask) {
  if (n == kReturnParam) return &ReturnItem();
  Item* arg = Argument(n);
  if (!arg) return nullptr;
  if (mask == kMaskAny) return arg;
  // Applies only when the mask is exactly kInteger; a mask with further bits leaves a double as it
  // is. 2.9 becomes 2, keeping its width and losing its decimals, and later readers of the
  // argument see the integer.
  if (mask == kInteger && arg->type == kDouble) {
    SetInteger(*arg, TruncateToInt32(arg->value.number), arg->word2, 0);
    return arg;
  }
  // No reference is followed here, so an argument passed by reference is judged by its reference
  // type. ParamDeref reaches the value behind it.
  return (arg->type & mask) ? arg : nullptr;
}

int32_t ParamInt(uint16_t n) {
  const Item* v = ArgumentValue(n, 0);
  return v ? NumberAsInt(*v) : 0;
}

Item* ParamDeref(uint16_t n) {
  if (n == kReturnParam) return &ReturnItem();
  Item* arg = Argument(n);
  return arg ? &Deref(*arg) : const_cast<Item*>(&kSharedNil);
}

unsigned ItemTypeClass(const Item& item) {
  if (IsNumeric(item)) return 2;
  if (IsString(item)) return 1;
  if (item.type == kLogical) return 4;
  if (item.type == kDate) return 8;
  if (IsArray(item)) return 512;
  return 0;
}

const char* ParString(uint16_t n, uint32_t element) {
  const Item* v = ArgumentValue(n, element);
  return v && IsString(*v) ? StringChars(*v) : nullptr;
}

uint32_t ParStringLength(uint16_t n, uint32_t element) {
  const Item* v = ArgumentValue(n, element);
  return v && IsString(*v) ? StringLength(*v) : 0;
}

int16_t ParShort(uint16_t n, uint32_t element) {
  const Item* v = ArgumentValue(n, element);
  return v ? ItemGetShort(*v) : 0;
}

int32_t ParLong(uint16_t n, uint32_t element) {
  const Item* v = ArgumentValue(n, element);
  if (!v) return 0;
  // Dates are handled before ItemGetLong, which has no case for them.
  if (v->type == kDate) return v->value.integer;
  return ItemGetLong(*v);
}

double ParDouble(uint16_t n, uint32_t element) {
  const Item* v = ArgumentValue(n, element);
  if (!v) return 0;
  if (v->type == kDouble) return v->value.number;
  // These three types share the integer member of the value, so one read serves them all; a date
  // gives its day number.
  if (v->type & (kInteger | kWord | kDate)) return v->value.integer;
  return 0;
}

int ParLogical(uint16_t n, uint32_t element) {
  const Item* v = ArgumentValue(n, element);
  return v && v->type == kLogical ? (v->value.logical ? 1 : 0) : 0;
}

// Keeps the low 16 bits, so 65537 reads as 1.
int16_t ItemGetShort(const Item& item) { return static_cast<int16_t>(ItemGetLong(item)); }

int32_t ItemGetLong(const Item& item) { return IsNumeric(item) || item.type == kWord ? NumberAsInt(item) : 0; }

void* ItemData(const Item& item) {
  // Only these types keep a box in their value; for others the bits are something else and must
  // not be followed as a pointer.
  if (!(item.type & (kMaskString | kArray | kBlock))) InternalError(660);
  return item.value.box->data;
}

char* ItemStringDup(const Item& item) {
  if (!IsString(item)) return nullptr;
  uint32_t length = StringLength(item);
  // Widening before adding 1 for the NUL keeps the largest 32-bit length from wrapping to 0 where
  // size_t is 64 bits.
  auto* copy = static_cast<char*>(MemAlloc(size_t(length) + 1));
  MemCopy(copy, StringChars(item), length);
  copy[length] = 0;
  return copy;
}

void NameNormalize(char* text, size_t max) {
  // `end` is one past the last non-blank seen, so inner blanks survive: "ab c  " becomes "AB C"
  // with end 4, and an all-blank text becomes empty.
  size_t end = 0;
  for (size_t i = 0; i < max && text[i]; ++i) {
    if (text[i] != ' ') end = i + 1;
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 32);
  }
  // `end` can equal max, so the buffer needs max + 1 writable bytes.
  text[end] = 0;
}

uint32_t ArrayLen(const Item& item) { return IsArray(item) ? ArrayLength(item) : 0; }

void ObjectClassSet(Item& item, uint16_t classHandle) {
  if (!IsArray(item)) return;
  item.value.box->classHandle = classHandle;
  SetSuperRef(item, false);
  SetContextClass(item, classHandle);
}

// ---- results --------------------------------------------------------------------------------

void RetInt(int32_t v) { StoreInteger(ReturnItem(), static_cast<int16_t>(v), 0); }
void RetLong(int32_t v) { StoreInteger(ReturnItem(), v, 0); }
void RetString(const char* text, uint32_t length) { NewStringCopy(ReturnItem(), text, length); }
void RetCString(const char* text) { RetString(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0); }

void RetHandle(void* pointer) {
  Item& r = ReturnItem();
  r.type = kDouble;
  r.word2 = r.word4 = r.word6 = 0;
  // The address occupies the place of the number, so the result is meaningful only to ItemHandle,
  // not to arithmetic. ItemHandle checks nothing but the type, so give it only Items made here.
  r.value.pointer = pointer;
}

void* ItemHandle(const Item& item) { return item.type == kDouble ? item.value.pointer : nullptr; }

char* RetStringAlloc(uint32_t length) { return NewString(ReturnItem(), length); }
// The buffer must stay valid and unchanged for as long as the string is in use.
void RetStringBuffer(const char* text, uint32_t length) { NewStringRef(ReturnItem(), text, length); }
Item* RetArrayNew(uint32_t count) { return NewArray(ReturnItem(), count, count + 64); }
BlockRecord* RetBlockNew() { return NewBlock(ReturnItem()); }
void RetLogical(bool v) { SetLogical(ReturnItem(), v); }
void RetNil() { SetNil(ReturnItem()); }
void RetDouble(double v, uint16_t width, uint16_t decimals) { SetDouble(ReturnItem(), v, width, decimals); }
void RetDate(int32_t day) { SetDate(ReturnItem(), day); }

// ---- pushing and popping --------------------------------------------------------------------

void PushNil() { SetNil(*PushSlot()); }

void PushCString(const char* text) { PushString(text ? text : "", text ? static_cast<uint32_t>(std::strlen(text)) : 0); }

void PushString(const char* text, uint32_t length) {
  // The string is finished in a local before a slot is taken, so StackTop never covers a slot with
  // old contents while NewStringCopy runs.
  Item value;
  NewStringCopy(value, text, length);
  *PushSlot() = value;
}

void PushShort(int16_t v) { StoreInteger(*PushSlot(), v, 10); }
void PushLong(int32_t v) { StoreInteger(*PushSlot(), v, 10); }
void PushDoubleFromInt(int32_t v) { SetDouble(*PushSlot(), v, 0, 0); }
void PushDouble(double v) { SetDouble(*PushSlot(), v, 0, Settings.decimals); }

void PushDoubleDec(double v, uint16_t decimals) {
  Item* slot = PushSlot();
  SetDouble(*slot, v, 0, decimals);
  // With SET FIXED off, 5.0 and 2 decimals start at width 0, get 10, and end at width 13 with room
  // for the point and decimals.
  NumberNormalize(*slot);
}

void PushLogical(bool v) { SetLogical(*PushSlot(), v); }
void PushDate(int32_t day) { SetDate(*PushSlot(), day); }
void PushSymbol(Symbol* s) { SetSymbolItem(*PushSlot(), s); }
void PushItem(const Item& item) { *PushSlot() = Deref(item); }

void PushRef(Item& item) {
  Item* slot = PushSlot();
  // Copying an existing reference avoids a reference to a reference, which the single-level Deref
  // would not resolve. Otherwise the slot stores the address of `item`, which must remain valid
  // while the reference is used.
  if (IsRef(item)) *slot = item; else SetItemRef(*slot, &item);
}

void Pop() { --StackTop; }

void PopToItem(Item& item) {
  // The value is read while it is still on the stack; the top is dropped only after the store.
  AssignValue(Deref(item), *StackTop);
  --StackTop;
}

void StoreParFromTop(uint16_t n, uint32_t element) {
  Item* arg = Argument(n);
  // Self (n = 0) and missing arguments are not written, yet the value is still popped. Every path
  // removes exactly one Item, which StorePar relies on to leave the stack level.
  if (arg && n > 0) {
    // A reference receives the value as a whole; `element` plays no part on this path.
    if (IsRef(*arg)) {
      PopToItem(*arg);
      return;
    }
    // An argument passed by value is changed only through an array element. With element 0 or a
    // non-array the value is dropped, and so is it when ArraySet finds the index out of range.
    if (element && IsArray(*arg)) {
      ArraySet(*arg, element, *StackTop);
    }
  }
  --StackTop;
}

namespace {

// Pushes a value, then stores it into argument n like StoreParFromTop.
template <typename Push>
void StorePar(Push push, uint16_t n, uint32_t element) {
  // The push must come first, because StoreParFromTop takes its value from the top and pops it.
  push();
  StoreParFromTop(n, element);
}

}  // namespace

void StoreParCString(const char* text, uint16_t n, uint32_t element) { StorePar([&] { PushCString(text); }, n, element); }
void StoreParString(const char* text, uint32_t length, uint16_t n, uint32_t element) {
  StorePar([&] { PushString(text, length); }, n, element);
}
void StoreParShort(int16_t v, uint16_t n, uint32_t element) { StorePar([&] { PushShort(v); }, n, element); }
void StoreParLong(int32_t v, uint16_t n, uint32_t element) { StorePar([&] { PushLong(v); }, n, element); }
void StoreParDoubleFromInt(int32_t v, uint16_t n, uint32_t element) { StorePar([&] { PushDoubleFromInt(v); }, n, element); }
void StoreParDouble(double v, uint16_t n, uint32_t element) { StorePar([&] { PushDouble(v); }, n, element); }
void StoreParLogical(bool v, uint16_t n, uint32_t element) { StorePar([&] { PushLogical(v); }, n, element); }

// ---- numbers --------------------------------------------------------------------------------

void NumberNormalize(Item& number) {
  uint16_t w = number.word2;
  uint16_t d = number.word4;
  const bool isDouble = number.type == kDouble;
  if (isDouble) {
    if (Settings.fixed) {
      // Reduces the total width to the part before the point, so the new decimals can be added
      // below. Width 12 with 2 decimals becomes 9, and with SET DECIMALS 3 ends as 9 + 3 + 1 = 13.
      if (d > 0 && w > 0) w = static_cast<uint16_t>(w - (d + 1));
      d = Settings.decimals;
    }
  } else {
    // Integers have no decimals of their own and show some only under SET FIXED.
    d = Settings.fixed ? Settings.decimals : 0;
  }
  // Width 0 means not chosen yet, so one is derived from the size of the value.
  if (w == 0) {
    if (isDouble) {
      double v = number.value.number;
      // Negatives above -1e9 start wider: -5 with 2 decimals takes 13 and ends at 16 below. Larger
      // magnitudes take 20, as does NaN, which fails both range tests.
      if (v >= 0 && v < 1e9) w = 10;
      else if (v > -1e9 && v < 0) w = static_cast<uint16_t>(d + 11);
      else w = 20;
    } else {
      int32_t v = number.value.integer;
      w = (v > -1000000000 && v < 1000000000) ? 10 : 20;
    }
  }
  // Adds the decimals and one column for the point; whole numbers need neither.
  if (d > 0) w = static_cast<uint16_t>(w + d + 1);
  number.word2 = w;
  number.word4 = d;
}

// ---- arrays ---------------------------------------------------------------------------------

int ArrayGet(const Item& array, uint32_t i, uint16_t mask, Item& out) {
  // Index 0 must be refused before `i - 1` wraps around. On a 0 return `out` is left untouched.
  if (!IsArray(array) || i == 0 || i > ArrayLength(array)) return 0;
  const Item& e = ArrayItems(array)[i - 1];
  if (mask == kMaskAny) {
    out = e;
    return 1;
  }
  if (mask == kInteger && e.type == kDouble) {
    // Only the copy in `out` is converted; the array keeps its double, unlike ParamItem, which
    // changes the argument itself.
    SetInteger(out, TruncateToInt32(e.value.number), e.word2, 0);
    return 1;
  }
  if (!(e.type & mask)) return 0;
  out = e;
  return 1;
}

int ArraySet(Item& array, uint32_t i, const Item& item) {
  // The result is the reverse of ArrayGet's: here 1 means nothing was stored.
  if (!IsArray(array) || i == 0 || i > ArrayLength(array)) return 1;
  Item& e = ArrayItems(array)[i - 1];
  e = item;
  // Cleared on the stored copy, so the source Item keeps its memo flag.
  if (e.type == kMemo) e.type = kString;
  return 0;
}

int ArraySetString(Item& array, uint32_t i, const char* text, uint32_t length) {
  // Checked first so that no string is created for an element that does not exist.
  if (!IsArray(array) || i == 0 || i > ArrayLength(array)) return 1;
  Item value;
  NewStringCopy(value, text, length);
  // The element's address is taken only after NewStringCopy, so no pointer into the array is held
  // across that call.
  ArrayItems(array)[i - 1] = value;
  return 0;
}

void ArrayGrow(Item& array, int32_t delta) {
  if (!IsArray(array)) return;
  // Signed 64-bit arithmetic lets the sum go negative instead of wrapping: length 3 with delta -5
  // gives -2, which becomes 0 below.
  int64_t length = int64_t(ArrayLength(array)) + delta;
  ArrayResize(array.value.box, length < 0 ? 0 : static_cast<uint32_t>(length));
}

}  // namespace xb
