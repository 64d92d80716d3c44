// Dates: Julian day numbers and their day, month, year and weekday; the active date format
// and epoch; date text in and out; the Spanish day and month names; the local clock.
//
// A date is a signed 32-bit day number; 0 is the empty date (2000-01-01 is 2451545). Invalid
// dates are the empty date, never an error. The active format is an upper-case copy of the
// date-format setting (at most 10 characters); SetDateFormat and SetEpoch keep the derived
// state (format, picture template, epoch century) in step with the settings record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

struct DateParts {
  uint16_t day;
  uint16_t month;
  uint16_t year;
  uint16_t weekday;  // 1 = Sunday ... 7 = Saturday
};

inline constexpr size_t kDateFormatMax = 10;    // characters of the active format
inline constexpr size_t kDateTextMax = 11;      // a date text and its NUL
inline constexpr size_t kSortTextLength = 8;    // yyyymmdd

// Day number of a date, 0 when invalid (year 0 or >= 3000, month 0 or > 12, day 0 or beyond
// the month). A year below 100 has the epoch added to it.
int32_t JulianFromDmy(uint16_t day, uint16_t month, uint16_t year);
// Day, month, year and weekday; all 0 for a day number <= 0.
DateParts DmyFromJulian(int32_t day);

// The date under the active format, NUL-terminated into out (kDateTextMax bytes); returns
// its length. The empty date has blanks where the fields go.
size_t DateToText(int32_t day, char* out);
// Eight characters yyyymmdd (eight blanks for day numbers <= 0) and a NUL.
void DateToSortText(int32_t day, char* out);
// The date a text spells under the active format (0 when it spells none).
int32_t TextToDate(const char* text, size_t length);
// The date of a yyyymmdd text (digits not checked); 0 for a text shorter than 8.
int32_t SortTextToDate(const char* text, size_t length);

// Sets the active format from the first 10 characters of text, upper-cased. False for null;
// an empty text leaves the format unchanged.
bool SetDateFormat(const char* text, size_t length);
// Re-reads the epoch setting into the epoch year and its last two digits.
void SetEpoch();

const char* ActiveDateFormat();
size_t ActiveDateFormatLength();
// The picture template of the active format: its fields and blanks as "9" (99/99/99).
const char* DateTemplate();
size_t DateTemplateLength();
uint16_t EpochYear();

// "Domingo" ... "Sábado" for 1-7, "Enero" ... "Diciembre" for 1-12; "" otherwise.
const char* DayName(unsigned index);
const char* MonthName(unsigned index);
// The "yes" and "no" letters of pictures: "Y/N".
const char* YesNoLetters();
// "W/N,N/W,N/N,N/N,N/W".
const char* DefaultColors();

// The local date and time.
struct LocalClock {
  int32_t today;  // day number
  uint16_t hour, minute, second, millisecond;
};
LocalClock ReadLocalClock();
// The local date and time of a moment in seconds since 1970-01-01 UTC (file times).
LocalClock LocalClockOf(int64_t seconds);
int32_t Today();

// "HH:MM:SS" (8 characters, no NUL) into out, as TIME() writes it.
inline constexpr size_t kTimeTextLength = 8;
void WriteTimeText(unsigned hour, unsigned minute, unsigned second, char* out);

}  // namespace xb
