// TCheckBox: the system "Button" class as a three-state check box whose state the control
// manages itself (unchecked, checked and, when allowed, grayed). It sizes itself to its
// caption, toggles on click, Enter and Space, and reports every change the user makes through
// OnChange (changes made by the program are not reported).
#pragma once

#include <cstdint>

#include "gui/window/WinControl.h"

namespace xb::gui {

class TCheckBox : public TWinControl {
 public:
  static constexpr const char* kClassName = "TCheckBox";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  void CreateWnd() override;
  void Click() override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetText(std::string_view text) override;
  void FontChanged() override;
  win::LRESULT WMChar(WinMessage& m) override;

  // 2 becomes 1 when grayed is not allowed; the window follows.
  void SetState(int32_t value);
  // The state, read from the window first when there is one.
  int32_t ReadState();
  void SetChecked(bool on) { SetState(on ? 1 : 0); }
  void SetAllowGrayed(bool on);
  void SetAutoSize(bool on);
  void SetAlignButton(int32_t value);
  void SetAlignment(int32_t value);
  void SetWordWrap(bool on);
  // Width and height from the caption (AutoSize).
  void Fit();

  uint8_t alignButton = 0;
  uint8_t alignment = 0;
  int32_t allowGrayed = 0;
  int32_t autoSize = 1;
  int32_t wordWrap = 0;
  int32_t focusRectDrawn = 0;
  uint8_t state = 0;
  Event onChange;
  NativeHook changeHook;
};

}  // namespace xb::gui
