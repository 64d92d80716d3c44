// Geometry of the month calendar: where the title, its buttons, the day names, the six
// weeks of days, the week numbers and the today line go, and what lies under a point.
//
// The month is laid out at its minimum size, centred in the client area when that is
// larger. The grid shows 42 days starting with the week that holds the month's first day,
// or the week before when the month begins on the first day of the week, so days of the
// neighbouring months (trailing days) show on both sides.
#pragma once

#include "win/MonthCalendar.h"
#include "win/controls/CalendarDate.h"

namespace win::controls {

// Measurements of the calendar's texts in its fonts, and the screen's pixels per 96-dpi
// pixel (the spacing around the texts grows with it).
struct CalendarMetrics {
  double scale = 1.0;
  int lineHeight = 13;
  int cellTextWidth = 14;   // the widest of "00".."31" and the day names shown
  int titleWidth = 80;      // the widest title ("<month> <year>") in the bold font
  int todayWidth = 80;      // the today line's text
  int monthWidth = 40;      // the current title's parts in the bold font
  int yearWidth = 30;
  int spaceWidth = 4;
};

struct CalendarLayout {
  RECT bounds;   // the whole month
  RECT title;    // the band with the month and year
  RECT prev, next;
  RECT month, year;  // the title's two texts
  RECT dayNames;
  RECT grid;     // 6 rows x 7 columns of cells
  RECT weeks;    // week-number column (empty without MCS_WEEKNUMBERS)
  RECT today;    // today line (empty with MCS_NOTODAY)
  RECT todayMark;  // the sample circle at the start of the today line
  RECT todayText;  // the today line's text (after the sample, when there is one)
  int cellWidth = 0, cellHeight = 0;

  RECT cell(int row, int col) const;
  RECT weekCell(int row) const;
  RECT dayNameCell(int col) const;
};

CalendarLayout LayoutCalendar(const CalendarMetrics& m, DWORD style, const RECT& client);
SIZE CalendarMinimumSize(const CalendarMetrics& m, DWORD style);

// The first day shown in the grid of `shown`'s month (weeks start on firstDay, 0 Monday).
Date GridStart(const Date& shown, int firstDay);

// MCM_HITTEST for the month of `shown`; fills uHit, st, rc, iRow, iCol.
void HitTestCalendar(const CalendarLayout& l, const Date& shown, int firstDay, MCHITTESTINFO* info);

}  // namespace win::controls
