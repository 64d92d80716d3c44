// ShowWindow and the three states of a window (normal, minimised, maximised) with its normal
// placement.
//
// A minimised top-level window sits at (-32000, -32000) with the size SM_CXMINIMIZED ×
// SM_CYMINIMIZED and an empty client area; a maximised one fills the work area with its
// frame beyond the edges (WM_GETMINMAXINFO may change that). The normal rectangle is
// remembered while the window is in another state and is what GetWindowPlacement reports.
// Minimising an owner hides its visible owned pop-ups (WM_SHOWWINDOW SW_PARENTCLOSING);
// restoring it shows them again (SW_PARENTOPENING).
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

enum class Target { Minimized, Maximized, Normal };

bool isMinimizeCmd(int cmd) {
  return cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE;
}

// The handles are collected before anything is sent, because the handlers may change the desktop's
// child list. Closing picks the owned windows that are visible now; opening picks just those
// marked hiddenByOwner, so pop-ups hidden for another reason stay hidden.
void notifyOwned(HWND owner, bool opening) {
  std::vector<HWND> list;
  Window* o = W(owner);
  for (Window* w : S().desktop->children)
    if (w->owner == o && (opening ? w->hiddenByOwner : (w->style & WS_VISIBLE) != 0)) list.push_back(w->handle);
  for (HWND h : list) Send(h, WM_SHOWWINDOW, opening ? TRUE : FALSE, opening ? SW_PARENTOPENING : SW_PARENTCLOSING);
}

// Placement rectangles of top-level windows are relative to the work area. Callers use only left
// and top of the result.
RECT workspaceOffset(const Window* w) {
  if (!IsTopLevel(w)) return RECT{};
  return S().backend->workArea();
}

}  // namespace

// The area is enlarged so that the borders fall outside it. A work area of {0, 0, 1024, 768} with
// insets of 4 at the left, right and bottom gives {-4, -4, 1028, 772}, since the top edge moves by
// the left inset.
RECT MaximizedRect(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w) return RECT{};
  RECT area = IsTopLevel(w) ? S().backend->workArea()
                            : RECT{0, 0, RectWidth(w->parent->client), RectHeight(w->parent->client)};
  const RECT in = FrameInsets(w->style & ~WS_MAXIMIZE, w->exStyle, false);
  area.left -= in.left;
  area.top -= in.left;
  area.right += in.right;
  area.bottom += in.bottom;
  return area;
}

// The defaults are filled in first, so a handler that changes nothing leaves usable values. The
// handler may destroy the window, so callers must look the handle up again.
MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
  MINMAXINFO mmi;
  const RECT max = MaximizedRect(hwnd);
  mmi.ptMaxSize = POINT{RectWidth(max), RectHeight(max)};
  mmi.ptMaxPosition = POINT{max.left, max.top};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

void MinMaximize(HWND hwnd, int cmd) {
  Window* w = W(hwnd);
  if (!w) return;
  const Target target = isMinimizeCmd(cmd) ? Target::Minimized
                        : (cmd == SW_MAXIMIZE) ? Target::Maximized
                                               : Target::Normal;
  const bool wasMin = w->style & WS_MINIMIZE, wasMax = w->style & WS_MAXIMIZE;
  if ((target == Target::Minimized && wasMin) || (target == Target::Maximized && wasMax) ||
      (target == Target::Normal && !wasMin && !wasMax))
    return;
  // The rectangle is saved only when leaving the normal state. Going from minimised to maximised
  // must not replace it with the minimised position.
  if (!wasMin && !wasMax) w->normalRect = w->rect;
  RECT r;
  switch (target) {
    case Target::Minimized:
      w->restoreToMaximized = wasMax;
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      if (IsTopLevel(w)) {
        r = RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMINIMIZED), -32000 + GetSystemMetrics(SM_CYMINIMIZED)};
      } else {
        const int ph = RectHeight(w->parent->client);
        // A minimised child goes to the bottom left of its parent's client area. With a client
        // height of 400 and a minimised height of 30, its top is at 370.
        r = RECT{0, ph - GetSystemMetrics(SM_CYMINIMIZED), GetSystemMetrics(SM_CXMINIMIZED), ph};
      }
      // An x of -1 in minPosition keeps the default place; any other value moves the rectangle
      // there without changing its size.
      if (w->minPosition.x != -1) OffsetRect(&r, w->minPosition.x - r.left, w->minPosition.y - r.top);
      break;
    case Target::Maximized: {
      // The window still has its old style while WM_GETMINMAXINFO is handled. The style changes
      // only after the new lookup shows that the window survived.
      const MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
      if (!(w = W(hwnd))) return;
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      r = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
               mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
      break;
    }
    case Target::Normal:
      if (wasMin && w->restoreToMaximized) {  // back to maximised; the normal rectangle stays
        w->restoreToMaximized = false;
        // WS_MINIMIZE is still set at this point, so the nested call leaves normalRect alone and
        // also tells the owned pop-ups to reappear.
        MinMaximize(hwnd, SW_MAXIMIZE);
        return;
      }
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      r = w->normalRect;
      break;
  }
  const bool top = IsTopLevel(w);
  // Owned pop-ups are hidden before the owner moves away and come back only after it has been
  // placed again. Handlers run at both points, so the handle is checked after each step.
  if (top && target == Target::Minimized) notifyOwned(hwnd, false);
  if (!W(hwnd)) return;
  SetWindowPosImpl(hwnd, HWND{}, r.left, r.top, RectWidth(r), RectHeight(r),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (!(w = W(hwnd))) return;
  if (top) {
    S().backend->windowChanged(*w, kChangedState);
    if (wasMin && target != Target::Minimized) notifyOwned(hwnd, true);
  }
}

}  // namespace win::core

namespace win {
using namespace core;

// The return value is the visibility before the call, not success. The desktop has no parent and
// is refused.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = W(hwnd);
  if (!w || !w->parent) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPosImpl(hwnd, HWND{}, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return wasVisible;
  }
  bool activate = true;
  int state = -1;  // MinMaximize command, -1 = keep
  switch (cmd) {
    // This differs from SW_MINIMIZE in that activation stays on, so a hidden window can be shown
    // minimised and active.
    case SW_SHOWMINIMIZED: state = SW_MINIMIZE; break;
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE: state = SW_MINIMIZE; activate = false; break;
    case SW_SHOWMINNOACTIVE: state = SW_MINIMIZE; activate = false; break;
    case SW_SHOWMAXIMIZED: state = SW_MAXIMIZE; break;
    case SW_SHOWNOACTIVATE: state = SW_RESTORE; activate = false; break;
    case SW_SHOWNA: activate = false; break;
    case SW_SHOW: break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: state = SW_RESTORE; break;
    // An unknown command changes nothing and sends no message.
    default: return wasVisible;
  }
  if (!wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!W(hwnd)) return wasVisible;
  }
  // This is read before the state changes, because positioning the window and the handlers it runs
  // may move activation.
  const bool wasActive = S().active == hwnd;
  if (state != -1) MinMaximize(hwnd, state);
  if (!(w = W(hwnd))) return wasVisible;
  // A hidden window is made visible after its state is set, so it appears in its final place.
  // Without activation its z-order is left alone too.
  if (!(w->style & WS_VISIBLE))
    SetWindowPosImpl(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE | SWP_NOZORDER));
  else if (activate && IsTopLevel(w))
    SetWindowPosImpl(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if ((cmd == SW_MINIMIZE || cmd == SW_FORCEMINIMIZE) && wasActive) ActivateNext(hwnd);
  return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = W(hwnd);
  if (!w || !wp) return FALSE;
  const bool normal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
  wp->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  wp->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  wp->ptMinPosition = w->minPosition;
  wp->ptMaxPosition = w->maxPosition;
  // A minimised or maximised window reports the remembered rectangle. With a work area starting at
  // y = 30, a top of 100 is reported as 70; SetWindowPlacement adds the 30 back.
  RECT r = normal ? w->rect : w->normalRect;
  const RECT off = workspaceOffset(w);
  OffsetRect(&r, -off.left, -off.top);
  wp->rcNormalPosition = r;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Window* w = W(hwnd);
  if (!w || !wp) return FALSE;
  RECT r = wp->rcNormalPosition;
  const RECT off = workspaceOffset(w);
  OffsetRect(&r, off.left, off.top);
  w->normalRect = r;
  w->restoreToMaximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
  if (wp->flags & WPF_SETMINPOSITION) w->minPosition = wp->ptMinPosition;
  w->maxPosition = wp->ptMaxPosition;
  // A window in another state is not moved now; the new rectangle takes effect when it returns to
  // normal.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
    SetWindowPosImpl(hwnd, HWND{}, r.left, r.top, RectWidth(r), RectHeight(r), SWP_NOZORDER | SWP_NOACTIVATE);
  // The show command runs last, after the rectangle and flags are stored, because restoring reads
  // both. A showCmd of 0 is SW_HIDE.
  if (W(hwnd)) ShowWindow(hwnd, static_cast<int>(wp->showCmd));
  return TRUE;
}

}  // namespace win
