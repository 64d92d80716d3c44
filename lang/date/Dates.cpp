// Julian day numbers, date texts under the active format, names and the local clock.
#include "lang/date/Dates.h"

#include <ctime>
#include <cstring>

#include "lang/text/CharTables.h"
#include "vm/SetState.h"

namespace xb {
namespace {

// Derived from the settings record by SetDateFormat and SetEpoch.
struct DateState {
  char format[kDateFormatMax + 1] = "MM/DD/YY";
  size_t formatLength = 8;
  char picture[kDateFormatMax + 1] = "99/99/99";
  size_t pictureLength = 8;
  // Years below 100 are completed from this pair: epochYear is the whole year and epochTwoDigits
  // is that year modulo 100, so both must change together, as SetEpoch does.
  uint16_t epochYear = 1900;
  uint16_t epochTwoDigits = 0;
} state;

// Code page 1252 bytes; the a-acute of the last name is octal because a hex escape would
// swallow the "b" after it.
const char* const kDayNames[8] = {"", "Domingo", "Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes", "S\341bado"};
const char* const kMonthNames[13] = {"",      "Enero",  "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                     "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table directly, so it must already be 1 to 12; DayNumber checks that
// before calling.
int32_t DaysInMonth(int32_t m, int32_t y) {
  static const int8_t kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m];
}

// Floor division for the (possibly negative) intermediate terms of the day-number formula.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// JulianFromDmy over wide integers, so that texts with out-of-range fields stay invalid.
int32_t DayNumber(int64_t d, int64_t m, int64_t y) {
  // These limits apply to the year as given, before the epoch is added, and they protect the table
  // lookup in DaysInMonth.
  if (y <= 0 || y >= 3000 || m <= 0 || m >= 13 || d <= 0) return 0;
  // The epoch goes in before the day check, so that the leap-year test for 29 February sees the
  // full year.
  if (y < 100) y += state.epochYear;
  if (d > DaysInMonth(static_cast<int32_t>(m), static_cast<int32_t>(y))) return 0;
  // January and February count as months of the previous year, which puts the leap day at the end
  // of the counted year. For 2000-01-01, a is 1 and yy is 1999, and the sum is 2483334 + 336 + 1 -
  // 51 - 32075 = 2451545.
  const int64_t a = m < 3 ? 1 : 0;
  const int64_t yy = y - a;
  return static_cast<int32_t>(FloorDiv(yy * 1461 + 7012800, 4) + (a * 4404 + m * 367 - 734) / 12 + d -
                              FloorDiv(FloorDiv(yy + 4900, 100) * 3, 4) - 32075);
}

// Position of the first occurrence of `pattern` in the active format, or -1.
int FindInFormat(const char* pattern) {
  const char* hit = std::strstr(state.format, pattern);
  return hit ? static_cast<int>(hit - state.format) : -1;
}

void WriteTwo(char* at, unsigned v) {
  at[0] = static_cast<char>('0' + v / 10 % 10);
  at[1] = static_cast<char>('0' + v % 10);
}

void WriteFour(char* at, unsigned v) {
  WriteTwo(at, v / 100);
  WriteTwo(at + 2, v);
}

}  // namespace

int32_t JulianFromDmy(uint16_t day, uint16_t month, uint16_t year) { return DayNumber(day, month, year); }

DateParts DmyFromJulian(int32_t n) {
  if (n <= 0) return DateParts{};
  // Inverse of DayNumber: b numbers the century, c the year within it, and e the month counted
  // from March as 1, so 11 and 12 are January and February of the next year. Day 2451545 gives b =
  // 68, c = 99, t = 337 and e = 11, hence 1 January 2000.
  const int64_t j = int64_t(n) + 68569;
  const int64_t b = 4 * j / 146097;
  const int64_t r = j - (146097 * b + 3) / 4;
  const int64_t c = 4000 * (r + 1) / 1461001;
  const int64_t t = r - 1461 * c / 4 + 31;
  const int64_t e = 80 * t / 2447;
  const int64_t day = t - 2447 * e / 80;
  const int64_t month = e + 2 - 12 * (e / 11);
  const int64_t year = 100 * (b - 49) + c + e / 11;
  // The weekday formula treats January and February as months 13 and 14 of the year before.
  // 2000-01-01 uses y = 1999 and l = 14; the sum 2526 leaves 6 modulo 7, so the result is 7,
  // Saturday.
  int64_t y = year, l = month + 1;
  if (month <= 2) {
    y = year - 1;
    l = month + 13;
  }
  const int64_t weekday = (day + 26 * l / 10 + y + y / 4 + y / 400 - y / 100 + 6) % 7 + 1;
  return DateParts{static_cast<uint16_t>(day), static_cast<uint16_t>(month), static_cast<uint16_t>(year),
                   static_cast<uint16_t>(weekday)};
}

size_t DateToText(int32_t day, char* out) {
  // The whole format is copied first, NUL included, so separators stay in place and only the
  // fields found below are overwritten.
  std::memcpy(out, state.format, state.formatLength + 1);
  const DateParts p = DmyFromJulian(day);
  const bool empty = p.year == 0;
  const auto place = [&](int at, size_t width, unsigned value) {
    if (at < 0) return;
    if (empty) std::memset(out + at, ' ', width);
    else if (width == 4) WriteFour(out + at, value);
    else WriteTwo(out + at, value);
  };
  place(FindInFormat("DD"), 2, p.day);
  place(FindInFormat("MM"), 2, p.month);
  // The four-letter year is tried first because "YY" would also match inside "YYYY".
  const int year4 = FindInFormat("YYYY");
  if (year4 >= 0) place(year4, 4, p.year);
  else place(FindInFormat("YY"), 2, p.year % 100);
  return state.formatLength;
}

void DateToSortText(int32_t day, char* out) {
  out[kSortTextLength] = 0;
  if (day <= 0) {
    std::memset(out, ' ', kSortTextLength);
    return;
  }
  const DateParts p = DmyFromJulian(day);
  WriteFour(out, p.year % 10000);
  WriteTwo(out + 4, p.month);
  WriteTwo(out + 6, p.day);
}

// Digit groups go to the fields by their order, not their column, so "1/2/99" needs no padding.
// Under MM/DD/YY the ranks are month 1, day 2, year 3.
int32_t TextToDate(const char* text, size_t length) {
  // Rank of each field (day, month, year) by the first appearance of its letter in the format.
  int position[3] = {-1, -1, -1};
  for (size_t i = 0; i < state.formatLength; ++i) {
    const char c = state.format[i];
    const int field = c == 'D' ? 0 : c == 'M' ? 1 : c == 'Y' ? 2 : -1;
    if (field >= 0 && position[field] < 0) position[field] = static_cast<int>(i);
  }
  int rank[3];
  for (int f = 0; f < 3; ++f) {
    // A field missing from the format ranks after those present; adding f keeps the ranks
    // distinct.
    const unsigned mine = position[f] < 0 ? 1000u + f : unsigned(position[f]);
    rank[f] = 1;
    for (int g = 0; g < 3; ++g) {
      const unsigned other = position[g] < 0 ? 1000u + g : unsigned(position[g]);
      if (other < mine) ++rank[f];
    }
  }
  int64_t value[3] = {0, 0, 0};
  bool afterDigit = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // The field of rank 1 takes the digits. Growth stops at seven digits, which cannot overflow
      // and still leaves a value DayNumber rejects.
      for (int f = 0; f < 3; ++f)
        if (rank[f] == 1 && value[f] < 1000000) value[f] = value[f] * 10 + (c - '0');
      afterDigit = true;
    } else if (c != ' ') {
      // A separator after digits moves every field one rank up; a run of separators counts once.
      // Blanks do not end a group, so "1 2/3" starts with 12.
      if (afterDigit)
        for (int& r : rank) --r;
      afterDigit = false;
    }
  }
  int64_t& year = value[2];
  // With an eight-character format, a short year falls in the hundred years starting at the epoch:
  // for epoch 1950, 50 gives 1950 and 49 gives 2049. An empty text also gets a year here, but its
  // zero day and month still make it the empty date.
  if (year < 100 && state.formatLength == 8) {
    const int64_t e = state.epochTwoDigits;
    year = year < e ? year + state.epochYear - e + 100 : year + state.epochYear - e;
  }
  return DayNumber(value[0], value[1], year);
}

int32_t SortTextToDate(const char* text, size_t length) {
  if (length < kSortTextLength) return 0;
  // Signed arithmetic matters for unchecked characters: a blank counts as -16, so eight blanks
  // give a negative year and therefore the empty date.
  const auto digit = [&](size_t i) { return int64_t(text[i]) - '0'; };
  const int64_t year = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
  const int64_t month = digit(4) * 10 + digit(5);
  const int64_t day = digit(6) * 10 + digit(7);
  return DayNumber(day, month, year);
}

bool SetDateFormat(const char* text, size_t length) {
  if (!text) return false;
  if (length == 0) return true;
  if (length > kDateFormatMax) length = kDateFormatMax;
  for (size_t i = 0; i < length; ++i) state.format[i] = ToUpperChar(text[i]);
  // Text and length must be in place before the template is built, since DateToText reads both.
  state.format[length] = 0;
  state.formatLength = length;
  // The picture template: the empty date's text with every blank turned into "9".
  state.pictureLength = DateToText(0, state.picture);
  for (size_t i = 0; i < state.pictureLength; ++i)
    if (state.picture[i] == ' ') state.picture[i] = '9';
  return true;
}

void SetEpoch() {
  state.epochYear = Settings.epoch;
  state.epochTwoDigits = static_cast<uint16_t>(Settings.epoch % 100);
}

// The pointer leads into the shared state, so the text behind it changes with the next
// SetDateFormat.
const char* ActiveDateFormat() { return state.format; }
size_t ActiveDateFormatLength() { return state.formatLength; }
const char* DateTemplate() { return state.picture; }
size_t DateTemplateLength() { return state.pictureLength; }
uint16_t EpochYear() { return state.epochYear; }

// Index 0 gives "", so the zero weekday of an empty date has an empty name.
const char* DayName(unsigned index) { return index < 8 ? kDayNames[index] : ""; }
const char* MonthName(unsigned index) { return index < 13 ? kMonthNames[index] : ""; }
const char* YesNoLetters() { return "Y/N"; }
const char* DefaultColors() { return "W/N,N/W,N/N,N/N,N/W"; }

namespace {

LocalClock ClockOf(time_t seconds, long nanoseconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  LocalClock clock{};
  // The C library counts months from 0 and years from 1900, hence the two corrections.
  clock.today = DayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  clock.hour = static_cast<uint16_t>(local.tm_hour);
  clock.minute = static_cast<uint16_t>(local.tm_min);
  clock.second = static_cast<uint16_t>(local.tm_sec);
  clock.millisecond = static_cast<uint16_t>(nanoseconds / 1000000);
  return clock;
}

}  // namespace

// Date and time come from a single clock reading, so they agree even around midnight.
LocalClock ReadLocalClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return ClockOf(now.tv_sec, now.tv_nsec);
}

LocalClock LocalClockOf(int64_t seconds) { return ClockOf(static_cast<time_t>(seconds), 0); }

void WriteTimeText(unsigned hour, unsigned minute, unsigned second, char* out) {
  WriteTwo(out, hour);
  out[2] = ':';
  WriteTwo(out + 3, minute);
  out[5] = ':';
  WriteTwo(out + 6, second);
}

int32_t Today() { return ReadLocalClock().today; }

}  // namespace xb
