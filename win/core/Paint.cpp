// Update regions, WM_PAINT generation, BeginPaint/EndPaint, window DCs, visible regions and
// handing painted pixels to the backend.
//
// A window's drawable area is its rectangle clipped by every ancestor's client area, minus
// visible siblings above it when it has WS_CLIPSIBLINGS (at every level), minus its visible
// children when it has WS_CLIPCHILDREN. Invalidating a window without WS_CLIPCHILDREN also
// invalidates the children it would paint over.
#include <algorithm>

#include "win/Caret.h"
#include "win/GdiObject.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// The result is in the coordinates of the root's surface, where the root itself starts at (0, 0).
// A child with rect.left 10 in a root whose client.left is 4 gives a left edge of 14.
RECT rectInRoot(const Window* w) {
  const POINT o = WindowOriginInRoot(w);
  return RECT{o.x, o.y, o.x + RectWidth(w->rect), o.y + RectHeight(w->rect)};
}

// The client rectangle is stored relative to the window's own corner, so shifting it by the window
// origin is enough to reach surface coordinates.
RECT clientInRoot(const Window* w) {
  RECT r = w->client;
  const POINT o = WindowOriginInRoot(w);
  OffsetRect(&r, o.x, o.y);
  return r;
}

// An internal paint request counts here but not in SendPaintNow, so it is served through
// FindPaintWindow and is not sent at once by UpdateWindow.
bool needsPaint(const Window* w) {
  return !w->update.empty() || w->internalPaint || w->ncPaintPending;
}

// `area` (client coordinates), when given, is all the DC will draw into (a paint's update area).
HDC makeWindowDc(Window* w, DcKind kind, const Region* area = nullptr) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->window = w->handle;
  Window* root = RootOf(w);
  // RootOf gives null for the desktop because it has no parent. The kind becomes Screen whatever
  // was asked for, so callers must test dc->kind before they use origin or visible.
  if (!root || !root->surface) {  // the desktop: a screen DC that draws nowhere
    dc->kind = DcKind::Screen;
    dc->surface = std::make_shared<Surface>(1, 1);
    return AddDeviceContext(std::move(dc));
  }
  // The DC shares ownership of the surface, so it can still draw if the root is given another one
  // before the DC is released.
  dc->surface = root->surface;
  const bool client = kind != DcKind::Window;
  const POINT o = WindowOriginInRoot(w);
  dc->origin = client ? POINT{o.x + w->client.left, o.y + w->client.top} : o;
  if (area) {
    // Only the bounding box of the area narrows the region here. BeginPaint cuts the result to the
    // exact update region afterwards.
    RECT limit = area->bounds();
    OffsetRect(&limit, dc->origin.x, dc->origin.y);
    dc->visible = VisibleRegion(w, client, &limit);
  } else {
    dc->visible = VisibleRegion(w, client);
  }
  const HDC hdc = AddDeviceContext(std::move(dc));
  // Each window DC announced to the caret code here is reported back in releaseDc. Screen DCs skip
  // both calls.
  CaretDcOpened(hdc);
  return hdc;
}

// Drawing is not tracked per call, so the bounds of the whole visible region count as painted and
// are marked for the next PresentDirty.
void releaseDc(HDC hdc) {
  std::unique_ptr<DeviceContext> dc = RemoveDeviceContext(hdc);
  if (!dc || dc->kind == DcKind::Screen || dc->kind == DcKind::Memory) return;
  CaretDcReleased(hdc);
  // The window may have been destroyed while the DC was open. If the root has moved to another
  // surface, the pixels went into the old one and there is nothing to present.
  if (Window* w = W(dc->window))
    if (Window* root = RootOf(w))
      if (root->surface == dc->surface) MarkDirty(root, dc->visible.bounds());
}

// Parents paint before children. The child handles are copied first because a WM_PAINT handler may
// create or destroy windows, which would upset a loop over the live list. A handle that has died
// is skipped by the lookup.
void sendPaintTree(HWND hwnd, bool children) {
  SendPaintNow(hwnd);
  if (!children) return;
  Window* w = W(hwnd);
  if (!w) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND c : kids) sendPaintTree(c, true);
}

}  // namespace

// Both the result and `limit` are in root surface coordinates. A hidden window or ancestor, or a
// root without a surface, gives an empty region.
Region VisibleRegion(const Window* w, bool clientOnly, const RECT* limit) {
  if (!VisibleChain(w)) return Region{};
  const Window* root = RootOf(const_cast<Window*>(w));
  if (!root || !root->surface) return Region{};
  Region reg(clientOnly ? clientInRoot(w) : rectInRoot(w));
  if (limit) reg.intersect(*limit);
  const auto cut = [&reg](const RECT& r) {
    if (reg.intersects(r)) reg.subtract(r);
  };
  // Each step clips to the parent's client area and then removes what lies above at that level.
  // The root ends the loop, so its own siblings cut nothing; top-level windows do not share a
  // surface.
  for (const Window* a = w; a != root; a = a->parent) {
    const Window* p = a->parent;
    reg.intersect(clientInRoot(p));
    if (a->style & WS_CLIPSIBLINGS)
      for (const Window* s : p->children) {
        // Children are listed topmost first, so the siblings before `a` are the ones above it and
        // those after it must not be cut out.
        if (s == a) break;
        if (s->style & WS_VISIBLE) cut(rectInRoot(s));
      }
  }
  reg.intersect(root->surface->bounds());
  // Only the window's own WS_CLIPCHILDREN matters here; the same style on an ancestor does not
  // affect this region.
  if (w->style & WS_CLIPCHILDREN)
    for (const Window* c : w->children)
      if (c->style & WS_VISIBLE) cut(rectInRoot(c));
  return reg;
}

// A null clientArea stands for the whole client area and also allows the frame and erase flags to
// be handled for the window as a whole. Any given area is cut to the client area, so an update
// region never grows outside it.
void InvalidateWindow(Window* w, const Region* clientArea, UINT flags) {
  const RECT whole{0, 0, RectWidth(w->client), RectHeight(w->client)};
  Region area = clientArea ? *clientArea : Region(whole);
  area.intersect(whole);
  if (flags & RDW_INVALIDATE) {
    // A window that is not visible gathers no update region, and its children and the remaining
    // flags are skipped as well.
    if (!VisibleChain(w)) return;
    w->update.unite(area);
    if (flags & RDW_ERASE) w->erasePending = true;
    if ((flags & RDW_FRAME) && !clientArea) w->ncPaintPending = true;
  }
  if (flags & RDW_VALIDATE) {
    if (clientArea) w->update.subtract(area); else w->update.clear();
    // Validating a part keeps the pending erase unless RDW_NOERASE is given, even when that part
    // was the last of the update region. Validating everything drops it.
    if (w->update.empty() && (flags & RDW_NOERASE || !clientArea)) w->erasePending = false;
    if (flags & RDW_NOFRAME) w->ncPaintPending = false;
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither, the children are included unless the
  // window clips them out of its own drawing.
  const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (!children) return;
  // Children see the area in their own client coordinates (their frames count as touched).
  Region inParent = clientArea ? area : Region(whole);
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE) || !inParent.intersects(c->rect)) continue;
    Region sub = inParent;
    // Parent client coordinates become child client coordinates by taking off the child's position
    // and its client offset. With rect.left 20 and client.left 2, x = 30 in the parent is x = 8 in
    // the child.
    sub.offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
    const bool touchesFrame = !(RectWidth(c->client) == RectWidth(c->rect) && RectHeight(c->client) == RectHeight(c->rect));
    InvalidateWindow(c, &sub, (flags | (touchesFrame ? RDW_FRAME : 0)) & ~RDW_NOCHILDREN);
    // The recursive call passes an area, so its own RDW_FRAME test cannot set this flag and it has
    // to be set here.
    if ((flags & RDW_INVALIDATE) && touchesFrame) c->ncPaintPending = true;
  }
}

// `area` is in the parent's client coordinates. RDW_ALLCHILDREN makes the children repaint even
// when the parent has WS_CLIPCHILDREN.
void InvalidateUnder(Window* parent, const RECT& area) {
  if (!parent || !parent->parent) return;  // top-level windows have surfaces of their own
  Region r(area);
  InvalidateWindow(parent, &r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// First visible window of the tree that needs painting: parents before children, lower
// siblings before higher ones (so overlapping siblings end up drawn in z-order). No
// allocation: this runs every time the queue is looked at.
static Window* firstToPaint(Window* w, HWND filter) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  // With a filter, only that window and its descendants qualify, but the search still walks
  // through other windows to reach them.
  if (needsPaint(w) && (!filter || w->handle == filter || IsChild(filter, w->handle))) return w;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (Window* f = firstToPaint(*it, filter)) return f;
  return nullptr;
}

// Nothing is cleared here, so the same window is found again until BeginPaint or a validation
// removes its pending state.
bool FindPaintWindow(ThreadQueue& q, HWND filter, HWND* out) {
  for (Window* top : S().desktop->children) {
    if (top->queue != &q) continue;
    if (Window* found = firstToPaint(top, filter)) {
      *out = found->handle;
      return true;
    }
  }
  return false;
}

// Damage is kept as one bounding rectangle in surface coordinates. Adding {90, 90, 100, 100} to
// {0, 0, 10, 10} gives {0, 0, 100, 100}.
void MarkDirty(Window* root, const RECT& area) {
  if (!root || IsRectEmpty(&area)) return;
  UnionRect(&root->dirty, &root->dirty, &area);
}

void PresentDirty() {
  State& s = S();
  for (Window* top : s.desktop->children) {
    if (IsRectEmpty(&top->dirty)) continue;
    const RECT area = top->dirty;
    // The area is cleared before the backend is called, so damage marked during the call is kept
    // for the next round. A hidden window loses its area without being presented.
    top->dirty = RECT{};
    if (top->style & WS_VISIBLE) s.backend->present(*top, area);
  }
}

// When the size is unchanged the same surface object stays in place, so releaseDc still recognises
// the DCs opened on it.
void SyncSurfaceSize(Window* root) {
  const int w = RectWidth(root->rect), h = RectHeight(root->rect);
  const uint32_t face = PixelFromColorRef(GetSysColor(COLOR_3DFACE));
  if (!root->surface)
    root->surface = std::make_shared<Surface>(w, h, face);
  else if (root->surface->width() != w || root->surface->height() != h)
    root->surface = root->surface->resized(w, h, face);
}

void SendPaintNow(HWND hwnd) {
  Window* w = W(hwnd);
  if (w && VisibleChain(w) && (!w->update.empty() || w->ncPaintPending)) Send(hwnd, WM_PAINT);
}

}  // namespace win::core

namespace win {
using namespace core;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = W(hwnd);
  if (!w || !ps) return HDC{};
  if (w->ncPaintPending) {
    // The flag is cleared before sending, so a frame invalidation made by the handler stays
    // pending. The handler may also destroy the window, hence the new lookup.
    w->ncPaintPending = false;
    Send(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = W(hwnd))) return HDC{};
  }
  // The update region is taken after WM_NCPAINT, so areas invalidated by that handler join this
  // paint. It is cleared before WM_ERASEBKGND, so areas invalidated while erasing wait for the
  // next one.
  Region update = w->update;
  const bool erase = w->erasePending;
  w->update.clear();
  w->erasePending = false;
  w->internalPaint = false;
  HDC hdc = makeWindowDc(w, DcKind::Paint, &update);
  DeviceContext* dc = DeviceContextOf(hdc);
  if (dc->kind == DcKind::Paint) {
    Region inSurface = update;
    inSurface.offset(dc->origin.x, dc->origin.y);
    dc->visible.intersect(inSurface);
  }
  *ps = PAINTSTRUCT{};
  // The caret is hidden before the background is erased, so that its pixels are not mixed with the
  // new ones.
  ps->fRestore = CaretHideForPaint(hwnd) ? TRUE : FALSE;  // EndPaint shows it again
  ps->hdc = hdc;
  ps->rcPaint = update.bounds();
  ps->fErase = FALSE;
  // A zero answer means the background was not erased, and fErase then tells the painter to do it.
  if (erase) ps->fErase = Send(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(hdc.value()), 0) ? FALSE : TRUE;
  return hdc;
}

// The DC is released before the caret returns, so the painted area is already marked dirty when
// ShowCaret runs.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  releaseDc(ps->hdc);
  if (ps->fRestore) ShowCaret(hwnd);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  Window* w = hwnd ? W(hwnd) : S().desktop;
  return w ? makeWindowDc(w, DcKind::Client) : HDC{};
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = hwnd ? W(hwnd) : S().desktop;
  return w ? makeWindowDc(w, DcKind::Window) : HDC{};
}

// The DC knows its own window, so hwnd is not consulted. Memory DCs are refused with 0.
int ReleaseDC(HWND hwnd, HDC hdc) {
  DeviceContext* dc = DeviceContextOf(hdc);
  if (!dc || dc->kind == DcKind::Memory) return 0;
  releaseDc(hdc);
  return 1;
}

// A valid region takes precedence over the rectangle. With neither, the whole client area is
// meant.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Window* w = hwnd ? W(hwnd) : S().desktop;
  if (!w) return FALSE;
  std::optional<Region> area;
  if (const RegionObject* r = GdiObjectAs<RegionObject>(region))
    area = r->region;
  else if (rect)
    area = Region(*rect);
  if (w == S().desktop) {  // every top-level window
    // For the desktop the given area is ignored and each top-level window is handled in full,
    // children included.
    for (Window* top : w->children) InvalidateWindow(top, nullptr, flags | RDW_ALLCHILDREN);
  } else {
    InvalidateWindow(w, area ? &*area : nullptr, flags);
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    // RDW_ERASENOW takes the same path as RDW_UPDATENOW, so a complete WM_PAINT is sent for
    // either.
    sendPaintTree(H(w), children);
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, HRGN{}, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Children keep their own update regions, except with a null hwnd, where the desktop branch adds
// RDW_ALLCHILDREN.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, HRGN{}, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRgn(HWND hwnd, HRGN region) { return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN); }

// The update region itself is left alone. Erasing here clears erasePending, so a later BeginPaint
// does not erase again. The bounds are read first because the erase handler may change or destroy
// the window.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = W(hwnd);
  if (!w) return FALSE;
  const RECT b = w->update.bounds();
  if (rect) *rect = b;
  if (erase && w->erasePending && !w->update.empty()) {
    w->erasePending = false;
    Region update = w->update;
    HDC hdc = makeWindowDc(w, DcKind::Client);
    if (DeviceContext* dc = DeviceContextOf(hdc); dc && dc->kind == DcKind::Client) {
      update.offset(dc->origin.x, dc->origin.y);
      dc->visible.intersect(update);
    }
    Send(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(hdc.value()), 0);
    releaseDc(hdc);
  }
  return !IsRectEmpty(&b);
}

BOOL UpdateWindow(HWND hwnd) {
  if (!W(hwnd)) return FALSE;
  SendPaintNow(hwnd);
  return TRUE;
}

}  // namespace win
