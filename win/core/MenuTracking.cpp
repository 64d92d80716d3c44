// Pop-up menus shown and tracked (TrackPopupMenu, the menu bar's menus), and the menu bar
// drawn with its items' texts.
//
// A pop-up is a top-most window of the class "#32768" that paints the menu's items (owner-
// drawn ones through WM_MEASUREITEM / WM_DRAWITEM to the owner). Tracking holds the mouse
// capture and runs its own message loop: the pointer and the arrow keys move the highlight,
// a click or Enter on an enabled item chooses it, a mnemonic letter chooses its item, Right
// or a click on a sub-menu item opens the sub-menu, Left or Escape closes one level, a click
// outside every open menu dismisses them all. On the headless display a menu that has no
// input left to read is dismissed, so nothing waits for input that cannot come.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "win/Cursor.h"
#include "win/Gdi.h"
#include "win/Keys.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/Text.h"
#include "win/core/Internal.h"
#include "win/core/MenuData.h"

namespace win::core {
namespace {

// Runs each open menu level as one call of trackLevel, whose Popup lives on that call's stack
// while the pop-up window holds its address. layout turns the items into rectangles that painting,
// hit testing and sub-menu placement share. Mouse, key and mnemonic input meet in choose, which
// reports a command or goes through openSub into a nested trackLevel, and the Outcome travels back
// up level by level. TrackMenu wraps the outermost level in the owner's notifications;
// TrackMenuBar finds the bar item first and posts the resulting command.
constexpr const char* kPopupClass = "#32768";
constexpr int kSeparatorHeight = 8, kCheckArea = 20, kArrowArea = 18, kGap = 12;

// Built on the first call from the system's menu font and kept in a static, so callers must not
// delete it; they only select it and put the old font back.
HFONT menuFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSA m;
    m.cbSize = sizeof m;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    return CreateFontIndirectA(&m.lfMenuFont);
  }();
  return font;
}

// State of one open level. items runs parallel to the menu's item list, so an index means the same
// in both; hot is such an index, or -1 when nothing is highlighted.
struct Popup {
  HMENU menu;
  HWND owner;
  HWND window;
  std::vector<RECT> items;  // client coordinates
  int hot = -1;
};

// A tab splits the text into label and shortcut: "&Open\tCtrl+O" gives "&Open" and "Ctrl+O".
// Without a tab, find answers npos, so the label is the whole text and the shortcut is empty.
std::string labelOf(const MenuItem& it) { return it.text.substr(0, it.text.find('\t')); }
std::string shortcutOf(const MenuItem& it) {
  const size_t tab = it.text.find('\t');
  return tab == std::string::npos ? std::string() : it.text.substr(tab + 1);
}
// Decides whether an item may be chosen. Highlighting is looser: a greyed item can be hot, but
// choose refuses it.
bool selectable(const MenuItem& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// DT_CALCRECT only measures. The rectangle starts at 0,0, so its right and bottom are the width
// and height, and a single '&' mark adds no width.
SIZE textSize(HDC dc, const std::string& s) {
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, s.data(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{r.right, r.bottom};
}

// Lays the items out (client coordinates) and answers the pop-up's client size.
SIZE layout(Popup& p) {
  const Menu* m = MenuOf(p.menu);
  p.items.clear();
  HDC dc = CreateCompatibleDC(HDC{});
  const HGDIOBJ old = SelectObject(dc, menuFont());
  // The row height comes from a sample with an ascender and a descender plus 6 pixels of air, so a
  // text 13 high gives rows of 19.
  const int line = textSize(dc, "Ag").cy + 6;
  int labelW = 0, shortcutW = 0, y = 2;
  std::vector<int> heights;
  for (size_t i = 0; m && i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    int h = line;
    if (it.flags & MF_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT mi;
      mi.CtlType = ODT_MENU;
      mi.itemID = static_cast<UINT>(it.id);
      mi.itemData = it.data;
      // The normal row height is offered as the default; an owner that leaves itemHeight alone
      // gets a row like the others.
      mi.itemHeight = static_cast<UINT>(line);
      SendMessageA(p.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
      h = static_cast<int>(mi.itemHeight);
      labelW = std::max(labelW, static_cast<int>(mi.itemWidth));
    } else {
      labelW = std::max(labelW, static_cast<int>(textSize(dc, labelOf(it)).cx));
      shortcutW = std::max(shortcutW, static_cast<int>(textSize(dc, shortcutOf(it)).cx));
    }
    heights.push_back(h);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // The shortcut column and its gap take room only if some item has a shortcut. With labels up to
  // 80 wide and shortcuts up to 40, the width is 20 + 80 + 12 + 40 + 18 = 170.
  const int width = kCheckArea + labelW + (shortcutW ? kGap + shortcutW : 0) + kArrowArea;
  for (const int h : heights) {
    // Rows are stacked without gaps inside a 2-pixel margin. Heights 19, 8 and 19 give tops 2, 21
    // and 29 and a last bottom of 48, so the client height becomes 50.
    p.items.push_back(RECT{2, y, 2 + width, y + h});
    y += h;
  }
  return SIZE{width + 4, y + 2};
}

// Draws a triangle pointing right as four columns of 7, 5, 3 and 1 pixels, centred on the row's
// height.
void paintArrow(HDC dc, const RECT& r, COLORREF c) {
  const int cx = r.right - kArrowArea / 2 - 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i)
    for (int y = cy - 3 + i; y <= cy + 3 - i; ++y) SetPixelV(dc, cx + i, y, c);
}

// Draws the tick as seven columns, each three pixels tall. The column tops sink to 4 and then
// climb to 0, which makes the short and the long stroke inside a 7 by 7 square.
void paintCheck(HDC dc, const RECT& r, COLORREF c) {
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  const int x = r.left + 6, y = (r.top + r.bottom) / 2 - 3;
  for (int i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) SetPixelV(dc, x + i, y + kTop[i] + k, c);
}

void paintPopup(const Popup& p, HDC dc) {
  const Menu* m = MenuOf(p.menu);
  RECT client;
  GetClientRect(p.window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  const HGDIOBJ old = SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  // Both lists bound the loop, because the owner may have added or removed items since layout
  // measured them.
  for (size_t i = 0; m && i < m->items.size() && i < p.items.size(); ++i) {
    const MenuItem& it = m->items[i];
    const RECT r = p.items[i];
    const bool hot = static_cast<int>(i) == p.hot;
    if (it.flags & MF_SEPARATOR) {
      // The groove is a shadow row with a highlight row right below it. For a separator from 21 to
      // 29 the middle is 25, so row 24 is dark and row 25 light.
      const RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2};
      FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
      const RECT light{line.left, line.bottom, line.right, line.bottom + 1};
      FillRect(dc, &light, GetSysColorBrush(COLOR_3DHILIGHT));
      continue;
    }
    const bool enabled = selectable(it);
    if (it.flags & MF_OWNERDRAW) {
      DRAWITEMSTRUCT di;
      di.CtlType = ODT_MENU;
      di.itemID = static_cast<UINT>(it.id);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (hot ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_GRAYED | ODS_DISABLED) |
                     ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
      // For a menu item the Win32 convention puts the menu handle, not a window, in hwndItem.
      di.hwndItem = HWND(p.menu.value());
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = it.data;
      SendMessageA(p.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    // Greyed wins over highlighted, so a disabled item under the pointer gets the highlight bar
    // but keeps its grey text. The tick and the arrow use the same ink.
    const COLORREF ink = GetSysColor(!enabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, ink);
    RECT text{r.left + kCheckArea, r.top, r.right - kArrowArea, r.bottom};
    const std::string label = labelOf(it), shortcut = shortcutOf(it);
    DrawTextA(dc, label.data(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // Label and shortcut share one rectangle, one set left and the other right. DT_NOPREFIX makes
    // an '&' in the shortcut show as itself.
    if (!shortcut.empty())
      DrawTextA(dc, shortcut.data(), static_cast<int>(shortcut.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (it.flags & MF_CHECKED) paintCheck(dc, r, ink);
    if (it.flags & MF_POPUP) paintArrow(dc, r, ink);
  }
  SelectObject(dc, old);
}

LRESULT popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The creation parameter is the Popup on trackLevel's stack. Storing it this early lets later
    // messages find it.
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // The pointer is null once trackLevel has cleared it on the way out, and then nothing is
      // drawn.
      if (const auto* p = reinterpret_cast<const Popup*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))) paintPopup(*p, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // paintPopup fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // A click must not take the activation away from the owner's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void ensureClass() {
  static bool done = false;
  // The static flag alone is not enough: if the class can no longer be found, it is registered
  // again.
  if (done && FindClass(kPopupClass, HINSTANCE{})) return;
  WNDCLASSEXA wc;
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = popupProc;
  wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_ARROW);
  wc.lpszClassName = kPopupClass;
  RegisterSystemClass(wc);
  done = true;
}

// Answers the index of the row under a screen point, or -1 for the margin and the outside.
// PtInRect leaves out the bottom edge, so with rows 2 to 21 and 21 to 29, y = 21 belongs to the
// second only.
int itemAt(const Popup& p, POINT screen) {
  POINT c = screen;
  ScreenToClient(p.window, &c);
  for (size_t i = 0; i < p.items.size(); ++i)
    if (PtInRect(&p.items[i], c)) return static_cast<int>(i);
  return -1;
}

void setHot(Popup& p, int index) {
  // Pointer moves within one row end here, without a repaint or a repeated WM_MENUSELECT.
  if (p.hot == index) return;
  p.hot = index;
  InvalidateRect(p.window, nullptr, FALSE);
  const Menu* m = MenuOf(p.menu);
  if (m && index >= 0 && static_cast<size_t>(index) < m->items.size()) {
    const MenuItem& it = m->items[static_cast<size_t>(index)];
    // WM_MENUSELECT names a sub-menu item by its position and an ordinary item by its command.
    const WORD id = (it.flags & MF_POPUP) ? static_cast<WORD>(index) : static_cast<WORD>(it.id);
    SendMessageA(p.owner, WM_MENUSELECT, MAKEWPARAM(id, static_cast<WORD>(it.flags & 0xFFFF)),
                 static_cast<LPARAM>(p.menu.value()));
  }
}

// Moves the highlight by one, wrapping at the ends and passing over separators but not over greyed
// items. A menu made only of separators leaves the highlight as it was, because the search stops
// after n tries.
void stepHot(Popup& p, int direction) {
  const Menu* m = MenuOf(p.menu);
  if (!m || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int i = p.hot >= 0 ? p.hot : direction > 0 ? -1 : n;  // from nothing: the first or the last
  for (int tries = 0; tries < n; ++tries) {
    // Adding n keeps the remainder from going negative. With 3 items, down from 2 gives (2 + 1 +
    // 3) % 3 = 0, and up from nothing starts at 3 and gives 2.
    i = (i + direction + n) % n;
    if (!(m->items[static_cast<size_t>(i)].flags & MF_SEPARATOR)) {
      setHot(p, i);
      return;
    }
  }
}

// Answers the first item whose marked letter matches, ignoring case, or -1. A doubled '&' is a
// literal one and is skipped, so "Save && E&xit" answers to X; only the first single '&' of a text
// counts.
int mnemonicIn(const Menu* m, char ch) {
  if (!m) return -1;
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (size_t i = 0; i < m->items.size(); ++i) {
    const std::string& t = m->items[i].text;
    for (size_t k = 0; k + 1 < t.size(); ++k)
      if (t[k] == '&') {
        if (t[k + 1] == '&') {
          ++k;
          continue;
        }
        if (std::toupper(static_cast<unsigned char>(t[k + 1])) == up) return static_cast<int>(i);
        break;
      }
  }
  return -1;
}

// Closed ends one level and lets its parent carry on; Chosen and DismissAll end the parents too.
enum class Outcome { Chosen, Closed, DismissAll };

// Shows one level; answers how it ended (the command in *id when chosen).
Outcome trackLevel(HMENU menu, UINT flags, POINT at, HWND owner, bool fromKeyboard, UINT* id);

// Opens the sub-menu beside its row. The caller must have checked the index, since nothing here
// does.
Outcome openSub(Popup& p, int index, UINT flags, bool fromKeyboard, UINT* id) {
  const MenuItem& it = MenuOf(p.menu)->items[static_cast<size_t>(index)];
  RECT r = p.items[static_cast<size_t>(index)];
  // Mapping two points converts both corners of the rectangle to screen coordinates.
  MapWindowPoints(p.window, HWND{}, reinterpret_cast<POINT*>(&r), 2);
  // The alignment flags describe the anchor of the first level, so they are dropped and the
  // sub-menu hangs by its top left corner. Taking 2 from the top makes up for the margin layout
  // leaves above the first row.
  return trackLevel(it.sub, flags & ~(TPM_CENTERALIGN | TPM_RIGHTALIGN | TPM_VCENTERALIGN | TPM_BOTTOMALIGN),
                    POINT{r.right, r.top - 2}, p.owner, fromKeyboard, id);
}

// Chooses the item: its command, or its sub-menu opened.
bool choose(Popup& p, int index, UINT flags, bool fromKeyboard, UINT* id, Outcome* outcome) {
  const Menu* m = MenuOf(p.menu);
  if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return false;
  const MenuItem& it = m->items[static_cast<size_t>(index)];
  if (!selectable(it)) return false;
  if (it.flags & MF_POPUP) {
    const Outcome o = openSub(p, index, flags, fromKeyboard, id);
    if (o == Outcome::Closed) return false;
    *outcome = o;
    return true;
  }
  *id = static_cast<UINT>(it.id);
  *outcome = Outcome::Chosen;
  return true;
}

Outcome trackLevel(HMENU menu, UINT flags, POINT at, HWND owner, bool fromKeyboard, UINT* id) {
  ensureClass();
  Popup p{menu, owner, HWND{}, {}, -1};
  // The owner may fill or change the menu here, so this has to come before layout. It may also
  // destroy it, hence the check that follows.
  SendMessageA(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.value()), 0);
  if (!MenuOf(menu)) return Outcome::DismissAll;
  const SIZE client = layout(p);
  const SIZE size{client.cx + 2, client.cy + 2};  // WS_BORDER
  int x = at.x, y = at.y;
  // The point is an anchor. For a pop-up 176 wide at x = 500, right alignment starts it at 324 and
  // centring at 412.
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  const RECT work = TheBackend().workArea();
  // Keeps the pop-up on the work area: with one from 0 to 1024, x = 900 and width 176 become x =
  // 848. The inner max keeps the upper bound from falling below the lower, which clamp forbids; an
  // oversized pop-up sticks to the left or top edge.
  x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - size.cx));
  y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - size.cy));
  p.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP | WS_BORDER, x, y, size.cx,
                             size.cy, owner, HMENU{}, HINSTANCE{}, &p);
  if (!p.window) return Outcome::DismissAll;
  // Shown without activation, so the owner keeps its active caption.
  ShowWindow(p.window, SW_SHOWNA);
  UpdateWindow(p.window);
  if (fromKeyboard) stepHot(p, 1);
  // In a nested level this is the parent's pop-up; handing the capture back below lets the parent
  // go on tracking.
  const HWND previousCapture = GetCapture();
  SetCapture(p.window);
  const bool headless = std::strcmp(TheBackend().name(), "headless") == 0;
  Outcome outcome = Outcome::DismissAll;
  for (bool running = true; running;) {
    // Handlers run by the dispatch below can destroy any of the three, so they are checked again
    // on each turn.
    if (!IsWindow(p.window) || !IsWindow(owner) || !IsMenu(menu)) break;
    MSG msg;
    // No window filter is given, so paints and timers of the thread's other windows arrive here as
    // well and are dispatched by the default case.
    if (!PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
      if (headless) break;  // nothing more can arrive: dismissed
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The quit was taken out of the queue by this loop, so it is set again for the program's own
      // loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // The words are signed: with the capture held, a pointer left of or above the pop-up gives
    // negative coordinates.
    const POINT screen{static_cast<SHORT>(LOWORD(static_cast<DWORD>(msg.lParam))) + 0,
                       static_cast<SHORT>(HIWORD(static_cast<DWORD>(msg.lParam))) + 0};
    POINT pt = screen;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.hwnd) ClientToScreen(msg.hwnd, &pt);
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        const int i = itemAt(p, pt);
        // Outside the rows the highlight stays where it was, so it survives the pointer leaving
        // the pop-up.
        if (i >= 0) setHot(p, i);
        break;
      }
      // A press can only dismiss; items are chosen on release, so a press may start on one row and
      // end on another.
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN: {
        RECT wr;
        GetWindowRect(p.window, &wr);
        if (!PtInRect(&wr, pt)) {
          outcome = Outcome::DismissAll;
          running = false;
        }
        break;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP: {
        if (msg.message == WM_RBUTTONUP && !(flags & TPM_RIGHTBUTTON)) break;
        const int i = itemAt(p, pt);
        if (i >= 0 && choose(p, i, flags, false, id, &outcome)) running = false;
        break;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        TranslateMessage(&msg);  // the characters of mnemonics
        switch (static_cast<int>(msg.wParam)) {
          case VK_DOWN: stepHot(p, 1); break;
          case VK_UP: stepHot(p, -1); break;
          case VK_ESCAPE:
          case VK_LEFT:
            outcome = Outcome::Closed;
            running = false;
            break;
          case VK_MENU:
          case VK_F10:
            outcome = Outcome::DismissAll;
            running = false;
            break;
          case VK_RIGHT:
          case VK_RETURN: {
            const Menu* m = MenuOf(p.menu);
            // Without a highlighted item, neither key does anything.
            if (p.hot < 0 || !m) break;
            const bool sub = m->items[static_cast<size_t>(p.hot)].flags & MF_POPUP;
            // Enter works on an ordinary item and on a sub-menu, Right on a sub-menu only.
            if ((msg.wParam == static_cast<WPARAM>(VK_RETURN) || sub) && choose(p, p.hot, flags, true, id, &outcome))
              running = false;
            break;
          }
          default: break;
        }
        break;
      case WM_CHAR:
      case WM_SYSCHAR: {
        const int i = mnemonicIn(MenuOf(p.menu), static_cast<char>(msg.wParam));
        if (i >= 0) {
          setHot(p, i);
          if (choose(p, i, flags, true, id, &outcome)) running = false;
        }
        break;
      }
      // Swallowed, so that these do not reach the window with the focus while a menu is up.
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_RBUTTONDBLCLK:
      case WM_LBUTTONDBLCLK: break;
      default:
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        break;
    }
  }
  // Released only if still ours, as a handler may have moved the capture elsewhere.
  if (GetCapture() == p.window) ReleaseCapture();
  if (previousCapture && IsWindow(previousCapture)) SetCapture(previousCapture);
  if (IsWindow(p.window)) {
    // The window must forget the Popup before it is destroyed, since that object dies with this
    // call.
    SetWindowLongPtrA(p.window, GWLP_USERDATA, 0);
    DestroyWindow(p.window);
  }
  return outcome;
}

}  // namespace

// Runs a whole menu session and answers the chosen command, or 0 if nothing was chosen. Sending
// WM_COMMAND is left to the caller.
UINT TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner, bool fromKeyboard) {
  if (!MenuOf(menu) || !IsWindow(owner)) return 0;
  SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
  UINT id = 0;
  const Outcome o = trackLevel(menu, flags, at, owner, fromKeyboard, &id);
  // A handler may have destroyed the owner during tracking, so the closing messages go out only if
  // it still exists.
  if (IsWindow(owner)) {
    // Flags of 0xFFFF with a null menu are the Win32 sign that the menu has closed.
    SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  return o == Outcome::Chosen ? id : 0;
}

// Opens the bar item under a screen point, or the one with the given mnemonic when that is not
// zero. An unknown letter leaves wanted at -1, which matches no index.
void TrackMenuBar(HWND hwnd, POINT screen, int mnemonic) {
  Window* w = W(hwnd);
  const Menu* m = w ? MenuOf(w->menu) : nullptr;
  if (!m) return;
  const RECT wr = WindowRectOnScreen(w);
  const std::vector<MenuBarItem> items = LayoutMenuBar(hwnd, MenuBarRect(w));
  const MenuBarItem* hit = nullptr;
  const int wanted = mnemonic ? mnemonicIn(m, static_cast<char>(mnemonic)) : -1;
  const POINT p{screen.x - wr.left, screen.y - wr.top};
  for (const MenuBarItem& item : items)
    if (mnemonic ? static_cast<int>(item.index) == wanted : PtInRect(&item.rect, p) != FALSE) hit = &item;
  if (!hit || !selectable(m->items[hit->index])) return;
  // Copied, because the messages sent from here on may change the menu.
  const MenuItem it = m->items[hit->index];
  const HMENU bar = w->menu;
  SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(bar.value()), 0);
  if (!(it.flags & MF_POPUP)) {
    // Posted rather than sent, so the command runs after the current message has been handled.
    PostMessageA(hwnd, WM_COMMAND, it.id, 0);
    return;
  }
  // DefNcPaint reads this to highlight the open item, so it is set before one repaint and cleared
  // before the other. The window is looked up again each time because it may be gone.
  g_menuBarHot = MenuBarHot{hwnd, static_cast<int>(hit->index)};
  if ((w = W(hwnd))) DefNcPaint(w);
  const UINT id = TrackMenu(it.sub, TPM_LEFTALIGN | TPM_TOPALIGN,
                            POINT{wr.left + hit->rect.left, wr.top + hit->rect.bottom}, hwnd, mnemonic != 0);
  g_menuBarHot = MenuBarHot{};
  if ((w = W(hwnd))) DefNcPaint(w);
  if (id) PostMessageA(hwnd, WM_COMMAND, id, 0);
}

// Lays the bar items out from left to right, each as wide as its label plus 12. Starting at x = 4,
// a label 30 wide takes 4 to 46 and the next item starts at 46.
std::vector<MenuBarItem> LayoutMenuBar(HWND hwnd, const RECT& bar) {
  std::vector<MenuBarItem> out;
  const Menu* m = MenuOf(GetMenu(hwnd));
  if (!m) return out;
  HDC dc = CreateCompatibleDC(HDC{});
  const HGDIOBJ old = SelectObject(dc, menuFont());
  int x = bar.left;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    // Separators take no room, so a position in the result can differ from the item's index; the
    // index is stored for that reason.
    if (it.flags & MF_SEPARATOR) continue;
    const int w = static_cast<int>(textSize(dc, labelOf(it)).cx) + kGap;
    out.push_back(MenuBarItem{RECT{x, bar.top, x + w, bar.bottom}, i});
    x += w;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

// hot is an item index, and -1 highlights nothing. The rectangles come from LayoutMenuBar, as they
// do in TrackMenuBar, so clicks land on what is drawn.
void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar, int hot) {
  const Menu* m = MenuOf(GetMenu(hwnd));
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  if (!m) return;
  const HGDIOBJ old = SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  // The window's UI state decides whether the mnemonic underlines are drawn.
  const UINT prefix = (SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
  for (const MenuBarItem& item : LayoutMenuBar(hwnd, bar)) {
    const MenuItem& it = m->items[item.index];
    RECT r = item.rect;
    if (static_cast<int>(item.index) == hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!selectable(it)                          ? COLOR_GRAYTEXT
                                 : static_cast<int>(item.index) == hot ? COLOR_HIGHLIGHTTEXT
                                                                        : COLOR_MENUTEXT));
    const std::string label = labelOf(it);
    DrawTextA(dc, label.data(), static_cast<int>(label.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | prefix);
  }
  SelectObject(dc, old);
}

}  // namespace win::core
