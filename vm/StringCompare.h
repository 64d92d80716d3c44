// String comparison: byte-exact, or by the national collation ("SPANISH") under the
// exact-comparison setting.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

// Comparison modes of the operators: 0 for ==, the others by collation and SET EXACT.
enum StringCompareMode : unsigned {
  kCompareExactEq = 0,
  kCompareEq = 1,
  kCompareNe = 2,
  kCompareLt = 4,
  kCompareLe = 8,
  kCompareGt = 16,
  kCompareGe = 32,
};

// Collation weight of a character code.
uint8_t CollationWeight(uint8_t code);
// Skips identical leading bytes, then compares collation weights position by position: -1, 0, 1.
int CollateCompare(const char* a, const char* b, size_t length);
// Left against right under `mode` and SET EXACT: -1, 0 or 1.
int StringCompare(const char* left, size_t leftLength, const char* right, size_t rightLength, unsigned mode);

}  // namespace xb
