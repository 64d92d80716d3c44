// TLabel: a caption in a window of its own class that it paints itself: aligned left, right
// or centred, optionally word-wrapped and bordered, transparent over its parent by default.
// It never takes the focus; its accelerator moves the focus to the control that follows it.
#pragma once

#include <cstdint>

#include "gui/window/WinControl.h"

namespace xb::gui {

class TLabel : public TWinControl {
 public:
  static constexpr const char* kClassName = "TLabel";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetText(std::string_view text) override;
  void FontChanged() override;
  void ParentColorChanged() override;
  void Paint(win::HDC dc) override;
  win::LRESULT WMEraseBkgnd(WinMessage& m) override;
  win::LRESULT WMNCPaint(WinMessage& m) override;

  void Fit();
  void SetAlignment(int32_t value);
  void SetAutoSize(bool on);
  void SetBorderStyle(int32_t value);
  void SetTransparent(bool on);
  void SetWordWrap(bool on);

  uint8_t alignment = 0;
  int32_t autoSize = 1;
  uint8_t borderStyle = 0;
  int32_t transparent = 1;
  int32_t wordWrap = 0;

 private:
  void Repaint();
};

}  // namespace xb::gui
