// The "SysMonthCal32" class (internal interface of the class's files).
//
// State: the selected day, the month shown (always the month of the selection after a
// selection, moved by the title buttons and keys), today's date (the clock's unless set by
// MCM_SETTODAY), the colours, the first day of the week, the month step of the buttons and
// the optional range of selectable dates. The selection is always inside the range.
#pragma once

#include <array>
#include <optional>

#include "win/MessageMap.h"
#include "win/MonthCalendar.h"
#include "win/controls/CalendarDate.h"
#include "win/controls/CalendarLayout.h"
#include "win/controls/ControlSupport.h"

namespace win::controls {

// Today from the clock, or from SetMonthCalendarToday.
Date SystemToday();
// Counts SetMonthCalendarNames calls (measurements of the texts are stale after one).
unsigned NamesGeneration();

class MonthCalendar {
 public:
  explicit MonthCalendar(HWND hwnd);
  ~MonthCalendar();
  // The window procedure's dispatcher over the message map (MonthCalendar.cpp).
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);

  // What painting needs.
  HWND hwnd() const { return hwnd_; }
  DWORD style() const;
  const Date& selection() const { return selection_; }
  const Date& shown() const { return shown_; }
  Date today() const;
  int firstDay() const { return firstDay_; }
  COLORREF color(int index) const { return colors_[static_cast<size_t>(index)]; }
  HFONT font() const;
  HFONT titleFont() const;
  CalendarMetrics metrics() const;
  CalendarLayout layout() const;
  // The title button held down with the pointer over it: -1 previous, 1 next, 0 none.
  int pressedButton() const;
  // The title button under the pointer: -1 previous, 1 next, 0 none.
  int hotButton() const { return hotButton_; }
  // The "SysMonthCal32" theme while the window follows the visual style, else null.
  HTHEME theme() const { return theme_.get(); }

 private:
  enum class Press : uint8_t { None, Days, Prev, Next };

  // What the measured metrics depend on.
  struct MetricsKey {
    uintptr_t font = 0;
    DWORD style = 0;
    Date shown, today;
    unsigned names = 0;
    friend bool operator==(const MetricsKey&, const MetricsKey&) = default;
  };

  bool inRange(const Date& d) const;
  Date clampToRange(const Date& d) const;
  // Selects d (clamped to the range), shows its month; notifies with MCN_SELCHANGE when
  // asked and the selection changed. Answers whether it changed.
  bool select(const Date& d, bool notify);
  void navigate(int months);
  void notify(UINT code);
  bool keyDown(int vk);  // true when the key is the calendar's
  void pressAt(POINT p);
  void repeatPress();
  void endPress();
  void invalidate() const;
  void dropTitleFont();

  // The messages the class handles, one member each (the message map, MonthCalendar.cpp).
  using Handler = LRESULT (MonthCalendar::*)(const Message&);
  static const MessageEntry<Handler> kMessages[];
  LRESULT onButtonDown(const Message& m);
  LRESULT onMouseMove(const Message& m);
  LRESULT onButtonUp(const Message& m);
  LRESULT onCaptureChanged(const Message& m);
  LRESULT onTimer(const Message& m);
  LRESULT onKeyDown(const Message& m);
  LRESULT onGetDlgCode(const Message& m);
  LRESULT onLookChanged(const Message& m);
  LRESULT onSetFont(const Message& m);
  LRESULT onGetFont(const Message& m);
  LRESULT onThemeChanged(const Message& m);
  LRESULT onGetCurSel(const Message& m);
  LRESULT onSetCurSel(const Message& m);
  LRESULT onGetMinReqRect(const Message& m);
  LRESULT onGetMaxTodayWidth(const Message& m);
  LRESULT onSetToday(const Message& m);
  LRESULT onGetToday(const Message& m);
  LRESULT onHitTest(const Message& m);
  LRESULT onSetColor(const Message& m);
  LRESULT onGetColor(const Message& m);
  LRESULT onSetFirstDayOfWeek(const Message& m);
  LRESULT onGetFirstDayOfWeek(const Message& m);
  LRESULT onGetMonthDelta(const Message& m);
  LRESULT onSetMonthDelta(const Message& m);
  LRESULT onGetMonthRange(const Message& m);
  LRESULT onSetRange(const Message& m);
  LRESULT onGetRange(const Message& m);
  LRESULT onGetMaxSelCount(const Message& m);
  LRESULT onSetMaxSelCount(const Message& m);
  LRESULT onUnsupported(const Message& m);

  HWND hwnd_;
  ControlTheme theme_;
  Date selection_;
  Date shown_;
  std::optional<Date> today_;
  std::optional<Date> min_, max_;
  std::array<COLORREF, 6> colors_;
  int firstDay_ = 0;  // 0 Monday .. 6 Sunday
  int monthDelta_ = 0;  // 0: one month
  HFONT font_;
  mutable HFONT titleFont_;  // the bold font of the title, made on first use
  mutable std::optional<MetricsKey> metricsKey_;
  mutable CalendarMetrics metrics_;
  Press press_ = Press::None;
  int hotButton_ = 0;
};

void PaintControl(const MonthCalendar& control, HDC dc);
// The bold variant of a font for the title (the caller deletes it); the font itself when
// none can be made.
HFONT MakeTitleFont(HFONT font);
void DeleteTitleFont(HFONT title, HFONT font);

void RegisterMonthCalendarClass();

}  // namespace win::controls
