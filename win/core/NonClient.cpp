// The non-client area: frame sizes from the styles, the client rectangle (WM_NCCALCSIZE),
// hit testing (WM_NCHITTEST) and the classic frame, caption and caption buttons (WM_NCPAINT).
//
// Frame widths: thick frame SM_CXFRAME, dialog frame (caption or WS_DLGFRAME or
// WS_EX_DLGMODALFRAME) SM_CXDLGFRAME, plain border 1; plus 2 for WS_EX_CLIENTEDGE and 1 for
// WS_EX_STATICEDGE. The caption (SM_CYCAPTION, SM_CYSMCAPTION for tool windows) and the menu
// bar (SM_CYMENU) sit below the top frame; scroll bars take SM_CXVSCROLL / SM_CYHSCROLL from
// the client area.
#include <algorithm>

#include "win/Bitmaps.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"
#include "win/core/FramePainter.h"
#include "win/core/MenuData.h"

namespace win::core {
namespace {

// Measures, hit-tests and paints the frame around a window's client area. FrameInsets adds up the
// strips, DefNcCalcSize takes them off the window rectangle, and RecalcClient stores the result as
// w->client. DefHitTest and DefNcPaint walk the same strips from the outside in, using the same
// width and button helpers, so a size must change in the helper and not in one user. This pointer
// starts out null, and captions then show neither text nor icon.
CaptionTextPainter g_captionText = nullptr;

int borderWidth(DWORD style, DWORD exStyle) {
  int b = 0;
  // The widest style wins. WS_CAPTION contains WS_DLGFRAME, so a window with a caption and no
  // thick frame gets the dialog frame.
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  return b;
}

int edgeWidth(DWORD exStyle) { return ((exStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((exStyle & WS_EX_STATICEDGE) ? 1 : 0); }

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and both must be set; testing for non-zero
// would give every bordered window a caption.
bool hasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The first icon found wins: the window's small one, the class's small one, then the window's big
// one and the class's. An empty handle means that no icon is drawn.
HICON captionIcon(const Window* w) {
  if (!(w->style & WS_SYSMENU) || (w->exStyle & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME))) return {};
  for (const HICON i : {w->iconSmall, w->cls->iconSmall, w->iconBig, w->cls->icon})
    if (i) return i;
  return {};
}

int captionHeight(DWORD exStyle) {
  return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

bool hasMenuBar(const Window* w) { return IsTopLevel(w) && !(w->style & WS_CHILD) && w->menu; }

bool isActiveFrame(const Window* w) { return S().active == w->handle; }

// Caption area of a window in window coordinates.
RECT captionRect(const Window* w) {
  const int b = borderWidth(w->style, w->exStyle);
  // One row shorter than the caption height, because DefNcPaint draws a separating line in the
  // last row. With a border of 4 and a height of 19 the area is 4 to 22, row 22 is the line, and
  // the next strip starts at 23.
  return RECT{b, b, RectWidth(w->rect) - b, b + captionHeight(w->exStyle) - 1};
}

// Glyphs are drawn around the middle of the button. The cross is two diagonals, each 2 pixels wide
// over 7 rows; a maximized window gets two overlapping frames in place of one.
void drawGlyph(const Painter& p, const RECT& r, int ht, bool zoomed, COLORREF c) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (ht) {
    case HTCLOSE:
      for (int i = -3; i <= 3; ++i) {
        p.fill(RECT{cx + i - 1, cy + i, cx + i + 1, cy + i + 1}, c);
        p.fill(RECT{cx - i - 1, cy + i, cx - i + 1, cy + i + 1}, c);
      }
      break;
    case HTMAXBUTTON:
      if (zoomed) {
        p.frame(RECT{cx - 2, cy - 4, cx + 4, cy + 1}, c, c);
        p.hline(cx - 2, cx + 4, cy - 3, c);
        p.frame(RECT{cx - 4, cy - 1, cx + 2, cy + 4}, c, c);
        p.hline(cx - 4, cx + 2, cy, c);
      } else {
        p.frame(RECT{cx - 4, cy - 4, cx + 5, cy + 4}, c, c);
        p.hline(cx - 4, cx + 5, cy - 3, c);
      }
      break;
    case HTMINBUTTON:
      p.fill(RECT{cx - 4, cy + 2, cx + 2, cy + 4}, c);
      break;
    case HTHELP:
      p.hline(cx - 2, cx + 2, cy - 4, c);
      p.vline(cx + 2, cy - 3, cy, c);
      p.vline(cx, cy - 1, cy + 1, c);
      p.point(cx, cy + 3, c);
      break;
    default: break;
  }
}

}  // namespace

// Total thickness on each side, without scroll bars. A border of 3, a client edge of 2, and a
// caption and a menu of 19 each give 5 at the sides and bottom and 5 + 19 + 19 = 43 at the top.
RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu) {
  const int b = borderWidth(style, exStyle) + edgeWidth(exStyle);
  RECT r{b, b, b, b};
  if (hasCaption(style)) r.top += captionHeight(exStyle);
  if (hasMenu) r.top += GetSystemMetrics(SM_CYMENU);
  return r;
}

LRESULT DefNcCalcSize(Window* w, WPARAM wParam, LPARAM lParam) {
  // A non-zero wParam means lParam points to the larger structure, whose first rectangle is the
  // one to change; otherwise it points to a bare RECT.
  RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  // A minimized window has an empty client area at its top left corner.
  if (w->style & WS_MINIMIZE) {
    r->right = r->left;
    r->bottom = r->top;
    return 0;
  }
  const RECT in = FrameInsets(w->style, w->exStyle, hasMenuBar(w));
  r->left += in.left;
  r->top += in.top;
  r->right -= in.right;
  r->bottom -= in.bottom;
  if (w->style & WS_VSCROLL) {
    if (w->exStyle & WS_EX_LEFTSCROLLBAR)
      r->left += GetSystemMetrics(SM_CXVSCROLL);
    else
      r->right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if (w->style & WS_HSCROLL) r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame would come out with negative sizes; it gets an empty client
  // area instead.
  r->right = std::max(r->right, r->left);
  r->bottom = std::max(r->bottom, r->top);
  return 0;
}

void RecalcClient(HWND hwnd) {
  Window* w = W(hwnd);
  if (!w) return;
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = w->rect;
  // Sent as a message so that the window procedure can choose a client area of its own. It may
  // also destroy the window, hence the new lookup below.
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p.rgrc[0]));
  if (!(w = W(hwnd))) return;
  RECT c = p.rgrc[0];
  // From the coordinates of w->rect to window coordinates, which is how w->client is kept.
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  const int width = RectWidth(w->rect), height = RectHeight(w->rect);
  // A procedure may answer anything, so the result is forced inside the window. Left and top go
  // first because they are the lower bounds for right and bottom.
  c.left = std::clamp<LONG>(c.left, 0, width);
  c.top = std::clamp<LONG>(c.top, 0, height);
  c.right = std::clamp<LONG>(c.right, c.left, width);
  c.bottom = std::clamp<LONG>(c.bottom, c.top, height);
  w->client = c;
}

RECT MenuBarRect(const Window* w) {
  if (!hasMenuBar(w)) return RECT{};
  const int b = borderWidth(w->style, w->exStyle);
  const int top = b + (hasCaption(w->style) ? captionHeight(w->exStyle) : 0);
  return RECT{b, top, RectWidth(w->rect) - b, top + GetSystemMetrics(SM_CYMENU)};
}

// Answers an empty rectangle for a button the window lacks. With a caption area ending at 196 and
// 18 high, buttons are 14 high and 16 wide: close at 178 to 194, maximize at 160 to 176, minimize
// at 144 to 160. Tool windows have only a square close button.
RECT CaptionButtonRect(const Window* w, int ht) {
  if (!hasCaption(w->style) || !(w->style & WS_SYSMENU)) return RECT{};
  const RECT cap = captionRect(w);
  const bool tool = w->exStyle & WS_EX_TOOLWINDOW;
  const int h = RectHeight(cap) - 4;
  const int bw = tool ? h : h + 2;
  RECT close{cap.right - 2 - bw, cap.top + 2, cap.right - 2, cap.top + 2 + h};
  if (ht == HTCLOSE) return close;
  if (tool) return RECT{};
  // Either style brings both buttons; DefNcPaint greys the one whose style is missing.
  const bool minmax = w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  RECT max{close.left - 2 - bw, close.top, close.left - 2, close.bottom};
  RECT min{max.left - bw, close.top, max.left, close.bottom};
  if (ht == HTMAXBUTTON) return minmax ? max : RECT{};
  if (ht == HTMINBUTTON) return minmax ? min : RECT{};
  // The help button takes the maximize button's place, so it shows only when that pair is absent.
  if (ht == HTHELP && (w->exStyle & WS_EX_CONTEXTHELP) && !minmax) return max;
  return RECT{};
}

// Tests run from certain to specific: outside, client, border, caption, menu, scroll bars. Each
// later test relies on the earlier ones having failed, so their order matters.
int DefHitTest(Window* w, POINT screen) {
  const RECT wr = WindowRectOnScreen(w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  const RECT cr = ClientRectOnScreen(w);
  if (PtInRect(&cr, screen)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  const POINT p{screen.x - wr.left, screen.y - wr.top};  // window coordinates
  const int width = RectWidth(wr), height = RectHeight(wr);
  const int b = borderWidth(w->style, w->exStyle);
  if (p.x < b || p.y < b || p.x >= width - b || p.y >= height - b) {
    if (!(w->style & WS_THICKFRAME)) return HTBORDER;
    // Corners reach further along the edge than the border is thick, which makes them easier to
    // grab. At 18 on a window 200 wide, the top edge answers HTTOPLEFT below x = 18 and HTTOPRIGHT
    // from 182.
    const int corner = GetSystemMetrics(SM_CXSIZE);
    const bool left = p.x < corner, right = p.x >= width - corner;
    const bool top = p.y < corner, bottom = p.y >= height - corner;
    if (p.y < b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= height - b) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < b) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  int y = b;
  if (hasCaption(w->style)) {
    const int ch = captionHeight(w->exStyle);
    if (p.y < y + ch) {
      // An absent button has an empty rectangle, which contains no point, so it needs no separate
      // test.
      for (int ht : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP}) {
        const RECT r = CaptionButtonRect(w, ht);
        if (PtInRect(&r, p)) return ht;
      }
      if ((w->style & WS_SYSMENU) && !(w->exStyle & WS_EX_TOOLWINDOW) && p.x < b + ch) return HTSYSMENU;
      return HTCAPTION;
    }
    y += ch;
  }
  if (hasMenuBar(w) && p.y < y + GetSystemMetrics(SM_CYMENU)) return HTMENU;
  const POINT cp{screen.x - cr.left, screen.y - cr.top};  // client coordinates
  // Limited to the client's rows, so the corner between two scroll bars belongs to neither. A
  // negative x covers a bar on the left side.
  const bool vs = (w->style & WS_VSCROLL) && screen.y >= cr.top && screen.y < cr.bottom &&
                  (cp.x >= RectWidth(w->client) || cp.x < 0);
  const bool hs = (w->style & WS_HSCROLL) && screen.x >= cr.left && screen.x < cr.right && cp.y >= RectHeight(w->client);
  if (vs) return HTVSCROLL;
  if (hs) return HTHSCROLL;
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) return (w->style & WS_THICKFRAME) ? HTSIZE : HTNOWHERE;
  return HTBORDER;
}

// A negative activeOverride takes the real activation state; 0 and other values force the inactive
// or the active look.
void DefNcPaint(Window* w, int activeOverride) {
  Window* root = RootOf(w);
  if (!root || !root->surface || !VisibleChain(w)) return;
  Region clip = VisibleRegion(w, false);
  const POINT org = WindowOriginInRoot(w);
  RECT client = w->client;
  OffsetRect(&client, org.x, org.y);
  // Cutting out the client area keeps the frame's fills from painting over the window's contents.
  clip.subtract(client);
  if (clip.empty()) return;
  Painter p(*root->surface, clip, org);
  const int width = RectWidth(w->rect), height = RectHeight(w->rect);
  RECT r{0, 0, width, height};
  const int b = borderWidth(w->style, w->exStyle);
  const COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DLIGHT),
                 hilite = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW),
                 dark = GetSysColor(COLOR_3DDKSHADOW);
  const bool active = activeOverride < 0 ? isActiveFrame(w) : activeOverride != 0;
  if (b >= 2) {
    p.fill(r, (w->style & WS_THICKFRAME) ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : face);
    p.edge(r, light, dark, hilite, shadow);
  } else if (b == 1) {
    p.frame(r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
  }
  InflateRect(&r, -b, -b);
  if (hasCaption(w->style)) {
    RECT cap = captionRect(w);
    p.gradient(cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
               GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
    p.hline(cap.left, cap.right, cap.bottom, face);
    RECT textArea = cap;
    textArea.left += 3;
    // The window's small icon (the class's, or the big one, when it has none) at the left of
    // the caption, where the system menu opens; tool windows and dialog frames show none.
    if (const HICON icon = captionIcon(w); icon && g_captionText) {
      const int size = GetSystemMetrics(SM_CXSMICON);
      HDC dc = GetWindowDC(w->handle);
      // Centres the icon in the caption, rounding down: an icon of 16 in an area 18 high starts
      // (18 - 16 + 1) / 2 = 1 pixel below the top.
      DrawIconEx(dc, textArea.left, cap.top + (RectHeight(cap) - size + 1) / 2, icon, size, size, 0, HBRUSH{},
                 DI_NORMAL);
      ReleaseDC(w->handle, dc);
      if (!W(root->handle)) return;
      textArea.left += size + 3;
    }
    for (int ht : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP}) {
      const RECT br = CaptionButtonRect(w, ht);
      if (IsRectEmpty(&br)) continue;
      // Each button pulls the text's right limit in, so the text painted after this loop ends
      // before the leftmost one.
      textArea.right = std::min(textArea.right, br.left - 2);
      p.fill(br, face);
      p.edge(br, hilite, dark, light, shadow);
      // Only maximize and minimize can look disabled; close and help are drawn in the normal
      // colour whenever they are present.
      const bool enabled = ht != HTMAXBUTTON ? (ht != HTMINBUTTON || (w->style & WS_MINIMIZEBOX))
                                             : (w->style & WS_MAXIMIZEBOX) != 0;
      drawGlyph(p, br, ht, w->style & WS_MAXIMIZE, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    }
    if (g_captionText && !w->text.empty()) {
      HDC dc = GetWindowDC(w->handle);
      g_captionText(dc, textArea, w->text.c_str(), active);
      ReleaseDC(w->handle, dc);
      if (!W(root->handle)) return;
    }
    r.top = cap.bottom + 1;
  }
  if (hasMenuBar(w)) {
    const int mh = GetSystemMetrics(SM_CYMENU);
    const RECT bar{r.left, r.top, r.right, r.top + mh};
    p.fill(bar, GetSysColor(COLOR_MENU));
    HDC dc = GetWindowDC(w->handle);
    // The highlight applies only while TrackMenuBar has a menu of this very window open.
    PaintMenuBar(w->handle, dc, bar, g_menuBarHot.hwnd == w->handle ? g_menuBarHot.index : -1);
    ReleaseDC(w->handle, dc);
    if (!W(root->handle)) return;
    r.top += mh;
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    // Drawn inside the caption and the menu bar, because r has already shrunk past them.
    p.edge(r, shadow, hilite, dark, light);
    InflateRect(&r, -2, -2);
  }
  if (w->exStyle & WS_EX_STATICEDGE) {
    p.frame(r, shadow, hilite);
    InflateRect(&r, -1, -1);
  }
  const int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
  const COLORREF track = GetSysColor(COLOR_SCROLLBAR);
  auto arrowBox = [&](const RECT& box) {
    p.fill(box, face);
    p.edge(box, light, dark, hilite, shadow);
  };
  if (w->style & WS_VSCROLL) {
    RECT bar{r.right - sx, r.top, r.right, client.bottom - org.y};
    p.fill(bar, track);
    arrowBox(RECT{bar.left, bar.top, bar.right, bar.top + sx});
    arrowBox(RECT{bar.left, bar.bottom - sx, bar.right, bar.bottom});
  }
  if (w->style & WS_HSCROLL) {
    RECT bar{r.left, r.bottom - sy, client.right - org.x, r.bottom};
    p.fill(bar, track);
    arrowBox(RECT{bar.left, bar.top, bar.left + sy, bar.bottom});
    arrowBox(RECT{bar.right - sy, bar.top, bar.right, bar.bottom});
  }
  // Both bars stop at the client's edge, which leaves this square uncovered where they meet.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    p.fill(RECT{r.right - sx, r.bottom - sy, r.right, r.bottom}, face);
  MarkDirty(root, clip.bounds());
}

}  // namespace win::core

namespace win {

// Only stores the painter; captions already on the screen change at their next frame paint.
void SetCaptionTextPainter(CaptionTextPainter painter) { core::g_captionText = painter; }

// The reverse of DefNcCalcSize, through the same FrameInsets: from the wanted client rectangle to
// the window around it. Insets of 3, 22, 3 and 3 turn 300 by 200 into 306 by 225. Scroll bars are
// not included, so callers add them.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  const RECT in = core::FrameInsets(style, exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

}  // namespace win
