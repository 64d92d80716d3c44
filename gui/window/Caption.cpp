// Captions for drawing and measuring.
#include "gui/window/Caption.h"

#include "gui/graphics/Font.h"
#include "vm/Memory.h"
#include "win/Paint.h"
#include "win/SystemMetrics.h"

namespace xb::gui {

// Holds a control's text just long enough to draw or measure it: the constructor sizes and fills
// the buffer, and the destructor frees it only when it was allocated.
CaptionText::CaptionText(TControl& control) : length_(control.TextLength()) {
  // 511 characters still fit in small_ with their terminator; 512 take a block of 513 bytes.
  text_ = length_ < sizeof small_ ? small_ : static_cast<char*>(MemAlloc(length_ + 1));
  text_[0] = 0;
  if (length_) length_ = control.GetText(text_, length_ + 1);
}

CaptionText::~CaptionText() {
  if (text_ != small_) MemFree(text_);
}

win::SIZE MeasureCaption(TControl& control) {
  const CaptionText caption(control);
  win::HDC dc = win::GetDC(win::HWND{});
  const int saved = win::SaveDC(dc);
  // RestoreDC below puts the former font back before the DC is released.
  if (control.font) win::SelectObject(dc, control.font->Handle());
  win::RECT r{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), 0};
  win::DrawTextA(dc, caption.data(), caption.size(), &r, win::DT_CALCRECT | win::DT_EXPANDTABS);
  win::RestoreDC(dc, saved);
  win::ReleaseDC(win::HWND{}, dc);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace xb::gui
