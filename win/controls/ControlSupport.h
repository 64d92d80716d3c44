// What the built-in control classes share: their state object kept in the window's extra
// bytes, the window procedure that routes messages to it, notifications to the parent and
// the device context a WM_PAINT draws into.
//
// A control's state lives from WM_NCCREATE to WM_NCDESTROY at offset 0 of the extra bytes
// (the classes reserve kStateBytes), so a program that copies the class with GetClassInfo
// and subclasses the window keeps it working; GWLP_USERDATA stays free for the program.
// Without its state (a copied class with fewer extra bytes) a window behaves as
// DefWindowProc.
#pragma once

#include "win/CommonControls.h"
#include "win/Paint.h"
#include "win/Theme.h"
#include "win/User.h"

namespace win::controls {

inline constexpr int kStateBytes = static_cast<int>(sizeof(void*));

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}

// The DC a paint message draws into: the one WM_PAINT or WM_PRINTCLIENT brought in wParam
// (painting into a program's memory DC), else BeginPaint's, ended when the scope closes.
class PaintScope {
 public:
  PaintScope(HWND hwnd, WPARAM dc);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  bool began_ = false;
  PAINTSTRUCT ps_;
};

// The window procedure of control class T: T is made on WM_NCCREATE (constructed with the
// window), handles every message with T::handle and is deleted after WM_NCDESTROY. Paint
// messages go to PaintControl(const T&, HDC); erasing is left to the painting, which covers
// the whole client area.
template <class T>
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && !StateOf<T>(hwnd) && GetClassLongPtrA(hwnd, GCL_CBWNDEXTRA) >= kStateBytes)
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new T(hwnd)));
  T* state = StateOf<T>(hwnd);
  if (!state) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
    PaintScope scope(hwnd, wParam);
    PaintControl(*state, scope.dc());
    return 0;
  }
  const LRESULT r = state->handle(msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, 0, 0);
    delete state;
  }
  return r;
}

// Registers a built-in class whose procedure is ControlProc<T>.
template <class T>
void RegisterControlClass(const char* name, UINT style, HCURSOR cursor, HBRUSH background) {
  WNDCLASSEXA wc;
  wc.style = style;
  wc.lpfnWndProc = ControlProc<T>;
  wc.cbWndExtra = kStateBytes;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterSystemClass(wc);
}

// WM_COMMAND to the parent: the control's id and `code`, the control's window.
void NotifyCommand(HWND hwnd, WORD code);
// WM_NOTIFY to the parent; fills the header's window, id and code.
LRESULT NotifyParent(HWND hwnd, NMHDR* header, UINT code);

// A control's visual-style theme for its class: open while the window follows the style
// (opened on first use), dropped when the theme changes (WM_THEMECHANGED: the next use asks
// again), closed with the control.
class ControlTheme {
 public:
  ControlTheme(HWND hwnd, const char16_t* classList) : hwnd_(hwnd), classList_(classList) {}
  ~ControlTheme() { drop(); }
  ControlTheme(const ControlTheme&) = delete;
  ControlTheme& operator=(const ControlTheme&) = delete;
  // The theme, or null when the window draws classic.
  HTHEME get() const;
  void drop();

 private:
  HWND hwnd_;
  const char16_t* classList_;
  mutable HTHEME theme_;
  mutable bool asked_ = false;
};

// The control's client rectangle.
RECT ClientRect(HWND hwnd);
bool HasFocus(HWND hwnd);

}  // namespace win::controls
