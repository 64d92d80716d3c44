// TTimer.
#include "gui/forms/Timer.h"

#include "gui/forms/Application.h"
#include "win/Messages.h"

namespace xb::gui {

// Runs a platform timer on the control's own window and passes each WM_TIMER to the native
// callback. Window creation, enabling and a new interval all end in Restart.
void TTimer::Init(TObject* owner) {
  TWinControl::Init(owner);
  nativeName = "TTimer";
  interval = 1000;
}

void TTimer::Cleanup() {
  // Stopped while the window it belongs to still exists, before the base class cleans up.
  if (handle) win::KillTimer(handle, 1);
  TWinControl::Cleanup();
}

void TTimer::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  if (TApplication* app = Application()) p.parentWindow = app->window;
  p.style &= ~(win::WS_GROUP | win::WS_TABSTOP);
}

void TTimer::CreateWnd() {
  TWinControl::CreateWnd();
  Restart();
}

void TTimer::Restart() {
  if (!handle) return;
  // Stopping first covers the disabled case; when enabled, a full new interval begins.
  win::KillTimer(handle, 1);
  if (enabled) win::SetTimer(handle, 1, static_cast<win::UINT>(interval), nullptr);
}

void TTimer::EnabledChanged() { Restart(); }

void TTimer::SetInterval(int32_t ms) {
  if (ms == interval) return;
  interval = ms;
  Restart();
}

win::LRESULT TTimer::Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_TIMER) {
    if (callback_) callback_(data_);
    return 0;
  }
  return TWinControl::Perform(message, wParam, lParam);
}

}  // namespace xb::gui
