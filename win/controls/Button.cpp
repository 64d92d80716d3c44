// The "Button" class's window procedure and its press-and-click state machine.
#include "win/controls/Button.h"

#include <vector>

#include "win/Cursor.h"
#include "win/Keys.h"
#include "win/Rect.h"
#include "win/Resource.h"
#include "win/SystemMetrics.h"

namespace win::controls {

// Turns window messages into a button's look, check state and notifications to its parent.
// Messages enter through handle(), which passes mouse, key and focus events to small helpers
// sharing three flags: pushed_ for the look, mousePress_ and keyPress_ for what is holding it
// down. Both ways of pressing end in clicked(), which updates the automatic kinds by sending
// messages to the window and then notifies the parent. Those messages can destroy the window, so
// clicked() runs last in its callers.
ButtonKind KindOfButtonStyle(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonKind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonKind::Radio;
    case BS_GROUPBOX: return ButtonKind::GroupBox;
    case BS_OWNERDRAW: return ButtonKind::OwnerDraw;
    default: return ButtonKind::Push;
  }
}

bool IsDefaultPushStyle(DWORD style) { return (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// BS_PUSHLIKE counts only together with a check box or radio type; on other types the bit is
// ignored.
bool IsPushLikeStyle(DWORD style) {
  const ButtonKind k = KindOfButtonStyle(style);
  return (style & BS_PUSHLIKE) && (k == ButtonKind::CheckBox || k == ButtonKind::Radio);
}

// Read from the window on each call, so a style changed from outside takes effect with the next
// message.
DWORD Button::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

// No background erase is requested, since the painting fills the client area itself and erasing
// first would flicker.
void Button::invalidate() const { InvalidateRect(hwnd_, nullptr, FALSE); }

void Button::setPushed(bool on) {
  if (pushed_ == on) return;
  pushed_ = on;
  invalidate();
}

// Does nothing for kinds without a check state. Only the low two bits count: 2 (indeterminate)
// becomes 1 on a two-state button, and 3 becomes 0 on any type. An unchanged state causes no
// repaint.
void Button::setCheck(WPARAM state) {
  if (kind() != ButtonKind::CheckBox && kind() != ButtonKind::Radio) return;
  const DWORD type = style() & BS_TYPEMASK;
  const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
  UINT next = static_cast<UINT>(state & 3);
  if (next == BST_INDETERMINATE && !threeState) next = BST_CHECKED;
  if (next == 3) next = BST_UNCHECKED;
  if (next == check_) return;
  check_ = next;
  invalidate();
}

void Button::beginMousePress(bool doubleClick) {
  if (kind() == ButtonKind::GroupBox) return;
  if (!HasFocus(hwnd_)) {
    SetFocus(hwnd_);
    if (!IsWindow(hwnd_)) return;
  }
  // With the capture, moves and the button-up arrive even when the pointer has left the button;
  // otherwise a release outside would go unseen and leave the press open.
  SetCapture(hwnd_);
  mousePress_ = true;
  setPushed(true);
  if (doubleClick && (style() & BS_NOTIFY)) NotifyCommand(hwnd_, BN_DOUBLECLICKED);
}

void Button::endMousePress(POINT at) {
  if (!mousePress_) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that handler then
  // finds no press to cancel.
  mousePress_ = false;
  // Space may have been down before the mouse press. Forgetting it here keeps its later key-up
  // from clicking a second time.
  keyPress_ = false;
  const RECT client = ClientRect(hwnd_);
  const bool inside = PtInRect(&client, at);
  setPushed(false);
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (inside) clicked();
}

// Ends either kind of press without a click, for when the focus is lost or the window is disabled.
// As in endMousePress, the flag goes before the capture.
void Button::cancelPresses() {
  keyPress_ = false;
  if (mousePress_) {
    mousePress_ = false;
    if (GetCapture() == hwnd_) ReleaseCapture();
  }
  setPushed(false);
}

// Example: siblings created as A (WS_GROUP), B, C, D (WS_GROUP). A click on C walks back to A and
// collects A, B, C; D starts the next group.
void Button::checkInGroup() {
  const HWND self = hwnd_;
  const HWND parent = GetParent(self);
  if (!parent) return;
  // The group in creation order, which runs from the bottom of the z-order up (new
  // children go on top): back to its first window (WS_GROUP, or the oldest sibling), then on
  // to the window before the next WS_GROUP.
  HWND first = self;
  while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
    const HWND older = GetWindow(first, GW_HWNDNEXT);
    if (!older) break;
    first = older;
  }
  // The group is collected before any message is sent, because a receiver may destroy or reorder
  // windows and upset a walk in progress.
  std::vector<HWND> group;
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDPREV)) {
    if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    group.push_back(h);
  }
  for (const HWND h : group) {
    // Group members that aren't radio buttons are skipped, keeping their check state and tab stop.
    // IsWindow is asked again because the window may vanish while answering.
    if (!IsWindow(h) || !(SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) || !IsWindow(h)) continue;
    const bool mine = h == self;
    if (!mine && SendMessageA(h, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(BST_UNCHECKED))
      SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    if (!IsWindow(h)) continue;
    const DWORD now = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    // Only the checked button stays a tab stop, so Tab enters the group at the current choice.
    const DWORD tab = mine ? (now | WS_TABSTOP) : (now & ~WS_TABSTOP);
    if (tab != now) SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(tab));
  }
  if (IsWindow(self)) SendMessageA(self, BM_SETCHECK, BST_CHECKED, 0);
}

void Button::clicked() {
  const HWND self = hwnd_;  // the state may be gone after any message sent below
  switch (style() & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX: SendMessageA(self, BM_SETCHECK, check_ == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED, 0); break;
    // Cycles unchecked, checked, indeterminate: 0, 1, 2, then 0 again.
    case BS_AUTO3STATE: SendMessageA(self, BM_SETCHECK, (check_ + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON: checkInGroup(); break;
    default: break;
  }
  // Sent after the state change, so a parent that asks for the check state in its handler gets the
  // new one.
  if (IsWindow(self)) NotifyCommand(self, BN_CLICKED);
}

LRESULT Button::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: beginMousePress(msg == WM_LBUTTONDBLCLK); return 0;
    case WM_MOUSEMOVE:
      if (mousePress_) {
        const RECT client = ClientRect(hwnd_);
        setPushed(PtInRect(&client, LParamToPoint(lParam)) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP: endMousePress(LParamToPoint(lParam)); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; taking it again ourselves is no loss. The pushed
      // look stays if Space is still holding the button.
      if (mousePress_ && HWND(lParam) != hwnd_) {
        mousePress_ = false;
        if (!keyPress_) setPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 of lParam is set when the key was already down, so auto-repeat doesn't start new
      // presses.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && !(lParam & 0x40000000) && !mousePress_ &&
          kind() != ButtonKind::GroupBox) {
        keyPress_ = true;
        setPushed(true);
        return 0;
      }
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == static_cast<WPARAM>(VK_SPACE) && keyPress_) {
        keyPress_ = false;
        setPushed(false);
        clicked();
        return 0;
      }
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_SETFOCUS:
      invalidate();
      if (style() & BS_NOTIFY) NotifyCommand(hwnd_, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      cancelPresses();
      invalidate();
      if (style() & BS_NOTIFY) NotifyCommand(hwnd_, BN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      if (kind() == ButtonKind::GroupBox) return DLGC_STATIC;
      if (kind() == ButtonKind::CheckBox || kind() == ButtonKind::OwnerDraw) return DLGC_BUTTON;
      // DLGC_RADIOBUTTON is also what checkInGroup() looks for when picking out the group's radio
      // buttons.
      if (kind() == ButtonKind::Radio) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON | (IsDefaultPushStyle(style()) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_GETCHECK: return static_cast<LRESULT>(check_);
    case BM_SETCHECK: setCheck(wParam); return 0;
    case BM_GETSTATE:
      // The check state fills the low two bits, with the flags above: checked, pushed and focused
      // gives 1 | 4 | 8 = 13.
      return static_cast<LRESULT>(check_ | (pushed_ ? BST_PUSHED : 0) | (HasFocus(hwnd_) ? BST_FOCUS : 0));
    case BM_SETSTATE: setPushed(wParam != 0); return 0;
    case BM_SETSTYLE: {
      // The type is replaced; other bits given are added (so BS_DEFPUSHBUTTON keeps the
      // alignment and wrapping styles of the button).
      const DWORD s = style();
      const DWORD next = (s & ~BS_TYPEMASK) | static_cast<DWORD>(wParam & 0xFFFF);
      if (next != s) SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>(next));
      if (lParam && IsWindow(hwnd_)) invalidate();
      return 0;
    }
    case BM_CLICK: {
      const HWND self = hwnd_;
      // An lParam of 0 is the point (0, 0), which lies inside any non-empty client area, so the
      // release counts as a click.
      SendMessageA(self, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      if (IsWindow(self)) SendMessageA(self, WM_LBUTTONUP, 0, 0);
      return 0;
    }
    case BM_GETIMAGE: return wParam == imageType_ ? static_cast<LRESULT>(image_) : 0;
    case BM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
      // One picture is held at a time. The old handle is returned only if its type matches;
      // setting an icon over a bitmap returns 0. Neither handle is deleted here.
      const LRESULT old = wParam == imageType_ ? static_cast<LRESULT>(image_) : 0;
      image_ = static_cast<uintptr_t>(lParam);
      imageType_ = static_cast<UINT>(wParam);
      invalidate();
      return old;
    }
    case WM_UPDATEUISTATE: {
      const LRESULT before = DefWindowProcA(hwnd_, WM_QUERYUISTATE, 0, 0);
      DefWindowProcA(hwnd_, msg, wParam, lParam);
      // Repaints only when the hidden-cue flags really changed.
      if (IsWindow(hwnd_) && DefWindowProcA(hwnd_, WM_QUERYUISTATE, 0, 0) != before) invalidate();
      return 0;
    }
    case WM_SETFONT:
      font_ = HFONT(wParam);
      if (lParam) invalidate();
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(font_.value());
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcA(hwnd_, msg, wParam, lParam);
      invalidate();
      return r;
    }
    case WM_ENABLE:
      if (!wParam) cancelPresses();
      invalidate();
      return 0;
    case WM_STYLECHANGED: invalidate(); return 0;
    case WM_THEMECHANGED:
      theme_.drop();
      invalidate();
      return 0;
    default: return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

void RegisterButtonClass() {
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. The redraw styles repaint the
  // whole button on resizing, as the caption's place depends on the size.
  RegisterControlClass<Button>(WC_BUTTONA, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursorA(HINSTANCE{}, IDC_ARROW),
                               HBRUSH(COLOR_BTNFACE + 1));
}

}  // namespace win::controls
