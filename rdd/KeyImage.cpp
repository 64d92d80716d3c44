// Key images of values, the sortable form of numbers, and key shapes.
#include "rdd/KeyImage.h"

#include <cstring>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "lang/text/TextHelpers.h"
#include "vm/HeapBox.h"

namespace xb {

// Works in place and keeps the length. At width 5, "  -10" becomes "00,+," and "   -2" becomes
// "000,*"; the third character decides, since "," is below "0", so -10 sorts first.
void SortableNumber(char* text, size_t length) {
  size_t i = 0;
  for (; i < length && text[i] == ' '; ++i) text[i] = '0';
  if (i < length && text[i] == '-') {
    text[i++] = ',';
    // Complementing the digits makes a larger magnitude sort lower; a decimal point stays as it
    // is.
    for (; i < length; ++i)
      if (text[i] >= '0' && text[i] <= '9') text[i] = static_cast<char>(92 - text[i]);
  }
}

bool KeyImageOf(const Item& value, uint16_t keySize, uint16_t decimals, char* out) {
  if (IsString(value)) {
    CopyPad(out, StringChars(value), keySize, StringLength(value));
  } else if (IsNumeric(value)) {
    // Numbers need keySize to be at most kMaxKeySize, or this buffer overflows.
    char text[kMaxKeySize + 1];
    NumToText(value, keySize, decimals, text);
    SortableNumber(text, keySize);
    std::memcpy(out, text, keySize);
  } else if (value.type == kDate) {
    char text[kSortTextLength + 1];
    DateToSortText(value.value.integer, text);
    CopyPad(out, text, keySize, kSortTextLength);
  } else if (value.type == kLogical) {
    const char letter = value.value.logical ? 'T' : 'F';
    CopyPad(out, &letter, keySize, 1);
  } else {
    // out is left untouched here.
    return false;
  }
  return true;
}

KeyShape KeyShapeOf(const Item& value) {
  if (IsString(value)) {
    const uint32_t n = StringLength(value);
    // The clamp comes before the narrowing: a length of 70000 gives 256, where a bare cast would
    // give 4464.
    return {static_cast<uint16_t>(n < kMaxKeySize ? n : kMaxKeySize), 0};
  }
  if (IsNumeric(value)) {
    uint16_t width, decimals;
    DisplayWidth(value, width, decimals);
    if (value.type != kDouble) decimals = 0;
    return {width < kMaxKeySize ? width : kMaxKeySize, decimals < kMaxKeyDecimals ? decimals : kMaxKeyDecimals};
  }
  if (value.type == kDate) return {kSortTextLength, 0};
  if (value.type == kLogical) return {1, 0};
  return {0, 0};
}

bool SearchKeyOf(const Item& value, uint16_t keySize, uint16_t decimals, char* out, uint16_t& compareLength) {
  if (!KeyImageOf(value, keySize, decimals, out)) return false;
  compareLength = keySize;
  // "AB" against a key size of 10 compares 2 characters, although the image is padded to 10.
  if (IsString(value) && StringLength(value) < keySize) compareLength = static_cast<uint16_t>(StringLength(value));
  return true;
}

}  // namespace xb
