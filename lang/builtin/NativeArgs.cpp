// Argument readers, the library's argument errors and block calls.
#include "lang/builtin/NativeArgs.h"

#include <cmath>

#include "lang/error/Errors.h"
#include "vm/Calls.h"
#include "vm/Execute.h"

namespace xb::native {
namespace {

// gencode 1 (argument) or 3 (string overflow), substitutable.
void RaiseLibraryError(uint16_t gencode, uint16_t subcode) {
  // Only an abandon answer is recorded in CallStatus; after any other the function simply returns.
  // Either way control comes back to the native function, which must then return by itself.
  if (ErrorRaiseArgs(gencode, "BASE", subcode, kCanSubstitute) == kStatusAbandon) CallStatus = kStatusAbandon;
}

constexpr uint16_t kArgumentGencode = 1;
constexpr uint16_t kStringOverflowGencode = 3;

}  // namespace

bool IntegerArg(uint16_t n, int64_t& value, int64_t min, int64_t max) {
  const Item& v = Arg(n);
  if (v.type == kDouble) {
    // Truncation comes before the range check, so 5.9 passes a maximum of 5 and -0.5 passes a
    // minimum of 0.
    const double d = std::trunc(v.value.number);
    if (!(d >= double(min) && d <= double(max))) return false;  // NaN fails too
    value = static_cast<int64_t>(d);
    return true;
  }
  if (!(v.type & (kInteger | kWord))) return false;
  value = v.value.integer;
  return value >= min && value <= max;
}

bool OptionalIntegerArg(uint16_t n, int64_t fallback, int64_t& value, int64_t min, int64_t max) {
  // The fallback is handed over without a range check; min and max bind only a value that was
  // given.
  if (!IsGiven(n)) {
    value = fallback;
    return true;
  }
  return IntegerArg(n, value, min, max);
}

bool OptionalLogicalArg(uint16_t n, bool fallback, bool& value) {
  const Item& v = Arg(n);
  // NIL selects the fallback. On a type other than NIL or logical the function fails and value is
  // left unwritten.
  if (v.type == kNil) value = fallback;
  else if (v.type == kLogical) value = v.value.logical != 0;
  else return false;
  return true;
}

void ArgumentError(uint16_t subcode) { RaiseLibraryError(kArgumentGencode, subcode); }
void StringOverflowError(uint16_t subcode) { RaiseLibraryError(kStringOverflowGencode, subcode); }

bool SpanArgs(uint16_t startArg, uint16_t countArg, uint32_t length, Span& span) {
  int64_t start, count;
  // The halved limits leave room for rounding: as a double the upper one becomes 2^62, which still
  // converts to int64_t without overflow.
  if (!OptionalIntegerArg(startArg, 1, start, INT64_MIN / 2, INT64_MAX / 2) ||
      !OptionalIntegerArg(countArg, int64_t(length), count, INT64_MIN / 2, INT64_MAX / 2))
    return false;
  // A start below 1 means the first element and does not shorten the count.
  if (start < 1) start = 1;
  // Turns the 1-based start into a 0-based one. A start past the end gives first == length, hence
  // an empty span. With length 10, start 8 and count 5, first is 7, rest is 3 and the count is cut
  // to 3.
  span.first = start > int64_t(length) ? length : uint32_t(start - 1);
  const uint32_t rest = length - span.first;
  span.count = count <= 0 ? 0 : count < int64_t(rest) ? uint32_t(count) : rest;
  return true;
}

Text TextArg(uint16_t n) {
  const Item& v = Arg(n);
  // Any other type reads as empty text, so a caller that must tell it from an empty string has to
  // check the type itself. For strings the result points at the argument's own characters, not at
  // a copy.
  if (!(v.type & kMaskString)) return Text{"", 0};
  return Text{StringChars(v), StringLength(v)};
}

// The length is 64 bits wide so that a caller's sum or product can be checked before it is
// narrowed. Null is returned here once the overflow error has been raised, so callers must test
// for it before writing.
char* RetNewString(uint64_t length, uint16_t subcode) {
  if (length > UINT32_MAX) {
    StringOverflowError(subcode);
    return nullptr;
  }
  if (length == 0) {
    NewEmptyString(ReturnItem());
    return StringChars(ReturnItem());
  }
  return RetStringAlloc(static_cast<uint32_t>(length));
}

// Nothing is checked here: argument n must be a string, and from + length must not exceed its
// length.
void RetSubstring(uint16_t n, uint32_t from, uint32_t length) {
  const Item& s = Arg(n);
  if (from == 0 && length == StringLength(s)) {
    ReturnItem() = s;
    ReturnItem().type = kString;  // a memo's text is a plain string once it is a result
    return;
  }
  RetString(StringChars(s) + from, length);
}

void RetCount(int64_t v) {
  // A count beyond 32 bits becomes a double of width 20: 2147483647 stays an integer, 2147483648
  // does not.
  if (v >= INT32_MIN && v <= INT32_MAX) SetInteger(ReturnItem(), static_cast<int32_t>(v), 10);
  else SetDouble(ReturnItem(), static_cast<double>(v), 20, 0);
}

bool EvalBlock(const Item& block, const Item* arguments, uint16_t count) {
  // The call expects the symbol first, then the block, then the arguments in order. On true the
  // caller finds the block's answer in ReturnItem(); on false it should unwind without reading it,
  // as the sort does.
  PushSymbol(EvalSymbol);
  PushItem(block);
  for (uint16_t i = 0; i < count; ++i) PushItem(arguments[i]);
  return DoBlock(count) != kStatusAbandon;
}

}  // namespace xb::native
