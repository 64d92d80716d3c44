// Key images: the fixed-size bytes an index stores for a value, and their comparison.
//
// A key image sorts like the value under the collating comparison of the run time:
//   character, memo   the text blank-padded (or cut) to the key size
//   number            formatted to key-size width and key decimals, then made sortable
//                     (SortableNumber); "-10", "-2", "0", "3" give images in that order
//   date              eight digits yyyymmdd (eight blanks for the empty date)
//   logical           "T" or "F"
// Any other type has no image. Images are compared over the key size, or over the length of
// a search text (a shorter text finds the first key it begins); a descending order inverts
// every comparison.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"
#include "vm/StringCompare.h"

namespace xb {

inline constexpr uint16_t kMaxKeySize = 256;
inline constexpr uint16_t kMaxKeyDecimals = 254;

// Rewrites a right-aligned number text of the number formatter into a text whose collating
// order is the numeric order: leading blanks become "0"; when the first non-blank is "-", it
// becomes "," and every digit d after it becomes the character 92 - d ("0" -> ",", "9" -> "#").
// A text of asterisks (the number did not fit) is left as it is.
void SortableNumber(char* text, size_t length);

// The image of value in keySize bytes (numbers with `decimals`); false when the value's type
// has no image.
bool KeyImageOf(const Item& value, uint16_t keySize, uint16_t decimals, char* out);

// The key size and decimals an order gets from a value of its key expression: numbers their
// display width (at most 256) and, for doubles, their decimals (at most 254); dates 8;
// logicals 1; strings their length (at most 256). Size 0 when the value cannot key an order.
struct KeyShape {
  uint16_t size;
  uint16_t decimals;
};
KeyShape KeyShapeOf(const Item& value);

// A search key built from a value for seeking: its image and the length to compare (the
// text's length for a string, at most the key size; the key size otherwise). False when the
// value's type has no image.
bool SearchKeyOf(const Item& value, uint16_t keySize, uint16_t decimals, char* out, uint16_t& compareLength);

// Compares two images over length bytes: -1, 0, 1; descending orders invert the answer.
inline int KeyCompare(const void* a, const void* b, size_t length, bool descending) {
  const int c = CollateCompare(static_cast<const char*>(a), static_cast<const char*>(b), length);
  return descending ? -c : c;
}

}  // namespace xb
