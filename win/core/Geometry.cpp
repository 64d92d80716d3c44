// Window geometry: SetWindowPos with its flags and z-order, coordinate mapping, and finding
// windows at a point.
//
// SetWindowPos sends WM_WINDOWPOSCHANGING (which may adjust the request), applies position,
// size, z-order and visibility, recomputes the client area (WM_NCCALCSIZE) when the size or
// frame changed, invalidates what became visible or stale, then sends WM_WINDOWPOSCHANGED
// whose flags carry SWP_NOCLIENTMOVE / SWP_NOCLIENTSIZE when the client area kept its place /
// size (DefWindowProc turns the others into WM_MOVE / WM_SIZE).
#include <algorithm>

#include "base/Assert.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// Moves, sizes, shows, hides and reorders windows through SetWindowPosImpl, on which the public
// calls and the backend's own geometry reports converge. Sibling lists run front to back, so
// z-order changes are list moves and hit tests take the first match. g_echo is true while
// ApplyNativeGeometry applies a rectangle that came from the backend, and keeps that same
// rectangle from being sent back to it. Message handlers may destroy the window, so its pointer is
// looked up again after they run.
bool g_echo = false;

// The index counts positions in the list after w has been taken out, and is clamped to the end:
// moving a in [a, b, c] to index 1 gives [b, a, c].
void moveTo(std::vector<Window*>& list, Window* w, size_t index) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  list.insert(list.begin() + static_cast<long>(std::min(index, list.size())), w);
}

// Children of ordinary windows have no topmost band, so their front is index 0. A top-level window
// that is not topmost goes behind the leading topmost ones.
size_t frontOfBand(const Window* parent, bool topmost) {
  if (parent->parent || topmost) return 0;
  size_t i = 0;
  while (i < parent->children.size() && (parent->children[i]->exStyle & WS_EX_TOPMOST)) ++i;
  return i;
}

void raiseOwned(Window* w) {
  auto& list = w->parent->children;
  // The owned windows are collected first because each move below reorders the list being scanned.
  std::vector<Window*> owned;
  for (Window* o : list)
    if (o->owner == w) owned.push_back(o);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    auto pos = std::find(list.begin(), list.end(), w);
    moveTo(list, *it, static_cast<size_t>(pos - list.begin()));
  }
}

// Client rectangle in parent client coordinates.
RECT clientInParent(const Window* w) {
  RECT r = w->client;
  OffsetRect(&r, w->rect.left, w->rect.top);
  return r;
}

}  // namespace

bool BackendEcho() { return g_echo; }

namespace {

void reorder(Window* w, HWND after) {
  Window* parent = w->parent;
  if (!parent) return;
  auto& list = parent->children;
  const bool top = !parent->parent;
  if (after == HWND_TOPMOST) {
    if (top) w->exStyle |= WS_EX_TOPMOST;
    moveTo(list, w, 0);
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    // w has to leave the list before the band is measured. With its topmost bit just cleared, w at
    // the head of [w, t, a] would stop the count at 0 and land before the topmost t; without it
    // the count is 1, giving [t, w, a].
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    moveTo(list, w, frontOfBand(parent, false));
  } else if (after == HWND_TOP) {
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    moveTo(list, w, frontOfBand(parent, w->exStyle & WS_EX_TOPMOST));
  } else if (after == HWND_BOTTOM) {
    if (top) w->exStyle &= ~WS_EX_TOPMOST;
    moveTo(list, w, list.size());
  } else {
    Window* a = W(after);
    // An insertion point that is gone, has another parent or is w itself leaves the order as it
    // was.
    if (!a || a->parent != parent || a == w) return;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    auto pos = std::find(list.begin(), list.end(), a);
    // One past a is directly behind it. The position is searched after the erase, as removing w
    // may have shifted a.
    list.insert(pos + 1, w);
    return;
  }
  if (top && after != HWND_BOTTOM) raiseOwned(w);
}

}  // namespace

void MoveInZOrder(Window* w, HWND after) {
  reorder(w, after);
  XB_ASSERT(WindowTreeHolds());
}

Window* DeepestChildAt(Window* w, POINT screen, bool skipDisabled) {
  for (;;) {
    const RECT client = ClientRectOnScreen(w);
    // A point on the frame, outside the client area, belongs to w itself, so its children are not
    // tried.
    if (!PtInRect(&client, screen)) return w;
    Window* hit = nullptr;
    for (Window* c : w->children) {
      if (!(c->style & WS_VISIBLE)) continue;
      const RECT r = WindowRectOnScreen(c);
      if (PtInRect(&r, screen)) {
        hit = c;
        break;
      }
    }
    // A disabled child in front still hides the siblings behind it: with skipDisabled the answer
    // is the parent, not the next child under the point.
    if (!hit || (skipDisabled && (hit->style & WS_DISABLED))) return w;
    w = hit;
  }
}

BOOL SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  State& s = S();
  Window* w = W(hwnd, s);
  if (!w || !w->parent) return FALSE;
  // Requests to show a visible window or hide a hidden one are dropped, so that from here on these
  // flags stand for a real change.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = W(hwnd, s))) return FALSE;
  }
  // The handler got a pointer to wp and may have rewritten it, so flags, position, size and
  // insertion point are now taken from there. x, y, cx and cy keep the original request for the
  // comparison with the backend's rectangle further down.
  flags = wp.flags;
  const RECT oldRect = w->rect;
  const RECT oldClient = clientInParent(w);
  const bool wasVisible = VisibleChain(w);
  RECT r = w->rect;
  // Offsetting keeps the old size, which the next step replaces only if a size was asked for. From
  // {10, 10, 110, 60}, x = 30 with cx = -5 gives left 30 and right 30, as negative sizes count as
  // 0.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, wp.x - r.left, wp.y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(wp.cx, 0);
    r.bottom = r.top + std::max(wp.cy, 0);
  }
  const bool moved = r.left != oldRect.left || r.top != oldRect.top;
  const bool sized = RectWidth(r) != RectWidth(oldRect) || RectHeight(r) != RectHeight(oldRect);
  if (moved || sized || !(flags & SWP_NOZORDER) || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    CaretBeforeGeometryChange(hwnd);
  // The caret call comes before this store, while the window still has its old rectangle.
  w->rect = r;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(hwnd);
    if (!(w = W(hwnd, s))) return FALSE;
  }
  bool zChanged = false;
  if (!(flags & SWP_NOZORDER)) {
    // Comparing copies of the list tells a real reordering from a request that left the window
    // where it was; only the former causes repainting and a notice to the backend.
    const std::vector<Window*> before = w->parent->children;
    MoveInZOrder(w, wp.hwndInsertAfter);
    zChanged = before != w->parent->children;
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool top = IsTopLevel(w);
  if (top && sized) SyncSurfaceSize(w);
  const bool nowVisible = VisibleChain(w);
  const bool redraw = !(flags & SWP_NOREDRAW);
  const RECT newClient = clientInParent(w);
  const bool clientSized = RectWidth(newClient) != RectWidth(oldClient) || RectHeight(newClient) != RectHeight(oldClient);
  if (!top) {
    // The parent's area under the old rectangle is invalidated, since the child may no longer
    // cover it.
    if (wasVisible && (moved || sized || zChanged || (flags & SWP_HIDEWINDOW))) InvalidateUnder(w->parent, oldRect);
    if (nowVisible && redraw && (moved || sized || zChanged || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))))
      InvalidateWindow(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  } else if (nowVisible && redraw) {
    // A top-level window that merely moved or changed z-order matches neither branch, unless
    // minimized, and is not repainted.
    if ((flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || (w->style & WS_MINIMIZE)) {
      InvalidateWindow(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (sized) {
      w->ncPaintPending = true;
      const UINT cs = w->cls->style;
      const bool full = ((cs & CS_HREDRAW) && RectWidth(newClient) != RectWidth(oldClient)) ||
                        ((cs & CS_VREDRAW) && RectHeight(newClient) != RectHeight(oldClient));
      Region area(RECT{0, 0, RectWidth(newClient), RectHeight(newClient)});
      // Without a class redraw style that applies, only the newly gained area is stale: growing
      // the client from 200x100 to 250x100 invalidates x from 200 to 250.
      if (!full) area.subtract(RECT{0, 0, RectWidth(oldClient), RectHeight(oldClient)});
      InvalidateWindow(w, &area, RDW_INVALIDATE | RDW_ERASE | (full ? RDW_ALLCHILDREN : 0));
    }
  }
  if (top) {
    unsigned what = 0;
    if (moved || sized) what |= kChangedGeometry;
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) what |= kChangedVisibility;
    if (zChanged) what |= kChangedZOrder;
    // True when the final rectangle differs from what the backend reported, for example if it
    // asked for width 300 and a WM_WINDOWPOSCHANGING handler made it 400. The backend must then be
    // told.
    const bool adjusted = g_echo && (RECT{x, y, x + cx, y + cy} != w->rect);
    if (what && (!g_echo || adjusted || (what & ~kChangedGeometry))) {
      const bool saved = g_echo;
      // BackendEcho answers false during this call, because the change passed on is one the
      // backend did not make itself.
      g_echo = false;
      s.backend->windowChanged(*w, what);
      g_echo = saved;
    }
  }
  WINDOWPOS done{hwnd, wp.hwndInsertAfter, w->rect.left, w->rect.top, RectWidth(w->rect), RectHeight(w->rect), flags};
  // The flags report what really happened, not what was asked: a move to the current position
  // gains SWP_NOMOVE.
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!sized) done.flags |= SWP_NOSIZE;
  if (newClient.left == oldClient.left && newClient.top == oldClient.top) done.flags |= SWP_NOCLIENTMOVE;
  if (!clientSized) done.flags |= SWP_NOCLIENTSIZE;
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  if (flags & SWP_HIDEWINDOW) LeavingVisibility(hwnd, W(hwnd, s) && W(hwnd, s)->destroying);
  // The change has been applied by now, so losing the window here still counts as success, unlike
  // the FALSE exits above.
  if (!(w = W(hwnd, s))) return TRUE;
  if (top && !(flags & SWP_NOACTIVATE) && nowVisible && !(w->style & WS_DISABLED) && !(w->exStyle & WS_EX_NOACTIVATE))
    ActivateImpl(hwnd, WA_ACTIVE);
  return TRUE;
}

void ApplyNativeGeometry(HWND hwnd, const RECT& rect) {
  Window* w = W(hwnd);
  // A report that matches the current rectangle ends here, without sending any messages.
  if (!w || w->rect == rect) return;
  g_echo = true;
  SetWindowPosImpl(hwnd, HWND{}, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  g_echo = false;
}

}  // namespace win::core

namespace win {
using namespace core;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return SetWindowPosImpl(hwnd, insertAfter, x, y, cx, cy, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPosImpl(hwnd, HWND{}, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible, enabled top-level window is also activated unless it
// has WS_EX_NOACTIVATE; a child is only reordered.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPosImpl(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = W(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectOnScreen(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = W(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, RectWidth(w->client), RectHeight(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = W(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = ClientOriginOnScreen(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = W(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = ClientOriginOnScreen(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null window stands for the desktop, that is, screen coordinates. From origin (100, 50) to
// origin (30, 60) each point moves by (70, -10), and the answer packs 70 in the low word and -10
// in the high one. An answer of 0 can mean failure or equal origins.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Window* f = from ? W(from) : S().desktop;
  Window* t = to ? W(to) : S().desktop;
  if (!f || !t) return 0;
  const POINT a = ClientOriginOnScreen(f), b = ClientOriginOnScreen(t);
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT point) {
  for (Window* top : S().desktop->children) {
    if (!(top->style & WS_VISIBLE)) continue;
    const RECT r = WindowRectOnScreen(top);
    // The front visible window under the point settles the search, even if it is disabled itself;
    // only its descendants are tested for that.
    if (PtInRect(&r, point)) return H(DeepestChildAt(top, point, true));
  }
  return HWND{};
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = W(parent);
  if (!p) return HWND{};
  const RECT client{0, 0, RectWidth(p->client), RectHeight(p->client)};
  if (!PtInRect(&client, point)) return HWND{};
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    // Child rectangles are kept in the parent's client coordinates, like the point, so no mapping
    // is needed. Only direct children are tried, and the first match is the front one.
    if (PtInRect(&c->rect, point)) return H(c);
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = W(hwnd);
  return w && VisibleChain(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = W(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = W(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = W(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

}  // namespace win
