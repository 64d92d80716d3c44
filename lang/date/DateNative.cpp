// Dates from yyyymmdd texts for native functions.
#include "lang/date/DateNative.h"

#include <cstring>

#include "lang/date/Dates.h"
#include "vm/Native.h"

namespace xb {
namespace {

int32_t DateOfText(const char* text) { return text ? SortTextToDate(text, std::strlen(text)) : 0; }

}  // namespace

void RetDateString(const char* text) { RetDate(DateOfText(text)); }

void StoreParDateString(const char* text, uint16_t n, uint32_t element) {
  PushDate(DateOfText(text));
  StoreParFromTop(n, element);
}

}  // namespace xb
