// Painting of windowed controls: double-buffered WM_PAINT through a memory bitmap, erasing,
// the themed border, the colours of child controls, system colour changes.
//
// The memory bitmaps are kept for the next paint (a few, each at least as large as the last
// client area painted with it), so painting allocates nothing once the sizes are known.
#include "gui/base/Event.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "gui/window/Theme.h"
#include "gui/window/WinControl.h"
#include "win/Gdi.h"
#include "win/Messages.h"
#include "win/Paint.h"

namespace xb::gui {
namespace {

// A back buffer: a memory DC with a colour bitmap selected.
struct BackBuffer {
  win::HDC dc;
  win::HBITMAP bitmap;
  // The bitmap the DC was created with. It is selected back before the buffer's bitmap is deleted,
  // since GDI does not delete a bitmap that is still selected.
  win::HGDIOBJ original;
  int width = 0, height = 0;
  bool inUse = false;
};
BackBuffer buffers[4];

// A kept buffer is checked before it is used again: its bitmap must still exist and still be the
// one selected in its DC. A slot that fails is emptied and built anew.
bool Valid(const BackBuffer& b) {
  return b.dc && win::GetObjectType(b.bitmap) == win::OBJ_BITMAP && win::GetCurrentObject(b.dc, win::OBJ_BITMAP) == b.bitmap;
}

// A buffer of at least w x h for the length of one paint (nested paints get their own).
class PaintBuffer {
 public:
  PaintBuffer(win::HDC like, int w, int h) {
    for (BackBuffer& b : buffers) {
      if (b.inUse) continue;
      if (!Valid(b)) b = BackBuffer{};
      if (!b.dc || b.width < w || b.height < h) {
        if (b.dc) {
          win::SelectObject(b.dc, b.original);
          win::DeleteObject(b.bitmap);
          win::DeleteDC(b.dc);
        }
        // Each side grows on its own and never shrinks: a 300 x 200 buffer asked for 200 x 400
        // becomes 300 x 400, so windows of different shapes soon share it without further
        // allocation.
        b.width = w > b.width ? w : b.width;
        b.height = h > b.height ? h : b.height;
        b.dc = win::CreateCompatibleDC(like);
        // Made compatible with the window's DC, not the new memory DC, which starts with a
        // monochrome bitmap and would yield another one.
        b.bitmap = win::CreateCompatibleBitmap(like, b.width, b.height);
        b.original = win::SelectObject(b.dc, b.bitmap);
      }
      buffer_ = &b;
      b.inUse = true;
      // The saved state lets the destructor undo the clipping, fonts and colours of this paint, so
      // that the next user of a kept buffer does not inherit them.
      saved_ = win::SaveDC(b.dc);
      return;
    }
    // All in use (deeply nested paints): one of its own.
    own_.dc = win::CreateCompatibleDC(like);
    own_.bitmap = win::CreateCompatibleBitmap(like, w, h);
    own_.original = win::SelectObject(own_.dc, own_.bitmap);
    buffer_ = &own_;
    saved_ = win::SaveDC(own_.dc);
  }
  ~PaintBuffer() {
    win::RestoreDC(buffer_->dc, saved_);
    if (buffer_ == &own_) {
      win::SelectObject(own_.dc, own_.original);
      win::DeleteObject(own_.bitmap);
      win::DeleteDC(own_.dc);
    } else {
      buffer_->inUse = false;
    }
  }
  win::HDC dc() const { return buffer_->dc; }

 private:
  BackBuffer* buffer_ = nullptr;
  BackBuffer own_;
  int saved_ = 0;
};

}  // namespace

win::LRESULT TWinControl::WMPaint(WinMessage& m) {
  // A nonzero wParam is a DC supplied by the sender; the drawing goes straight there, without
  // BeginPaint or a buffer.
  if (m.wParam) return Default(m);
  Watch self(this);
  win::PAINTSTRUCT ps;
  // Copied because a hook or event block may destroy the control, while EndPaint still needs the
  // window that BeginPaint was given.
  const win::HWND window = handle;
  win::HDC dc = win::BeginPaint(window, &ps);
  win::RECT client;
  win::GetClientRect(window, &client);
  // At least 1 x 1, so that a window without client area still asks for a usable bitmap.
  const int w = client.right > 0 ? client.right : 1, h = client.bottom > 0 ? client.bottom : 1;
  // Only what needs painting is drawn and copied: the buffer is clipped to the update area.
  const win::RECT& area = ps.rcPaint;
  if (area.right <= area.left || area.bottom <= area.top) {
    // EndPaint is required even when nothing is drawn, as it must match BeginPaint.
    win::EndPaint(window, &ps);
    return 0;
  }
  {
    PaintBuffer buffer(dc, w, h);
    const win::HDC mem = buffer.dc();
    win::IntersectClipRect(mem, area.left, area.top, area.right, area.bottom);
    const win::WPARAM memParam = static_cast<win::WPARAM>(mem.value());
    // Passing the DC in both parameters marks this as the buffered erase, which WMEraseBkgnd tests
    // for. The steps after it draw over each other in order: the window class's own drawing,
    // Paint, the hook and last the event block.
    Perform(win::WM_ERASEBKGND, memParam, static_cast<win::LPARAM>(memParam));
    if (self.alive()) DefaultHandler(win::WM_PAINT, memParam, 0);
    if (self.alive()) Paint(mem);
    if (self.alive()) paintHook.Call(this, static_cast<int>(mem.value()));
    if (self.alive()) onPaint.Fire(this, {NumberItem(static_cast<int32_t>(mem.value()))});
    win::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, mem, area.left, area.top,
                win::SRCCOPY);
  }
  win::EndPaint(window, &ps);
  return 0;
}

win::LRESULT TWinControl::WMEraseBkgnd(WinMessage& m) {
  const win::HDC dc{m.wParam};
  // The erase message Windows sends itself has a different lParam, so it is answered as done
  // without drawing. The background then appears together with the contents in one copy, which
  // avoids flicker.
  if ((ThemesInUse() && themeHandle) || static_cast<win::LPARAM>(m.wParam) != m.lParam) return 1;
  win::RECT r;
  win::GetClientRect(handle, &r);
  // A brush of style 1 is not painted itself: the parent's themed background is used when it can
  // be drawn, otherwise the parent's brush fills the area.
  if (brush && brush->style == 1) {
    if (parent && ThemesInUse() && parent->themeClassName && DrawParentBackground(this, dc, &r)) return 1;
    if (parent && parent->brush) win::FillRect(dc, &r, parent->brush->Handle());
    return 1;
  }
  if (brush) win::FillRect(dc, &r, brush->Handle());
  return 1;
}

win::LRESULT TWinControl::WMNCPaint(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = Default(m);
  if (!self.alive() || !ThemesInUse() || !themeHandle) return r;
  // Only a control with a sunken client edge has a border to replace; for others the default
  // drawing stands.
  if (!(win::GetWindowLongA(handle, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE)) return r;
  // GetWindowDC covers the frame, which a client DC cannot reach.
  win::HDC windowDc = win::GetWindowDC(handle);
  DrawThemedBorder(this, windowDc);
  win::ReleaseDC(handle, windowDc);
  paintHook.Call(this);
  if (!self.alive()) return r;
  win::HDC clientDc = win::GetDC(handle);
  onPaint.Fire(this, {NumberItem(static_cast<int32_t>(clientDc.value()))});
  if (self.alive()) win::ReleaseDC(handle, clientDc);
  return r;
}

// Windows asks the parent for a child's colours and takes the returned brush handle for the
// background. Only direct children are answered from their own font and brush.
win::LRESULT TWinControl::CtlColor(WinMessage& m) {
  const win::HWND childWindow{static_cast<uintptr_t>(m.lParam)};
  TWinControl* child = ControlOfWindow(childWindow);
  if (!child || child == this || child->parent != this) return Default(m);
  const win::HDC dc{m.wParam};
  if (m.message == win::WM_CTLCOLORSTATIC && ThemesInUse() && child->themed && themeClassName) {
    win::RECT r;
    win::GetClientRect(childWindow, &r);
    // The parent's background is drawn into the child right here, so the null brush is returned to
    // keep Windows from filling over it, and the text is drawn transparently. If that drawing
    // fails, the plain colours below apply.
    if (DrawParentBackground(child, dc, &r)) {
      if (child->font) win::SetTextColor(dc, ResolveColor(child->font->attributes.color));
      win::SetBkMode(dc, win::TRANSPARENT);
      return static_cast<win::LRESULT>(win::GetStockObject(win::NULL_BRUSH).value());
    }
  }
  if (child->font) win::SetTextColor(dc, ResolveColor(child->font->attributes.color));
  // The brush fills the area while the background colour fills the cells behind the text; both
  // come from the same brush so that they match.
  if (child->brush) {
    win::SetBkColor(dc, ResolveColor(child->brush->color));
    return static_cast<win::LRESULT>(child->brush->Handle().value());
  }
  return Default(m);
}

win::LRESULT TWinControl::WMCtlColorBtn(WinMessage& m) { return CtlColor(m); }
win::LRESULT TWinControl::WMCtlColorEdit(WinMessage& m) { return CtlColor(m); }
win::LRESULT TWinControl::WMCtlColorListBox(WinMessage& m) { return CtlColor(m); }
win::LRESULT TWinControl::WMCtlColorScrollBar(WinMessage& m) { return CtlColor(m); }
win::LRESULT TWinControl::WMCtlColorStatic(WinMessage& m) { return CtlColor(m); }

win::LRESULT TWinControl::WMSysColorChange(WinMessage& m) {
  // A brush made from a system colour keeps the old shade until it is created again.
  if (brush) brush->Recreate();
  // Windows sends this message to top-level windows only, so each control passes it on to its
  // children, and they to theirs.
  for (int32_t i = 0; i < ControlCount(); ++i)
    if (ControlAt(i)->handle) win::SendMessageA(ControlAt(i)->handle, win::WM_SYSCOLORCHANGE, m.wParam, m.lParam);
  return Default(m);
}

}  // namespace xb::gui
