// The texts of the month calendar (Spanish by default, replaceable by the program) and the
// source of today's date.
#include <optional>

#include "win/MonthCalendar.h"
#include "win/controls/MonthCalendar.h"

namespace win {
namespace {

// Built on first use, so it is ready even when another file's static initialisation asks for it.
MonthCalendarNames& names() {
  static MonthCalendarNames n = DefaultMonthCalendarNames();
  return n;
}

// Goes up with each SetMonthCalendarNames, so a holder of data derived from the names can compare
// values and notice a change.
unsigned g_namesGeneration = 0;

std::optional<SYSTEMTIME>& todayOverride() {
  static std::optional<SYSTEMTIME> t;
  return t;
}

}  // namespace

MonthCalendarNames DefaultMonthCalendarNames() {
  MonthCalendarNames n;
  // The literal is split after \xE1 because the letters "bad" are hexadecimal digits and would be
  // read as part of the escape.
  n.days = {"Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes", "S\xE1" "bado", "Domingo"};
  n.months = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  n.today = "Hoy:";
  return n;
}

// Assigns into the one shared object, so references from CurrentMonthCalendarNames stay valid and
// show the new texts.
void SetMonthCalendarNames(const MonthCalendarNames& n) {
  names() = n;
  ++g_namesGeneration;
}
const MonthCalendarNames& CurrentMonthCalendarNames() { return names(); }

void SetMonthCalendarToday(const SYSTEMTIME* today) {
  if (today)
    todayOverride() = *today;
  else
    todayOverride().reset();
}

}  // namespace win

namespace win::controls {

unsigned NamesGeneration() { return g_namesGeneration; }

// The override is stored unchecked and validated here; an invalid date gives 1970-01-01.
Date SystemToday() {
  SYSTEMTIME st;
  if (todayOverride())
    st = *todayOverride();
  else
    GetLocalTime(&st);
  Date d;
  return DateFromSystemTime(st, &d) ? d : Date{};
}

}  // namespace win::controls
