// Mouse handling of windowed controls: buttons (the right one works like the left one with
// button number 2), double clicks, capture, movement, the wheel and the cursor.
#include "gui/base/Event.h"
#include "gui/forms/Form.h"
#include "gui/forms/Screen.h"
#include "gui/graphics/Pictures.h"
#include "gui/window/WinControl.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "win/Cursor.h"
#include "win/Keys.h"
#include "win/Messages.h"
#include "win/Styles.h"

namespace xb::gui {
namespace {

// {Shift, Ctrl, Alt} as GetKeyState reads them now.
Item ModifierArray() {
  // The high bit of GetKeyState tells whether the key is down; the low bit is a toggle state and
  // is ignored.
  Item a;
  Item* e = NewArray(a, 3, 3);
  SetLogical(e[0], (win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0);
  SetLogical(e[1], (win::GetKeyState(win::VK_CONTROL) & 0x8000) != 0);
  SetLogical(e[2], (win::GetKeyState(win::VK_MENU) & 0x8000) != 0);
  return a;
}

// Client coordinates of a mouse message, as signed 16-bit numbers.
int32_t X(const WinMessage& m) { return win::GET_X_LPARAM(m.lParam); }
int32_t Y(const WinMessage& m) { return win::GET_Y_LPARAM(m.lParam); }

}  // namespace

// Hands the message to the child control under the point and returns true when that was done.
// While this window holds the capture nothing is passed on, so a drag stays with the control where
// it began.
bool TWinControl::PassToChild(WinMessage& m) {
  if (!handle || ControlCount() == 0 || win::GetCapture() == handle) return false;
  const win::POINT p{X(m), Y(m)};
  const win::HWND child = win::ChildWindowFromPointEx(handle, p, win::CWP_SKIPINVISIBLE | win::CWP_SKIPDISABLED);
  if (!child || child == handle) return false;
  TWinControl* c = FindControl(child);
  if (!c || c == this || !c->enabled || !c->visible) return false;
  // The point is converted to the child's client area: for a child whose client area starts at
  // (40, 20), a click at (50, 25) arrives as (10, 5).
  win::POINT q = p;
  win::MapWindowPoints(handle, child, &q, 1);
  c->Perform(m.message, m.wParam, win::PointToLParam(q));
  return true;
}

// Runs in a fixed order: child controls, focus check, default handling, capture, then hook and
// event. A refused focus ends it before the control is pressed, so the button's release gives no
// click. A control with cancel set continues even when the focus is refused.
win::LRESULT TWinControl::MouseDown(WinMessage& m, int button, bool doubleClick) {
  if (PassToChild(m)) return 0;
  TForm* form = ownerForm;
  Watch self(this);
  TWinControl* active = form ? form->activeControl : nullptr;
  const bool otherActive = active && active != this && active != form;
  if (doubleClick) {
    // Like the single click, only a control that takes the focus must get it first.
    if (!noFocus && active != this && !SendSetFocus() && !cancel) return 0;
  } else if (button == 1) {
    // The left button only asks the active control here. The focus itself moves during Default or
    // in the check after it.
    if (!noFocus && otherActive && !(form && form->cancel) && !cancel) {
      const bool mayLeave = active->CanExit();
      if (!self.alive()) return 0;
      if (!mayLeave) return 0;
    }
    // A control that takes no focus, such as a caption, sends it to its focusControl.
    if (noFocus && focusControl) focusControl->SendSetFocus();
  } else if (!noFocus && active != this) {
    // The right button does not normally move the focus in Windows, so it is requested explicitly.
    if (!SendSetFocus() && !cancel) return 0;
  }
  if (!self.alive() || Abandoned()) return 0;
  Tracking().pressed = this;
  Default(m);
  if (!self.alive()) return 0;
  // Covers windows whose default handling of the button does not take the focus.
  if (tabStop && !noFocus && handle && win::GetFocus() != handle && CanFocus()) {
    SendSetFocus();
    if (!self.alive()) return 0;
  }
  // With the capture, the button's release arrives here even when the cursor has left the window.
  if ((controlStyle & kStyleCaptureMouse) && handle) {
    win::SetCapture(handle);
    Tracking().captured = this;
  }
  pressed = 1;
  // The flag waits for the release, where MouseUp chooses between a double click and a click. Each
  // button has its own, and every press overwrites it.
  if (button == 1) dblClickPending = doubleClick;
  else rDblClickPending = doubleClick;
  mouseDownHook.Call(this, X(m), Y(m), button);
  if (!self.alive()) return 0;
  onMouseDown.Fire(this, {NumberItem(X(m)), NumberItem(Y(m)), NumberItem(button), ModifierArray()});
  return 0;
}

win::LRESULT TWinControl::MouseUp(WinMessage& m, int button) {
  Watch self(this);
  Default(m);
  if (!self.alive()) return 0;
  if ((controlStyle & kStyleCaptureMouse) && win::GetCapture() == handle) win::ReleaseCapture();
  if (Tracking().captured == this) Tracking().captured = nullptr;
  if (Tracking().pressed == this) Tracking().pressed = nullptr;
  // Read and cleared before the hook and the event run, so a block that causes another release
  // does not click twice.
  const bool wasPressed = pressed != 0;
  pressed = 0;
  const int32_t x = X(m), y = Y(m);
  mouseUpHook.Call(this, x, y, button);
  if (!self.alive()) return 0;
  // A nonzero result from the event suppresses the click that would follow.
  if (onMouseUp.Fire(this, {NumberItem(x), NumberItem(y), NumberItem(button), ModifierArray()}) != 0 || !self.alive())
    return 0;
  // A click needs both press and release on the control. With a width of 80, a release at x = -3
  // or x = 95 gives none; negative values occur while the mouse is captured.
  if (!wasPressed || x < 0 || y < 0 || x > width || y > height) return 0;
  int32_t& doubleFlag = button == 1 ? dblClickPending : rDblClickPending;
  if (doubleFlag) {
    doubleFlag = 0;
    dblClickHooks[button == 1 ? 0 : 1].Call(this, x, y, button);
    if (!self.alive()) return 0;
    onDblClick.Fire(this);
  } else {
    Click();
  }
  return 0;
}

win::LRESULT TWinControl::WMLButtonDown(WinMessage& m) { return MouseDown(m, 1, false); }
win::LRESULT TWinControl::WMRButtonDown(WinMessage& m) { return MouseDown(m, 2, false); }
win::LRESULT TWinControl::WMLButtonDblClk(WinMessage& m) { return MouseDown(m, 1, true); }
win::LRESULT TWinControl::WMRButtonDblClk(WinMessage& m) { return MouseDown(m, 2, true); }
win::LRESULT TWinControl::WMLButtonUp(WinMessage& m) { return MouseUp(m, 1); }
win::LRESULT TWinControl::WMRButtonUp(WinMessage& m) { return MouseUp(m, 2); }

win::LRESULT TWinControl::WMMouseMove(WinMessage& m) {
  if (PassToChild(m)) return 0;
  Watch self(this);
  Default(m);
  if (!self.alive()) return 0;
  // With both buttons held the left one is reported; 0 means that neither is down.
  const int32_t button = (m.wParam & win::MK_LBUTTON) ? 1 : (m.wParam & win::MK_RBUTTON) ? 2 : 0;
  mouseMoveHook.Call(this, X(m), Y(m), button);
  if (!self.alive()) return 0;
  onMouseMove.Fire(this, {NumberItem(X(m)), NumberItem(Y(m)), NumberItem(button), ModifierArray()});
  return 0;
}

// The wheel goes to the control under the cursor (none when it is being designed or its
// form's window is disabled), whichever control's window received the message.
win::LRESULT TWinControl::WMMouseWheel(WinMessage& m) {
  TForm* form = ownerForm;
  if (!form || !form->handle || !win::IsWindowEnabled(form->handle)) return 0;
  win::POINT p;
  win::GetCursorPos(&p);
  // When no control lies under the cursor the form itself is the target, provided the cursor is
  // within its window rectangle, which includes the title bar and borders.
  TWinControl* target = form->ControlAtPos(p, true);
  if (!target) {
    win::RECT r;
    win::GetWindowRect(form->handle, &r);
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return 0;
    target = form;
  }
  if (target->componentState & kStateDesigning) return 0;
  const int32_t delta = win::GET_WHEEL_DELTA_WPARAM(m.wParam);
  Watch alive(target);
  // The hook gets the direction and the size separately, the event a signed number. A delta of
  // -240 gives the hook 0 and 2 and the event -2; a delta of 60, less than one notch, gives a
  // count of 0.
  target->wheelHook.Call(target, delta > 0 ? 1 : 0, (delta < 0 ? -delta : delta) / win::WHEEL_DELTA);
  if (!alive.alive()) return 0;
  target->onMouseWheel.Fire(target, {NumberItem(delta / win::WHEEL_DELTA)});
  return 0;
}

win::LRESULT TWinControl::WMSetCursor(WinMessage& m) {
  // Only the client area of this very window is handled. Borders go to Default, which keeps the
  // sizing cursors, and so do messages passed up from child windows, whose handle is in wParam.
  if (static_cast<win::HWND>(m.wParam) == handle && win::LOWORD(static_cast<uintptr_t>(m.lParam)) == win::HTCLIENT) {
    const TScreen* screen = Screen();
    const int32_t number = cursor ? cursor->number : 0;
    win::SetCursor(screen ? screen->CursorOf(number) : win::LoadCursorA(win::HINSTANCE{}, win::IDC_ARROW));
    // A nonzero answer stops further processing, which could otherwise replace the cursor.
    return 1;
  }
  return Default(m);
}

}  // namespace xb::gui
