// Instructions on values of any type: EMPTY, VALTYPE; and the console cursor: ROW,
// COL, SETPOS.
#include "lang/builtin/BuiltinSupport.h"
#include "lang/builtin/Builtins.h"
#include "lang/console/Cursor.h"
#include "vm/Native.h"

namespace xb {

using namespace builtin;

namespace {

bool IsEmptyValue(const Item& v) {
  switch (v.type) {
    case kWord:
    case kInteger: return v.value.integer == 0;
    case kDouble: return v.value.number == 0;
    case kDate: return v.value.integer == 0;
    case kLogical: return !v.value.logical;
    case kString:
    case kMemo: {
      // Only spaces and tabs count as blank, so a line break makes the text non-empty. A
      // zero-length string skips the loop and is empty.
      const char* s = StringChars(v);
      for (uint32_t i = 0, n = StringLength(v); i < n; ++i)
        if (s[i] != ' ' && s[i] != '\t') return false;
      return true;
    }
    case kBlock: return false;
    // An array is empty when it has no elements, whatever they would hold; NIL and the remaining
    // types count as empty.
    default: return IsArray(v) ? ArrayLength(v) == 0 : true;
  }
}

}  // namespace

// Returns string literals, which live as long as the program, so VALTYPE can build its result over
// them without a copy.
const char* TypeLetter(const Item& v) {
  switch (v.type) {
    case kWord:
    case kInteger:
    case kDouble: return "N";
    case kDate: return "D";
    case kLogical: return "L";
    case kString: return "C";
    case kMemo: return "M";
    case kBlock: return "B";
    default:
      // Objects pass the array test too, so they must be told apart here, or they would be
      // reported as "A".
      if (IsArray(v)) return IsObject(v) ? "O" : "A";
      return "U";
  }
}

uint16_t Op_EMPTY() {
  LogicalResult(1, IsEmptyValue(Arg(0)));
  return 0;
}

uint16_t Op_VALTYPE() {
  Item r;
  ConstantString(r, TypeLetter(Arg(0)), 1);
  Result(1, r);
  return 0;
}

uint16_t Op_ROW() {
  PushLong(CursorRow);
  return 0;
}

uint16_t Op_COL() {
  PushLong(CursorCol);
  return 0;
}

uint16_t Op_SETPOS() {
  const Item& row = Arg(1);
  const Item& col = Arg(0);
  // If either argument is not a number the cursor stays where it is, and the instruction still
  // succeeds with the row argument as its result.
  if (IsNumber(row) && IsNumber(col))
    CursorSet(static_cast<uint16_t>(NumberAsInt(row)), static_cast<uint16_t>(NumberAsInt(col)));
  --StackTop;  // the row stays as the result
  return 0;
}

}  // namespace xb
