// Operator instructions: arithmetic, string, logical and comparison operators. Binary
// operators take the left operand below the top and the right operand on top, leave the
// result in the left operand's place and pop the top. Errors are substitutable argument errors
// with the operands as ARGS (codes per operator below).
#include <cmath>
#include <cstring>

#include "vm/Arithmetic.h"
#include "vm/Handlers.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "vm/StringCompare.h"

namespace xb {
namespace {

// The word type (16-bit arguments for native code) counts as an integer in arithmetic.
inline uint16_t OperandType(const Item& it) { return it.type == kWord ? uint16_t(kInteger) : it.type; }
// Retags a memo as a plain string in its stack slot, so the type tests that follow need only
// kString. The change stays when the operator then fails: the error sees a string.
inline void ClearMemo(Item& it) {
  if (it.type == kMemo) it.type = kString;
}

// The copy comes before the pop because result may be the top slot itself, as when Concatenate
// passes r.
void BinaryResult(const Item& result) {
  StackTop[-1] = result;
  --StackTop;
}

void DoubleResult(double v, uint16_t decimals) {
  SetDouble(StackTop[-1], v, 0, decimals);
  --StackTop;
}

// ---- addition and subtraction ---------------------------------------------------------------

// Number op number: integers while they fit, otherwise doubles.
template <bool subtract>
void AddNumbers(Item& l, const Item& r) {
  // A word counts as an integer here. When the 32-bit operation does not fit, the result is worked
  // out again in double: 2147483647 + 1 becomes 2147483648.0. That step reads l again, so it
  // relies on the helpers leaving l's value alone when they return false.
  if (OperandType(l) == kInteger && OperandType(r) == kInteger) {
    l.type = kInteger;
    if (subtract ? SubtractIntegers(l, r) : AddIntegers(l, r)) {
      --StackTop;
      return;
    }
    const double exact = subtract ? double(l.value.integer) - r.value.integer : double(l.value.integer) + r.value.integer;
    DoubleResult(exact, subtract ? LargerDecimals(l, r) : Settings.decimals);
    return;
  }
  const double a = NumberAsDouble(l), b = NumberAsDouble(r);
  const uint16_t d = LargerDecimals(l, r);
  DoubleResult(subtract ? a - b : a + b, d);
}

// A string result longer than 32 bits can count: "Desbordamiento en cadena de caracteres"
// (gencode 3) with both operands, BASE 1209 for "+" and 1210 for "-".
constexpr uint16_t kPlusOverflow = 0x90D1;
constexpr uint16_t kMinusOverflow = 0x90D2;
// Widening n first keeps the sum from wrapping: 4294967295 + 1 would be 0 in 32 bits and pass the
// test.
bool TooLong(uint32_t n, uint32_t m) { return uint64_t(n) + m > UINT32_MAX; }

uint16_t Concatenate(const Item& l, const Item& r) {
  const uint32_t n = StringLength(l), m = StringLength(r);
  if (TooLong(n, m)) return kPlusOverflow;
  if (m == 0) {
    --StackTop;
    return 0;
  }
  if (n == 0) {
    BinaryResult(r);
    return 0;
  }
  Item result;
  // The characters are looked up in the stack slots after NewString, so no character pointer is
  // held across the allocation.
  char* out = NewString(result, n + m);
  std::memcpy(out, StringChars(StackTop[-1]), n);
  std::memcpy(out + n, StringChars(StackTop[0]), m);
  BinaryResult(result);
  return 0;
}

// Left without its trailing blanks, then right, then the removed blanks.
uint16_t ConcatenateTrimmed(const Item& l, const Item& r) {
  const uint32_t n = StringLength(l), m = StringLength(r);
  if (TooLong(n, m)) return kMinusOverflow;
  const char* a = StringChars(l);
  // For "ab" with two trailing blanks minus "cd", n is 4 and kept drops to 2; the result is "abcd"
  // and two blanks, still n + m = 6 long. Testing kept first stops an all-blank left operand
  // before a[-1].
  uint32_t kept = n;
  while (kept && a[kept - 1] == ' ') --kept;
  Item result;
  char* out = NewString(result, n + m);
  std::memcpy(out, StringChars(StackTop[-1]), kept);
  std::memcpy(out + kept, StringChars(StackTop[0]), m);
  std::memset(out + kept + m, ' ', n - kept);
  BinaryResult(result);
  return 0;
}

// A date moved by a number of days: "Desbordamiento numérico" (gencode 4) with both operands,
// BASE 1273 for "+" and 1274 for "-", when the day number does not fit a date. Days are added
// in double precision, so no operand (a date near the limit, a huge or fractional count) wraps.
constexpr uint16_t kPlusDateOverflow = 0x9111;
constexpr uint16_t kMinusDateOverflow = 0x9112;

// Fractions are dropped towards zero: 1.9 counts as 1 day and -1.9 as -1.
double DayCount(const Item& n) { return n.type == kDouble ? std::trunc(n.value.number) : double(n.value.integer); }

uint16_t DateResult(double day, uint16_t overflow) {
  // Written as a negated range test so that NaN, which fails both comparisons, is also an
  // overflow. The cast below needs this check, as converting an out-of-range double to int32_t is
  // undefined.
  if (!(day >= double(INT32_MIN) && day <= double(INT32_MAX))) return overflow;
  SetDate(StackTop[-1], static_cast<int32_t>(day));
  --StackTop;
  return 0;
}

}  // namespace

// Returns 0 with the result in place, or an error code with both operands still on the stack, as
// the other binary operators here do. A date plus a date adds the day numbers.
uint16_t Op_PLUS() {
  Item& l = StackTop[-1];
  Item& r = StackTop[0];
  ClearMemo(l);
  ClearMemo(r);
  if (IsNumber(l) && IsNumber(r)) {
    AddNumbers<false>(l, r);
    return 0;
  }
  if (l.type == kDate && (IsNumber(r) || r.type == kDate))
    return DateResult(double(l.value.integer) + (r.type == kDate ? double(r.value.integer) : DayCount(r)), kPlusDateOverflow);
  if (IsNumber(l) && r.type == kDate) return DateResult(DayCount(l) + double(r.value.integer), kPlusDateOverflow);
  if (l.type == kString && r.type == kString) return Concatenate(l, r);
  // Two operands of any other common type, such as two NILs, leave the left one as the result; the
  // remaining mixed types reach the error below.
  if (l.type == r.type && !IsString(l)) {
    --StackTop;
    return 0;
  }
  return 0x9051;
}

// Unlike addition, date minus date gives a number of days, not a date, and number minus date is an
// argument error.
uint16_t Op_MINUS() {
  Item& l = StackTop[-1];
  Item& r = StackTop[0];
  ClearMemo(l);
  ClearMemo(r);
  if (IsNumber(l) && IsNumber(r)) {
    AddNumbers<true>(l, r);
    return 0;
  }
  if (l.type == kDate && r.type == kDate) {
    // Two 32-bit day numbers can lie further apart than 32 bits hold, so the difference is taken
    // in 64 and becomes a double when it does not fit an integer.
    const int64_t days = int64_t(l.value.integer) - r.value.integer;
    if (days >= INT32_MIN && days <= INT32_MAX) SetInteger(l, static_cast<int32_t>(days));
    else SetDouble(l, double(days), 0, 0);
    --StackTop;
    return 0;
  }
  if (l.type == kDate && IsNumber(r)) return DateResult(double(l.value.integer) - DayCount(r), kMinusDateOverflow);
  if (l.type == kString && r.type == kString) return ConcatenateTrimmed(l, r);
  if (l.type == r.type && !IsString(l)) {
    --StackTop;
    return 0;
  }
  return 0x9052;
}

uint16_t Op_MULT() {
  const Item& l = StackTop[-1];
  const Item& r = StackTop[0];
  if (!IsNumber(l) || !IsNumber(r)) return 0x9053;
  // The decimals of the operands add up: 2 and 1 give 3, as in 1.25 * 0.5 = 0.625, with
  // kMaxDecimals as the limit. The product is a double even for two integers.
  const uint16_t d = static_cast<uint16_t>(OperandDecimals(l) + OperandDecimals(r));
  DoubleResult(NumberAsDouble(l) * NumberAsDouble(r), d > kMaxDecimals ? kMaxDecimals : d);
  return 0;
}

uint16_t Op_DIV() {
  const Item& l = StackTop[-1];
  const Item& r = StackTop[0];
  if (!IsNumber(l) || !IsNumber(r)) return 0x9054;
  const double divisor = NumberAsDouble(r);
  // A zero divisor has its own code, apart from the type error, and is caught before anything is
  // written, so both operands remain.
  if (divisor == 0) return 0x9154;
  DoubleResult(NumberAsDouble(l) / divisor, Settings.decimals);
  return 0;
}

uint16_t Op_MODULUS() {
  const Item& l = StackTop[-1];
  const Item& r = StackTop[0];
  if (!IsNumber(l) || !IsNumber(r)) return 0x9055;
  const double divisor = NumberAsDouble(r);
  if (divisor == 0) return 0x9155;
  // fmod keeps the sign of the dividend and handles fractions: -7 and 3 give -1, 5.5 and 2 give
  // 1.5.
  DoubleResult(std::fmod(NumberAsDouble(l), divisor), Settings.decimals);
  return 0;
}

uint16_t Op_POWER() {
  const Item& l = StackTop[-1];
  const Item& r = StackTop[0];
  if (!IsNumber(l) || !IsNumber(r)) return 0x9058;
  const double base = NumberAsDouble(l), exponent = NumberAsDouble(r);
  // The base is tested first, so 0 to the power 0 is 0, and 0 to a negative power is 0 where
  // std::pow would give infinity.
  const double v = base == 0 ? 0 : exponent == 0 ? 1 : std::pow(base, exponent);
  DoubleResult(v, Settings.decimals);
  return 0;
}

uint16_t Op_NEGATE() {
  Item& v = *StackTop;
  if (!IsNumber(v)) return 0x8850;
  if (v.type == kDouble) {
    v.value.number = -v.value.number;
  } else if (v.value.integer == INT32_MIN) {
    // The negative of INT32_MIN is one above INT32_MAX, so it becomes a double.
    SetDouble(v, 2147483648.0, 0, v.word4);
  } else {
    v.type = kInteger;
    v.value.integer = -v.value.integer;
  }
  v.word2 = 0;
  return 0;
}

uint16_t Op_ABS() {
  Item& v = *StackTop;
  if (!IsNumber(v)) return 0x8859;
  if (v.type == kDouble) v.value.number = std::fabs(v.value.number);
  else if (v.value.integer == INT32_MIN) SetDouble(v, 2147483648.0, v.word2, v.word4);
  else if (v.value.integer < 0) v.value.integer = -v.value.integer;
  return 0;
}

namespace {

// ++ and --: a date that would leave the day-number range is a numeric overflow (gencode 4:
// BASE 1278 for "++", 1279 for "--"), any other type the operator's argument error.
template <int delta>
uint16_t Step(uint16_t error, uint16_t dateOverflow) {
  Item& v = *StackTop;
  if (v.type == kDouble) {
    v.value.number += delta;
  } else if (OperandType(v) == kInteger || v.type == kDate) {
    // Computed in 64 bits, so stepping past either limit is seen before v is written: 2147483647 +
    // 1 turns an integer into the double 2147483648, while a date stays unchanged and the error is
    // returned.
    const int64_t result = int64_t(v.value.integer) + delta;
    if (result > INT32_MAX || result < INT32_MIN) {
      if (v.type == kDate) return dateOverflow;
      SetDouble(v, double(result), v.word2, v.word4);
    } else {
      v.value.integer = static_cast<int32_t>(result);
    }
  } else {
    return error;
  }
  return 0;
}

}  // namespace

uint16_t Op_INC() { return Step<1>(0x8856, 0x8916); }
uint16_t Op_DEC() { return Step<-1>(0x8857, 0x8917); }

// ---- logical ----------------------------------------------------------------------------------

uint16_t Op_NOT() {
  if (StackTop->type != kLogical) return 0x884D;
  StackTop->value.raw = !StackTop->value.logical;
  return 0;
}

uint16_t Op_AND() {
  // Both operands must be logical even when the left one alone would decide: false and 5 is an
  // argument error.
  if (StackTop[-1].type != kLogical || StackTop[0].type != kLogical) return 0x904E;
  SetLogical(StackTop[-1], StackTop[-1].value.logical && StackTop[0].value.logical);
  --StackTop;
  return 0;
}

uint16_t Op_OR() {
  if (StackTop[-1].type != kLogical || StackTop[0].type != kLogical) return 0x904F;
  SetLogical(StackTop[-1], StackTop[-1].value.logical || StackTop[0].value.logical);
  --StackTop;
  return 0;
}

uint16_t Op_INSTR() {
  Item& l = StackTop[-1];
  Item& r = StackTop[0];
  if (!IsString(l) || !IsString(r)) return 0x906D;
  const uint32_t n = StringLength(l), m = StringLength(r);
  bool found = false;
  // An empty needle counts as not found, although memmem would match it at the start.
  if (n && n <= m) {
    const char* needle = StringChars(l);
    const char* hay = StringChars(r);
    found = memmem(hay, m, needle, n) != nullptr;
  }
  SetLogical(l, found);
  --StackTop;
  return 0;
}

// ---- comparisons --------------------------------------------------------------------------------

namespace {

enum class CompareOp : uint8_t { ExactEq, Eq, Ne, Lt, Le, Gt, Ge };

// Exact and plain equality share a relation, since they differ only for strings; StringModeOf and
// the length test in Compare keep them apart there.
constexpr Relation RelationOf(CompareOp op) {
  switch (op) {
    case CompareOp::ExactEq:
    case CompareOp::Eq: return Relation::Eq;
    case CompareOp::Ne: return Relation::Ne;
    case CompareOp::Lt: return Relation::Lt;
    case CompareOp::Le: return Relation::Le;
    case CompareOp::Gt: return Relation::Gt;
    case CompareOp::Ge: return Relation::Ge;
  }
  return Relation::Eq;
}

constexpr unsigned StringModeOf(CompareOp op) {
  switch (op) {
    case CompareOp::ExactEq: return kCompareExactEq;
    case CompareOp::Eq: return kCompareEq;
    case CompareOp::Ne: return kCompareNe;
    case CompareOp::Lt: return kCompareLt;
    case CompareOp::Le: return kCompareLe;
    case CompareOp::Gt: return kCompareGt;
    case CompareOp::Ge: return kCompareGe;
  }
  return kCompareEq;
}

constexpr bool IsEquality(CompareOp op) { return op == CompareOp::ExactEq || op == CompareOp::Eq || op == CompareOp::Ne; }

// Day numbers and integers compare as 32-bit values, mixed numbers and dates as doubles.
bool ComparableNumbers(const Item& l, const Item& r) {
  const bool ln = IsNumber(l) || l.type == kDate;
  const bool rn = IsNumber(r) || r.type == kDate;
  return ln && rn;
}

bool NumbersHold(Relation relation, const Item& l, const Item& r) {
  if (l.type != kDouble && r.type != kDouble) return Holds(relation, l.value.integer, r.value.integer);
  return Holds(relation, NumberAsDouble(l), NumberAsDouble(r));
}

// The order of cases matters: numbers and dates come first because they may be compared across
// types, and once differing types are dealt with, the later branches can assume one shared type.
template <CompareOp op>
uint16_t Compare(uint16_t error) {
  Item& l = StackTop[-1];
  Item& r = StackTop[0];
  ClearMemo(l);
  ClearMemo(r);
  bool result;
  if (ComparableNumbers(l, r)) {
    result = NumbersHold(RelationOf(op), l, r);
  } else if (l.type == kString && r.type == kString) {
    const uint32_t n = StringLength(l), m = StringLength(r);
    if (op == CompareOp::ExactEq && n != m) result = false;
    else result = Holds(RelationOf(op), StringCompare(StringChars(l), n, StringChars(r), m, StringModeOf(op)));
  } else if (l.type != r.type) {
    // NIL may be tested for equality against any type: NIL and 5 are unequal, so only Ne yields
    // true. Other mixed types, and ordering with NIL, are errors.
    if (!IsEquality(op) || (l.type != kNil && r.type != kNil)) return error;
    result = op == CompareOp::Ne;
  } else if (l.type == kLogical) {
    result = Holds(RelationOf(op), int(l.value.logical), int(r.value.logical));
  } else if (l.type == kNil) {
    // NIL against NIL counts as a comparison result of 0, so both equalities, Le and Ge hold,
    // while Ne, Lt and Gt do not.
    result = Holds(RelationOf(op), 0);
  } else if (IsEquality(op)) {
    // Arrays, blocks, symbols and aliases are equal only to themselves.
    result = Holds(RelationOf(op), l.value.raw == r.value.raw ? 0 : 1);
  } else {
    return error;
  }
  SetLogical(l, result);
  --StackTop;
  return 0;
}

}  // namespace

uint16_t Op_EXACTEQ() { return Compare<CompareOp::ExactEq>(0x9046); }
uint16_t Op_EQ() { return Compare<CompareOp::Eq>(0x9047); }
uint16_t Op_NE() { return Compare<CompareOp::Ne>(0x9048); }
uint16_t Op_LT() { return Compare<CompareOp::Lt>(0x9049); }
uint16_t Op_LE() { return Compare<CompareOp::Le>(0x904A); }
uint16_t Op_GT() { return Compare<CompareOp::Gt>(0x904B); }
uint16_t Op_GE() { return Compare<CompareOp::Ge>(0x904C); }

}  // namespace xb
