// Windows: creation with its message sequence, destruction of a tree, window fields, text,
// and the relations between windows (parent, owner, siblings, enumeration).
//
// Creation sends WM_GETMINMAXINFO (top level), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
// WM_SIZE, WM_MOVE, then WM_PARENTNOTIFY to the parent, then shows the window when
// WS_VISIBLE was asked. Destruction destroys owned windows first, hides the window, then
// sends WM_DESTROY top-down through the tree and WM_NCDESTROY bottom-up; the handles become
// invalid after their WM_NCDESTROY.
#include <strings.h>

#include <algorithm>
#include <unistd.h>

#include <cstring>

#include "base/Assert.h"
#include "win/Menu.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/ExtraBytes.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// A snapshot for loops that run window procedures or callbacks: these may destroy windows or
// reorder the list, which would break an iterator or leave a stale pointer. Users look each handle
// up again before relying on it.
std::vector<HWND> handlesOf(const std::vector<Window*>& ws) {
  std::vector<HWND> out;
  out.reserve(ws.size());
  for (Window* w : ws) out.push_back(w->handle);
  return out;
}

// Insertion point of a new top-level window: above every non-topmost window, below the
// topmost ones unless it is topmost itself.
void insertNew(Window* parent, Window* w) {
  auto& c = parent->children;
  auto it = c.begin();
  // Only the desktop has no parent, so this applies to top-level windows; a child goes straight to
  // the front. With two topmost windows in front, a new ordinary window is inserted at index 2.
  if (!parent->parent && !(w->exStyle & WS_EX_TOPMOST))
    while (it != c.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  c.insert(it, w);
}

// Leaves w->parent as it is, so the caller must set a new parent or free the window. Does nothing
// for the desktop.
void unlink(Window* w) {
  if (!w->parent) return;
  auto& c = w->parent->children;
  c.erase(std::remove(c.begin(), c.end(), w), c.end());
}

// Resolves CW_USEDEFAULT in place. The default in x also replaces y, and the default in cx also
// replaces cy, whatever was passed there. Only top-level windows without WS_POPUP get a real
// placement; others get zeros.
void defaultPlacement(DWORD style, bool topLevel, int& x, int& y, int& cx, int& cy) {
  const bool overlapped = topLevel && !(style & WS_POPUP);
  if (x == CW_USEDEFAULT) {
    if (overlapped) {
      State& s = S();
      RECT work = s.backend->workArea();
      const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      // Steps windows diagonally and returns to the corner after eight. One step is 19 + 4 = 23,
      // so the third window sits 46 right of and below the work area's corner.
      const int n = s.cascade++ % 8;
      x = work.left + step * n;
      y = work.top + step * n;
    } else {
      x = y = 0;
    }
  }
  if (cx == CW_USEDEFAULT) {
    if (overlapped) {
      RECT work = S().backend->workArea();
      cx = RectWidth(work) * 3 / 4;
      cy = RectHeight(work) * 3 / 4;
    } else {
      cx = cy = 0;
    }
  }
  // A negative size would put the right edge left of the left one in the window's rectangle.
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
}

// Tells the parent, then climbs: each further ancestor is told as long as the one just told is
// itself a WS_CHILD window without WS_EX_NOPARENTNOTIFY. The desktop is not told.
void notifyParent(Window* child, UINT event) {
  if (!(child->style & WS_CHILD) || (child->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  // Both parameters are packed before the first message, because a handler may destroy the child
  // and `child` is not touched after that.
  const WPARAM wp = MAKEWPARAM(event, static_cast<UINT>(child->id));
  const LPARAM lp = static_cast<LPARAM>(child->handle.value());
  for (HWND p = H(child->parent); Window* pw = W(p);) {
    if (!pw->parent) break;
    Send(p, WM_PARENTNOTIFY, wp, lp);
    // The handler may have destroyed this ancestor, so it is looked up again before its style and
    // parent are read.
    pw = W(p);
    if (!pw || !(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    p = H(pw->parent);
  }
}

// Frees a window whose WM_NCDESTROY has been sent.
void release(HWND hwnd) {
  State& s = S();
  Window* w = W(hwnd, s);
  if (!w) return;
  for (Window* c : w->children) c->parent = nullptr;  // already released children are gone
  unlink(w);
  // Owner links are plain pointers, so a window still owned by this one must drop its link before
  // the memory goes.
  s.windows.forEach([&](Window& o) {
    if (o.owner == w) o.owner = nullptr;
  });
  // The backend, the menus and the class count all need the Window, so they come before its
  // removal from the table.
  if (w->native || w->surface) s.backend->windowDestroyed(*w);
  DestroyMenusOf(w);
  w->cls->windows--;
  SetRoute(hwnd, nullptr);
  // The table owns the Window, so this frees it and `w` must not be used afterwards.
  s.windows.remove(hwnd.value());
  XB_ASSERT(WindowTreeHolds());
}

// Sends WM_DESTROY to the window before its children and WM_NCDESTROY after them. A handle that a
// handler has already finished off is skipped by the check at the top, so a stale entry in the
// snapshot of children does no harm.
void destroyTree(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w) return;
  Send(hwnd, WM_DESTROY);
  if ((w = W(hwnd))) {
    for (HWND c : handlesOf(w->children)) destroyTree(c);
  }
  State& s = S();
  // The global handles, the caret and the timers let go of the window before its last message, so
  // none of them still names it when release() makes the handle invalid.
  if (s.focus == hwnd) s.focus = HWND{};
  if (s.active == hwnd) s.active = HWND{};
  if (s.capture == hwnd) s.capture = HWND{};
  CaretWindowGone(hwnd);
  KillTimersOf(hwnd);
  Send(hwnd, WM_NCDESTROY);
  release(hwnd);
}

}  // namespace

// Moves a window in the tree and keeps the rule that only top-level windows own a surface. It does
// not repaint, change the owner or check for cycles; SetParent does that around it.
void Reparent(Window* w, Window* newParent) {
  State& s = S();
  // Must be read before the parent changes.
  const bool wasTop = IsTopLevel(w);
  // Has to come before the new parent is set, since unlink finds the old list through w->parent.
  unlink(w);
  w->parent = newParent;
  insertNew(newParent, w);
  const bool isTop = IsTopLevel(w);
  if (wasTop && !isTop) {
    // The backend is told while the window still has its surface and native data; both are dropped
    // only afterwards.
    s.backend->windowDestroyed(*w);
    w->surface.reset();
    w->native = nullptr;
  } else if (!wasTop && isTop) {
    // The surface is made before the backend hears of the window, in the same order as in
    // CreateWindowExA.
    SyncSurfaceSize(w);
    s.backend->windowCreated(*w);
  }
  XB_ASSERT(WindowTreeHolds());
}

// Works from a snapshot, since destroying one window may take others it owns with it;
// DestroyWindow just returns FALSE for those. The desktop itself stays.
void DestroyAllWindows() {
  State& s = S();
  std::vector<HWND> tops = handlesOf(s.desktop->children);
  for (HWND h : tops) DestroyWindow(h);
}

}  // namespace win::core

namespace win {
using namespace core;

// Each message sent from here may destroy the new window, so `w` is fetched again after each step
// and a window that has gone ends the call with a null handle. Returning a handle thus means that
// the window was still alive at the end.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
  State& s = S();
  WindowClass* cls = FindClass(className, instance);
  if (!cls) return HWND{};
  Window* parent = s.desktop;
  Window* owner = nullptr;
  // The parent argument has two meanings. A child needs a live parent; for other windows it names
  // the owner, which is raised to its top-level ancestor, so naming a button makes its dialog the
  // owner. HWND_MESSAGE counts as no owner.
  if (style & WS_CHILD) {
    parent = W(parentHandle, s);
    if (!parent) return HWND{};
  } else if (parentHandle && parentHandle != HWND_MESSAGE) {
    Window* o = W(parentHandle, s);
    if (!o) return HWND{};
    owner = RootOf(o);
  }
  const bool topLevel = parent == s.desktop;
  if (topLevel && !(style & (WS_POPUP | WS_CHILD))) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  // WS_CAPTION is made of two bits, so it is compared as a whole; WS_BORDER alone sets one of them
  // and is not a caption.
  if ((style & WS_THICKFRAME) || (style & WS_CAPTION) == WS_CAPTION || (exStyle & WS_EX_DLGMODALFRAME))
    exStyle |= WS_EX_WINDOWEDGE;
  defaultPlacement(style, topLevel, x, y, width, height);

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->cls = cls;
  w->proc = cls->proc;
  const DWORD requested = style;
  // The window starts hidden and in its normal state. The three bits stay in `requested` and are
  // acted on once creation has succeeded.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->rect = RECT{x, y, x + width, y + height};
  w->normalRect = w->rect;
  w->parent = parent;
  w->owner = owner;
  // The menu argument carries the control id of a child and a real menu handle for other windows.
  if (style & WS_CHILD)
    w->id = static_cast<LONG_PTR>(menu.value());
  else
    w->menu = menu;
  w->instance = instance;
  w->uiState = topLevel ? InitialUiState() : parent->uiState;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  w->queue = &CurrentQueue();
  w->threadId = GetCurrentThreadId();
  w->dirty = RECT{};
  // Counted before the first message, so a handler cannot unregister the class under the window.
  // From here on, failure has to go through release() to undo it.
  cls->windows++;
  // The table takes ownership; `w` remains usable only while the handle is live.
  const HWND hwnd = HWND(s.windows.add(std::move(owned)));
  w->handle = hwnd;
  SetRoute(hwnd, w->queue);
  insertNew(parent, w);
  XB_ASSERT(WindowTreeHolds());
  // Covers the whole window until RecalcClient works out the real client area.
  w->client = RECT{0, 0, width, height};
  if (topLevel) {
    SyncSurfaceSize(w);
    s.backend->windowCreated(*w);
  }

  // Applies to sizeable windows and those without WS_POPUP. Only the maximum is enforced: with a
  // limit of 1932, a width of 3000 becomes 1932, while a width below the minimum is left alone.
  if (topLevel && ((style & WS_THICKFRAME) || !(style & WS_POPUP))) {
    const MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
    if (!(w = W(hwnd))) return HWND{};
    w->rect.right = w->rect.left + std::min<LONG>(RectWidth(w->rect), mmi.ptMaxTrackSize.x);
    w->rect.bottom = w->rect.top + std::min<LONG>(RectHeight(w->rect), mmi.ptMaxTrackSize.y);
    w->normalRect = w->rect;
  }

  // Lives on the stack, so handlers may use the pointer only during WM_NCCREATE and WM_CREATE.
  // Position and size come from the window's rectangle, after defaults and limits, and not from
  // the arguments.
  CREATESTRUCTA cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = topLevel ? H(owner) : H(parent);
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.cx = RectWidth(w->rect);
  cs.cy = RectHeight(w->rect);
  cs.style = static_cast<LONG>(requested);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A refusal here frees the window directly with WM_NCDESTROY alone. WM_DESTROY is not sent,
  // unlike after a failed WM_CREATE below, which goes through DestroyWindow.
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (W(hwnd)) {
      Send(hwnd, WM_NCDESTROY);
      release(hwnd);
    }
    return HWND{};
  }
  if (!W(hwnd)) return HWND{};
  RecalcClient(hwnd);
  // The display learns the title and the client area now that WM_NCCREATE has stored the
  // one and WM_NCCALCSIZE sized the other (it was told of the window before, to give it a
  // place for the surface).
  if ((w = W(hwnd)) && topLevel) s.backend->windowChanged(*w, kChangedText | kChangedGeometry);
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return HWND{};
  }
  if (!(w = W(hwnd))) return HWND{};
  w->created = true;
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(RectWidth(w->client), RectHeight(w->client)));
  if (!(w = W(hwnd))) return HWND{};
  // Reports the client area's corner in the parent's client coordinates, so the offset of the
  // client area is added to the window's position.
  Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!(w = W(hwnd))) return HWND{};
  // When both bits were asked for, minimizing wins.
  if (requested & (WS_MINIMIZE | WS_MAXIMIZE)) MinMaximize(hwnd, (requested & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
  if (!(w = W(hwnd))) return HWND{};
  notifyParent(w, WM_CREATE);
  if (!W(hwnd)) return HWND{};
  if (requested & WS_VISIBLE) {
    // The style is read again because the steps above may have minimized or maximized the window
    // or changed its style.
    const DWORD st = W(hwnd)->style;
    ShowWindow(hwnd, (st & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (st & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  }
  return W(hwnd) ? hwnd : HWND{};
}

// Refuses the desktop, which has no parent, and a window whose destruction has begun. Once begun
// it returns TRUE, also when a handler has finished the job on the way.
BOOL DestroyWindow(HWND hwnd) {
  State& s = S();
  Window* w = W(hwnd, s);
  if (!w || !w->parent || w->destroying) return FALSE;
  // Marks the whole tree before any message goes out. A handler that calls DestroyWindow on this
  // window or a descendant then gets FALSE, and destroyTree remains the one to free it.
  ForEachInTree(w, [](Window* d) { d->destroying = true; });
  // Collected first, because destroying windows changes the table that is being walked.
  std::vector<HWND> owned;
  s.windows.forEach([&](Window& o) {
    if (o.owner == w) owned.push_back(o.handle);
  });
  for (HWND o : owned) DestroyWindow(o);
  if (!(w = W(hwnd, s))) return TRUE;
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    LeavingVisibility(hwnd, true);
  }
  if (!(w = W(hwnd, s))) return TRUE;
  // Sent while the child still has its id and its place under the parent, both of which the
  // notification needs.
  notifyParent(w, WM_DESTROY);
  if (!W(hwnd, s)) return TRUE;
  destroyTree(hwnd);
  return TRUE;
}

// The desktop is in the table but has no parent, so it does not count as a window here.
BOOL IsWindow(HWND hwnd) {
  Window* w = W(hwnd);
  return w != nullptr && w->parent != nullptr;
}

// An index of zero or more is a byte offset into the window's extra bytes. A result of 0 can mean
// failure or a field that is zero.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Window* w = W(hwnd);
  if (!w) return 0;
  if (index >= 0) return ReadExtra<LONG_PTR>(w->extra, index);
  switch (index) {
    // Goes through the signed LONG, so a style with the top bit set is sign-extended: 0x80000000
    // comes back as 0xFFFFFFFF80000000 where LONG_PTR has 64 bits.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return static_cast<LONG_PTR>(w->instance.value());
    case GWLP_HWNDPARENT: return static_cast<LONG_PTR>(IsTopLevel(w) ? H(w->owner).value() : H(w->parent).value());
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = W(hwnd);
  if (!w) return 0;
  if (index >= 0) return WriteExtra<LONG_PTR>(w->extra, index, value);
  const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // The handler of WM_STYLECHANGING may edit styleNew, and the edited value is what gets
      // stored and then reported by WM_STYLECHANGED.
      STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
      Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = W(hwnd))) return 0;
      (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
      if (IsTopLevel(w)) S().backend->windowChanged(*w, kChangedStyle);
      if (!(w = W(hwnd))) return 0;
      Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      break;
    }
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = HINSTANCE(value); break;
    case GWLP_HWNDPARENT:
      // Changes the owner of a top-level window, raised to its top-level ancestor. A child keeps
      // its parent, though the old value is still returned; SetParent is the way to move it.
      if (IsTopLevel(w)) w->owner = RootOf(W(HWND(value)));
      break;
    default: return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) return 0;  // pointers
  // Reads a LONG and not a pointer-sized value, so neighbouring four-byte fields at offsets 0 and
  // 4 stay separate.
  if (index >= 0) {
    Window* w = W(hwnd);
    return w ? ReadExtra<LONG>(w->extra, index) : 0;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) return 0;
  if (index >= 0) {
    Window* w = W(hwnd);
    return w ? WriteExtra<LONG>(w->extra, index, value) : 0;
  }
  // Styles are widened as unsigned bits, so 0x80000000 is passed on without sign extension.
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The text goes through the window procedure, which lets a class keep its text in its own way. A
// null text is sent as an empty string.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!W(hwnd)) return FALSE;
  return static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string behind if the window is dead or its procedure writes nothing.
  buffer[0] = 0;
  if (!W(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  return W(hwnd) ? static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Looks at top-level windows from the top of the z-order and returns the first match. A null
// argument matches anything; class names ignore case, titles do not. Titles are compared with the
// stored text, without sending a message.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  for (Window* w : S().desktop->children) {
    if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
    if (windowName && w->text != windowName) continue;
    return w->handle;
  }
  return HWND{};
}

HWND GetParent(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w || !w->parent) return HWND{};
  if (!IsTopLevel(w)) return H(w->parent);
  // Only a WS_POPUP window reports its owner. An owned window without that style gives null here,
  // though GetWindow with GW_OWNER still finds the owner.
  return (w->style & WS_POPUP) ? H(w->owner) : HWND{};
}

HWND SetParent(HWND child, HWND newParent) {
  State& s = S();
  Window* w = W(child, s);
  Window* p = newParent ? W(newParent, s) : s.desktop;
  if (!w || !p || w == s.desktop) return HWND{};
  // Starts at the new parent itself, so making a window its own parent is refused too.
  for (Window* a = p; a; a = a->parent)
    if (a == w) return HWND{};  // would make a cycle
  const HWND old = H(w->parent);
  const bool visible = VisibleChain(w);
  // Must precede the move: the rectangle is in the old parent's client coordinates and w->parent
  // still names that parent.
  if (visible) InvalidateUnder(w->parent, w->rect);
  // The rectangle is not converted, so a child at (10, 20) appears at (10, 20) in the new parent's
  // client area. WS_CHILD is not changed either.
  Reparent(w, p);
  if (IsTopLevel(w)) w->owner = nullptr;
  // Covers a window that was visible before the move as well as one that becomes visible through
  // its new ancestors.
  if (visible || VisibleChain(w)) {
    InvalidateWindow(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    if (IsTopLevel(w)) s.backend->windowChanged(*w, kChangedGeometry | kChangedVisibility);
  }
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = W(hwnd);
  if (!w || !w->parent) return HWND{};
  switch (flags) {
    case GA_PARENT: return H(w->parent);
    case GA_ROOT: return H(RootOf(w));
    // Climbs from the top-level ancestor along the owners. Owners are stored as top-level windows,
    // so RootOf is needed only once.
    case GA_ROOTOWNER: {
      Window* r = RootOf(w);
      while (r->owner) r = r->owner;
      return H(r);
    }
    default: return HWND{};
  }
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = W(hwnd);
  if (!w) return HWND{};
  if (relation == GW_CHILD) return w->children.empty() ? HWND{} : H(w->children.front());
  if (relation == GW_OWNER) return IsTopLevel(w) ? H(w->owner) : HWND{};
  // Returns the topmost visible, enabled window owned directly by this one, or null when there is
  // none.
  if (relation == GW_ENABLEDPOPUP) {
    for (Window* o : S().desktop->children)
      if (o->owner == w && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return H(o);
    return HWND{};
  }
  if (!w->parent) return HWND{};
  const auto& sib = w->parent->children;
  // Found because a live window is in its parent's list; the neighbour steps below depend on that.
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return H(sib.front());
    case GW_HWNDLAST: return H(sib.back());
    case GW_HWNDNEXT: return (it + 1) != sib.end() ? H(*(it + 1)) : HWND{};
    case GW_HWNDPREV: return it != sib.begin() ? H(*(it - 1)) : HWND{};
    default: return HWND{};
  }
}

// Searches direct children only. If several share an id, the one highest in the z-order is
// returned.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = W(dialog);
  if (!w) return HWND{};
  for (const Window* c : w->children)
    if ((c->style & WS_CHILD) && c->id == id) return c->handle;
  return HWND{};
}

int GetDlgCtrlID(HWND hwnd) {
  const Window* w = W(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetTopWindow(HWND hwnd) {
  Window* w = hwnd ? W(hwnd) : S().desktop;
  return w && !w->children.empty() ? H(w->children.front()) : HWND{};
}

HWND GetDesktopWindow() { return H(S().desktop); }

HWND GetLastActivePopup(HWND hwnd) {
  State& s = S();
  Window* w = W(hwnd, s);
  if (!w) return HWND{};
  Window* last = W(s.lastActive, s);
  // Climbs the owners of the last active window to see whether `w` is among them, but tests and
  // returns the last active window itself. If A owns B, B owns C and C was active last, asking for
  // A gives C. Otherwise the window is its own answer.
  for (Window* o = last ? RootOf(last) : nullptr; o; o = o->owner)
    if (o->owner == w && (last->style & WS_VISIBLE) && !(last->style & WS_DISABLED)) return H(last);
  return hwnd;
}

// Climbs only through WS_CHILD windows, so ownership does not count and a top-level window without
// that style is not a child of the desktop. A window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = W(parent);
  Window* w = W(hwnd);
  if (!p || !w) return FALSE;
  for (; w && (w->style & WS_CHILD) && w->parent; w = w->parent)
    if (w->parent == p) return TRUE;
  return FALSE;
}

// Walks a snapshot from the top of the z-order: windows that the callback destroys are skipped and
// ones it creates are not visited. FALSE means that the callback stopped the walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : handlesOf(S().desktop->children))
    if (W(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

// Visits descendants at every depth, each parent before its children. A null parent stands for the
// desktop and so covers all windows below it.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* p = parent ? W(parent) : S().desktop;
  if (!p) return FALSE;
  std::vector<HWND> all;
  for (Window* c : p->children) ForEachInTree(c, [&](Window* d) { all.push_back(d->handle); });
  for (HWND h : all)
    if (W(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

// Checks top-level windows only. A thread without windows gives TRUE with no calls to the
// callback.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> mine;
  for (Window* w : S().desktop->children)
    if (w->threadId == threadId) mine.push_back(w->handle);
  for (HWND h : mine)
    if (W(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  Window* w = W(hwnd);
  // The windows belong to this process, so its own id is the answer for a live handle; a dead one
  // gives 0 for both results.
  if (processId) *processId = w ? static_cast<DWORD>(::getpid()) : 0;
  return w ? w->threadId : 0;
}

}  // namespace win
