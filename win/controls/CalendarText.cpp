// The month calendar's texts.
#include "win/controls/CalendarText.h"

#include <cstdio>

namespace win::controls {

// Only the shortened day names are copied; month names and the today label are read through the
// reference at each call.
CalendarTexts::CalendarTexts(DWORD style) : names_(CurrentMonthCalendarNames()) {
  const size_t keep = (style & MCS_SHORTDAYSOFWEEK) ? 1 : 2;
  // Cuts by bytes, which are whole characters in code page 1252; a shorter name is kept as it is.
  for (size_t i = 0; i < 7; ++i) dayNames[i] = names_.days[i].substr(0, keep);
}

std::string CalendarTexts::monthName(const Date& d) const { return names_.months[static_cast<size_t>(d.month - 1)]; }

std::string CalendarTexts::yearText(const Date& d) const { return number(d.year); }

std::string CalendarTexts::title(const Date& d) const { return monthName(d) + " " + yearText(d); }

std::string CalendarTexts::todayLine(const Date& d) const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
  // An empty label drops the separating space too, leaving just the date.
  return names_.today.empty() ? std::string(buf) : names_.today + " " + buf;
}

std::string CalendarTexts::number(int n) { return std::to_string(n); }

}  // namespace win::controls
