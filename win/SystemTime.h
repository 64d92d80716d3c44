// SYSTEMTIME, the calendar date and time record of the interface, and the local clock.
#pragma once

#include "win/Types.h"

namespace win {

struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1 January .. 12 December
  WORD wDayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// The local date and time from the system clock and time zone.
void GetLocalTime(SYSTEMTIME* out);

}  // namespace win
