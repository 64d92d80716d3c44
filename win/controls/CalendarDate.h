// Date arithmetic of the month calendar on the proleptic Gregorian calendar.
//
// A Date is a valid calendar day (year 1601-9999, as SYSTEMTIME allows); day numbers count
// days from 1970-01-01 and order dates. Weekdays count from Monday (0) to Sunday (6). Week
// numbers are ISO 8601: weeks begin on Monday and week 1 is the one holding the year's first
// Thursday, so the last days of December can be in week 1 and the first days of January in
// week 52 or 53.
#pragma once

#include "win/SystemTime.h"

namespace win::controls {

struct Date {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;
  friend constexpr bool operator==(const Date&, const Date&) = default;
};

inline constexpr int kMinYear = 1601;
inline constexpr int kMaxYear = 9999;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

long DayNumber(const Date& d);
Date DateOfDayNumber(long n);
int Weekday(const Date& d);  // 0 Monday .. 6 Sunday
int IsoWeek(const Date& d);

Date AddDays(const Date& d, long days);
// The same day `months` months later, moved back to the month's last day when it has fewer.
Date AddMonths(const Date& d, int months);
// Months from a's month to b's month.
int MonthsBetween(const Date& a, const Date& b);
inline bool operator<(const Date& a, const Date& b) { return DayNumber(a) < DayNumber(b); }

// False (out unchanged) for a SYSTEMTIME that is not a valid date.
bool DateFromSystemTime(const SYSTEMTIME& st, Date* out);
SYSTEMTIME SystemTimeOfDate(const Date& d);  // time of day 0, weekday filled in

}  // namespace win::controls
