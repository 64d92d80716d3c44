// TLabel.
#include "gui/controls/Label.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "gui/window/Caption.h"
#include "gui/window/Theme.h"
#include "win/Messages.h"
#include "win/Paint.h"

namespace xb::gui {

// Shows a caption in its own window and, while autoSize is on, keeps that window as large as the
// caption needs. Changes of text, font, bounds and border lead to Fit, which measures the caption
// and sets the size through the base class. Changes of alignment, wrapping and transparency only
// mark the window for painting, where WMEraseBkgnd supplies the background and Paint draws the
// text over it.
void TLabel::Init(TObject* owner) {
  TWinControl::Init(owner);
  nativeName = "TLabel";
  autoSize = 1;
  transparent = 1;
  parentColor = 0;
  noFocus = 1;
}

void TLabel::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  if (borderStyle == 1) p.style |= win::WS_BORDER;
  // Assigned rather than or-ed in, so it replaces the class style the base has set. The two redraw
  // bits repaint the whole label on a resize, which centred and right-aligned text needs because
  // it moves.
  p.windowClass.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS | win::CS_SAVEBITS;
}

void TLabel::Fit() {
  if (!autoSize) return;
  win::SIZE s = MeasureCaption(*this);
  // Room for the border: a caption measured as 40 by 13 gives a window of 45 by 16.
  if (borderStyle == 1) {
    s.cx += 5;
    s.cy += 3;
  }
  // Goes to the base directly, because the label's own SetBounds calls Fit and the two would call
  // each other without end.
  TWinControl::SetBounds(left, top, s.cx, s.cy);
}

void TLabel::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  Watch self(this);
  TWinControl::SetBounds(l, t, w, h);
  // With autoSize on, the caption's size replaces the width and height just asked for; only the
  // position stays.
  if (self.alive()) Fit();
}

void TLabel::Repaint() {
  if (handle) win::InvalidateRect(handle, nullptr, win::FALSE);
}

void TLabel::SetText(std::string_view value) {
  TWinControl::SetText(value);
  Fit();
  Repaint();
}

void TLabel::FontChanged() {
  Watch self(this);
  TWinControl::FontChanged();
  if (!self.alive()) return;
  Fit();
}

void TLabel::ParentColorChanged() {
  TWinControl::ParentColorChanged();
  if (transparent) Repaint();
}

win::LRESULT TLabel::WMEraseBkgnd(WinMessage& m) {
  if (static_cast<win::LPARAM>(m.wParam) != m.lParam) return 1;  // the real erase happens in the paint
  const win::HDC dc{m.wParam};
  win::RECT r;
  win::GetClientRect(handle, &r);
  if (transparent) {
    // A themed parent draws its own background here. If that fails, the parent's plain brush is
    // used instead.
    if (parent && ThemesInUse() && parent->themeClassName && DrawParentBackground(this, dc, &r)) return 1;
    if (parent && parent->brush) win::FillRect(dc, &r, parent->brush->Handle());
  } else if (brush) {
    win::FillRect(dc, &r, brush->Handle());
  }
  return 1;
}

void TLabel::Paint(win::HDC dc) {
  const CaptionText caption(*this);
  // Restoring the saved state at the end also takes the label's font out of the device context.
  const int saved = win::SaveDC(dc);
  if (font) {
    win::SetTextColor(dc, ResolveColor(font->attributes.color));
    win::SelectObject(dc, font->Handle());
  }
  win::SetBkMode(dc, win::TRANSPARENT);
  win::RECT r;
  win::GetClientRect(handle, &r);
  if (borderStyle == 1) r.left += 1;
  win::UINT format = win::DT_EXPANDTABS | win::DT_VCENTER;
  // 1 is right and 2 is centred; any other value stays left, the default of DrawText.
  if (alignment == 1) format |= win::DT_RIGHT;
  else if (alignment == 2) format |= win::DT_CENTER;
  if (wordWrap) format |= win::DT_WORDBREAK;
  win::DrawTextA(dc, caption.data(), caption.size(), &r, format);
  win::RestoreDC(dc, saved);
}

win::LRESULT TLabel::WMNCPaint(WinMessage& m) {
  // The default drawing comes first, so that the themed border is painted over it.
  const win::LRESULT r = Default(m);
  if (borderStyle == 1 && themed && ThemesInUse() && handle) {
    win::HDC dc = win::GetWindowDC(handle);
    DrawEditLikeBorder(this, dc);
    win::ReleaseDC(handle, dc);
  }
  return r;
}

void TLabel::SetAlignment(int32_t value) {
  if (value == alignment) return;
  alignment = static_cast<uint8_t>(value);
  if (!handle) return;
  Repaint();
  if (parent && parent->handle) win::UpdateWindow(parent->handle);
}

void TLabel::SetAutoSize(bool on) {
  autoSize = on;
  if (on) Fit();
}

void TLabel::SetBorderStyle(int32_t value) {
  if (value == borderStyle) return;
  borderStyle = static_cast<uint8_t>(value);
  // The border is a window style read in CreateParams, so the window has to be made anew; Fit then
  // adds or drops the border's room.
  RecreateWnd();
  Fit();
}

void TLabel::SetTransparent(bool on) {
  transparent = on;
  Repaint();
}

void TLabel::SetWordWrap(bool on) {
  wordWrap = on;
  Repaint();
}

void TLabel::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Alignment", &GetNumber<&TLabel::alignment>},
                          {"_Alignment", &SetNumberVia<&TLabel::SetAlignment>},
                          {"AutoSize", &GetLogical<&TLabel::autoSize>},
                          {"_AutoSize", &SetLogicalVia<&TLabel::SetAutoSize>},
                          {"BorderStyle", &GetNumber<&TLabel::borderStyle>},
                          {"_BorderStyle", &SetNumberVia<&TLabel::SetBorderStyle>},
                          {"Transparent", &GetLogical<&TLabel::transparent>},
                          {"_Transparent", &SetLogicalVia<&TLabel::SetTransparent>},
                          {"WordWrap", &GetLogical<&TLabel::wordWrap>},
                          {"_WordWrap", &SetLogicalVia<&TLabel::SetWordWrap>},
                      });
}

}  // namespace xb::gui
