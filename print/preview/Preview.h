// TPreview and TPreviewPanel: the on-screen preview of the pages the program's printer has
// recorded. TPreview is a grey desk (colour 0xC0C0C0) with scroll bars holding a white page
// panel that plays one page's metafile scaled to its size, and two black shadow strips at the
// panel's right and bottom edges. Three zoom modes (PreviewLayout.h), keys (Page Up/Down,
// Home, End, the arrows), dragging and the wheel move through the pages and the view; the
// events OnPageChanged and OnZoomChanged tell the program. Every preview registers with the
// printer when it is created, so the printer's Preview refreshes it.
//
// The panel's click hooks zoom: a left click zooms in, a right click out (a press that was a
// drag does not).
#pragma once

#include <cstdint>

#include "gui/base/Event.h"
#include "gui/window/WinControl.h"
#include "print/preview/PreviewLayout.h"

namespace xb::print {

class TPreview;
class TPrinter;

class TPreviewPanel : public gui::TWinControl {
 public:
  static constexpr const char* kClassName = "TPreviewPanel";
  void Init(gui::TObject* owner) override;
  void CreateParams(gui::CreateParams& params) override;
  void Paint(win::HDC dc) override;

  int32_t page = 1;  // 1-based
  TPreview* preview = nullptr;
  win::POINT pressedAt{};  // where the button went down (for drags and clicks)
  win::POINT dragFrom{};
  int32_t button = 0;
  bool dragged = false;
};

class TPreview : public gui::TWinControl {
 public:
  static constexpr const char* kClassName = "TPreview";
  void Init(gui::TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  win::LRESULT WMSize(gui::WinMessage& m) override;
  win::LRESULT KeyDown(int32_t key, win::LPARAM flags) override;
  win::LRESULT WMHScroll(gui::WinMessage& m) override;
  win::LRESULT WMVScroll(gui::WinMessage& m) override;

  // The number of recorded pages.
  int32_t Pages() const;
  // Shows page `n` when it is between 1 and Pages(): repaints the panel, fires OnPageChanged.
  void ShowPage(int32_t n);
  void SetZoom(int mode);  // the view messages: nothing when already in that mode
  void ZoomIn();
  void ZoomOut();
  // What the printer's Preview does: scroll positions back to 1, relayout, page 1.
  void ShowFirstPage();
  void Layout();
  // Scrolls by a number of pixels along an axis (0 across, 1 down), within the limits of the
  // scroll steps.
  void ScrollBy(int axis, int32_t pixels);
  // A scroll code of WM_HSCROLL (axis 0) or WM_VSCROLL (axis 1).
  void Scroll(int axis, int code, int32_t track);

  TPreviewPanel* panel = nullptr;
  gui::TWinControl* rightShadow = nullptr;
  gui::TWinControl* bottomShadow = nullptr;
  uint8_t zoom = 1;
  int32_t hPos = 1, vPos = 1;
  PreviewLayout layout;
  gui::Event onPageChanged, onZoomChanged;
  TPrinter* printer = nullptr;  // the printer it registered with

 private:
  void ChangeZoom(int mode);
  void UpdateScrollBars();
  static void PanelMouseDown(void* data, gui::TControl* control, int x, int y, int button);
  static void PanelMouseMove(void* data, gui::TControl* control, int x, int y, int button);
  static void PanelWheel(void* data, gui::TControl* control, int up, int amount, int);
  static void PanelZoomIn(void* data, gui::TControl* control, int, int, int);
  static void PanelZoomOut(void* data, gui::TControl* control, int, int, int);
};

// The language class functions TPREVIEW and TPREVIEWPANEL.
void PreviewClassFunction();
void PreviewPanelClassFunction();

}  // namespace xb::print
