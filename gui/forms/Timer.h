// TTimer: a windowless-looking control whose window (a hidden child of the application
// window) runs the platform timer 1 while the control is enabled, and calls a native
// callback on every tick. The application's hint timer is one.
#pragma once

#include <cstdint>

#include "gui/window/WinControl.h"

namespace xb::gui {

class TTimer : public TWinControl {
 public:
  static constexpr const char* kClassName = "TTimer";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void CreateParams(gui::CreateParams& params) override;
  void CreateWnd() override;
  void EnabledChanged() override;
  win::LRESULT Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override;

  void SetInterval(int32_t ms);
  void SetCallback(void (*callback)(void* data), void* data) {
    callback_ = callback;
    data_ = data;
  }

  int32_t interval = 1000;

 private:
  void Restart();
  void (*callback_)(void*) = nullptr;
  void* data_ = nullptr;
};

}  // namespace xb::gui
