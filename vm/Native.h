// The native-function interface: how functions of the language written in C++ read their
// arguments, return results, push values, work on arrays and keep Items.
//
// A native function takes no C arguments and returns nothing. On entry ParamCount holds the
// number of arguments, CurrentFrame points at frame[0] (frame[1] is self, frame[2] the first
// argument) and the ReturnItem is NIL. It leaves its result in the ReturnItem and leaves
// StackTop where it found it. Items kept beyond the call must be held (ItemHold, Stack.h):
// nothing else is a root of the collector.
#pragma once

#include <cstdint>

#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Item.h"
#include "vm/Memvar.h"
#include "vm/Registers.h"
#include "vm/SetState.h"
#include "vm/Stack.h"
#include "vm/Symbol.h"

namespace xb {

inline constexpr uint16_t kReturnParam = 0xFFFF;  // ParamItem/ParamDeref: the ReturnItem

// ---- arguments ------------------------------------------------------------------------------

// The argument Item when n <= ParamCount and its type shares a bit with mask (0xFFFF: any
// type); n = 0 is self; n = 0xFFFF the ReturnItem; otherwise null. Asking for mask 2 when the
// argument is a double converts it in place to an integer by truncation.
Item* ParamItem(uint16_t n, uint16_t mask);
// i32 of a numeric argument (double truncated toward zero); 0 when absent or not numeric.
int32_t ParamInt(uint16_t n);
// The argument with one level of reference followed; n > ParamCount gives a shared NIL.
Item* ParamDeref(uint16_t n);

// 2 numeric, 1 string, 4 logical, 8 date, 512 array, 0 anything else.
unsigned ItemTypeClass(const Item& item);

// Argument readers (through one reference level). When argument n is an array, `element`
// (1-based) selects one of its elements instead; 0 or beyond the length gives the default.
const char* ParString(uint16_t n, uint32_t element = 0);
uint32_t ParStringLength(uint16_t n, uint32_t element = 0);
int16_t ParShort(uint16_t n, uint32_t element = 0);
int32_t ParLong(uint16_t n, uint32_t element = 0);  // dates give their day number
double ParDouble(uint16_t n, uint32_t element = 0);
int ParLogical(uint16_t n, uint32_t element = 0);

int16_t ItemGetShort(const Item& item);
int32_t ItemGetLong(const Item& item);
// Data pointer of a string, array or block; any other type is internal error 660.
void* ItemData(const Item& item);
inline void* ItemBoxData(const Item& item) { return item.value.box->data; }
// A new MemAlloc copy of a string's characters with a NUL, or null for non-strings.
char* ItemStringDup(const Item& item);
// In place: cut after the last non-blank within the first max characters, upper-case a-z.
void NameNormalize(char* text, size_t max);
// Element count of an array; 0 for any other Item (ArrayLength, HeapBox.h, is for known arrays).
uint32_t ArrayLen(const Item& item);
// Class handle of an array Item: 0 for a plain array and for any other Item.
inline uint16_t ObjectClassGet(const Item& item) { return IsArray(item) ? item.value.box->classHandle : 0; }
// An object: an array with a class.
inline bool IsObject(const Item& item) { return ObjectClassGet(item) != 0; }
// Makes an array Item an object of the class (the super flag cleared, the context class set);
// nothing for other Items.
void ObjectClassSet(Item& item, uint16_t classHandle);

// ---- results --------------------------------------------------------------------------------

void RetInt(int32_t v);   // value sign-extended from 16 bits, width 0
void RetLong(int32_t v);  // width 0
void RetString(const char* text, uint32_t length);
void RetCString(const char* text);
void RetHandle(void* pointer);  // an opaque number for native code (type double, pointer payload)
void* ItemHandle(const Item& item);
char* RetStringAlloc(uint32_t length);
void RetStringBuffer(const char* text, uint32_t length);  // characters stay in the caller's buffer
Item* RetArrayNew(uint32_t count);                        // capacity count + 64; first element
BlockRecord* RetBlockNew();
void RetLogical(bool v);
void RetNil();
void RetDouble(double v, uint16_t width, uint16_t decimals);
void RetDate(int32_t day);

// ---- pushing and popping --------------------------------------------------------------------

// Pushes one Item; a full stack is internal error 667.
inline Item* PushSlot() {
  if (StackTop >= StackLimit) InternalError(667);
  return ++StackTop;
}
void PushNil();
void PushCString(const char* text);  // null pushes ""
void PushString(const char* text, uint32_t length);
void PushShort(int16_t v);  // width 10
void PushLong(int32_t v);   // width 10
void PushDoubleFromInt(int32_t v);
void PushDouble(double v);                     // width 0, SET DECIMALS decimals
void PushDoubleDec(double v, uint16_t decimals);  // then normalised
void PushLogical(bool v);
void PushDate(int32_t day);
void PushSymbol(Symbol* s);
void PushItem(const Item& item);  // with one level of reference followed
void PushRef(Item& item);         // a reference to item, or a copy of the reference it holds
void Pop();

// The Item a reference stands for (memvar slot or Item pointer); the Item itself otherwise.
inline Item& Deref(Item& item) {
  if (item.type == kItemRef) return *item.value.ref;
  if (item.type == kMemvarRef) return *MemvarSlot(item.value.slot);
  return item;
}
inline const Item& Deref(const Item& item) { return Deref(const_cast<Item&>(item)); }

// Stores `value` as assignments do: a memo-flagged string becomes plain; with SET FIXED on a
// double gets width 0 and SET DECIMALS decimals.
inline void AssignValue(Item& target, const Item& value) {
  target = value;
  if (target.type == kMemo) target.type = kString;
  else if (target.type == kDouble && Settings.fixed) {
    target.word2 = 0;
    target.word4 = Settings.decimals;
  }
}
// Stores the top into item (through a reference held in item) and pops.
void PopToItem(Item& item);

// Pops the top into argument n: through its reference if passed by reference, into element
// `element` when the argument is an array; nothing when n > ParamCount.
void StoreParFromTop(uint16_t n, uint32_t element = 0);
void StoreParCString(const char* text, uint16_t n, uint32_t element = 0);
void StoreParString(const char* text, uint32_t length, uint16_t n, uint32_t element = 0);
void StoreParShort(int16_t v, uint16_t n, uint32_t element = 0);
void StoreParLong(int32_t v, uint16_t n, uint32_t element = 0);
void StoreParDoubleFromInt(int32_t v, uint16_t n, uint32_t element = 0);
void StoreParDouble(double v, uint16_t n, uint32_t element = 0);
void StoreParLogical(bool v, uint16_t n, uint32_t element = 0);

// ---- numbers --------------------------------------------------------------------------------

// Display width and decimals of a numeric Item under SET FIXED and SET DECIMALS.
void NumberNormalize(Item& number);

// ---- arrays ---------------------------------------------------------------------------------

// Copies element i (1-based) into out when it exists and its type shares a bit with mask
// (0xFFFF any; mask 2 also accepts a double, delivered truncated); returns 1 or 0.
int ArrayGet(const Item& array, uint32_t i, uint16_t mask, Item& out);
// Stores item into element i (memo flag cleared); 1 when array is not an array or i is out of range.
int ArraySet(Item& array, uint32_t i, const Item& item);
int ArraySetString(Item& array, uint32_t i, const char* text, uint32_t length);
// Changes the length by delta (never below 0); new elements are NIL.
void ArrayGrow(Item& array, int32_t delta);

}  // namespace xb
