// Date and time functions of the standard library: STOD ("YYYYMMDD" to a date) and ELAPTIME
// (the time between two TIME() texts).
#include "lang/builtin/NativeArgs.h"
#include "lang/date/Dates.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

bool AllDigits(const char* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The date a "YYYYMMDD" text names; the empty date for any other text (blanks included).
void STOD() {
  if (IsGiven(1) && !IsStringArg(1)) return ArgumentError(kSubStod);
  const Text s = TextArg(1);
  const bool valid = s.length >= kSortTextLength && AllDigits(s.chars, kSortTextLength);
  RetDate(valid ? SortTextToDate(s.chars, s.length) : 0);
}

// Seconds since midnight of an "HH:MM:SS" text; false for any other text.
bool TimeSeconds(const Text& t, int32_t& seconds) {
  if (t.length < 8 || t.chars[2] != ':' || t.chars[5] != ':') return false;
  if (!AllDigits(t.chars, 2) || !AllDigits(t.chars + 3, 2) || !AllDigits(t.chars + 6, 2)) return false;
  auto two = [&](int at) { return (t.chars[at] - '0') * 10 + (t.chars[at + 1] - '0'); };
  seconds = two(0) * 3600 + two(3) * 60 + two(6);
  return true;
}

// From the first time to the second; a second time earlier than the first lies on the next day.
void ELAPTIME() {
  int32_t from, to;
  if (!TimeSeconds(TextArg(1), from) || !TimeSeconds(TextArg(2), to)) return ArgumentError(kSubElaptime);
  constexpr int32_t kDay = 24 * 3600;
  const int32_t elapsed = ((to - from) % kDay + kDay) % kDay;
  char text[kTimeTextLength];
  WriteTimeText(unsigned(elapsed / 3600), unsigned(elapsed / 60 % 60), unsigned(elapsed % 60), text);
  RetString(text, sizeof text);
}

}  // namespace

XB_NATIVE_MODULE(DateFunctions, {"STOD", &STOD}, {"ELAPTIME", &ELAPTIME});

}  // namespace xb
