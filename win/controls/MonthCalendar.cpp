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

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatFirstMs = 500;
constexpr UINT kRepeatNextMs = 150;

bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

MonthCalendar::MonthCalendar(HWND hwnd) : hwnd_(hwnd), theme_(hwnd, u"SysMonthCal32") {
  selection_ = shown_ = SystemToday();
  colors_ = {GetSysColor(COLOR_WINDOW),       GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_ACTIVECAPTION),
             GetSysColor(COLOR_CAPTIONTEXT),  GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_GRAYTEXT)};
}

MonthCalendar::~MonthCalendar() { dropTitleFont(); }

DWORD MonthCalendar::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

Date MonthCalendar::today() const { return today_ ? *today_ : SystemToday(); }

HFONT MonthCalendar::font() const { return FontOrDefault(font_); }

HFONT MonthCalendar::titleFont() const {
  if (!titleFont_) titleFont_ = MakeTitleFont(font());
  return titleFont_;
}

void MonthCalendar::dropTitleFont() {
  if (titleFont_) DeleteTitleFont(titleFont_, font());
  titleFont_ = HFONT{};
  metricsKey_.reset();
}

CalendarMetrics MonthCalendar::metrics() const {
  const MetricsKey key{font().value(), style() & (MCS_SHORTDAYSOFWEEK), shown_, today(), NamesGeneration()};
  if (metricsKey_ == key) return metrics_;
  const CalendarTexts t(style());
  CalendarMetrics m;
  m.scale = ScreenDpi() / 96.0;
  const HFONT f = font(), bold = titleFont();
  const FontMetrics fm = MeasureFont(f);
  m.lineHeight = std::max<int>(fm.height, MeasureFont(bold).height);
  m.cellTextWidth = 2 * fm.digitWidth;
  for (const std::string& d : t.dayNames) m.cellTextWidth = std::max<int>(m.cellTextWidth, MeasureText(f, d).cx);
  m.titleWidth = 0;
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

CalendarLayout MonthCalendar::layout() const { return LayoutCalendar(metrics(), style(), ClientRect(hwnd_)); }

void MonthCalendar::invalidate() const { InvalidateRect(hwnd_, nullptr, FALSE); }

bool MonthCalendar::inRange(const Date& d) const { return !(min_ && d < *min_) && !(max_ && *max_ < d); }

Date MonthCalendar::clampToRange(const Date& d) const {
  if (min_ && d < *min_) return *min_;
  if (max_ && *max_ < d) return *max_;
  return d;
}

void MonthCalendar::notify(UINT code) {
  NMSELCHANGE n;
  n.stSelStart = n.stSelEnd = SystemTimeOfDate(selection_);
  NotifyParent(hwnd_, &n.nmhdr, code);
}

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
  const Date target = AddMonths(Date{shown_.year, shown_.month, 1}, months);
  if (target.year < kMinYear || target.year > kMaxYear) return;
  const Date lastDay{target.year, target.month, DaysInMonth(target.year, target.month)};
  if ((min_ && lastDay < *min_) || (max_ && *max_ < target)) return;  // nothing selectable there
  shown_ = target;
  invalidate();
  if (!(style() & MCS_NOSELCHANGEONNAV)) {
    Date moved = AddMonths(selection_, months);
    moved = clampToRange(moved);
    if (MonthsBetween(target, moved) == 0) select(moved, true);
  }
}

bool MonthCalendar::keyDown(int vk) {
  const int step = monthDelta_ > 0 ? monthDelta_ : 1;
  Date d = selection_;
  switch (vk) {
    case VK_LEFT: d = AddDays(d, -1); break;
    case VK_RIGHT: d = AddDays(d, 1); break;
    case VK_UP: d = AddDays(d, -7); break;
    case VK_DOWN: d = AddDays(d, 7); break;
    case VK_PRIOR: d = AddMonths(d, ctrlDown() ? -12 : -step); break;
    case VK_NEXT: d = AddMonths(d, ctrlDown() ? 12 : step); break;
    case VK_HOME: d.day = 1; break;
    case VK_END: d.day = DaysInMonth(d.year, d.month); break;
    default: return false;
  }
  if (d.year >= kMinYear && d.year <= kMaxYear) select(d, true);
  return true;
}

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
      if (!DateFromSystemTime(hit.st, &d) || !inRange(d)) return;
      press_ = Press::Days;
      SetCapture(self);
      select(d, true);
      return;
    }
    case MCHT_TODAYLINK:
      if (!inRange(today())) return;
      select(today(), true);
      if (IsWindow(self)) notify(MCN_SELECT);
      return;
    default: return;
  }
}

void MonthCalendar::repeatPress() {
  if (press_ != Press::Prev && press_ != Press::Next) return;
  SetTimer(hwnd_, kRepeatTimer, kRepeatNextMs, nullptr);
  if (const int direction = pressedButton()) navigate(direction * (monthDelta_ > 0 ? monthDelta_ : 1));
}

void MonthCalendar::endPress() {
  const Press was = press_;
  press_ = Press::None;
  invalidate();
  KillTimer(hwnd_, kRepeatTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was == Press::Days && IsWindow(hwnd_)) notify(MCN_SELECT);
}

LRESULT MonthCalendar::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const HWND self = hwnd_;
      if (GetFocus() != self) {
        SetFocus(self);
        if (!IsWindow(self)) return 0;
      }
      pressAt(LParamToPoint(lParam));
      return 0;
    }
    case WM_MOUSEMOVE:
      if (press_ == Press::Days) {
        MCHITTESTINFO hit;
        hit.pt = LParamToPoint(lParam);
        HitTestCalendar(layout(), shown_, firstDay_, &hit);
        Date d;
        if (hit.uHit == MCHT_CALENDARDATE && DateFromSystemTime(hit.st, &d) && inRange(d)) select(d, true);
      } else if (press_ != Press::None) {
        invalidate();  // the held button looks pressed only while the pointer is over it
      }
      return 0;
    case WM_LBUTTONUP:
      if (press_ != Press::None) endPress();
      return 0;
    case WM_CAPTURECHANGED:
      if (press_ != Press::None && HWND(lParam) != hwnd_) {
        press_ = Press::None;
        KillTimer(hwnd_, kRepeatTimer);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) repeatPress();
      return 0;
    case WM_KEYDOWN:
      if (keyDown(static_cast<int>(wParam))) return 0;
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE:
    case WM_STYLECHANGED:
      invalidate();
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_SETFONT:
      dropTitleFont();
      font_ = HFONT(wParam);
      if (lParam) invalidate();
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(font_.value());
    case WM_THEMECHANGED:
      theme_.drop();
      invalidate();
      return 0;
    case MCM_GETCURSEL:
      if (!lParam) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = SystemTimeOfDate(selection_);
      return TRUE;
    case MCM_SETCURSEL: {
      Date d;
      if (!lParam || !DateFromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam), &d) || !inRange(d)) return FALSE;
      select(d, false);
      return TRUE;
    }
    case MCM_GETMINREQRECT: {
      if (!lParam) return FALSE;
      const SIZE s = CalendarMinimumSize(metrics(), style());
      RECT r{0, 0, s.cx, s.cy};
      AdjustWindowRectEx(&r, style(), FALSE, static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)));
      *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, RectWidth(r), RectHeight(r)};
      return TRUE;
    }
    case MCM_GETMAXTODAYWIDTH: return metrics().todayWidth + layout().cellWidth + 6;
    case MCM_SETTODAY: {
      Date d;
      if (lParam && DateFromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam), &d))
        today_ = d;
      else
        today_.reset();
      invalidate();
      return 0;
    }
    case MCM_GETTODAY:
      if (!lParam) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = SystemTimeOfDate(today());
      return TRUE;
    case MCM_HITTEST: {
      auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
      if (!info || info->cbSize < MCHITTESTINFO_V1_SIZE) return -1;
      HitTestCalendar(layout(), shown_, firstDay_, info);
      return static_cast<LRESULT>(info->uHit);
    }
    case MCM_SETCOLOR: {
      if (wParam > MCSC_TRAILINGTEXT) return -1;
      const COLORREF old = colors_[wParam];
      colors_[wParam] = static_cast<COLORREF>(lParam);
      invalidate();
      return static_cast<LRESULT>(old);
    }
    case MCM_GETCOLOR: return wParam > MCSC_TRAILINGTEXT ? -1 : static_cast<LRESULT>(colors_[wParam]);
    case MCM_SETFIRSTDAYOFWEEK: {
      // The high word tells whether the day differs from the locale's (Monday).
      const LRESULT old = MAKELRESULT(firstDay_, firstDay_ != 0);
      const auto day = static_cast<int>(static_cast<LONG>(lParam));
      firstDay_ = day >= 0 && day <= 6 ? day : 0;  // -1: the locale's
      invalidate();
      return old;
    }
    case MCM_GETFIRSTDAYOFWEEK: return MAKELRESULT(firstDay_, firstDay_ != 0);
    case MCM_GETMONTHDELTA: return monthDelta_ > 0 ? monthDelta_ : 1;
    case MCM_SETMONTHDELTA: {
      const LRESULT old = monthDelta_;
      monthDelta_ = static_cast<int>(wParam);
      return old;
    }
    case MCM_GETMONTHRANGE: {
      auto* range = reinterpret_cast<SYSTEMTIME*>(lParam);
      const Date first{shown_.year, shown_.month, 1};
      if (wParam == GMR_DAYSTATE) {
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
    case MCM_SETRANGE: {
      const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
      std::optional<Date> lo, hi;
      Date d;
      if ((wParam & GDTR_MIN) && range && DateFromSystemTime(range[0], &d)) lo = d;
      if ((wParam & GDTR_MAX) && range && DateFromSystemTime(range[1], &d)) hi = d;
      if (((wParam & GDTR_MIN) && !lo) || ((wParam & GDTR_MAX) && !hi) || (lo && hi && *hi < *lo)) return FALSE;
      min_ = lo;
      max_ = hi;
      select(selection_, false);
      return TRUE;
    }
    case MCM_GETRANGE: {
      auto* range = reinterpret_cast<SYSTEMTIME*>(lParam);
      DWORD which = 0;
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
    case MCM_GETMAXSELCOUNT: return 1;
    case MCM_SETMAXSELCOUNT: return wParam == 1;
    case MCM_GETSELRANGE:
    case MCM_SETSELRANGE:
    case MCM_SETDAYSTATE: return FALSE;  // multiple selection and day states are not supported
    default: return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

void RegisterMonthCalendarClass() {
  RegisterControlClass<MonthCalendar>(MONTHCAL_CLASSA, CS_DBLCLKS, LoadCursorA(HINSTANCE{}, IDC_ARROW), HBRUSH{});
}

}  // namespace win::controls
