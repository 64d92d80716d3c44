// Array functions of the standard library: ARRAY, ASIZE, AINS, ADEL, AFILL, ACOPY, ATAIL,
// and the two that call back into the language for every element, ASCAN and AEVAL (ACLONE
// and ASORT have files of their own).
//
// Elements are re-read through the array's box after every call into the language: a block
// may grow the array (moving its elements) or shrink it, so the loops of ASCAN and AEVAL
// check the current length before each element and never keep a pointer across a call.
#include <cstring>

#include "lang/builtin/NativeArgs.h"
#include "vm/DataAccess.h"
#include "vm/Handlers.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

// Lengths an array can have: the element count is 32-bit and its capacity must stay
// representable after the growth rule of ArrayResize.
constexpr int64_t kMaxArrayLength = UINT32_MAX - 64;

HeapBox* ArrayBox(uint16_t n) { return ItemBox(Arg(n)); }

void ARRAY() {
  if (ParamCount == 0) return ArgumentError(kSubArray);
  int32_t dims[255];
  const uint16_t count = ParamCount < 255 ? ParamCount : 255;
  for (uint16_t i = 0; i < count; ++i) {
    int64_t n;
    if (!IntegerArg(uint16_t(i + 1), n, 0, INT32_MAX)) return ArgumentError(kSubArray);
    dims[i] = static_cast<int32_t>(n);
  }
  BuildDimensions(&ReturnItem(), dims, count);
}

void ASIZE() {
  int64_t n;
  if (!IsArrayArg(1) || !IntegerArg(2, n, 0, kMaxArrayLength)) return ArgumentError(kSubAsize);
  ArrayResize(ArrayBox(1), static_cast<uint32_t>(n));
  RetItem(Arg(1));
}

// The array and the 0-based position of AINS and ADEL; false after the argument error. A
// position outside the array leaves `inside` false.
bool PositionArgs(uint16_t subcode, HeapBox*& box, uint32_t& at, bool& inside) {
  int64_t n;
  if (!IsArrayArg(1) || !IntegerArg(2, n, INT64_MIN / 2, INT64_MAX / 2)) {
    ArgumentError(subcode);
    return false;
  }
  box = ArrayBox(1);
  inside = n >= 1 && n <= box->length;
  at = inside ? uint32_t(n - 1) : 0;
  return true;
}

void AINS() {
  HeapBox* box;
  uint32_t at;
  bool inside;
  if (!PositionArgs(kSubAins, box, at, inside)) return;
  if (inside) {
    Item* items = static_cast<Item*>(box->data);
    std::memmove(items + at + 1, items + at, (box->length - at - 1) * sizeof(Item));
    SetNil(items[at]);
  }
  RetItem(Arg(1));
}

void ADEL() {
  HeapBox* box;
  uint32_t at;
  bool inside;
  if (!PositionArgs(kSubAdel, box, at, inside)) return;
  if (inside) {
    Item* items = static_cast<Item*>(box->data);
    std::memmove(items + at, items + at + 1, (box->length - at - 1) * sizeof(Item));
    SetNil(items[box->length - 1]);
  }
  RetItem(Arg(1));
}

void AFILL() {
  Span span;
  if (!IsArrayArg(1) || !SpanArgs(3, 4, ArrayLength(Arg(1)), span)) return ArgumentError(kSubAfill);
  Item value = Arg(2);
  if (value.type == kMemo) value.type = kString;
  Item* items = ArrayItems(Arg(1));
  for (uint32_t i = span.first; i < span.end(); ++i) items[i] = value;
  RetItem(Arg(1));
}

void ACOPY() {
  Span span;
  int64_t to;
  if (!IsArrayArg(1) || !IsArrayArg(2) || !SpanArgs(3, 4, ArrayLength(Arg(1)), span) ||
      !OptionalIntegerArg(5, 1, to, INT64_MIN / 2, INT64_MAX / 2))
    return ArgumentError(kSubAcopy);
  const uint32_t targetLength = ArrayLength(Arg(2));
  if (to < 1) to = 1;
  if (to <= targetLength) {
    const uint32_t at = uint32_t(to - 1);
    const uint32_t room = targetLength - at;
    const uint32_t n = span.count < room ? span.count : room;
    // memmove: source and target may be one array.
    std::memmove(ArrayItems(Arg(2)) + at, ArrayItems(Arg(1)) + span.first, n * sizeof(Item));
  }
  RetItem(Arg(2));
}

void ATAIL() {
  if (!IsArrayArg(1)) return ArgumentError(kSubAtail);
  const uint32_t n = ArrayLength(Arg(1));
  if (n) RetItem(ArrayItems(Arg(1))[n - 1]);
}

// The `=` operator's answer for two values, by the operator itself; values it cannot compare
// (different types) are not equal.
bool EqualByOperator(const Item& element, const Item& value) {
  Item* left = PushSlot();
  *left = element;
  *PushSlot() = value;
  const bool equal = Op_EQ() == 0 && left->type == kLogical && left->value.logical;
  StackTop = left - 1;
  return equal;
}

// Position (1-based) of the first element from span.first on whose block answers .T., the
// length re-read after every call; 0 when none; -1 when the block was abandoned.
int64_t ScanWithBlock(const Item& array, const Item& block, const Span& span) {
  for (uint32_t i = span.first; i < span.end() && i < ArrayLength(array); ++i) {
    Item arguments[2];
    arguments[0] = ArrayItems(array)[i];
    SetInteger(arguments[1], int32_t(i + 1), 10);
    if (!EvalBlock(block, arguments, 2)) return -1;
    const Item& answer = ReturnItem();
    if (answer.type == kLogical && answer.value.logical) return i + 1;
  }
  return 0;
}

void ASCAN() {
  Span span;
  if (!IsArrayArg(1) || !SpanArgs(3, 4, ArrayLength(Arg(1)), span)) return ArgumentError(kSubAscan);
  const StackKeeper array(Arg(1));
  int64_t found = 0;
  if (IsBlockArg(2)) {
    const StackKeeper block(Arg(2));
    found = ScanWithBlock(*array, *block, span);
    if (found < 0) return;
  } else {
    const Item value = Arg(2);
    for (uint32_t i = span.first; i < span.end() && !found; ++i)
      if (EqualByOperator(ArrayItems(*array)[i], value)) found = i + 1;
  }
  RetCount(found);
}

void AEVAL() {
  Span span;
  if (!IsArrayArg(1) || !IsBlockArg(2) || !SpanArgs(3, 4, ArrayLength(Arg(1)), span)) return ArgumentError(kSubAeval);
  const StackKeeper array(Arg(1));
  const StackKeeper block(Arg(2));
  for (uint32_t i = span.first; i < span.end() && i < ArrayLength(*array); ++i) {
    Item arguments[2];
    arguments[0] = ArrayItems(*array)[i];
    SetInteger(arguments[1], int32_t(i + 1), 10);
    if (!EvalBlock(*block, arguments, 2)) return;
  }
  RetItem(*array);
}

}  // namespace

XB_NATIVE_MODULE(ArrayFunctions, {"ARRAY", &ARRAY}, {"ASIZE", &ASIZE}, {"AINS", &AINS}, {"ADEL", &ADEL},
                 {"AFILL", &AFILL}, {"ASCAN", &ASCAN}, {"AEVAL", &AEVAL}, {"ACOPY", &ACOPY},
                 {"ATAIL", &ATAIL});

}  // namespace xb
