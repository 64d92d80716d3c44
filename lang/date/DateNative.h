// The native-function interface's date forms that read a date from text: the result or an
// argument set from a yyyymmdd text (the form dates take in tables and index keys).
// They live here because the conversion is the run-time library's.
#pragma once

#include <cstdint>

namespace xb {

// A date from a yyyymmdd text (the empty date for a text shorter than 8 or no valid date).
void RetDateString(const char* text);
// Pushes that date and stores it into argument n (through its reference, or into element
// `element` of an array argument); nothing when n > ParamCount.
void StoreParDateString(const char* text, uint16_t n, uint32_t element = 0);

}  // namespace xb
