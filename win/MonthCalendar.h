// The month calendar common control ("SysMonthCal32"), registered by InitCommonControlsEx
// with ICC_DATE_CLASSES.
//
// One month is shown as six weeks under the day names and a title with the month, the year
// and buttons to the previous and next month; below, the line with today's date
// (MCS_NOTODAY hides it), a circle marks today (MCS_NOTODAYCIRCLE hides it) and
// MCS_WEEKNUMBERS adds ISO week numbers on the left. Weeks begin on Monday unless
// MCM_SETFIRSTDAYOFWEEK says otherwise. One day is selected; MCS_MULTISELECT and
// MCS_DAYSTATE are not supported. The parent hears of selections through WM_NOTIFY with an
// NMSELCHANGE (MCN_SELCHANGE for every change made by the user or by month navigation,
// MCN_SELECT for an explicit pick); changes made through messages are not notified.
// Style changes (SetWindowLong GWL_STYLE) take effect at the next paint and in
// MCM_GETMINREQRECT at once.
#pragma once

#include <array>
#include <string>

#include "win/CommonControls.h"
#include "win/SystemTime.h"
#include "win/Types.h"

namespace win {

inline constexpr const char* MONTHCAL_CLASSA = "SysMonthCal32";

inline constexpr DWORD MCS_DAYSTATE = 0x0001;
inline constexpr DWORD MCS_MULTISELECT = 0x0002;
inline constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
inline constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
inline constexpr DWORD MCS_NOTODAY = 0x0010;
inline constexpr DWORD MCS_NOTRAILINGDATES = 0x0040;
inline constexpr DWORD MCS_SHORTDAYSOFWEEK = 0x0080;
inline constexpr DWORD MCS_NOSELCHANGEONNAV = 0x0100;

inline constexpr UINT MCM_FIRST = 0x1000;
inline constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
inline constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
inline constexpr UINT MCM_GETMAXSELCOUNT = MCM_FIRST + 3;
inline constexpr UINT MCM_SETMAXSELCOUNT = MCM_FIRST + 4;
inline constexpr UINT MCM_GETSELRANGE = MCM_FIRST + 5;
inline constexpr UINT MCM_SETSELRANGE = MCM_FIRST + 6;
inline constexpr UINT MCM_GETMONTHRANGE = MCM_FIRST + 7;
inline constexpr UINT MCM_SETDAYSTATE = MCM_FIRST + 8;
inline constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
inline constexpr UINT MCM_SETCOLOR = MCM_FIRST + 10;
inline constexpr UINT MCM_GETCOLOR = MCM_FIRST + 11;
inline constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
inline constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
inline constexpr UINT MCM_HITTEST = MCM_FIRST + 14;
inline constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
inline constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
inline constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
inline constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;
inline constexpr UINT MCM_GETMONTHDELTA = MCM_FIRST + 19;
inline constexpr UINT MCM_SETMONTHDELTA = MCM_FIRST + 20;
inline constexpr UINT MCM_GETMAXTODAYWIDTH = MCM_FIRST + 21;

// MCM_SETCOLOR / MCM_GETCOLOR wParam.
inline constexpr int MCSC_BACKGROUND = 0;  // around the month
inline constexpr int MCSC_TEXT = 1;
inline constexpr int MCSC_TITLEBK = 2;
inline constexpr int MCSC_TITLETEXT = 3;
inline constexpr int MCSC_MONTHBK = 4;
inline constexpr int MCSC_TRAILINGTEXT = 5;

// MCM_GETMONTHRANGE wParam.
inline constexpr WPARAM GMR_VISIBLE = 0;
inline constexpr WPARAM GMR_DAYSTATE = 1;

// MCM_GETRANGE result / MCM_SETRANGE wParam.
inline constexpr DWORD GDTR_MIN = 0x0001;
inline constexpr DWORD GDTR_MAX = 0x0002;

// Notification codes (WM_NOTIFY; lParam points at an NMSELCHANGE).
inline constexpr UINT MCN_FIRST = 0u - 746u;
inline constexpr UINT MCN_SELECT = MCN_FIRST;
inline constexpr UINT MCN_GETDAYSTATE = MCN_FIRST - 1;
inline constexpr UINT MCN_SELCHANGE = MCN_FIRST - 3;
inline constexpr UINT MCN_VIEWCHANGE = MCN_FIRST - 4;

struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;

// MCM_HITTEST results.
inline constexpr UINT MCHT_NOWHERE = 0x00000000;
inline constexpr UINT MCHT_TITLE = 0x00010000;
inline constexpr UINT MCHT_CALENDAR = 0x00020000;
inline constexpr UINT MCHT_TODAYLINK = 0x00030000;
inline constexpr UINT MCHT_NEXT = 0x01000000;
inline constexpr UINT MCHT_PREV = 0x02000000;
inline constexpr UINT MCHT_TITLEBK = MCHT_TITLE;
inline constexpr UINT MCHT_TITLEMONTH = MCHT_TITLE | 0x0001;
inline constexpr UINT MCHT_TITLEYEAR = MCHT_TITLE | 0x0002;
inline constexpr UINT MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x0003;
inline constexpr UINT MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x0003;
inline constexpr UINT MCHT_CALENDARBK = MCHT_CALENDAR;
inline constexpr UINT MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001;
inline constexpr UINT MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT;
inline constexpr UINT MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV;
inline constexpr UINT MCHT_CALENDARDAY = MCHT_CALENDAR | 0x0002;
inline constexpr UINT MCHT_CALENDARWEEKNUM = MCHT_CALENDAR | 0x0003;

struct MCHITTESTINFO {
  UINT cbSize = sizeof(MCHITTESTINFO);
  POINT pt;         // in: client coordinates
  UINT uHit = 0;    // out: MCHT_ value
  SYSTEMTIME st;    // out: the date under the point (dates, week numbers: the row's first day)
  RECT rc;          // out: the rectangle of the part hit
  int iOffset = 0;  // out: the month's index among the months shown (always 0)
  int iRow = 0;     // out: grid row of a date or week number (-1 elsewhere)
  int iCol = 0;     // out: grid column of a date or day name (-1 elsewhere)
};
// The size of the older record without rc, iOffset, iRow and iCol (also accepted).
inline constexpr UINT MCHITTESTINFO_V1_SIZE = 4 + 8 + 4 + 16;

// The texts the calendar shows, code page 1252: day names from Monday to Sunday (the
// calendar shows their first two characters, one with MCS_SHORTDAYSOFWEEK), month names
// from January to December (the title shows "<month> <year>") and the label of the today
// line ("<label> dd/mm/yyyy"). The defaults are the run time's Spanish names.
struct MonthCalendarNames {
  std::array<std::string, 7> days;
  std::array<std::string, 12> months;
  std::string today;
};
MonthCalendarNames DefaultMonthCalendarNames();
// Applies to every calendar of the process from its next paint.
void SetMonthCalendarNames(const MonthCalendarNames& names);
const MonthCalendarNames& CurrentMonthCalendarNames();

// Replaces the local clock as the source of today's date for calendars that have no date
// of their own from MCM_SETTODAY (tests); null goes back to the clock.
void SetMonthCalendarToday(const SYSTEMTIME* today);

}  // namespace win
