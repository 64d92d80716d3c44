// TMonthCalendar: the common-controls month calendar ("SysMonthCal32") with the selected date
// as a date value of the language, the three display options (today line, today circle,
// week numbers) and OnChange when the user picks another day.
#pragma once

#include <cstdint>

#include "gui/window/WinControl.h"

namespace xb::gui {

class TMonthCalendar : public TWinControl {
 public:
  static constexpr const char* kClassName = "TMonthCalendar";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  void CreateWnd() override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void FontChanged() override;
  win::LRESULT ReflectedNotify(win::WPARAM wParam, void* header) override;
  win::LRESULT WMMove(WinMessage& m) override;

  // Selects a date (nothing for the empty date); with a window the calendar shows it and the
  // change is reported.
  void SetDate(int32_t day);
  // The calendar's minimum size (AutoSize).
  void Fit();
  void SetAutoSize(bool on);
  void SetShowToday(bool on);
  void SetShowTodayMark(bool on);
  void SetWeekNumbers(bool on);
  int32_t DayNumber() const;

  int32_t autoSize = 1;
  int32_t showToday = 1;
  int32_t showTodayMark = 1;
  int32_t weekNumbers = 0;
  Item* date = nullptr;  // held date value
  NativeHook changeHook;
  Event onChange;

 private:
  void SetOption(int32_t& field, bool on, win::DWORD styleBit, bool styleWhenOn, bool fit);
  void ReportChange();
};

}  // namespace xb::gui
