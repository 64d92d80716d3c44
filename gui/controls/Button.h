// TButton, the push button over the system "Button" class (alignment, word wrap, the cancel
// and modal-result roles, clicking with Enter and Space), and TSpeedButton, a button that
// shows a picture instead of text: it sizes itself to its glyph, draws it one pixel lower and
// to the right while pressed, greyed while disabled, with the mask colour transparent.
#pragma once

#include <cstdint>

#include "gui/window/WinControl.h"

namespace xb::gui {

class TPicture;

class TButton : public TWinControl {
 public:
  static constexpr const char* kClassName = "TButton";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  void Click() override;
  win::LRESULT WMChar(WinMessage& m) override;
  win::LRESULT KeyUp(int32_t key, win::LPARAM flags) override;
  win::LRESULT WMSetFocus(WinMessage& m) override;
  win::LRESULT WMKillFocus(WinMessage& m) override;

  void SetAlignment(int32_t value);
  void SetWordWrap(bool on);

  uint8_t alignment = 2;
  uint8_t modalResult = 0;
  int32_t wordWrap = 0;
};

class TSpeedButton : public TButton {
 public:
  static constexpr const char* kClassName = "TSpeedButton";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void SetText(std::string_view text) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void Paint(win::HDC dc) override;
  void EnabledChanged() override;
  win::LRESULT WMLButtonDown(WinMessage& m) override;
  win::LRESULT WMLButtonDblClk(WinMessage& m) override;
  win::LRESULT WMLButtonUp(WinMessage& m) override;
  win::LRESULT WMMouseMove(WinMessage& m) override;
  win::LRESULT KeyDown(int32_t key, win::LPARAM flags) override;
  win::LRESULT KeyUp(int32_t key, win::LPARAM flags) override;
  win::LRESULT WMSetFocus(WinMessage& m) override;
  win::LRESULT WMKillFocus(WinMessage& m) override;

  int32_t down = 0;
  TPicture* glyph = nullptr;

 private:
  static void GlyphChanged(void* data, class TGraphic* glyph);
  void SetDown(bool on);
};

}  // namespace xb::gui
