// The texts the month calendar shows, from the names the program set (code page 1252).
#pragma once

#include <array>
#include <string>

#include "win/MonthCalendar.h"
#include "win/controls/CalendarDate.h"

namespace win::controls {

struct CalendarTexts {
  explicit CalendarTexts(DWORD style);
  // The day names of the grid's columns from Monday, as shown (two characters, one with
  // MCS_SHORTDAYSOFWEEK).
  std::array<std::string, 7> dayNames;

  std::string monthName(const Date& d) const;
  std::string yearText(const Date& d) const;
  std::string title(const Date& d) const;      // "<month> <year>"
  std::string todayLine(const Date& d) const;  // "<label> dd/mm/yyyy"
  static std::string number(int n);

 private:
  const MonthCalendarNames& names_;
};

}  // namespace win::controls
