// Date and time instructions: DATE, DAY, MONTH, YEAR, DOW, CMONTH, CDOW, DTOC, DTOS, CTOD,
// TIME, SECONDS. The date instructions accept only date Items.
#include <cstring>

#include "lang/builtin/BuiltinSupport.h"
#include "lang/builtin/Builtins.h"
#include "lang/date/Dates.h"
#include "vm/Native.h"

namespace xb {

using namespace builtin;

namespace {

// Chosen at compile time, so each instruction gets its own instance of the template below.
enum class Part : uint8_t { Day, Month, Year, Weekday };

// DAY, MONTH, YEAR and DOW: integers of width 3, 3, 5 and 2.
template <Part part>
uint16_t DatePart(uint16_t error) {
  // A reference into the stack slot that the result will overwrite, so the date is decoded into p
  // before anything is stored. A wrong type returns before the stack is touched, leaving the
  // argument in place for the error.
  const Item& d = Arg(0);
  if (d.type != kDate) return error;
  const DateParts p = DmyFromJulian(d.value.integer);
  switch (part) {
    case Part::Day: IntegerResult(1, p.day, 3); break;
    case Part::Month: IntegerResult(1, p.month, 3); break;
    case Part::Year: IntegerResult(1, p.year, 5); break;
    case Part::Weekday: IntegerResult(1, p.weekday, 2); break;
  }
  return 0;
}

// CMONTH and CDOW: the name as a string over the constant name table.
template <bool month>
uint16_t DateName(uint16_t error) {
  const Item& d = Arg(0);
  if (d.type != kDate) return error;
  const DateParts p = DmyFromJulian(d.value.integer);
  const char* name = month ? MonthName(p.month) : DayName(p.weekday);
  Item r;
  // The Item refers to the table's characters instead of copying them, which holds only because
  // the names are constant and never freed.
  ConstantString(r, name, static_cast<uint32_t>(std::strlen(name)));
  Result(1, r);
  return 0;
}

// Copies the characters into a new string, so callers can pass a buffer on their own stack. The
// length is explicit and no terminator is looked for.
void TextResult(unsigned count, const char* text, size_t length) {
  Item r;
  NewStringCopy(r, text, static_cast<uint32_t>(length));
  Result(count, r);
}

}  // namespace

uint16_t Op_DATE() {
  // There is no argument slot to reuse, so the date is pushed and the stack grows by one.
  PushDate(Today());
  return 0;
}

uint16_t Op_DAY() { return DatePart<Part::Day>(0x8872); }
uint16_t Op_MONTH() { return DatePart<Part::Month>(0x8871); }
uint16_t Op_YEAR() { return DatePart<Part::Year>(0x8870); }
uint16_t Op_DOW() { return DatePart<Part::Weekday>(0x8873); }
uint16_t Op_CMONTH() { return DateName<true>(0x8874); }
uint16_t Op_CDOW() { return DateName<false>(0x8875); }

uint16_t Op_DTOC() {
  if (Arg(0).type != kDate) return 0x8876;
  char text[kDateTextMax];
  const size_t n = DateToText(Arg(0).value.integer, text);
  TextResult(1, text, n);
  return 0;
}

uint16_t Op_DTOS() {
  if (Arg(0).type != kDate) return 0x8878;
  // One byte longer than the result: only kSortTextLength characters are passed on, so the last
  // byte never becomes part of the string.
  char text[kSortTextLength + 1];
  DateToSortText(Arg(0).value.integer, text);
  TextResult(1, text, kSortTextLength);
  return 0;
}

uint16_t Op_CTOD() {
  const Item& s = Arg(0);
  if (!IsString(s)) return 0x8877;
  Item r;
  SetDate(r, TextToDate(StringChars(s), StringLength(s)));
  Result(1, r);
  return 0;
}

uint16_t Op_TIME() {
  const LocalClock clock = ReadLocalClock();
  char text[kTimeTextLength];
  WriteTimeText(clock.hour, clock.minute, clock.second, text);
  // The buffer holds exactly the text, so its size is the string's length and no terminator is
  // needed.
  PushString(text, sizeof text);
  return 0;
}

uint16_t Op_SECONDS() {
  // One reading supplies all four fields, so they belong to the same moment; separate readings
  // could straddle a change of minute or hour.
  const LocalClock c = ReadLocalClock();
  // Seconds since midnight with the milliseconds as a fraction, shown with two decimals:
  // 01:02:03.500 gives 3600 + 120 + 3 + 0.5 = 3723.5.
  SetDouble(*PushSlot(), c.hour * 3600.0 + c.minute * 60.0 + c.second + c.millisecond / 1000.0, 0, 2);
  return 0;
}

}  // namespace xb
