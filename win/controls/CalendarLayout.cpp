// The month calendar's geometry from its metrics and styles, and hit testing.
#include "win/controls/CalendarLayout.h"

#include <algorithm>
#include <cmath>

#include "win/Rect.h"

namespace win::controls {
namespace {

// Spacing in pixels at 96 dpi.
constexpr int kSide = 6;      // space left and right of the grid
constexpr int kWeeksGap = 3;  // between the week numbers and the days
constexpr int kRows = 6;
constexpr int kCols = 7;

// A spacing of v pixels at 96 dpi on this screen.
int sp(const CalendarMetrics& m, int v) { return static_cast<int>(std::lround(v * m.scale)); }

// Spacings are scaled and rounded one by one, so at scale 1.25 the 9 becomes 11 (11.25 rounded).
// With the default metrics a cell is 14 + 9 = 23 wide and 13 + 3 = 16 high.
int cellWidthOf(const CalendarMetrics& m) { return m.cellTextWidth + sp(m, 9); }
int cellHeightOf(const CalendarMetrics& m) { return m.lineHeight + sp(m, 3); }
int titleHeightOf(const CalendarMetrics& m) { return m.lineHeight + sp(m, 11); }
int dayNamesHeightOf(const CalendarMetrics& m) { return m.lineHeight + sp(m, 4); }
int todayHeightOf(const CalendarMetrics& m) { return m.lineHeight + sp(m, 7); }
// Smaller than the title band by a scaled 6, which leaves 3 pixels above and below the button once
// LayoutCalendar centres it: 24 - 6 = 18 at scale 1 with a 13-pixel line.
int buttonSizeOf(const CalendarMetrics& m) { return titleHeightOf(m) - sp(m, 6); }

bool hasWeeks(DWORD style) { return style & MCS_WEEKNUMBERS; }
bool hasToday(DWORD style) { return !(style & MCS_NOTODAY); }

}  // namespace

// Row and column are not range-checked: callers keep them to 0-5 and 0-6. Right and bottom are
// exclusive, so neighbouring cells share an edge value without overlapping.
RECT CalendarLayout::cell(int row, int col) const {
  const int x = grid.left + col * cellWidth, y = grid.top + row * cellHeight;
  return RECT{x, y, x + cellWidth, y + cellHeight};
}

RECT CalendarLayout::weekCell(int row) const {
  const int y = grid.top + row * cellHeight;
  return RECT{weeks.left, y, weeks.right, y + cellHeight};
}

RECT CalendarLayout::dayNameCell(int col) const {
  const int x = grid.left + col * cellWidth;
  return RECT{x, dayNames.top, x + cellWidth, dayNames.bottom};
}

SIZE CalendarMinimumSize(const CalendarMetrics& m, DWORD style) {
  const int cw = cellWidthOf(m);
  const int gridW = kCols * cw + (hasWeeks(style) ? cw + sp(m, kWeeksGap) : 0);
  // After the title's insets in LayoutCalendar, the 8 per button leaves about 8 pixels between the
  // widest title and each button.
  const int buttons = 2 * (buttonSizeOf(m) + sp(m, 8));
  // Uses the widest title instead of the current month's text, so the size stays the same as the
  // user moves between months.
  int width = std::max(gridW, m.titleWidth + buttons);
  if (hasToday(style)) width = std::max(width, cw + sp(m, 6) + m.todayWidth);
  // These terms repeat the vertical steps of LayoutCalendar, each rounded separately there too. A
  // spacing changed in one place must change in the other, or the content no longer fits the
  // bounds.
  int height = sp(m, 2) + titleHeightOf(m) + sp(m, 2) + dayNamesHeightOf(m) + sp(m, 1) + kRows * cellHeightOf(m) + sp(m, 2);
  if (hasToday(style)) height += todayHeightOf(m);
  return SIZE{width + 2 * sp(m, kSide), height};
}

CalendarLayout LayoutCalendar(const CalendarMetrics& m, DWORD style, const RECT& client) {
  CalendarLayout l;
  const SIZE size = CalendarMinimumSize(m, style);
  // A client area smaller than the minimum gives a negative difference. Clamping it to 0 keeps the
  // top left corner visible and lets the month run over the right and bottom edges.
  const int left = client.left + std::max(0, (RectWidth(client) - static_cast<int>(size.cx)) / 2);
  const int top = client.top + std::max(0, (RectHeight(client) - static_cast<int>(size.cy)) / 2);
  l.bounds = RECT{left, top, left + size.cx, top + size.cy};
  l.cellWidth = cellWidthOf(m);
  l.cellHeight = cellHeightOf(m);

  const int two = sp(m, 2), four = sp(m, 4);
  l.title = RECT{left + two, top + two, l.bounds.right - two, top + two + titleHeightOf(m)};
  const int b = buttonSizeOf(m);
  const int by = l.title.top + (RectHeight(l.title) - b) / 2;
  l.prev = RECT{l.title.left + four, by, l.title.left + four + b, by + b};
  l.next = RECT{l.title.right - four - b, by, l.title.right - four, by + b};
  const int textW = m.monthWidth + m.spaceWidth + m.yearWidth;
  // Centres the current month and year as one run, from their own widths; titleWidth only reserves
  // room for the widest case.
  const int tx = l.title.left + (RectWidth(l.title) - textW) / 2;
  const int ty = l.title.top + (RectHeight(l.title) - m.lineHeight) / 2;
  l.month = RECT{tx, ty, tx + m.monthWidth, ty + m.lineHeight};
  l.year = RECT{l.month.right + m.spaceWidth, ty, l.month.right + m.spaceWidth + m.yearWidth, ty + m.lineHeight};

  // The grid is centred in the width the title and today line may have widened.
  const int gap = sp(m, kWeeksGap), one = sp(m, 1);
  const int gridW = kCols * l.cellWidth + (hasWeeks(style) ? l.cellWidth + gap : 0);
  int x = left + (size.cx - gridW) / 2;
  if (hasWeeks(style)) {
    // Only the horizontal extent is known here. Top and bottom are copied from the grid once the
    // day names have fixed where it starts.
    l.weeks = RECT{x, 0, x + l.cellWidth, 0};
    x += l.cellWidth + gap;
  }
  const int namesTop = l.title.bottom + two;
  l.dayNames = RECT{x, namesTop, x + kCols * l.cellWidth, namesTop + dayNamesHeightOf(m)};
  l.grid = RECT{x, l.dayNames.bottom + one, x + kCols * l.cellWidth, l.dayNames.bottom + one + kRows * l.cellHeight};
  if (hasWeeks(style)) {
    l.weeks.top = l.grid.top;
    l.weeks.bottom = l.grid.bottom;
  }
  if (hasToday(style)) {
    // The today line begins under the week numbers when they are shown, so its sample circle lines
    // up with the first visible column.
    const int start = hasWeeks(style) ? l.weeks.left : l.grid.left;
    l.today = RECT{start, l.grid.bottom + one, l.grid.right, l.grid.bottom + one + todayHeightOf(m)};
    l.todayMark = RECT{start, l.today.top + two, start + l.cellWidth, l.today.bottom - two};
    // Without the circle the text moves left to a small inset; otherwise it starts past the
    // sample, which is one cell wide.
    const int text = (style & MCS_NOTODAYCIRCLE) ? l.today.left + four : l.todayMark.right + sp(m, 6);
    l.todayText = RECT{text, l.today.top, l.today.right, l.today.bottom};
  }
  return l;
}

Date GridStart(const Date& shown, int firstDay) {
  const Date first{shown.year, shown.month, 1};
  // Days from the start of the week to the 1st; adding 7 keeps the remainder from going negative.
  // With weeks starting on Sunday (6) and a month beginning on Tuesday (1), this is (1 - 6 + 7) %
  // 7 = 2.
  int lead = (Weekday(first) - firstDay + 7) % 7;
  // A full week is shown ahead instead of none, so the previous month always has at least one day
  // in the grid. The longest case, 7 + 31 = 38, still leaves 4 of the 42 cells for the next month.
  if (lead == 0) lead = 7;
  return AddDays(first, -lead);
}

void HitTestCalendar(const CalendarLayout& l, const Date& shown, int firstDay, MCHITTESTINFO* info) {
  const POINT p = info->pt;
  // A caller whose structure is smaller than the current one gets only uHit and st; the later
  // fields are not written, as they may lie beyond its memory.
  const bool full = info->cbSize >= sizeof(MCHITTESTINFO);
  UINT hit = MCHT_NOWHERE;
  RECT rc{};
  int row = -1, col = -1;
  SYSTEMTIME st{};
  const Date start = GridStart(shown, firstDay);
  auto in = [&](const RECT& r) { return PtInRect(&r, p) != FALSE; };
  // The buttons and the two texts lie inside the title band, so they are tested before it. In the
  // same way the bounds come last, catching the gaps between the parts.
  if (in(l.prev)) {
    hit = MCHT_TITLEBTNPREV, rc = l.prev;
  } else if (in(l.next)) {
    hit = MCHT_TITLEBTNNEXT, rc = l.next;
  } else if (in(l.month)) {
    hit = MCHT_TITLEMONTH, rc = l.month;
  } else if (in(l.year)) {
    hit = MCHT_TITLEYEAR, rc = l.year;
  } else if (in(l.title)) {
    hit = MCHT_TITLEBK, rc = l.title;
  } else if (in(l.grid)) {
    // PtInRect excludes the right and bottom edges, so the divisions give rows 0-5 and columns 0-6
    // at most.
    row = (p.y - l.grid.top) / l.cellHeight;
    col = (p.x - l.grid.left) / l.cellWidth;
    const Date d = AddDays(start, row * 7 + col);
    hit = MCHT_CALENDARDATE;
    // Compares months, not days, so December is before a shown January although its month number
    // is higher.
    if (MonthsBetween(shown, d) < 0) hit = MCHT_CALENDARDATEPREV;
    if (MonthsBetween(shown, d) > 0) hit = MCHT_CALENDARDATENEXT;
    st = SystemTimeOfDate(d);
    rc = l.cell(row, col);
  } else if (!IsRectEmpty(&l.weeks) && in(l.weeks)) {
    row = (p.y - l.weeks.top) / l.cellHeight;
    hit = MCHT_CALENDARWEEKNUM;
    // Reports the first day of the row, whichever weekday that is.
    st = SystemTimeOfDate(AddDays(start, row * 7));
    rc = l.weekCell(row);
  } else if (in(l.dayNames)) {
    col = (p.x - l.dayNames.left) / l.cellWidth;
    hit = MCHT_CALENDARDAY;
    // SYSTEMTIME counts weekdays from Sunday as 0 while firstDay counts from Monday, hence the
    // extra 1: with firstDay 0, column 6 gives 7 % 7 = 0, Sunday. The other fields of st stay
    // zero.
    st.wDayOfWeek = static_cast<WORD>((firstDay + col + 1) % 7);
    rc = l.dayNameCell(col);
  } else if (!IsRectEmpty(&l.today) && in(l.today)) {
    hit = MCHT_TODAYLINK, rc = l.today;
  } else if (in(l.bounds)) {
    hit = MCHT_CALENDARBK, rc = l.bounds;
  }
  // A point outside the month reaches here with MCHT_NOWHERE, a zeroed date and rectangle, and -1
  // for row and column.
  info->uHit = hit;
  info->st = st;
  if (full) {
    info->rc = rc;
    info->iOffset = 0;
    info->iRow = row;
    info->iCol = col;
  }
}

}  // namespace win::controls
