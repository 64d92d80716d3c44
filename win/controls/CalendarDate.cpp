// Day numbers from civil dates and back (the era-based method: 400-year cycles of 146097
// days, March-based years so the leap day comes last), weekdays and ISO weeks.
#include "win/controls/CalendarDate.h"

namespace win::controls {

// Calendar arithmetic on plain dates, without shared state. DayNumber and DateOfDayNumber are
// inverses around day 0, 1970-01-01, and weekdays, ISO weeks and day steps go through them; month
// steps work on year and month directly.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps kDays from being indexed out of range.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

long DayNumber(const Date& d) {
  const long y = d.year - (d.month <= 2 ? 1 : 0);
  // Rounds down for negative years too, so yoe stays within 0 to 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long mp = (d.month + 9) % 12;  // March = 0
  // Days before month mp, counted from March: April (1) gives 155 / 5 = 31, May (2) gives 308 / 5
  // = 61.
  const long doy = (153 * mp + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date DateOfDayNumber(long n) {
  n += 719468;
  const long era = (n >= 0 ? n : n - 146096) / 146097;
  const long doe = n - era * 146097;
  // Takes the leap days out before dividing. The last term matters on a cycle's final day: 146096
  // becomes 145999, giving year 399 rather than 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  Date d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

int Weekday(const Date& d) {
  const long n = DayNumber(d);  // 1970-01-01 was a Thursday (3)
  // Monday is 0. The second modulo lifts negative remainders: day -4 gives -1, then 6, a Sunday.
  return static_cast<int>(((n + 3) % 7 + 7) % 7);
}

int IsoWeek(const Date& d) {
  // 2021-01-01, a Friday, has its Thursday on 2020-12-31, so it falls in week 53 of 2020.
  const Date thursday = AddDays(d, 3 - Weekday(d));  // the week's Thursday decides its year
  const long firstOfYear = DayNumber(Date{thursday.year, 1, 1});
  return static_cast<int>((DayNumber(thursday) - firstOfYear) / 7 + 1);
}

Date AddDays(const Date& d, long days) { return DateOfDayNumber(DayNumber(d) + days); }

Date AddMonths(const Date& d, int months) {
  // Months counted from year 0; the sum must not go negative.
  long index = static_cast<long>(d.year) * 12 + (d.month - 1) + months;
  Date out;
  out.year = static_cast<int>(index / 12);
  out.month = static_cast<int>(index % 12) + 1;
  const int last = DaysInMonth(out.year, out.month);
  // 2024-01-31 plus one month becomes 2024-02-29, so going back a month doesn't restore the 31st.
  out.day = d.day > last ? last : d.day;
  return out;
}

// Days are ignored: January 31 to February 1 counts as 1. Negative when b is in an earlier month.
int MonthsBetween(const Date& a, const Date& b) { return (b.year - a.year) * 12 + (b.month - a.month); }

bool DateFromSystemTime(const SYSTEMTIME& st, Date* out) {
  // On failure *out is left untouched.
  if (!IsValidDate(st.wYear, st.wMonth, st.wDay)) return false;
  *out = Date{st.wYear, st.wMonth, st.wDay};
  return true;
}

SYSTEMTIME SystemTimeOfDate(const Date& d) {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(d.year);
  st.wMonth = static_cast<WORD>(d.month);
  st.wDay = static_cast<WORD>(d.day);
  st.wDayOfWeek = static_cast<WORD>((Weekday(d) + 1) % 7);  // SYSTEMTIME counts from Sunday
  return st;
}

}  // namespace win::controls
