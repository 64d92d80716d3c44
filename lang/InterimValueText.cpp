// INTERIM value-to-text conversion (see the header).
#include "lang/InterimValueText.h"

#include <cstdio>

#include "vm/HeapBox.h"
#include "vm/Native.h"

namespace xb {
namespace {

// Civil date of a Julian day number (Fliegel and Van Flandern).
void CivilFromJulian(int32_t jd, int& year, int& month, int& day) {
  // Integer division truncates in each step, so the order of operations matters. Day 2451545 gives
  // n = 68, i = 99 and l = 337, then j = 11 and day 1.
  int64_t l = static_cast<int64_t>(jd) + 68569;
  const int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t j = 80 * l / 2447;
  day = static_cast<int>(l - 2447 * j / 80);
  // Months are counted from March as j = 1, so January and February are 11 and 12; l is then 1 and
  // moves them into the next year. With j = 11 the result is month 1 of 2000.
  l = j / 11;
  month = static_cast<int>(j + 2 - 12 * l);
  year = static_cast<int>(100 * (n - 49) + i + l);
}

// snprintf returns the length it wanted, not what it stored: a 71-digit number still yields a
// piece of 63 characters, and a failure yields an empty one.
TextPiece Built(char* buffer, int n) {
  if (n < 0) n = 0;
  if (n >= static_cast<int>(kInterimBufferSize)) n = kInterimBufferSize - 1;
  return {buffer, static_cast<uint32_t>(n)};
}

}  // namespace

TextPiece InterimValueText(const Item& value, char* buffer) {
  Item item = value;
  if (IsNumeric(item)) NumberNormalize(item);  // display width and decimals under SET FIXED
  // A width of 63 or more becomes 0, which prints the number without padding.
  const int width = Width(item) < kInterimBufferSize - 1 ? Width(item) : 0;
  switch (item.type & ~kMemoFlag) {
    case kNil:
      return {"NIL", 3};
    case kLogical:
      return {item.value.logical ? ".T." : ".F.", 3};
    case kString:
      return {StringChars(item), StringLength(item)};
    case kWord:
    case kInteger:
      return Built(buffer, std::snprintf(buffer, kInterimBufferSize, "%*d", width, item.value.integer));
    case kDouble:
      return Built(buffer, std::snprintf(buffer, kInterimBufferSize, "%*.*f", width, Decimals(item) < 20 ? Decimals(item) : 0,
                                         item.value.number));
    case kDate: {
      if (item.value.integer == 0) return {"  /  /  ", 8};
      int y, m, d;
      CivilFromJulian(item.value.integer, y, m, d);
      // The double modulo keeps two digits for negative years too: -5 gives 95.
      return Built(buffer, std::snprintf(buffer, kInterimBufferSize, "%02d/%02d/%02d", m, d, ((y % 100) + 100) % 100));
    }
    default:
      return {"", 0};
  }
}

}  // namespace xb
