// THintWindow: the small pop-up window that shows a control's short hint.
#pragma once

#include "gui/window/WinControl.h"

namespace xb::gui {

class THintWindow : public TWinControl {
 public:
  static constexpr const char* kClassName = "THintWindow";
  void Init(TObject* owner) override;
  void CreateParams(gui::CreateParams& params) override;
  // The caption in the tooltip text colour over the hint colour, the screen's default font,
  // word-wrapped, from (3, 3).
  void Paint(win::HDC dc) override;
};

}  // namespace xb::gui
