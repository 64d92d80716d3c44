// The look of the month calendar: a title band in the title colours with the month and
// year in bold and a 3-D button with an arrow at each end, the day names in the title
// colour over a rule, the six weeks of days (days of the neighbouring months in the trailing
// colour, the selected day filled with the title colour, a dotted focus rectangle on it
// while focused, a red circle around today), ISO week numbers left of a rule, and the today
// line with its red circle sample.
#include <algorithm>

#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/controls/CalendarText.h"
#include "win/controls/ControlPaint.h"
#include "win/controls/MonthCalendar.h"

namespace win::controls {
namespace {

constexpr COLORREF kTodayRed = RGB(0xFF, 0x00, 0x00);

void fill(HDC dc, const RECT& r, COLORREF color) {
  const HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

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

}  // namespace

void PaintControl(const MonthCalendar& c, HDC dc) {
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
  SelectObject(dc, c.titleFont());
  text(dc, t.monthName(c.shown()), l.month, DT_LEFT, titleText);
  text(dc, t.yearText(c.shown()), l.year, DT_LEFT, titleText);
  SelectObject(dc, c.font());

  // Day names over a rule.
  const int firstDay = c.firstDay();
  for (int col = 0; col < 7; ++col)
    text(dc, t.dayNames[static_cast<size_t>((firstDay + col) % 7)], l.dayNameCell(col), DT_CENTER | DT_VCENTER,
         titleBk);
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
    const int toThursday = (3 - firstDay + 7) % 7;
    for (int row = 0; row < 6; ++row) {
      const Date thursday = AddDays(start, row * 7 + toThursday);
      text(dc, CalendarTexts::number(IsoWeek(thursday)), l.weekCell(row), DT_CENTER | DT_VCENTER, titleBk);
    }
    fill(dc, RECT{l.weeks.right, l.weeks.top, l.weeks.right + 1, l.weeks.bottom}, body);
  }

  // The today line.
  if (!(style & MCS_NOTODAY)) {
    int x = l.today.left + 4;
    if (!(style & MCS_NOTODAYCIRCLE)) {
      ring(dc, l.todayMark, kTodayRed);
      x = l.todayMark.right + 6;
    }
    SelectObject(dc, c.titleFont());
    text(dc, t.todayLine(today), RECT{x, l.today.top, l.today.right, l.today.bottom}, DT_LEFT | DT_VCENTER, body);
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
