// Three-dimensional edges and focus rectangles in the classic look, for the built-in
// controls.
#include "win/Bitmaps.h"
#include "win/DeviceContext.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/gdi/Devices.h"

namespace win {

namespace {

// Draws rectangle edges as nested one-pixel rings and focus frames as inverted dots. DrawEdge
// works on a copy of the caller's rectangle: for the outer and then the inner border it picks two
// system colours and has ring() paint the requested sides and shrink the copy, so the fill and
// BF_ADJUST see what is left inside. DrawFocusRect keeps no state and puts back the DC's colours
// and brush.
void line(HDC hdc, int x0, int y0, int x1, int y1, int color) {
  const RECT r{x0, y0, x1, y1};
  FillRect(hdc, &r, HBRUSH(static_cast<uintptr_t>(color + 1)));
}

// One ring of an edge: top-left and bottom-right colours.
void ring(HDC hdc, RECT& r, UINT flags, int tl, int br) {
  // Bottom and right are painted after top and left, so the top-right and bottom-left corner
  // pixels end up in br.
  if (flags & BF_TOP) line(hdc, r.left, r.top, r.right, r.top + 1, tl);
  if (flags & BF_LEFT) line(hdc, r.left, r.top, r.left + 1, r.bottom, tl);
  if (flags & BF_BOTTOM) line(hdc, r.left, r.bottom - 1, r.right, r.bottom, br);
  if (flags & BF_RIGHT) line(hdc, r.right - 1, r.top, r.right, r.bottom, br);
  // Only painted sides move in, and only after all four are drawn. With all sides set, 0,0,10,10
  // becomes 1,1,9,9 after the outer ring and 2,2,8,8 after the inner one.
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  if (!rect || !DeviceContextOf(hdc)) return FALSE;
  RECT r = *rect;
  const bool mono = flags & BF_MONO, flat = flags & BF_FLAT;
  auto colors = [&](bool outer, bool raised, int& tl, int& br) {
    if (mono) {
      tl = br = COLOR_WINDOWFRAME;
    } else if (flat) {
      tl = br = outer ? COLOR_3DSHADOW : COLOR_3DFACE;
    } else if (outer) {
      tl = raised ? ((flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT) : COLOR_3DSHADOW;
      br = raised ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT;
    } else {
      tl = raised ? ((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT) : COLOR_3DDKSHADOW;
      br = raised ? COLOR_3DSHADOW : COLOR_3DLIGHT;
    }
  };
  int tl, br;
  if (edge & BDR_OUTER) {
    colors(true, edge & BDR_RAISEDOUTER, tl, br);
    ring(hdc, r, flags, tl, br);
  }
  if (edge & BDR_INNER) {
    colors(false, edge & BDR_RAISEDINNER, tl, br);
    ring(hdc, r, flags, tl, br);
  }
  if (flags & BF_MIDDLE) FillRect(hdc, &r, HBRUSH(static_cast<uintptr_t>((mono ? COLOR_WINDOW : COLOR_3DFACE) + 1)));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect || IsRectEmpty(rect) || !DeviceContextOf(hdc)) return FALSE;
  // a checkered one-pixel frame drawn with XOR, so a second call removes it
  const int x0 = rect->left, y0 = rect->top, x1 = rect->right - 1, y1 = rect->bottom - 1;
  const HBITMAP dots = CreateBitmap(2, 2, 1, 1, "\x80\0\x40\0");
  const HBRUSH brush = CreatePatternBrush(dots);
  const HGDIOBJ old = SelectObject(hdc, brush);
  const COLORREF text = SetTextColor(hdc, 0), bk = SetBkColor(hdc, 0xFFFFFF);
  // No pixel may be inverted twice, or it would vanish from the frame. For 10,10,20,14 the rows
  // are y 10 and 13, and the side columns cover only y 11 to 12. A one-pixel-high or
  // one-pixel-wide rectangle skips the side that would coincide.
  PatBlt(hdc, x0, y0, x1 - x0 + 1, 1, PATINVERT);
  if (y1 > y0) PatBlt(hdc, x0, y1, x1 - x0 + 1, 1, PATINVERT);
  if (y1 - y0 > 1) {
    PatBlt(hdc, x0, y0 + 1, 1, y1 - y0 - 1, PATINVERT);
    if (x1 > x0) PatBlt(hdc, x1, y0 + 1, 1, y1 - y0 - 1, PATINVERT);
  }
  SetTextColor(hdc, text);
  SetBkColor(hdc, bk);
  // The brush has to leave the DC before it is deleted.
  SelectObject(hdc, old);
  DeleteObject(brush);
  DeleteObject(dots);
  return TRUE;
}

}  // namespace win
