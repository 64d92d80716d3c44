// Fuzz target of the text routines that read text a program may take from its data: picture
// strings (report definitions are often stored in tables), date and number texts. The first
// byte picks the value kind, the bytes up to the first NUL are the picture, the rest is the
// value's text (a string value, or read as a number or a date). Also varies the date format.
// Any input must end in a text of at most TransformBound characters, never in a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "lang/text/Picture.h"
#include "vm/HeapBox.h"

using namespace xb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t kind = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const char* zero = static_cast<const char*>(std::memchr(text, 0, length));
  const size_t pictureLength = zero ? size_t(zero - text) : length;
  const char* rest = zero ? zero + 1 : text + length;
  const size_t restLength = length - pictureLength - (zero ? 1 : 0);

  // A date format from the picture's first characters now and then.
  if (kind & 0x80) SetDateFormat(text, pictureLength < 10 ? pictureLength : 10);

  HeapBox box{};
  box.data = const_cast<char*>(rest);
  box.length = static_cast<uint32_t>(restLength);
  Item value{};
  switch (kind & 3) {
    case 0: SetDouble(value, TextToNum(rest, restLength), kind & 0x40 ? 0 : uint16_t(restLength % 70), (kind >> 2) & 15); break;
    case 1: SetDate(value, TextToDate(rest, restLength)); break;
    case 2: SetLogical(value, restLength & 1); break;
    default:
      value.type = kString;
      SetStringLength(value, static_cast<uint32_t>(restLength));
      value.value.box = &box;
      break;
  }
  const Picture picture = ParsePicture(text, pictureLength);
  const size_t bound = TransformBound(value, picture);
  std::vector<char> out(bound);
  const size_t n = TransformInto(value, picture, out.data());
  if (n > bound) std::abort();

  char number[kNumberField + 1];
  NumToText(TextToNum(rest, restLength), kNumberField, (kind >> 2) & 15, number);
  char date[kDateTextMax];
  DateToText(TextToDate(text, pictureLength), date);
  return 0;
}
