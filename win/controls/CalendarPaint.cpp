// The look of the month calendar: a title band in the title colours with the month and
// year in bold and a 3-D button with an arrow at each end, the day names in the title
// colour over a rule, the six weeks of days (days of the neighbouring months in the trailing
// colour, the selected day filled with the title colour, a dotted focus rectangle on it
// while focused, a red circle around today), ISO week numbers left of a rule, and the today
// line with its red circle sample.
//
// Under the visual style the calendar is flat on its month background: the title's month
// and year in bold between two chevron buttons (the style's MC_NAVPREV / MC_NAVNEXT, hot
// under the pointer, pressed while held), the day names and week numbers in the secondary
// text colour beside thin rules, the selected day as the style's accent block (a pale one
// while the calendar lacks the focus), today in an accent ring (a ring inside the block when
// today is selected), and the today line with a ring sample.
#include <algorithm>

#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/controls/CalendarText.h"
#include "win/controls/ControlPaint.h"
#include "win/controls/MonthCalendar.h"
#include "win/theme/FlatStyle.h"

namespace win::controls {
namespace {

constexpr COLORREF kTodayRed = RGB(0xFF, 0x00, 0x00);

void fill(HDC dc, const RECT& r, COLORREF color) { theme::FillSolid(dc, r, color); }

void text(HDC dc, const std::string& s, RECT r, UINT flags, COLORREF color) {
  SetTextColor(dc, color);
  DrawTextA(dc, s.data(), static_cast<int>(s.size()), &r, flags | DT_SINGLELINE | DT_NOPREFIX);
}

void ring(HDC dc, const RECT& r, COLORREF color) {
  const HPEN pen = CreatePen(PS_SOLID, 1, color);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// A title button: face, 3-D edge (sunken while held) and a black arrow pointing left or right.
void arrowButton(HDC dc, RECT r, int direction, bool pressed) {
  fill(dc, r, GetSysColor(COLOR_3DFACE));
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
  const int size = std::max(2, static_cast<int>(std::min(RectWidth(r), RectHeight(r))) / 4);
  const int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  const HBRUSH black = HBRUSH(static_cast<uintptr_t>(COLOR_BTNTEXT + 1));
  for (int i = 0; i < size; ++i) {
    // column i of the arrow, counted from its point: 2i+1 pixels high
    const int x = direction < 0 ? cx - size / 2 + i : cx + size / 2 - i;
    const RECT col{x, cy - i, x + 1, cy + i + 1};
    FillRect(dc, &col, black);
  }
}

void hline(HDC dc, int x0, int x1, int y, COLORREF color) { fill(dc, RECT{x0, y, x1, y + 1}, color); }

// The month and year in the title font, and the day names of the columns.
void titleTexts(HDC dc, const MonthCalendar& c, const CalendarTexts& t, const CalendarLayout& l, COLORREF color) {
  SelectObject(dc, c.titleFont());
  text(dc, t.monthName(c.shown()), l.month, DT_LEFT, color);
  text(dc, t.yearText(c.shown()), l.year, DT_LEFT, color);
  SelectObject(dc, c.font());
}

void dayNames(HDC dc, const MonthCalendar& c, const CalendarTexts& t, const CalendarLayout& l, COLORREF color) {
  for (int col = 0; col < 7; ++col)
    text(dc, t.dayNames[static_cast<size_t>((c.firstDay() + col) % 7)], l.dayNameCell(col), DT_CENTER | DT_VCENTER,
         color);
}

// The ISO week of each row's Thursday, for the row starting at `start`.
int weekOfRow(const Date& start, int firstDay, int row) {
  const int toThursday = (3 - firstDay + 7) % 7;
  return IsoWeek(AddDays(start, row * 7 + toThursday));
}

void paintThemed(const MonthCalendar& c, HDC dc, HTHEME theme) {
  const HWND hwnd = c.hwnd();
  const DWORD style = c.style();
  const RECT client = ClientRect(hwnd);
  const CalendarLayout l = c.layout();
  const CalendarTexts t(style);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE, focused = HasFocus(hwnd);
  const int line = theme::Px(theme::ScaleOf(dc));
  const COLORREF body = enabled ? c.color(MCSC_TEXT) : theme::ink::kTextDisabled;
  const COLORREF trailing = enabled ? c.color(MCSC_TRAILINGTEXT) : theme::ink::kTextDisabled;
  const COLORREF secondary = enabled ? theme::ink::kTextSecondary : theme::ink::kTextDisabled;
  DcScope scope(dc, c.font());

  fill(dc, client, c.color(MCSC_BACKGROUND));
  fill(dc, l.bounds, c.color(MCSC_MONTHBK));

  // Title: the chevron buttons and the month and year.
  const int pressed = c.pressedButton(), hot = c.hotButton();
  auto navState = [&](int which) {
    return !enabled ? MCNN_DISABLED : pressed == which ? MCNN_PRESSED : hot == which ? MCNN_HOT : MCNN_NORMAL;
  };
  DrawThemeBackground(theme, dc, MC_NAVPREV, navState(-1), &l.prev, nullptr);
  DrawThemeBackground(theme, dc, MC_NAVNEXT, navState(1), &l.next, nullptr);
  titleTexts(dc, c, t, l, body);

  // Day names over a thin rule.
  const int firstDay = c.firstDay();
  dayNames(dc, c, t, l, secondary);
  fill(dc, RECT{l.dayNames.left, l.dayNames.bottom - line, l.dayNames.right, l.dayNames.bottom},
       theme::ink::kSeparator);

  // Days: the selection's block and today's ring behind the numbers.
  const Date start = GridStart(c.shown(), firstDay);
  const Date sel = c.selection(), today = c.today();
  const bool todayMark = !(style & MCS_NOTODAYCIRCLE), showTrailing = !(style & MCS_NOTRAILINGDATES);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 7; ++col) {
      const Date d = AddDays(start, row * 7 + col);
      const bool inMonth = MonthsBetween(c.shown(), d) == 0;
      if (!inMonth && !showTrailing) continue;
      const RECT cell = l.cell(row, col);
      RECT block = cell;
      InflateRect(&block, -line, 0);
      const bool isToday = todayMark && d == today;
      int state = 0;
      if (d == sel) state = !focused ? MCGCB_SELECTEDNOTFOCUSED : isToday ? MCGCB_TODAYSELECTED : MCGCB_SELECTED;
      if (state) DrawThemeBackground(theme, dc, MC_GRIDCELLBACKGROUND, state, &block, nullptr);
      if (isToday && state != MCGCB_TODAYSELECTED)
        DrawThemeBackground(theme, dc, MC_GRIDCELLBACKGROUND, MCGCB_TODAY, &block, nullptr);
      COLORREF color = inMonth ? body : trailing;
      if (enabled && (state == MCGCB_SELECTED || state == MCGCB_TODAYSELECTED))
        GetThemeColor(theme, MC_GRIDCELLBACKGROUND, state, TMT_TEXTCOLOR, &color);
      text(dc, CalendarTexts::number(d.day), cell, DT_CENTER | DT_VCENTER, color);
    }
  }

  // Week numbers beside a thin rule.
  if (style & MCS_WEEKNUMBERS) {
    for (int row = 0; row < 6; ++row)
      text(dc, CalendarTexts::number(weekOfRow(start, firstDay, row)), l.weekCell(row), DT_CENTER | DT_VCENTER,
           secondary);
    fill(dc, RECT{l.weeks.right, l.weeks.top, l.weeks.right + line, l.weeks.bottom}, theme::ink::kSeparator);
  }

  // The today line, with a sample of today's ring.
  if (!(style & MCS_NOTODAY)) {
    if (todayMark) {
      RECT sample = l.todayMark;
      InflateRect(&sample, -line, 0);
      DrawThemeBackground(theme, dc, MC_GRIDCELLBACKGROUND, MCGCB_TODAY, &sample, nullptr);
    }
    SelectObject(dc, c.titleFont());
    text(dc, t.todayLine(today), l.todayText, DT_LEFT | DT_VCENTER, body);
    SelectObject(dc, c.font());
  }
}

}  // namespace

void PaintControl(const MonthCalendar& c, HDC dc) {
  if (const HTHEME theme = c.theme()) {
    paintThemed(c, dc, theme);
    return;
  }
  const HWND hwnd = c.hwnd();
  const DWORD style = c.style();
  const RECT client = ClientRect(hwnd);
  const CalendarLayout l = c.layout();
  const CalendarTexts t(style);
  const COLORREF titleBk = c.color(MCSC_TITLEBK), titleText = c.color(MCSC_TITLETEXT);
  const COLORREF body = c.color(MCSC_TEXT), trailing = c.color(MCSC_TRAILINGTEXT);
  DcScope scope(dc, c.font());

  fill(dc, client, c.color(MCSC_BACKGROUND));
  fill(dc, l.bounds, c.color(MCSC_MONTHBK));

  // Title.
  fill(dc, l.title, titleBk);
  const int pressed = c.pressedButton();
  arrowButton(dc, l.prev, -1, pressed < 0);
  arrowButton(dc, l.next, 1, pressed > 0);
  titleTexts(dc, c, t, l, titleText);

  // Day names over a rule.
  const int firstDay = c.firstDay();
  dayNames(dc, c, t, l, titleBk);
  hline(dc, l.dayNames.left, l.dayNames.right, l.dayNames.bottom - 1, body);

  // Days.
  const Date start = GridStart(c.shown(), firstDay);
  const Date sel = c.selection(), today = c.today();
  const bool focused = HasFocus(hwnd);
  const bool showTrailing = !(style & MCS_NOTRAILINGDATES);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 7; ++col) {
      const Date d = AddDays(start, row * 7 + col);
      const bool inMonth = MonthsBetween(c.shown(), d) == 0;
      if (!inMonth && !showTrailing) continue;
      RECT cell = l.cell(row, col);
      COLORREF color = inMonth ? body : trailing;
      if (d == sel) {
        RECT mark = cell;
        InflateRect(&mark, -1, 0);
        fill(dc, mark, titleBk);
        color = titleText;
        if (focused) DrawFocusRect(dc, &mark);
      }
      text(dc, CalendarTexts::number(d.day), cell, DT_CENTER | DT_VCENTER, color);
      if (d == today && !(style & MCS_NOTODAYCIRCLE)) {
        RECT around = cell;
        InflateRect(&around, 1, 0);
        ring(dc, around, kTodayRed);
      }
    }
  }

  // Week numbers: the ISO week of each row's Thursday.
  if (style & MCS_WEEKNUMBERS) {
    for (int row = 0; row < 6; ++row)
      text(dc, CalendarTexts::number(weekOfRow(start, firstDay, row)), l.weekCell(row), DT_CENTER | DT_VCENTER,
           titleBk);
    fill(dc, RECT{l.weeks.right, l.weeks.top, l.weeks.right + 1, l.weeks.bottom}, body);
  }

  // The today line.
  if (!(style & MCS_NOTODAY)) {
    if (!(style & MCS_NOTODAYCIRCLE)) ring(dc, l.todayMark, kTodayRed);
    SelectObject(dc, c.titleFont());
    text(dc, t.todayLine(today), l.todayText, DT_LEFT | DT_VCENTER, body);
    SelectObject(dc, c.font());
  }
}

HFONT MakeTitleFont(HFONT font) {
  LOGFONTA lf;
  if (GetObjectA(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return font;
  lf.lfWeight = FW_BOLD;
  const HFONT bold = CreateFontIndirectA(&lf);
  return bold ? bold : font;
}

void DeleteTitleFont(HFONT title, HFONT font) {
  if (title != font) DeleteObject(title);
}

}  // namespace win::controls
