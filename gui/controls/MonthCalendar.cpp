// TMonthCalendar.
#include "gui/controls/MonthCalendar.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/Brush.h"
#include "lang/date/Dates.h"
#include "vm/Native.h"
#include "win/CommonControls.h"
#include "win/Messages.h"
#include "win/MonthCalendar.h"
#include "win/Paint.h"

namespace xb::gui {
namespace {

// Wraps the system's month calendar and keeps the selected day as a day number inside a held date
// item. A date set before the window exists is only stored, and CreateWnd passes it on to the
// control. A day picked in the window comes back through ReflectedNotify, and both directions end
// in ReportChange. The display options work alike: CreateParams turns the fields into style bits,
// and SetOption changes those bits on a live window.
void GetDate() {
  if (TMonthCalendar* c = SelfAs<TMonthCalendar>()) RetDate(c->DayNumber());
}

// _Date takes a date; other values change nothing.
void SetDateMessage() {
  TMonthCalendar* c = SelfAs<TMonthCalendar>();
  if (!c) return;
  const Item& a = *ParamDeref(1);
  // Nil is accepted without effect and returned like a date; any other type raises an argument
  // error and returns nothing here.
  if (a.type == kDate) c->SetDate(a.value.integer);
  else if (a.type != kNil) {
    RaiseGuiError(kErrArgument);
    return;
  }
  ReturnArgument();
}

}  // namespace

void TMonthCalendar::Init(TObject* owner) {
  TWinControl::Init(owner);
  controlStyle = 0x00A8;
  nativeName = "TMonthCalendar";
  width = 191;
  height = 154;
  SetTabStop(true);
  brush->SetColor(~5);
  themeClassName = u"SysMonthCal32";
  // Starting with today's date means there is an item from Init until Cleanup, and SetDate relies
  // on it by writing through the pointer unchecked.
  Item today;
  xb::SetDate(today, Today());
  date = ItemHold(&today);
}

void TMonthCalendar::Cleanup() {
  if (date) ItemRelease(date);
  // From here on DayNumber answers 0 instead of reading the released item.
  date = nullptr;
  onChange.Release();
  TWinControl::Cleanup();
}

int32_t TMonthCalendar::DayNumber() const { return date ? date->value.integer : 0; }

void TMonthCalendar::CreateParams(gui::CreateParams& p) {
  win::INITCOMMONCONTROLSEX icc;
  icc.dwICC = win::ICC_DATE_CLASSES;
  // The system class must be registered before CopySystemClass below can find it.
  win::InitCommonControlsEx(&icc);
  TWinControl::CreateParams(p);
  CopySystemClass(p, win::MONTHCAL_CLASSA);
  // The first two styles switch something off, so they are set when the option is false; the week
  // number style is set when it is true.
  if (!showToday) p.style |= win::MCS_NOTODAY;
  if (!showTodayMark) p.style |= win::MCS_NOTODAYCIRCLE;
  if (weekNumbers) p.style |= win::MCS_WEEKNUMBERS;
  // Done last, so that the bits go whichever call above set them. A resize then no longer
  // invalidates the whole window.
  p.windowClass.style &= ~(win::CS_VREDRAW | win::CS_HREDRAW);
}

void TMonthCalendar::CreateWnd() {
  TWinControl::CreateWnd();
  if (!handle) return;
  Watch self(this);
  // Besides showing the stored day this reports a change, so OnChange also fires when a window is
  // created. The handler may destroy the calendar, hence the check before Fit.
  SetDate(DayNumber());
  if (self.alive()) Fit();
}

void TMonthCalendar::ReportChange() {
  Watch self(this);
  changeHook.Call(this);
  if (self.alive()) onChange.Fire(this);
}

void TMonthCalendar::SetDate(int32_t day) {
  if (day == 0) return;
  date->value.integer = day;
  if (!handle) return;
  win::SYSTEMTIME st;
  // Reading the current selection first fills the whole structure, so that only year, month and
  // day need replacing.
  win::SendMessageA(handle, win::MCM_GETCURSEL, 0, reinterpret_cast<win::LPARAM>(&st));
  const DateParts parts = DmyFromJulian(day);
  st.wYear = parts.year;
  st.wMonth = parts.month;
  st.wDay = parts.day;
  win::SendMessageA(handle, win::MCM_SETCURSEL, 0, reinterpret_cast<win::LPARAM>(&st));
  ReportChange();
}

win::LRESULT TMonthCalendar::ReflectedNotify(win::WPARAM, void* header) {
  const auto* h = static_cast<const win::NMHDR*>(header);
  if (h->code != win::MCN_SELCHANGE || !handle) return 0;
  win::SYSTEMTIME st;
  win::SendMessageA(handle, win::MCM_GETCURSEL, 0, reinterpret_cast<win::LPARAM>(&st));
  const int32_t day = JulianFromDmy(st.wDay, st.wMonth, st.wYear);
  // A conversion result of 0 leaves the stored date alone, though the change is still reported.
  if (day) date->value.integer = day;
  ReportChange();
  return 0;
}

void TMonthCalendar::Fit() {
  if (!autoSize || !handle) return;
  win::RECT r;
  win::SendMessageA(handle, win::MCM_GETMINREQRECT, 0, reinterpret_cast<win::LPARAM>(&r));
  // The rectangle starts at 0, 0, so right and bottom are the width and height. The base is called
  // directly because the override would come back to Fit.
  TWinControl::SetBounds(left, top, r.right, r.bottom);
}

void TMonthCalendar::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  Watch self(this);
  TWinControl::SetBounds(l, t, w, h);
  if (self.alive()) Fit();
}

void TMonthCalendar::FontChanged() {
  Watch self(this);
  TWinControl::FontChanged();
  if (!self.alive()) return;
  Fit();
}

win::LRESULT TMonthCalendar::WMMove(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TWinControl::WMMove(m);
  if (!self.alive()) return r;
  // Makes the calendar lay itself out again at its new place.
  const int32_t w = width;
  // A width of 191 goes to 192 and back. Calling the base keeps Fit from stepping in between the
  // two sizes.
  TWinControl::SetBounds(left, top, w + 1, height);
  if (self.alive()) TWinControl::SetBounds(left, top, w, height);
  return r;
}

void TMonthCalendar::SetAutoSize(bool on) {
  autoSize = on;
  if (on) Fit();
}

// Does nothing if the option already has the value. Without a window only the field changes, and
// CreateParams reads it later.
void TMonthCalendar::SetOption(int32_t& field, bool on, win::DWORD styleBit, bool styleWhenOn, bool fit) {
  if ((field != 0) == on) return;
  field = on;
  if (!handle) return;
  win::LONG style = win::GetWindowLongA(handle, win::GWL_STYLE);
  // Switching ShowToday off has on and styleWhenOn both false, so MCS_NOTODAY is set; switching
  // WeekNumbers off has false against true, so its bit is cleared.
  if (on == styleWhenOn) style |= static_cast<win::LONG>(styleBit);
  else style &= ~static_cast<win::LONG>(styleBit);
  win::SetWindowLongA(handle, win::GWL_STYLE, style);
  win::InvalidateRect(handle, nullptr, win::FALSE);
  if (fit) Fit();
}

void TMonthCalendar::SetShowToday(bool on) { SetOption(showToday, on, win::MCS_NOTODAY, false, true); }
// The only option that does not refit: the mark is drawn within the existing space, while the
// today line and week numbers change the minimum size.
void TMonthCalendar::SetShowTodayMark(bool on) { SetOption(showTodayMark, on, win::MCS_NOTODAYCIRCLE, false, false); }
void TMonthCalendar::SetWeekNumbers(bool on) { SetOption(weekNumbers, on, win::MCS_WEEKNUMBERS, true, true); }

void TMonthCalendar::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  AddMessages(handle, {
                          {"AutoSize", &GetLogical<&TMonthCalendar::autoSize>},
                          {"_AutoSize", &SetLogicalVia<&TMonthCalendar::SetAutoSize>},
                          {"Date", &GetDate},
                          {"_Date", &SetDateMessage},
                          {"OnChange", &GetEvent<&TMonthCalendar::onChange>},
                          {"_OnChange", &SetEvent<&TMonthCalendar::onChange>},
                          {"ShowToday", &GetLogical<&TMonthCalendar::showToday>},
                          {"_ShowToday", &SetLogicalVia<&TMonthCalendar::SetShowToday>},
                          {"ShowTodayMark", &GetLogical<&TMonthCalendar::showTodayMark>},
                          {"_ShowTodayMark", &SetLogicalVia<&TMonthCalendar::SetShowTodayMark>},
                          {"WeekNumbers", &GetLogical<&TMonthCalendar::weekNumbers>},
                          {"_WeekNumbers", &SetLogicalVia<&TMonthCalendar::SetWeekNumbers>},
                      });
}

}  // namespace xb::gui
