// Numeric cores of the operators, shared by the operator handlers and the interpreter loop's
// fast paths so that both compute exactly the same results.
#pragma once

#include <cstdint>

#include "vm/Item.h"
#include "vm/SetState.h"

namespace xb {

inline constexpr uint16_t kMaxDecimals = 9;

// An integer or a double (the operand kinds the loop's fast paths handle).
inline bool IsPlainNumber(const Item& it) { return it.type == kInteger || it.type == kDouble; }

// Decimals an operand contributes to a result: an integer counts as a double with 0 decimals.
inline uint16_t OperandDecimals(const Item& it) { return it.type == kDouble ? it.word4 : 0; }

// The decimals of a double operand, at most kMaxDecimals.
inline uint16_t OperandDecimalsCapped(const Item& it) { return it.word4 > kMaxDecimals ? kMaxDecimals : it.word4; }

inline uint16_t LargerDecimals(const Item& a, const Item& b) {
  const uint16_t da = OperandDecimals(a), db = OperandDecimals(b);
  const uint16_t d = da > db ? da : db;
  return d > kMaxDecimals ? kMaxDecimals : d;
}

// Integer + or - of two integers: stays an integer (the left width and decimals kept) while
// the exact result lies strictly between INT32_MIN and INT32_MAX. Returns false otherwise.
inline bool IntegerAddFits(Item& left, int64_t result) {
  if (result <= INT32_MIN || result >= INT32_MAX) return false;
  left.value.integer = static_cast<int32_t>(result);
  return true;
}

inline bool AddIntegers(Item& left, const Item& right) {
  return IntegerAddFits(left, int64_t(left.value.integer) + right.value.integer);
}
inline bool SubtractIntegers(Item& left, const Item& right) {
  return IntegerAddFits(left, int64_t(left.value.integer) - right.value.integer);
}

// Comparison results by relational opcode. Numbers compare directly (IEEE rules for doubles),
// exactly as the interpreter loop's fast paths do.
enum class Relation : uint8_t { Lt, Le, Gt, Ge, Eq, Ne };

template <typename T>
inline bool Holds(Relation r, T a, T b) {
  switch (r) {
    case Relation::Lt: return a < b;
    case Relation::Le: return a <= b;
    case Relation::Gt: return a > b;
    case Relation::Ge: return a >= b;
    case Relation::Eq: return a == b;
    case Relation::Ne: return a != b;
  }
  return false;
}

// From the sign of a three-way comparison (strings, logicals).
inline bool Holds(Relation r, int sign) { return Holds(r, sign, 0); }

}  // namespace xb
