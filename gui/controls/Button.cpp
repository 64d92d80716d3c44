// TButton and TSpeedButton.
#include "gui/controls/Button.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Pictures.h"
#include "lang/error/Errors.h"
#include "win/ButtonControl.h"
#include "win/Keys.h"
#include "win/Messages.h"
#include "win/Paint.h"

namespace xb::gui {
namespace {

// Puts a push button on the system button window and derives from it a button that shows a
// picture. Enter and Space are turned into the same press and release messages as the mouse, so
// both inputs share one path. The picture button lets its base handle a message first, then brings
// its down flag in line and repaints. Base calls may run event code that destroys the control, so
// a Watch guards the members used afterwards.
bool IsClickKey(int32_t key) { return key == win::VK_RETURN || key == win::VK_SPACE; }

void SetCancel() {
  TButton* b = SelfAs<TButton>();
  bool on;
  if (!b || !LogicalArg(1, on)) return;
  b->cancel = on;
  ReturnArgument();
}

}  // namespace

// ---- TButton ----

void TButton::Init(TObject* owner) {
  TWinControl::Init(owner);
  // Must follow the base Init, which would otherwise have the last word on the style.
  controlStyle &= static_cast<uint16_t>(~kStyleCaptureMouse);
  nativeName = "TButton";
  width = 70;
  height = 24;
  keyNavigation = 0x1E;
  SetTabStop(true);
  themeClassName = u"Button";
  alignment = 2;
}

void TButton::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  CopySystemClass(p, win::WC_BUTTONA);
  p.style |= win::BS_PUSHBUTTON;
  // Any other value, such as the default 2, adds no flag, and the system centres the caption.
  if (alignment == 0) p.style |= win::BS_LEFT;
  else if (alignment == 1) p.style |= win::BS_RIGHT;
  if (wordWrap) p.style |= win::BS_MULTILINE;
}

void TButton::Click() {
  // The form gets the result before the click code runs, and it is passed on even when it is 0.
  if (TForm* form = ownerForm) form->SetModalResult(modalResult);
  TControl::Click();
}

win::LRESULT TButton::WMChar(WinMessage& m) {
  if (!IsClickKey(static_cast<int32_t>(m.wParam))) return Default(m);
  // A press at client point (0, 0), which lies inside the button. The call is virtual, so a speed
  // button also goes down. KeyUp supplies the matching release.
  WinMessage down{win::WM_LBUTTONDOWN, win::MK_LBUTTON, 0};
  return WMLButtonDown(down);
}

win::LRESULT TButton::KeyUp(int32_t key, win::LPARAM flags) {
  if (!IsClickKey(key)) return TWinControl::KeyUp(key, flags);
  WinMessage up{win::WM_LBUTTONUP, win::MK_LBUTTON, 0};
  return WMLButtonUp(up);
}

win::LRESULT TButton::WMSetFocus(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TWinControl::WMSetFocus(m);
  // The base call may destroy the button or move the focus on, so the default frame is set only if
  // the button still has the focus. The final 1 asks for a redraw.
  if (self.alive() && focused && handle) win::SendMessageA(handle, win::BM_SETSTYLE, win::BS_DEFPUSHBUTTON, 1);
  return r;
}

win::LRESULT TButton::WMKillFocus(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TWinControl::WMKillFocus(m);
  if (self.alive() && !focused && handle) win::SendMessageA(handle, win::BM_SETSTYLE, win::BS_PUSHBUTTON, 1);
  return r;
}

void TButton::SetAlignment(int32_t value) {
  if (value == alignment) return;
  alignment = static_cast<uint8_t>(value);
  // Alignment reaches the window only through the style bits in CreateParams, so the window has to
  // be rebuilt.
  RecreateWnd();
}

void TButton::SetWordWrap(bool on) {
  if ((wordWrap != 0) == on) return;
  wordWrap = on;
  RecreateWnd();
}

void TButton::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Alignment", &GetNumber<&TButton::alignment>},
                          {"_Alignment", &SetNumberVia<&TButton::SetAlignment>},
                          {"Cancel", &GetLogical<&TWinControl::cancel>},
                          {"_Cancel", &SetCancel},
                          {"ModalResult", &GetNumber<&TButton::modalResult>},
                          {"_ModalResult", &SetNumber<&TButton::modalResult>},
                          {"WordWrap", &GetLogical<&TButton::wordWrap>},
                          {"_WordWrap", &SetLogicalVia<&TButton::SetWordWrap>},
                      });
}

// ---- TSpeedButton ----

void TSpeedButton::Init(TObject* owner) {
  SetKind(Kind::SpeedButton);
  TButton::Init(owner);
  nativeName = "TSpeedButton";
  // Set after the base Init, which has just made the button 70 by 24.
  width = 20;
  height = 20;
  glyph = NewNative<TPicture>();
  // The picture is given no owner, so Cleanup has to free it.
  InitNative(glyph, nullptr);
  glyph->bitmap->maskColor = glyph->jpeg->maskColor = glyph->gif->maskColor = 0x808080;
  // Connected last, so the setup above cannot call GlyphChanged.
  glyph->SetChangeCallback(&TSpeedButton::GlyphChanged, this);
}

void TSpeedButton::Cleanup() {
  if (glyph) {
    // Disconnected before the picture goes, so that its destruction cannot call back into this
    // button.
    glyph->SetChangeCallback(nullptr, nullptr);
    FreeNative(glyph);
  }
  glyph = nullptr;
  TButton::Cleanup();
}

void TSpeedButton::RegisterMessages(uint16_t handle) {
  TButton::RegisterMessages(handle);
  // The picture object itself cannot be replaced; changes to its content arrive through
  // GlyphChanged.
  AddMessages(handle, {{"Glyph", &GetObjectField<&TSpeedButton::glyph>}, {"_Glyph", &PropertyReadOnly}});
}

// Whatever text is given, the caption stays empty.
void TSpeedButton::SetText(std::string_view) { TButton::SetText({}); }

void TSpeedButton::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  // With a picture loaded the requested size is ignored: a 16 by 16 bitmap gives 21 by 21, an icon
  // counts as 32 by 32 and gives 37. Without one, the request stands.
  if (glyph && glyph->HasContent()) {
    const win::SIZE s = glyph->kind == 'I' ? win::SIZE{32, 32} : glyph->Size();
    w = glyph->kind == 'I' ? 37 : s.cx + 5;
    h = glyph->kind == 'I' ? 37 : s.cy + 5;
  }
  TWinControl::SetBounds(l, t, w, h);
}

void TSpeedButton::GlyphChanged(void* data, TGraphic*) {
  auto* b = static_cast<TSpeedButton*>(data);
  if (!b->glyph->HasContent()) return;
  Watch self(b);
  // The old width and height are only placeholders; SetBounds replaces them with the size of the
  // new picture.
  b->SendSetBounds(b->left, b->top, b->width, b->height);
  if (self.alive() && b->handle) win::InvalidateRect(b->handle, nullptr, win::FALSE);
}

void TSpeedButton::Paint(win::HDC dc) {
  if (!glyph) return;
  const int o = down ? 3 : 2;
  // Subtracting 5 undoes the margin SetBounds added, so a button 21 wide draws its picture 16
  // wide.
  glyph->Draw(dc, o, o, width - 5, height - 5, brush ? brush->color : ~15, !enabled, false, false);
}

void TSpeedButton::EnabledChanged() {
  Watch self(this);
  TButton::EnabledChanged();
  if (self.alive() && handle) Refresh();
}

void TSpeedButton::SetDown(bool on) {
  // Mouse moves call this repeatedly; leaving early avoids a repaint when nothing changed.
  if ((down != 0) == on) return;
  down = on;
  if (handle) win::InvalidateRect(handle, nullptr, win::FALSE);
}

win::LRESULT TSpeedButton::WMLButtonDown(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TButton::WMLButtonDown(m);
  if (self.alive() && pressed) SetDown(true);
  return r;
}

win::LRESULT TSpeedButton::WMLButtonDblClk(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TButton::WMLButtonDblClk(m);
  // Windows sends the second press of a fast pair as a double-click message, so it needs the same
  // handling as a plain press.
  if (self.alive() && pressed) SetDown(true);
  return r;
}

win::LRESULT TSpeedButton::WMLButtonUp(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TButton::WMLButtonUp(m);
  if (self.alive() && !pressed) SetDown(false);
  return r;
}

win::LRESULT TSpeedButton::WMMouseMove(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TButton::WMMouseMove(m);
  if (!self.alive() || !pressed) return r;
  const int x = win::GET_X_LPARAM(m.lParam), y = win::GET_Y_LPARAM(m.lParam);
  // Dragging off the button raises it and dragging back lowers it. At width 20, x from 0 to 19
  // counts as inside.
  SetDown(x >= 0 && y >= 0 && x <= width - 1 && y <= height - 1);
  return r;
}

win::LRESULT TSpeedButton::KeyDown(int32_t key, win::LPARAM flags) {
  Watch self(this);
  const win::LRESULT r = TButton::KeyDown(key, flags);
  if (self.alive() && key == win::VK_SPACE) SetDown(true);
  return r;
}

win::LRESULT TSpeedButton::KeyUp(int32_t key, win::LPARAM flags) {
  Watch self(this);
  const win::LRESULT r = TButton::KeyUp(key, flags);
  // The release in the base KeyUp can run click code, hence the check before the button is raised.
  if (self.alive() && key == win::VK_SPACE) SetDown(false);
  return r;
}

win::LRESULT TSpeedButton::WMSetFocus(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TButton::WMSetFocus(m);
  if (self.alive() && focused && handle) win::InvalidateRect(handle, nullptr, win::FALSE);
  return r;
}

win::LRESULT TSpeedButton::WMKillFocus(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TButton::WMKillFocus(m);
  if (self.alive() && handle) win::InvalidateRect(handle, nullptr, win::FALSE);
  return r;
}

}  // namespace xb::gui
