// Clipped rectangle drawing for the window manager's own painting.
#include "win/core/FramePainter.h"

#include "win/Rect.h"

namespace win::core {

// All drawing here ends in fill, which shifts a rectangle by the origin into surface coordinates
// and writes only its overlap with each clip rectangle; lines are rectangles one pixel thick.
void Painter::fill(const RECT& r, COLORREF color) const {
  RECT d = r;
  OffsetRect(&d, origin_.x, origin_.y);
  const uint32_t px = PixelFromColorRef(color);
  for (const RECT& c : clip_.rects()) {
    RECT i;
    if (IntersectRect(&i, &d, &c)) surface_.fill(i, px);
  }
}

void Painter::frame(const RECT& r, COLORREF tl, COLORREF br) const {
  if (IsRectEmpty(&r)) return;
  // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
  // corners to br.
  hline(r.left, r.right - 1, r.top, tl);
  vline(r.left, r.top, r.bottom - 1, tl);
  hline(r.left, r.right, r.bottom - 1, br);
  vline(r.right - 1, r.top, r.bottom, br);
}

void Painter::edge(const RECT& r, COLORREF outerTL, COLORREF outerBR, COLORREF innerTL, COLORREF innerBR) const {
  frame(r, outerTL, outerBR);
  RECT in = r;
  InflateRect(&in, -1, -1);
  frame(in, innerTL, innerBR);
}

void Painter::gradient(const RECT& r, COLORREF from, COLORREF to) const {
  const int w = RectWidth(r);
  if (w <= 0) return;
  for (int x = 0; x < w; ++x) {
    // Dividing by w - 1 makes the last column exactly `to`: 0 to 200 over 5 columns gives 0, 50,
    // 100, 150, 200. A single column takes `from`.
    auto mix = [&](int a, int b) { return static_cast<BYTE>(a + (b - a) * x / (w > 1 ? w - 1 : 1)); };
    const COLORREF c = RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                           mix(GetBValue(from), GetBValue(to)));
    vline(r.left + x, r.top, r.bottom, c);
  }
}

}  // namespace win::core
