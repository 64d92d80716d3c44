// Keyboard focus, activation and mouse capture.
//
// One window of the program is active (a top-level window); the focus is that window or one
// of its descendants, or none. Activation sends WM_ACTIVATEAPP to every top-level window of
// the thread when the program becomes active, then WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE)
// to the window losing activation and WM_NCACTIVATE and WM_ACTIVATE to the one gaining it,
// whose DefWindowProc gives it the focus. SetFocus sends WM_KILLFOCUS to the old focus and,
// unless that handler moved the focus itself, WM_SETFOCUS to the new one. Capture changes
// send WM_CAPTURECHANGED to the window losing the capture.
#include "win/Rect.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

bool inTree(HWND root, HWND h) { return h && (h == root || IsChild(root, h)); }

bool canActivate(const Window* w) {
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !(w->style & WS_MINIMIZE) &&
         !(w->exStyle & WS_EX_NOACTIVATE);
}

void deactivate(HWND old, HWND next) {
  if (!W(old)) return;
  Send(old, WM_NCACTIVATE, FALSE, 0);
  if (W(old)) Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LPARAM>(next.value()));
}

void dropFocusIn(HWND tree) {
  State& s = S();
  if (inTree(tree, s.focus)) SetFocus(HWND{});
}

}  // namespace

void ActivateImpl(HWND hwnd, WORD how) {
  State& s = S();
  Window* w = RootOf(W(hwnd, s));
  if (!w) return;
  hwnd = w->handle;
  if (s.active == hwnd) return;
  const HWND old = s.active;
  if (!s.appActive) {
    s.appActive = true;
    std::vector<HWND> tops;
    for (Window* t : s.desktop->children)
      if (t->threadId == w->threadId) tops.push_back(t->handle);
    for (HWND t : tops) Send(t, WM_ACTIVATEAPP, TRUE, 0);
  }
  deactivate(old, hwnd);
  if (!(w = W(hwnd, s))) return;
  s.active = hwnd;
  s.lastActive = hwnd;
  const std::vector<Window*> before = s.desktop->children;
  MoveInZOrder(w, HWND_TOP);
  if (before != s.desktop->children) s.backend->windowChanged(*w, kChangedZOrder);
  s.backend->activated(w);
  Send(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (W(hwnd, s) && s.active == hwnd)
    Send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), static_cast<LPARAM>(old.value()));
}

void ActivateFromNative(HWND hwnd) { ActivateImpl(hwnd, WA_ACTIVE); }

void DeactivateFromNative() {
  State& s = S();
  if (!s.appActive) return;
  const HWND old = s.active;
  s.active = HWND{};
  deactivate(old, HWND{});
  s.appActive = false;
  std::vector<HWND> tops;
  for (Window* t : s.desktop->children) tops.push_back(t->handle);
  for (HWND t : tops) Send(t, WM_ACTIVATEAPP, FALSE, 0);
  if (s.focus) SetFocus(HWND{});
}

void ActivateNext(HWND hwnd) {
  State& s = S();
  Window* w = W(hwnd, s);
  Window* next = nullptr;
  if (w && canActivate(w->owner)) next = w->owner;
  for (Window* t : s.desktop->children) {
    if (next) break;
    if (t != w && t->owner != w && canActivate(t)) next = t;
  }
  if (next) {
    ActivateImpl(next->handle, WA_ACTIVE);
    return;
  }
  if (s.active != hwnd) return;
  s.active = HWND{};
  deactivate(hwnd, HWND{});
  dropFocusIn(hwnd);
}

void ReleaseCaptureOf(HWND hwnd) {
  if (inTree(hwnd, S().capture)) ReleaseCapture();
}

void LeavingVisibility(HWND hwnd, bool destroying) {
  State& s = S();
  Window* w = W(hwnd, s);
  if (!w) return;
  ReleaseCaptureOf(hwnd);
  if (inTree(hwnd, s.focus) && !IsTopLevel(w)) {
    Window* p = W(hwnd, s)->parent;
    SetFocus(p && VisibleChain(p) && !destroying ? p->handle : HWND{});
  }
  if (!(w = W(hwnd, s))) return;
  if (IsTopLevel(w) && s.active == hwnd) ActivateNext(hwnd);
  dropFocusIn(hwnd);
}

}  // namespace win::core

namespace win {
using namespace core;

HWND SetFocus(HWND hwnd) {
  State& s = S();
  const HWND old = s.focus;
  if (hwnd) {
    Window* w = W(hwnd, s);
    if (!w) return HWND{};
    if (hwnd == old) return old;
    Window* root = RootOf(w);
    if (root && s.active != root->handle) {
      ActivateImpl(root->handle, WA_ACTIVE);
      if (!W(hwnd, s)) return HWND{};
      if (s.focus == hwnd) return old;
    }
  }
  const HWND current = s.focus;
  if (current == hwnd) return old;
  if (current && current != s.losingFocus) {  // a handler moving the focus is not told twice
    const HWND outer = s.losingFocus;
    s.losingFocus = current;
    Send(current, WM_KILLFOCUS, static_cast<WPARAM>(hwnd.value()), 0);
    s.losingFocus = outer;
    if (s.focus != current) return old;  // the handler moved the focus itself
  }
  s.focus = W(hwnd, s) ? hwnd : HWND{};
  if (s.focus) Send(hwnd, WM_SETFOCUS, static_cast<WPARAM>(current.value()), 0);
  return old;
}

HWND GetFocus() { return S().focus; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND old = S().active;
  if (!W(hwnd)) return HWND{};
  ActivateImpl(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return S().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!W(hwnd)) return FALSE;
  ActivateImpl(hwnd, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return S().active; }

HWND SetCapture(HWND hwnd) {
  State& s = S();
  const HWND old = s.capture;
  if (!W(hwnd, s)) return old;
  s.capture = hwnd;
  if (old && old != hwnd) Send(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd.value()));
  return old;
}

BOOL ReleaseCapture() {
  State& s = S();
  const HWND old = s.capture;
  s.capture = HWND{};
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().capture; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  State& s = S();
  Window* w = W(hwnd, s);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    Send(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = W(hwnd, s))) return wasDisabled;
    w->style |= WS_DISABLED;
    dropFocusIn(hwnd);
    ReleaseCaptureOf(hwnd);
    if (W(hwnd, s)) Send(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

}  // namespace win
