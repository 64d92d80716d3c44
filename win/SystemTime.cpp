// The local clock as a SYSTEMTIME.
#include "win/SystemTime.h"

#include <sys/time.h>

#include <ctime>

namespace win {

// Takes one clock reading and derives both the local calendar fields and the milliseconds from it,
// so they belong to the same instant.
void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const time_t secs = tv.tv_sec;
  tm local{};
  localtime_r(&secs, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  out->wYear = static_cast<WORD>(local.tm_year + 1900);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  out->wSecond = static_cast<WORD>(local.tm_sec);
  out->wMilliseconds = static_cast<WORD>(tv.tv_usec / 1000);
}

}  // namespace win
