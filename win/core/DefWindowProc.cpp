// DefWindowProc: the default handling that window procedures fall back on.
//
// It keeps the window text, closes on WM_CLOSE, erases with the class brush, computes and
// paints the non-client area, answers hit tests and cursors, carries out system commands
// (minimise, maximise, restore, close; the caption buttons send them), clamps sizing to the
// tracking limits of WM_GETMINMAXINFO, turns WM_WINDOWPOSCHANGED into WM_MOVE and WM_SIZE,
// follows the owner for WM_SHOWWINDOW, focuses an activated window, and passes mouse-wheel,
// context-menu, help and cursor questions of child windows to their parents.
#include <algorithm>
#include <cstring>
#include <vector>

#include "win/Cursor.h"
#include "win/Gdi.h"
#include "win/Keys.h"
#include "win/MessageBox.h"
#include "win/MessageMap.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// The caption press in progress: the window and hit-test code of the last left press outside the
// client area. onNcLButtonDown records it, and onNcLButtonUp sends a button's command when the
// release matches both fields. A null hwnd means no press is pending.
struct NcPress {
  HWND hwnd;
  int hitTest = HTNOWHERE;
} g_ncPress;

// The parent must itself have a parent, so a window placed directly under the topmost window of
// the tree does not count as a child even when it carries WS_CHILD. The handlers that pass
// messages upwards rely on this to stop climbing.
bool isChild(const Window* w) { return w->parent && w->parent->parent && (w->style & WS_CHILD); }

HWND rootOf(HWND h) { return H(RootOf(W(h))); }

// The wParam of WM_SIZE. WS_MINIMIZE is tested first, so a window carrying both state bits reports
// SIZE_MINIMIZED.
WPARAM sizeType(const Window* w) {
  return (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Asks the ancestors first: each parent's default handling asks its own parent in turn, and a
// nonzero answer ends the search before this window's own cursor is considered.
LRESULT setCursorFor(Window* w, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (isChild(w) && Send(H(w->parent), WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The hit-test code is signed: HTERROR is -2 and arrives as 0xFFFE in the low word, so without
  // the cast to SHORT it would never match its case.
  const int ht = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
  const UINT mouseMsg = HIWORD(static_cast<uintptr_t>(lParam));
  // The parent's procedure may have destroyed this window, so it is looked up again before its
  // class is read.
  if (!(w = W(hwnd))) return FALSE;
  switch (ht) {
    case HTERROR:
      if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN) MessageBeep(0);
      return FALSE;
    case HTCLIENT:
      if (w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      // Without a class cursor the current cursor stays as it is, and FALSE tells the sender that
      // nobody set one.
      return FALSE;
    case HTLEFT:
    case HTRIGHT: SetCursor(LoadCursorA(HINSTANCE{}, IDC_SIZEWE)); return TRUE;
    case HTTOP:
    case HTBOTTOM: SetCursor(LoadCursorA(HINSTANCE{}, IDC_SIZENS)); return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: SetCursor(LoadCursorA(HINSTANCE{}, IDC_SIZENWSE)); return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: SetCursor(LoadCursorA(HINSTANCE{}, IDC_SIZENESW)); return TRUE;
    default: SetCursor(LoadCursorA(HINSTANCE{}, IDC_ARROW)); return TRUE;
  }
}

// Edits the sender's WINDOWPOS in place, before the new size is applied. Fixed-size frames, child
// windows, minimised or maximised windows and moves without a size change pass through untouched.
void clampTracking(HWND hwnd, WINDOWPOS* wp) {
  Window* w = W(hwnd);
  if (!w || !IsTopLevel(w) || !(w->style & WS_THICKFRAME) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ||
      (wp->flags & SWP_NOSIZE))
    return;
  const MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
  // The upper bound is raised to the lower one when the limits contradict each other, because
  // std::clamp needs low <= high. With a minimum of 112 and a maximum of 100, the range becomes
  // 112 to 112 and the minimum wins.
  wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
  wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
}

// Computes a new UI state without storing it, so changeUiState can test for a change and
// updateUiState can apply one. With state 3 and bits 2, UIS_CLEAR gives 1; UIS_INITIALIZE replaces
// bit 2 by its value in InitialUiState() and keeps bit 1. An unknown action changes nothing.
WORD appliedUiState(WORD state, WORD action, WORD bits) {
  switch (action) {
    case UIS_SET: return static_cast<WORD>(state | bits);
    case UIS_CLEAR: return static_cast<WORD>(state & ~bits);
    case UIS_INITIALIZE: return static_cast<WORD>((state & ~bits) | (InitialUiState() & bits));
    default: return state;
  }
}

// Maps a hit-test code to the system command its caption button stands for; 0 means the spot is no
// button and onNcLButtonUp sends nothing. The maximise button turns into restore while the window
// is maximised.
WPARAM commandOfButton(HWND hwnd, int ht) {
  switch (ht) {
    case HTCLOSE: return SC_CLOSE;
    case HTMINBUTTON: return SC_MINIMIZE;
    case HTMAXBUTTON: return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    case HTHELP: return SC_CONTEXTHELP;
    default: return 0;
  }
}

LRESULT sysCommand(HWND hwnd, WPARAM cmd, LPARAM lParam) {
  // The low four bits of a system command are not part of its identity, so they are masked off
  // before the comparison: 0xF063 is handled as 0xF060, SC_CLOSE.
  switch (cmd & 0xFFF0) {
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    // Closing goes through WM_CLOSE rather than straight to DestroyWindow, so the window's
    // procedure can ask the user or refuse.
    case SC_CLOSE: Send(hwnd, WM_CLOSE); return 0;
    case SC_KEYMENU:
      // lParam is the character typed with Alt, as sent by onSysChar. It is 0 when onSysKeyUp
      // reports a released Alt or F10, and then no menu opens.
      if (lParam) TrackMenuBar(hwnd, POINT{}, static_cast<int>(lParam));
      return 0;
    default: return 0;  // no interactive move or size loops
  }
}

void sendHelp(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w) return;
  HELPINFO hi;
  // The structure lives on this stack frame, so a receiver may use the pointer only while the
  // WM_HELP call runs. When the message climbs through onAskParent, the parents still see the
  // control that first had the key.
  hi.iCtrlId = static_cast<int>(w->id);
  hi.hItemHandle = hwnd;
  hi.MousePos = CursorPos();
  Send(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

// WM_CHANGEUISTATE: a child passes the request up; the top-level window applies it to its
// tree with WM_UPDATEUISTATE when it changes anything.
void changeUiState(Window* w, WPARAM wParam) {
  if (isChild(w)) {
    SendMessageA(H(w->parent), WM_CHANGEUISTATE, wParam, 0);
    return;
  }
  // Bits outside the three known flags are dropped, so a request made up of unknown bits alone
  // never reaches the tree.
  const WORD bits = HIWORD(wParam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
  const WORD next = appliedUiState(w->uiState, LOWORD(wParam), bits);
  // An unchanged state ends here, which saves a walk through all descendants. The raw wParam is
  // sent on, and updateUiState masks it again.
  if (next != w->uiState) SendMessageA(w->handle, WM_UPDATEUISTATE, wParam, 0);
}

void updateUiState(HWND hwnd, WPARAM wParam) {
  Window* w = W(hwnd);
  if (!w) return;
  const WORD bits = HIWORD(wParam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
  w->uiState = appliedUiState(w->uiState, LOWORD(wParam), bits);
  // Handles are copied before the first send because a child's procedure may create or destroy
  // windows and so change the list being walked. Each child applies the same action to its own
  // state and passes it on to its own children through this default handling.
  std::vector<HWND> children;
  for (const Window* c : w->children) children.push_back(c->handle);
  for (HWND c : children)
    if (W(c)) SendMessageA(c, WM_UPDATEUISTATE, wParam, 0);
}

// WM_PRINT: the window drawn into a DC whose origin is the window's top-left (its client's
// with PRF_CLIENT alone): the frame as it is on the screen (PRF_NONCLIENT), the background
// (PRF_ERASEBKGND) and the client (PRF_CLIENT) by the window itself, then its visible children
// bottom first (PRF_CHILDREN); PRF_CHECKVISIBLE draws nothing for a hidden window.
void printWindow(HWND hwnd, HDC dc, LPARAM flags) {
  Window* w = W(hwnd);
  if (!w || !dc || ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd))) return;
  const RECT client = w->client;
  POINT clientAt{0, 0};
  if (flags & PRF_NONCLIENT) {
    const int saved = SaveDC(dc);
    // The frame copy must not touch the client area, so that part is clipped out; the RestoreDC
    // below lifts the exclusion before the client is drawn.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    // The frame is copied from the window's existing pixels and not painted afresh, so it shows
    // whatever was last drawn there.
    HDC frame = GetWindowDC(hwnd);
    BitBlt(dc, 0, 0, RectWidth(w->rect), RectHeight(w->rect), frame, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, frame);
    RestoreDC(dc, saved);
    // With the frame printed, the client sits inside it: a client at (4, 23) in the window is
    // drawn at (4, 23). Without the frame it starts at the DC's origin.
    clientAt = POINT{client.left, client.top};
  }
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, clientAt.x, clientAt.y, nullptr);
  // After the origin has moved, the clip keeps the window's own drawing and that of its children
  // inside the client area.
  IntersectClipRect(dc, 0, 0, RectWidth(client), RectHeight(client));
  if (flags & PRF_ERASEBKGND) SendMessageA(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value()), 0);
  if (flags & PRF_CLIENT) SendMessageA(hwnd, WM_PRINTCLIENT, static_cast<WPARAM>(dc.value()), flags);
  // The erase and print messages run the window's procedure, which may destroy the window, so it
  // is looked up again before its children are read.
  if ((flags & PRF_CHILDREN) && (w = W(hwnd))) {
    // Handles and positions are gathered before any child is sent a message, since a child's
    // procedure may alter the list. The list holds the topmost child first, so walking it in
    // reverse lets upper siblings paint over lower ones.
    std::vector<std::pair<HWND, POINT>> children;  // bottom of the z-order first
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if ((*it)->style & WS_VISIBLE) children.emplace_back((*it)->handle, POINT{(*it)->rect.left, (*it)->rect.top});
    for (const auto& [child, at] : children) {
      if (!W(child)) continue;
      const int inner = SaveDC(dc);
      OffsetViewportOrgEx(dc, at.x, at.y, nullptr);
      // A child draws its frame even if the caller asked for the client alone, because its
      // position is that of its whole window. Its default handling then prints its own children in
      // the same way.
      SendMessageA(child, WM_PRINT, static_cast<WPARAM>(dc.value()), flags | PRF_NONCLIENT);
      RestoreDC(dc, inner);
    }
  }
  RestoreDC(dc, saved);
}

// WM_CONTEXTMENU carries screen coordinates while the button message has client ones, hence the
// conversion. The WORD casts keep negative positions intact: -5 travels as 0xFFFB and reads back
// as -5 when taken as signed.
void contextMenuAtCursor(HWND hwnd, LPARAM lParam) {
  POINT p = LParamToPoint(lParam);
  ClientToScreen(hwnd, &p);
  Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value()), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// ---- the message map: one handler per message (w is the live window of m.hwnd) ------------

using Handler = LRESULT (*)(Window* w, const Message& m);

// TRUE lets the creation go on. A missing name leaves the text untouched.
LRESULT onNcCreate(Window* w, const Message& m) {
  const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(m.lParam);
  if (cs && cs->lpszName) w->text = cs->lpszName;
  return TRUE;
}

LRESULT onNcCalcSize(Window* w, const Message& m) { return DefNcCalcSize(w, m.wParam, m.lParam); }
LRESULT onNcHitTest(Window* w, const Message& m) { return DefHitTest(w, LParamToPoint(m.lParam)); }

LRESULT onNcPaint(Window* w, const Message&) {
  DefNcPaint(w);
  return 0;
}

// The title bar is painted with an explicit active (1) or inactive (0) look taken from the
// message, where onNcPaint leaves that choice to DefNcPaint. TRUE agrees to the change.
LRESULT onNcActivate(Window* w, const Message& m) {
  DefNcPaint(w, m.wParam ? 1 : 0);
  return TRUE;
}

LRESULT onSetText(Window* w, const Message& m) {
  const char* text = reinterpret_cast<const char*>(m.lParam);
  w->text = text ? text : "";
  // WS_CAPTION is made of two style bits, one of them WS_BORDER, so the full mask is compared; a
  // window with just a border has no title to repaint.
  if ((w->style & WS_CAPTION) == WS_CAPTION) DefNcPaint(w);
  if ((w = W(m.hwnd)) && IsTopLevel(w)) S().backend->windowChanged(*w, kChangedText);
  return TRUE;
}

LRESULT onGetText(Window* w, const Message& m) {
  char* buffer = reinterpret_cast<char*>(m.lParam);
  if (!buffer || m.wParam == 0) return 0;
  // wParam counts the terminating zero. With the text "Hello" and a buffer of 4, n is 3, the
  // buffer receives "Hel" and a zero, and the answer is 3.
  const size_t n = std::min<size_t>(w->text.size(), m.wParam - 1);
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT onGetTextLength(Window* w, const Message&) { return static_cast<LRESULT>(w->text.size()); }

LRESULT onClose(Window*, const Message& m) {
  DestroyWindow(m.hwnd);
  return 0;
}

// WM_ERASEBKGND, WM_ICONERASEBKGND: the class brush over the client area.
LRESULT onEraseBackground(Window* w, const Message& m) {
  // Without a class brush nothing is drawn, and 0 tells the sender that the background still needs
  // erasing.
  if (!w->cls->background) return 0;
  const RECT r{0, 0, RectWidth(w->client), RectHeight(w->client)};
  FillRect(HDC(m.wParam), &r, w->cls->background);
  return 1;
}

// BeginPaint validates the update region even though nothing is drawn; without the pair, WM_PAINT
// would keep coming for this window.
LRESULT onPaint(Window*, const Message& m) {
  PAINTSTRUCT ps;
  BeginPaint(m.hwnd, &ps);
  EndPaint(m.hwnd, &ps);
  return 0;
}

LRESULT onSetCursor(Window* w, const Message& m) { return setCursorFor(w, m.hwnd, m.wParam, m.lParam); }

// The parent decides first, and any nonzero answer of its own stands; 0 from it falls back to
// activating.
LRESULT onMouseActivate(Window* w, const Message& m) {
  if (isChild(w))
    if (LRESULT r = Send(H(w->parent), WM_MOUSEACTIVATE, m.wParam, m.lParam)) return r;
  return MA_ACTIVATE;
}

LRESULT onSysCommand(Window*, const Message& m) { return sysCommand(m.hwnd, m.wParam, m.lParam); }

LRESULT onNcLButtonDown(Window*, const Message& m) {
  // The menu bar reacts to the press itself, whereas caption buttons wait for the release and so
  // need the record made below.
  if (m.wParam == HTMENU) {
    TrackMenuBar(m.hwnd, LParamToPoint(m.lParam), 0);
    return 0;
  }
  g_ncPress = NcPress{m.hwnd, static_cast<int>(m.wParam)};
  return 0;
}

LRESULT onNcLButtonUp(Window*, const Message& m) {
  const NcPress press = g_ncPress;
  // Cleared before the command is sent, because the command may destroy the window or run other
  // message handling that starts a new press.
  g_ncPress = NcPress{};
  // A press on the close button released over the caption does nothing; the release must hit the
  // same part of the same window.
  if (press.hwnd == m.hwnd && press.hitTest == static_cast<int>(m.wParam))
    if (WPARAM cmd = commandOfButton(m.hwnd, static_cast<int>(m.wParam))) Send(m.hwnd, WM_SYSCOMMAND, cmd, m.lParam);
  return 0;
}

// A caption double-click toggles between maximised and normal size, and brings a minimised window
// back. Windows without WS_MAXIMIZEBOX ignore it.
LRESULT onNcLButtonDblClk(Window* w, const Message& m) {
  if (m.wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
    Send(m.hwnd, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, m.lParam);
  else if (m.wParam == HTSYSMENU)
    Send(m.hwnd, WM_SYSCOMMAND, SC_CLOSE, m.lParam);
  return 0;
}

LRESULT onRButtonUp(Window*, const Message& m) {
  contextMenuAtCursor(m.hwnd, m.lParam);
  return 0;
}

// Non-client mouse messages already hold screen coordinates, so lParam goes on unchanged, unlike
// in onRButtonUp.
LRESULT onNcRButtonUp(Window*, const Message& m) {
  Send(m.hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(m.hwnd.value()), m.lParam);
  return 0;
}

// WM_CONTEXTMENU, WM_MOUSEWHEEL, WM_MOUSEHWHEEL, WM_HELP: a child passes them to its parent.
LRESULT onAskParent(Window* w, const Message& m) {
  // m.msg is forwarded as it came, which lets one handler serve several messages. A top-level
  // window ends the climb with 0.
  return isChild(w) ? SendMessageA(H(w->parent), m.msg, m.wParam, m.lParam) : 0;
}

LRESULT onKeyDown(Window*, const Message& m) {
  if (m.wParam == static_cast<WPARAM>(VK_F1)) sendHelp(m.hwnd);
  return 0;
}

LRESULT onKeyUp(Window*, const Message& m) {
  // The position (-1, -1) marks a menu asked for from the keyboard, where there is no click point.
  if (m.wParam == static_cast<WPARAM>(VK_APPS))
    Send(m.hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(m.hwnd.value()), MAKELPARAM(0xFFFF, 0xFFFF));
  return 0;
}

LRESULT onSysKeyDown(Window*, const Message& m) {
  // Alt shows the accelerator underlines of the window for the rest of its life.
  if (m.wParam == static_cast<WPARAM>(VK_MENU) && (W(rootOf(m.hwnd))->uiState & UISF_HIDEACCEL))
    SendMessageA(rootOf(m.hwnd), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
  // The state change above runs window procedures that may destroy this window, and rootOf needs a
  // live one.
  if (!W(m.hwnd)) return 0;
  // Bit 29 of lParam says that Alt is held; a system key message can also come without it. The
  // command goes to the root, so Alt+F4 in a child control closes the whole top-level window.
  if (m.wParam == static_cast<WPARAM>(VK_F4) && (static_cast<DWORD>(m.lParam) & (1u << 29)))
    Send(rootOf(m.hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

// sysCommand does nothing for a zero character, but a window procedure that handles WM_SYSCOMMAND
// still sees the request.
LRESULT onSysKeyUp(Window*, const Message& m) {
  if (m.wParam == static_cast<WPARAM>(VK_MENU) || m.wParam == static_cast<WPARAM>(VK_F10))
    Send(rootOf(m.hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

LRESULT onSysChar(Window*, const Message& m) {
  Send(rootOf(m.hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(m.wParam));
  return 0;
}

LRESULT onWindowPosChanging(Window*, const Message& m) {
  clampTracking(m.hwnd, reinterpret_cast<WINDOWPOS*>(m.lParam));
  return 0;
}

// WM_MOVE and WM_SIZE come from here, so a window procedure that keeps this message to itself must
// not expect them. WM_MOVE gives the client's origin: a window at (100, 50) whose client starts at
// (4, 23) reports (104, 73).
LRESULT onWindowPosChanged(Window* w, const Message& m) {
  const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.lParam);
  if (!(wp->flags & SWP_NOCLIENTMOVE))
    Send(m.hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                                        static_cast<WORD>(w->rect.top + w->client.top)));
  // The WM_MOVE handler may have destroyed or resized the window, so WM_SIZE is built from a fresh
  // lookup.
  if (!(w = W(m.hwnd))) return 0;
  if (!(wp->flags & SWP_NOCLIENTSIZE))
    Send(m.hwnd, WM_SIZE, sizeType(w), MAKELPARAM(RectWidth(w->client), RectHeight(w->client)));
  return 0;
}

// hiddenByOwner marks windows that were visible when their owner went away. Just those come back
// with the owner; a window that was already hidden stays hidden.
LRESULT onShowWindow(Window* w, const Message& m) {
  if (m.lParam == SW_PARENTCLOSING && (w->style & WS_VISIBLE)) {
    // The flag is set before SetWindowPos, which may run window procedures and leave w dangling.
    w->hiddenByOwner = true;
    SetWindowPos(m.hwnd, HWND{}, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (m.lParam == SW_PARENTOPENING && w->hiddenByOwner) {
    w->hiddenByOwner = false;
    SetWindowPos(m.hwnd, HWND{}, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT onActivate(Window* w, const Message& m) {
  // A minimised window is activated without taking the focus.
  if (LOWORD(m.wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(m.hwnd);
  return 0;
}

LRESULT onCancelMode(Window*, const Message& m) {
  if (S().capture == m.hwnd) ReleaseCapture();
  return 0;
}

LRESULT onSetIcon(Window* w, const Message& m) {
  // Every wParam other than ICON_SMALL selects the big icon. The previous handle is returned and
  // not destroyed here, so its fate is left to the sender.
  HICON& slot = m.wParam == ICON_SMALL ? w->iconSmall : w->iconBig;
  const HICON old = slot;
  slot = HICON(m.lParam);
  if (IsTopLevel(w)) {
    S().backend->windowChanged(*w, kChangedIcon);
    // Looked up again after the backend call before the title bar is repainted.
    if ((w = W(m.hwnd)) && (w->style & WS_CAPTION) == WS_CAPTION) DefNcPaint(w);
  }
  return static_cast<LRESULT>(old.value());
}

LRESULT onGetIcon(Window* w, const Message& m) {
  return static_cast<LRESULT>((m.wParam == ICON_SMALL ? w->iconSmall : w->iconBig).value());
}

// The WM_CTLCOLOR questions: the face brush, the window brush for edits and list boxes.
LRESULT onFaceColour(Window*, const Message&) { return static_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE).value()); }
LRESULT onWindowColour(Window*, const Message&) { return static_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW).value()); }

LRESULT onYes(Window*, const Message&) { return TRUE; }
LRESULT onNotifyFormat(Window*, const Message&) { return 1; }  // NFR_ANSI
LRESULT onQueryUiState(Window* w, const Message&) { return w->uiState; }

LRESULT onPrint(Window*, const Message& m) {
  printWindow(m.hwnd, HDC(m.wParam), m.lParam);
  return 0;
}

LRESULT onChangeUiState(Window* w, const Message& m) {
  changeUiState(w, m.wParam);
  return 0;
}

LRESULT onUpdateUiState(Window*, const Message& m) {
  updateUiState(m.hwnd, m.wParam);
  return 0;
}

// Supporting another message takes a handler above and an entry here; a message with no entry is
// answered with 0.
constexpr MessageEntry<Handler> kMessages[] = {
    {WM_NCCREATE, &onNcCreate},
    {WM_NCCALCSIZE, &onNcCalcSize},
    {WM_NCHITTEST, &onNcHitTest},
    {WM_NCPAINT, &onNcPaint},
    {WM_NCACTIVATE, &onNcActivate},
    {WM_SETTEXT, &onSetText},
    {WM_GETTEXT, &onGetText},
    {WM_GETTEXTLENGTH, &onGetTextLength},
    {WM_CLOSE, &onClose},
    {WM_ERASEBKGND, &onEraseBackground},
    {WM_ICONERASEBKGND, &onEraseBackground},
    {WM_PAINT, &onPaint},
    {WM_SETCURSOR, &onSetCursor},
    {WM_MOUSEACTIVATE, &onMouseActivate},
    {WM_SYSCOMMAND, &onSysCommand},
    {WM_NCLBUTTONDOWN, &onNcLButtonDown},
    {WM_NCLBUTTONUP, &onNcLButtonUp},
    {WM_NCLBUTTONDBLCLK, &onNcLButtonDblClk},
    {WM_RBUTTONUP, &onRButtonUp},
    {WM_NCRBUTTONUP, &onNcRButtonUp},
    {WM_CONTEXTMENU, &onAskParent},
    {WM_MOUSEWHEEL, &onAskParent},
    {WM_MOUSEHWHEEL, &onAskParent},
    {WM_HELP, &onAskParent},
    {WM_KEYDOWN, &onKeyDown},
    {WM_KEYUP, &onKeyUp},
    {WM_SYSKEYDOWN, &onSysKeyDown},
    {WM_SYSKEYUP, &onSysKeyUp},
    {WM_SYSCHAR, &onSysChar},
    {WM_WINDOWPOSCHANGING, &onWindowPosChanging},
    {WM_WINDOWPOSCHANGED, &onWindowPosChanged},
    {WM_SHOWWINDOW, &onShowWindow},
    {WM_ACTIVATE, &onActivate},
    {WM_CANCELMODE, &onCancelMode},
    {WM_SETICON, &onSetIcon},
    {WM_GETICON, &onGetIcon},
    {WM_CTLCOLORMSGBOX, &onFaceColour},
    {WM_CTLCOLORBTN, &onFaceColour},
    {WM_CTLCOLORDLG, &onFaceColour},
    {WM_CTLCOLORSTATIC, &onFaceColour},
    {WM_CTLCOLORSCROLLBAR, &onFaceColour},
    {WM_CTLCOLOREDIT, &onWindowColour},
    {WM_CTLCOLORLISTBOX, &onWindowColour},
    {WM_QUERYENDSESSION, &onYes},
    {WM_QUERYOPEN, &onYes},
    {WM_NOTIFYFORMAT, &onNotifyFormat},
    {WM_QUERYUISTATE, &onQueryUiState},
    {WM_PRINT, &onPrint},
    {WM_CHANGEUISTATE, &onChangeUiState},
    {WM_UPDATEUISTATE, &onUpdateUiState},
};

}  // namespace

}  // namespace win::core

namespace win {
using namespace core;

// A handler receives w valid on entry only. Anything that sends a message can destroy the window,
// so handlers fetch it again through m.hwnd before using it after such a call.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = W(hwnd);
  if (!w) return 0;
  const Handler on = FindHandler(kMessages, msg);
  return on ? on(w, Message{hwnd, msg, wParam, lParam}) : 0;
}

}  // namespace win
