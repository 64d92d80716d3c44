// The "SysMonthCal32" class's window procedure: selection by mouse and keys, month
// navigation, the MCM_ messages and the MCN_ notifications.
#include "win/controls/MonthCalendar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "win/Cursor.h"
#include "win/Keys.h"
#include "win/Platform.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/controls/CalendarText.h"
#include "win/controls/TextMeasure.h"

namespace win::controls {
namespace {

// The id of the one timer here; onTimer ignores other ids. While a title button is held, the first
// repeat comes after 500 ms and later ones every 150 ms.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatFirstMs = 500;
constexpr UINT kRepeatNextMs = 150;

bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// Starts on today's date, both selected and shown. The colours are filled in the order of the
// MCSC_ indexes, so that index 0 is the background and index 5 the trailing text.
MonthCalendar::MonthCalendar(HWND hwnd) : hwnd_(hwnd), theme_(hwnd, u"SysMonthCal32") {
  selection_ = shown_ = SystemToday();
  colors_ = {GetSysColor(COLOR_WINDOW),       GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_ACTIVECAPTION),
             GetSysColor(COLOR_CAPTIONTEXT),  GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_GRAYTEXT)};
}

MonthCalendar::~MonthCalendar() { dropTitleFont(); }

DWORD MonthCalendar::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

// A date set by MCM_SETTODAY wins; without one the clock is asked on each call, so the answer can
// change at midnight.
Date MonthCalendar::today() const { return today_ ? *today_ : SystemToday(); }

HFONT MonthCalendar::font() const { return FontOrDefault(font_); }

// Made on first use and kept until dropTitleFont, which must run whenever font_ changes.
HFONT MonthCalendar::titleFont() const {
  if (!titleFont_) titleFont_ = MakeTitleFont(font());
  return titleFont_;
}

// DeleteTitleFont also gets the base font because MakeTitleFont may have answered that very font.
// Call this while font_ is still the one the title font was made from. The metrics key goes too,
// since the cached widths were measured with the bold font.
void MonthCalendar::dropTitleFont() {
  if (titleFont_) DeleteTitleFont(titleFont_, font());
  titleFont_ = HFONT{};
  metricsKey_.reset();
}

// Measuring is costly and painting, hit testing and layout all ask for it, so the result is kept
// until something in the key changes. The shown month and today are in the key because their own
// texts are measured. A new measurement that depends on other state needs that state in the key.
CalendarMetrics MonthCalendar::metrics() const {
  const MetricsKey key{font().value(), style() & (MCS_SHORTDAYSOFWEEK), shown_, today(), NamesGeneration()};
  if (metricsKey_ == key) return metrics_;
  const CalendarTexts t(style());
  CalendarMetrics m;
  // 96 dpi is scale 1, so 144 dpi gives 1.5.
  m.scale = ScreenDpi() / 96.0;
  const HFONT f = font(), bold = titleFont();
  const FontMetrics fm = MeasureFont(f);
  m.lineHeight = std::max<int>(fm.height, MeasureFont(bold).height);
  // A cell holds at least two digits, and is widened below if a day name needs more.
  m.cellTextWidth = 2 * fm.digitWidth;
  for (const std::string& d : t.dayNames) m.cellTextWidth = std::max<int>(m.cellTextWidth, MeasureText(f, d).cx);
  m.titleWidth = 0;
  // The widest of the twelve titles is taken, so this width stays the same from month to month;
  // the year 2000 merely stands in for any four-digit year.
  for (int month = 1; month <= 12; ++month)
    m.titleWidth = std::max<int>(m.titleWidth, MeasureText(bold, t.title(Date{2000, month, 1})).cx);
  m.todayWidth = MeasureText(bold, t.todayLine(today())).cx;
  m.monthWidth = MeasureText(bold, t.monthName(shown_)).cx;
  m.yearWidth = MeasureText(bold, t.yearText(shown_)).cx;
  m.spaceWidth = MeasureText(bold, " ").cx;
  metricsKey_ = key;
  metrics_ = m;
  return m;
}

// Uses the pointer's present position, because a timer tick carries none. The sign serves
// repeatPress directly as the direction to navigate.
int MonthCalendar::pressedButton() const {
  if (press_ != Press::Prev && press_ != Press::Next) return 0;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd_, &p);
  const CalendarLayout l = layout();
  const RECT& button = press_ == Press::Prev ? l.prev : l.next;
  if (!PtInRect(&button, p)) return 0;
  return press_ == Press::Prev ? -1 : 1;
}

// Worked out afresh on each call from the current client size, so no stored rectangles need
// updating after WM_SIZE.
CalendarLayout MonthCalendar::layout() const { return LayoutCalendar(metrics(), style(), ClientRect(hwnd_)); }

void MonthCalendar::invalidate() const { InvalidateRect(hwnd_, nullptr, FALSE); }

// Both ends belong to the range: with 10 to 20 May, the 10th and the 20th can be selected. A
// missing bound does not limit.
bool MonthCalendar::inRange(const Date& d) const { return !(min_ && d < *min_) && !(max_ && *max_ < d); }

Date MonthCalendar::clampToRange(const Date& d) const {
  if (min_ && d < *min_) return *min_;
  if (max_ && *max_ < d) return *max_;
  return d;
}

// Only one day can be selected, so the start and the end are the same date.
void MonthCalendar::notify(UINT code) {
  NMSELCHANGE n;
  n.stSelStart = n.stSelEnd = SystemTimeOfDate(selection_);
  NotifyParent(hwnd_, &n.nmhdr, code);
}

// The notification comes last, when the selection and shown month are already up to date, because
// the parent may query the control or even destroy it while handling MCN_SELCHANGE. Callers must
// allow for that when they ask to notify.
bool MonthCalendar::select(const Date& d, bool notifyChange) {
  const Date next = clampToRange(d);
  const bool changed = !(next == selection_);
  selection_ = next;
  if (MonthsBetween(shown_, next) != 0) shown_ = Date{next.year, next.month, 1};
  invalidate();
  if (changed && notifyChange) notify(MCN_SELCHANGE);
  return changed;
}

void MonthCalendar::navigate(int months) {
  // Counting from the first of the month keeps the day from mattering to the step.
  const Date target = AddMonths(Date{shown_.year, shown_.month, 1}, months);
  if (target.year < kMinYear || target.year > kMaxYear) return;
  const Date lastDay{target.year, target.month, DaysInMonth(target.year, target.month)};
  // A month is refused only if it lies wholly outside the range. With a minimum of 15 March,
  // February is refused (its last day is earlier) but March is shown.
  if ((min_ && lastDay < *min_) || (max_ && *max_ < target)) return;  // nothing selectable there
  shown_ = target;
  invalidate();
  // Unless the style forbids it, the selection moves by the same number of months. It is left
  // alone when the clamped date is not in the month now shown, since select would then switch the
  // view away from it.
  if (!(style() & MCS_NOSELCHANGEONNAV)) {
    Date moved = AddMonths(selection_, months);
    moved = clampToRange(moved);
    if (MonthsBetween(target, moved) == 0) select(moved, true);
  }
}

// The new date is worked out first and select then clamps it, so Page Up near the minimum stops at
// the minimum. A result outside the supported years is dropped, but the key still counts as
// handled.
bool MonthCalendar::keyDown(int vk) {
  const int step = monthDelta_ > 0 ? monthDelta_ : 1;
  Date d = selection_;
  switch (vk) {
    case VK_LEFT: d = AddDays(d, -1); break;
    case VK_RIGHT: d = AddDays(d, 1); break;
    case VK_UP: d = AddDays(d, -7); break;
    case VK_DOWN: d = AddDays(d, 7); break;
    // With Ctrl the step is a whole year, whatever month delta is set.
    case VK_PRIOR: d = AddMonths(d, ctrlDown() ? -12 : -step); break;
    case VK_NEXT: d = AddMonths(d, ctrlDown() ? 12 : step); break;
    case VK_HOME: d.day = 1; break;
    // From 10 February 2024 this goes to the 29th.
    case VK_END: d.day = DaysInMonth(d.year, d.month); break;
    default: return false;
  }
  if (d.year >= kMinYear && d.year <= kMaxYear) select(d, true);
  return true;
}

// In the button and day cases, capture and press state are set before navigate or select, because
// those may notify the parent, whose handler can run other code or destroy the window.
void MonthCalendar::pressAt(POINT p) {
  MCHITTESTINFO hit;
  hit.pt = p;
  HitTestCalendar(layout(), shown_, firstDay_, &hit);
  const HWND self = hwnd_;
  switch (hit.uHit) {
    case MCHT_TITLEBTNPREV:
    case MCHT_TITLEBTNNEXT: {
      press_ = hit.uHit == MCHT_TITLEBTNPREV ? Press::Prev : Press::Next;
      SetCapture(self);
      SetTimer(self, kRepeatTimer, kRepeatFirstMs, nullptr);
      const int step = monthDelta_ > 0 ? monthDelta_ : 1;
      navigate(press_ == Press::Prev ? -step : step);
      return;
    }
    case MCHT_CALENDARDATE:
    case MCHT_CALENDARDATEPREV:
    case MCHT_CALENDARDATENEXT: {
      Date d;
      // A day outside the range is ignored here, not clamped, so a click never selects a different
      // day from the one hit.
      if (!DateFromSystemTime(hit.st, &d) || !inRange(d)) return;
      press_ = Press::Days;
      SetCapture(self);
      select(d, true);
      return;
    }
    case MCHT_TODAYLINK:
      if (!inRange(today())) return;
      select(today(), true);
      // The window handle was copied to a local so that it can be tested after select, whose
      // notification may have destroyed the window.
      if (IsWindow(self)) notify(MCN_SELECT);
      return;
    default: return;
  }
}

// Setting the timer again under the same id replaces the long first delay with the short one. It
// keeps running while the pointer is off the button, so stepping resumes when the pointer returns.
void MonthCalendar::repeatPress() {
  if (press_ != Press::Prev && press_ != Press::Next) return;
  SetTimer(hwnd_, kRepeatTimer, kRepeatNextMs, nullptr);
  if (const int direction = pressedButton()) navigate(direction * (monthDelta_ > 0 ? monthDelta_ : 1));
}

// press_ is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; onCaptureChanged
// then finds no press to cancel. The old value is kept to decide on MCN_SELECT, which ends a press
// on a day but not one on a title button.
void MonthCalendar::endPress() {
  const Press was = press_;
  press_ = Press::None;
  invalidate();
  KillTimer(hwnd_, kRepeatTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was == Press::Days && IsWindow(hwnd_)) notify(MCN_SELECT);
}

// ---- the message map ---------------------------------------------------------------------

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK: focus, then a press on a day or a title button.
LRESULT MonthCalendar::onButtonDown(const Message& m) {
  const HWND self = hwnd_;
  if (GetFocus() != self) {
    SetFocus(self);
    // SetFocus runs focus handlers before it returns, and one of them may destroy the window.
    if (!IsWindow(self)) return 0;
  }
  pressAt(LParamToPoint(m.lParam));
  return 0;
}

LRESULT MonthCalendar::onMouseMove(const Message& m) {
  if (press_ == Press::Days) {
    MCHITTESTINFO hit;
    hit.pt = LParamToPoint(m.lParam);
    HitTestCalendar(layout(), shown_, firstDay_, &hit);
    Date d;
    // Only days of the shown month count while dragging. Days of the neighbouring months would
    // switch the view under the pointer, and the drag would race through the months.
    if (hit.uHit == MCHT_CALENDARDATE && DateFromSystemTime(hit.st, &d) && inRange(d)) select(d, true);
  } else if (press_ != Press::None) {
    invalidate();  // the held button looks pressed only while the pointer is over it
  }
  return 0;
}

LRESULT MonthCalendar::onButtonUp(const Message&) {
  if (press_ != Press::None) endPress();
  return 0;
}

// lParam is the window gaining the capture. Losing it to another window cancels the press without
// MCN_SELECT.
LRESULT MonthCalendar::onCaptureChanged(const Message& m) {
  if (press_ != Press::None && HWND(m.lParam) != hwnd_) {
    press_ = Press::None;
    KillTimer(hwnd_, kRepeatTimer);
  }
  return 0;
}

LRESULT MonthCalendar::onTimer(const Message& m) {
  if (m.wParam == kRepeatTimer) repeatPress();
  return 0;
}

// Keys the calendar does not use go on to the default handling.
LRESULT MonthCalendar::onKeyDown(const Message& m) { return keyDown(static_cast<int>(m.wParam)) ? 0 : DefaultHandling(m); }

// Claims the arrow keys, which a dialog would otherwise use to move between controls.
LRESULT MonthCalendar::onGetDlgCode(const Message&) { return DLGC_WANTARROWS; }

// Focus, enabling, size and style changes: repainted, then the default handling.
LRESULT MonthCalendar::onLookChanged(const Message& m) {
  invalidate();
  return DefaultHandling(m);
}

// The title font is dropped first, while font() still answers the old font.
LRESULT MonthCalendar::onSetFont(const Message& m) {
  dropTitleFont();
  font_ = HFONT(m.wParam);
  if (m.lParam) invalidate();
  return 0;
}

LRESULT MonthCalendar::onGetFont(const Message&) { return static_cast<LRESULT>(font_.value()); }

LRESULT MonthCalendar::onThemeChanged(const Message&) {
  theme_.drop();
  invalidate();
  return 0;
}

LRESULT MonthCalendar::onGetCurSel(const Message& m) {
  if (!m.lParam) return FALSE;
  *reinterpret_cast<SYSTEMTIME*>(m.lParam) = SystemTimeOfDate(selection_);
  return TRUE;
}

// A date outside the range is refused, not clamped, and a change made by the program sends no
// MCN_SELCHANGE.
LRESULT MonthCalendar::onSetCurSel(const Message& m) {
  Date d;
  if (!m.lParam || !DateFromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(m.lParam), &d) || !inRange(d)) return FALSE;
  select(d, false);
  return TRUE;
}

// AdjustWindowRectEx grows the client size by the borders, which makes left and top negative, so
// the result is moved back to the origin: {-1, -1, 201, 151} becomes {0, 0, 202, 152}.
LRESULT MonthCalendar::onGetMinReqRect(const Message& m) {
  if (!m.lParam) return FALSE;
  const SIZE s = CalendarMinimumSize(metrics(), style());
  RECT r{0, 0, s.cx, s.cy};
  AdjustWindowRectEx(&r, style(), FALSE, static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)));
  *reinterpret_cast<RECT*>(m.lParam) = RECT{0, 0, RectWidth(r), RectHeight(r)};
  return TRUE;
}

LRESULT MonthCalendar::onGetMaxTodayWidth(const Message&) { return metrics().todayWidth + layout().cellWidth + 6; }

// A null or invalid date returns the control to the clock's date.
LRESULT MonthCalendar::onSetToday(const Message& m) {
  Date d;
  if (m.lParam && DateFromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(m.lParam), &d))
    today_ = d;
  else
    today_.reset();
  invalidate();
  return 0;
}

LRESULT MonthCalendar::onGetToday(const Message& m) {
  if (!m.lParam) return FALSE;
  *reinterpret_cast<SYSTEMTIME*>(m.lParam) = SystemTimeOfDate(today());
  return TRUE;
}

LRESULT MonthCalendar::onHitTest(const Message& m) {
  auto* info = reinterpret_cast<MCHITTESTINFO*>(m.lParam);
  if (!info || info->cbSize < MCHITTESTINFO_V1_SIZE) return -1;
  HitTestCalendar(layout(), shown_, firstDay_, info);
  return static_cast<LRESULT>(info->uHit);
}

LRESULT MonthCalendar::onSetColor(const Message& m) {
  // wParam is unsigned, so this one test also refuses negative indexes; the valid ones, 0 to 5,
  // match the six entries of colors_.
  if (m.wParam > MCSC_TRAILINGTEXT) return -1;
  const COLORREF old = colors_[m.wParam];
  colors_[m.wParam] = static_cast<COLORREF>(m.lParam);
  invalidate();
  return static_cast<LRESULT>(old);
}

LRESULT MonthCalendar::onGetColor(const Message& m) {
  return m.wParam > MCSC_TRAILINGTEXT ? -1 : static_cast<LRESULT>(colors_[m.wParam]);
}

LRESULT MonthCalendar::onSetFirstDayOfWeek(const Message& m) {
  // The high word tells whether the day differs from the locale's (Monday).
  const LRESULT old = MAKELRESULT(firstDay_, firstDay_ != 0);
  // Going through LONG keeps a 32-bit -1 negative. Anything outside 0 to 6 falls back to Monday.
  const auto day = static_cast<int>(static_cast<LONG>(m.lParam));
  firstDay_ = day >= 0 && day <= 6 ? day : 0;  // -1: the locale's
  invalidate();
  return old;
}

// The low word is the day, the high word 1 unless it is Monday: Sunday gives 6 and 1.
LRESULT MonthCalendar::onGetFirstDayOfWeek(const Message&) { return MAKELRESULT(firstDay_, firstDay_ != 0); }

LRESULT MonthCalendar::onGetMonthDelta(const Message&) { return monthDelta_ > 0 ? monthDelta_ : 1; }

// The value is stored as it comes, and where it is used zero or less means one month. The answer
// is the stored value, so the first call returns 0, although MCM_GETMONTHDELTA reports 1.
LRESULT MonthCalendar::onSetMonthDelta(const Message& m) {
  const LRESULT old = monthDelta_;
  monthDelta_ = static_cast<int>(m.wParam);
  return old;
}

// With GMR_DAYSTATE the range covers the whole grid of 42 days, first to last (start plus 41). No
// month is that long, so the count is 2 or 3: the shown month and the neighbours that have days in
// the grid. Otherwise it covers just the shown month.
LRESULT MonthCalendar::onGetMonthRange(const Message& m) {
  auto* range = reinterpret_cast<SYSTEMTIME*>(m.lParam);
  const Date first{shown_.year, shown_.month, 1};
  if (m.wParam == GMR_DAYSTATE) {
    const Date start = GridStart(shown_, firstDay_);
    if (range) {
      range[0] = SystemTimeOfDate(start);
      range[1] = SystemTimeOfDate(AddDays(start, 41));
    }
    return 1 + (MonthsBetween(shown_, start) != 0) + (MonthsBetween(shown_, AddDays(start, 41)) != 0);
  }
  if (range) {
    range[0] = SystemTimeOfDate(first);
    range[1] = SystemTimeOfDate(Date{first.year, first.month, DaysInMonth(first.year, first.month)});
  }
  return 1;
}

// Everything is checked before anything is stored, so a refused call leaves the old range in
// place. A bound whose flag is absent is removed: passing only GDTR_MIN clears the maximum, and
// passing no flag clears both.
LRESULT MonthCalendar::onSetRange(const Message& m) {
  const auto* range = reinterpret_cast<const SYSTEMTIME*>(m.lParam);
  std::optional<Date> lo, hi;
  Date d;
  if ((m.wParam & GDTR_MIN) && range && DateFromSystemTime(range[0], &d)) lo = d;
  if ((m.wParam & GDTR_MAX) && range && DateFromSystemTime(range[1], &d)) hi = d;
  if (((m.wParam & GDTR_MIN) && !lo) || ((m.wParam & GDTR_MAX) && !hi) || (lo && hi && *hi < *lo)) return FALSE;
  min_ = lo;
  max_ = hi;
  // Selecting the same day again clamps it into the new range, without notifying.
  select(selection_, false);
  return TRUE;
}

LRESULT MonthCalendar::onGetRange(const Message& m) {
  auto* range = reinterpret_cast<SYSTEMTIME*>(m.lParam);
  DWORD which = 0;
  // Both entries are zeroed first, so a bound that is not set reads as an empty date; the returned
  // flags tell which are valid.
  if (range) range[0] = range[1] = SYSTEMTIME{};
  if (min_) {
    which |= GDTR_MIN;
    if (range) range[0] = SystemTimeOfDate(*min_);
  }
  if (max_) {
    which |= GDTR_MAX;
    if (range) range[1] = SystemTimeOfDate(*max_);
  }
  return static_cast<LRESULT>(which);
}

LRESULT MonthCalendar::onGetMaxSelCount(const Message&) { return 1; }

// Succeeds only for the one count that is supported.
LRESULT MonthCalendar::onSetMaxSelCount(const Message& m) { return m.wParam == 1; }

// Multiple selection and day states are not supported.
LRESULT MonthCalendar::onUnsupported(const Message&) { return FALSE; }

// A new message needs an entry here as well as its member; without one it gets the default
// handling. Double clicks share the button-down handler, so fast clicks on a title button each
// step.
const MessageEntry<MonthCalendar::Handler> MonthCalendar::kMessages[] = {
    {WM_LBUTTONDOWN, &MonthCalendar::onButtonDown},
    {WM_LBUTTONDBLCLK, &MonthCalendar::onButtonDown},
    {WM_MOUSEMOVE, &MonthCalendar::onMouseMove},
    {WM_LBUTTONUP, &MonthCalendar::onButtonUp},
    {WM_CAPTURECHANGED, &MonthCalendar::onCaptureChanged},
    {WM_TIMER, &MonthCalendar::onTimer},
    {WM_KEYDOWN, &MonthCalendar::onKeyDown},
    {WM_GETDLGCODE, &MonthCalendar::onGetDlgCode},
    {WM_SETFOCUS, &MonthCalendar::onLookChanged},
    {WM_KILLFOCUS, &MonthCalendar::onLookChanged},
    {WM_ENABLE, &MonthCalendar::onLookChanged},
    {WM_SIZE, &MonthCalendar::onLookChanged},
    {WM_STYLECHANGED, &MonthCalendar::onLookChanged},
    {WM_SETFONT, &MonthCalendar::onSetFont},
    {WM_GETFONT, &MonthCalendar::onGetFont},
    {WM_THEMECHANGED, &MonthCalendar::onThemeChanged},
    {MCM_GETCURSEL, &MonthCalendar::onGetCurSel},
    {MCM_SETCURSEL, &MonthCalendar::onSetCurSel},
    {MCM_GETMINREQRECT, &MonthCalendar::onGetMinReqRect},
    {MCM_GETMAXTODAYWIDTH, &MonthCalendar::onGetMaxTodayWidth},
    {MCM_SETTODAY, &MonthCalendar::onSetToday},
    {MCM_GETTODAY, &MonthCalendar::onGetToday},
    {MCM_HITTEST, &MonthCalendar::onHitTest},
    {MCM_SETCOLOR, &MonthCalendar::onSetColor},
    {MCM_GETCOLOR, &MonthCalendar::onGetColor},
    {MCM_SETFIRSTDAYOFWEEK, &MonthCalendar::onSetFirstDayOfWeek},
    {MCM_GETFIRSTDAYOFWEEK, &MonthCalendar::onGetFirstDayOfWeek},
    {MCM_GETMONTHDELTA, &MonthCalendar::onGetMonthDelta},
    {MCM_SETMONTHDELTA, &MonthCalendar::onSetMonthDelta},
    {MCM_GETMONTHRANGE, &MonthCalendar::onGetMonthRange},
    {MCM_SETRANGE, &MonthCalendar::onSetRange},
    {MCM_GETRANGE, &MonthCalendar::onGetRange},
    {MCM_GETMAXSELCOUNT, &MonthCalendar::onGetMaxSelCount},
    {MCM_SETMAXSELCOUNT, &MonthCalendar::onSetMaxSelCount},
    {MCM_GETSELRANGE, &MonthCalendar::onUnsupported},
    {MCM_SETSELRANGE, &MonthCalendar::onUnsupported},
    {MCM_SETDAYSTATE, &MonthCalendar::onUnsupported},
};

LRESULT MonthCalendar::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const Message m{hwnd_, msg, wParam, lParam};
  if (const Handler on = FindHandler(kMessages, msg)) return (this->*on)(m);
  return DefaultHandling(m);
}

// CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK for a quick second press. The background brush
// is null, so the class supplies none for erasing.
void RegisterMonthCalendarClass() {
  RegisterControlClass<MonthCalendar>(MONTHCAL_CLASSA, CS_DBLCLKS, LoadCursorA(HINSTANCE{}, IDC_ARROW), HBRUSH{});
}

}  // namespace win::controls
