// Values as text.
#include "lang/text/ValueText.h"

#include <cstring>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "vm/HeapBox.h"

namespace xb {

const char* ValueToText(const Item& value, LogicalStyle style, char* buffer, size_t& length) {
  if (IsString(value)) {
    length = StringLength(value);
    return StringChars(value);
  }
  // Types without a case below keep this empty text and get length 0.
  const char* text = "";
  switch (value.type) {
    case kNil: text = "NIL"; break;
    case kWord:
    case kInteger:
    case kDouble: {
      uint16_t width, decimals;
      DisplayWidth(value, width, decimals);
      // A width of 512 or more becomes 511, one less than the buffer holds. The length returned is
      // this width, not a measured one.
      if (width >= kValueTextBuffer) width = kValueTextBuffer - 1;
      NumToText(value, width, decimals, buffer);
      length = width;
      return buffer;
    }
    case kDate:
      length = DateToText(value.value.integer, buffer);
      return buffer;
    case kLogical:
      if (style == LogicalStyle::Dotted) text = value.value.logical ? ".T." : ".F.";
      else text = value.value.logical ? "T" : "F";
      break;
    default: break;
  }
  // Just the literal texts get here, with buffer left untouched; numbers and dates have already
  // returned with their own lengths.
  length = std::strlen(text);
  return text;
}

}  // namespace xb
