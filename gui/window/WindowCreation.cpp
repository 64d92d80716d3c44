// Window creation and recreation, subclassing and the common window procedure.
//
// A control's window is made when the control becomes showing: the class's CreateParams
// describe it (controls that wrap a system class copy that class under their own name and
// keep its procedure as the previous one), the class is registered under `nativeName`, the
// window created and subclassed with the common procedure, which hands every message to the
// object's dispatcher. The window's user data points at the object for the window's life.
#include <cstring>

#include "gui/base/GuiError.h"
#include "gui/graphics/Font.h"
#include "gui/window/Theme.h"
#include "gui/window/WinControl.h"
#include "vm/Memory.h"
#include "win/Cursor.h"
#include "win/DragDrop.h"
#include "win/Paint.h"
#include "win/Resource.h"

namespace xb::gui {

TWinControl* ControlOfWindow(win::HWND window) {
  return reinterpret_cast<TWinControl*>(win::GetWindowLongPtrA(window, win::GWLP_USERDATA));
}

win::LRESULT CommonWindowProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  TWinControl* control = ControlOfWindow(window);
  if (!control) return win::DefWindowProcA(window, message, wParam, lParam);
  if (message == win::WM_NCDESTROY) {
    // The window's last message: the class it was made from releases what it keeps (WM_DESTROY
    // has already made the control forget the window), and the window no longer reaches the
    // control.
    const win::WNDPROC previous = control->previousWndProc;
    win::SetWindowLongPtrA(window, win::GWLP_USERDATA, 0);
    if (control->handle == window) control->handle = {};
    return previous ? win::CallWindowProcA(previous, window, message, wParam, lParam)
                    : win::DefWindowProcA(window, message, wParam, lParam);
  }
  return control->Perform(message, wParam, lParam);
}

void TWinControl::CreateParams(gui::CreateParams& p) {
  p = gui::CreateParams{};
  p.caption = text.c_str();
  p.style = win::WS_CHILD | win::WS_CLIPSIBLINGS;
  if (controlStyle & kStyleAcceptsControls) {
    p.style |= win::WS_CLIPCHILDREN;
    p.exStyle |= win::WS_EX_CONTROLPARENT;
  }
  if (!enabled && !(componentState & kStateDesigning)) p.style |= win::WS_DISABLED;
  if (tabStop) p.style |= win::WS_TABSTOP;
  p.x = left;
  p.y = top;
  p.width = width;
  p.height = height;
  if (parent) {
    parent->HandleNeeded();
    p.parentWindow = parent->handle;
  } else {
    p.parentWindow = parentWindow;
  }
  p.windowClass.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS;
  p.windowClass.lpfnWndProc = &win::DefWindowProcA;
  p.windowClass.hCursor = win::LoadCursorA(win::HINSTANCE{}, win::IDC_ARROW);
  p.windowClass.hInstance = win::GetModuleHandleA(nullptr);
  std::strncpy(p.className, nativeName, sizeof p.className - 1);
}

void TWinControl::CopySystemClass(gui::CreateParams& p, const char* systemClass) {
  win::WNDCLASSA wc;
  const win::HINSTANCE program = win::GetModuleHandleA(nullptr);
  if (!win::GetClassInfoA(program, systemClass, &wc) && !win::GetClassInfoA(win::HINSTANCE{}, systemClass, &wc)) return;
  wc.hInstance = program;
  wc.style &= ~(win::CS_OWNDC | win::CS_CLASSDC | win::CS_PARENTDC | win::CS_GLOBALCLASS);
  wc.style |= win::CS_VREDRAW | win::CS_HREDRAW;
  p.windowClass = wc;
}

void TWinControl::CreateWindowHandle(gui::CreateParams& p) {
  handle = win::CreateWindowExA(p.exStyle, p.className, p.caption, p.style, p.x, p.y, p.width, p.height, p.parentWindow,
                                win::HMENU{}, p.windowClass.hInstance, p.param);
  if (!handle) return;
  if (themed) ApplyTheme(this, false);
  else DropTheme(this, false);
}

void TWinControl::CreateWnd() {
  gui::CreateParams p;
  CreateParams(p);
  if (Abandoned()) return;
  if ((p.style & win::WS_CHILD) && !p.parentWindow) {
    RaiseGuiError(kErrNoParentWindow);
    return;
  }
  previousWndProc = p.windowClass.lpfnWndProc;
  win::WNDCLASSA registered;
  if (!win::GetClassInfoA(p.windowClass.hInstance, p.className, &registered)) {
    win::WNDCLASSA wc = p.windowClass;
    wc.lpszClassName = p.className;
    if (!win::RegisterClassA(&wc)) {
      RaiseGuiError(kErrRegisterClass, p.className);
      return;
    }
  } else {
    previousWndProc = registered.lpfnWndProc;
  }
  // The client size asked for before the window existed (the non-client size was unknown).
  const int32_t pendingClientWidth = explicitWidthPending ? width : -1;
  const int32_t pendingClientHeight = explicitHeightPending ? height : -1;
  explicitWidthPending = explicitHeightPending = 0;
  CreateWindowHandle(p);
  if (!handle) {
    RaiseGuiError(kErrCreateWindow, p.className);
    return;
  }
  SubclassWindow(handle, &CommonWindowProcedure);
  text.Clear();
  UpdateBounds();
  UpdateNonClient();
  if (pendingClientWidth >= 0 || pendingClientHeight >= 0) {
    const int32_t w = pendingClientWidth >= 0 ? pendingClientWidth + nonClientWidth : width;
    const int32_t h = pendingClientHeight >= 0 ? pendingClientHeight + nonClientHeight : height;
    win::SetWindowPos(handle, win::HWND{}, left, top, w, h, win::SWP_NOACTIVATE | win::SWP_NOZORDER | win::SWP_NOMOVE);
    UpdateBounds();
    UpdateNonClient();
  }
  if (font) win::SendMessageA(handle, win::WM_SETFONT, static_cast<win::WPARAM>(font->Handle().value()), 1);
  win::SetWindowPos(handle, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
  showing = 0;
  if (parent) parent->ChildCreated(this);
}

void TWinControl::CreateHandle() {
  Watch self(this);  // a calendar reports its date from its new window
  CreateWnd();
  if (!self.alive() || !handle) return;
  if (dragDrop) win::DragAcceptFiles(handle, win::TRUE);
  if (parent) {
    // Below the window of the next later sibling that has one (later siblings lie on top).
    bool after = false;
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
      TWinControl* sibling = parent->ControlAt(i);
      if (sibling == this) {
        after = true;
        continue;
      }
      if (after && sibling->handle) {
        win::SetWindowPos(handle, sibling->handle, 0, 0, 0, 0, win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
        break;
      }
    }
  }
}

void TWinControl::DestroyWindowHandle() {
  const win::HWND h = handle;
  handle = {};
  if (h) win::DestroyWindow(h);
}

void TWinControl::SubclassWindow(win::HWND window, win::WNDPROC procedure) {
  win::SetWindowLongPtrA(window, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
  win::SetWindowLongPtrA(window, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(procedure));
}

void TWinControl::RestoreWndProc(win::HWND window, win::WNDPROC procedure) {
  win::SetWindowLongPtrA(window, win::GWLP_USERDATA, 0);
  win::SetWindowLongPtrA(window, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(procedure));
}

void TWinControl::RecreateWnd() {
  if (!handle) return;
  const win::HWND old = handle;
  // The focus, when it was in this window or one of its children (which keep their windows).
  const win::HWND focused = win::GetFocus();
  const bool hadFocus = focused && (focused == old || win::IsChild(old, focused));
  const bool wasVisible = visible != 0;
  visible = 0;
  showing = 0;
  const int n = win::GetWindowTextLengthA(old);
  char small[256];
  char* buffer = n < static_cast<int>(sizeof small) ? small : static_cast<char*>(MemAlloc(n + 1));
  win::GetWindowTextA(old, buffer, n + 1);
  text.Set({buffer, static_cast<size_t>(n)});
  if (buffer != small) MemFree(buffer);
  win::ShowWindow(old, win::SW_HIDE);
  RestoreWndProc(old, previousWndProc);
  DropTheme(this, false);
  handle = {};
  Watch self(this);
  CreateWnd();
  if (!self.alive() || !handle) {
    win::DestroyWindow(old);
    return;
  }
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TWinControl* c = ControlAt(i);
    if (!c->handle) continue;
    win::SetParent(c->handle, handle);
    if (c->controlStyle & kStyleRecreateWithParent) c->RecreateWnd();
  }
  if (wasVisible) {
    visible = 1;
    UpdateShowing();
  }
  if (hadFocus && handle) win::SetFocus(focused == old ? handle : focused);
  win::DestroyWindow(old);
}

}  // namespace xb::gui
