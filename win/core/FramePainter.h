// Minimal clipped drawing on a surface for what the window manager paints itself (frames,
// captions, caption buttons, scroll-bar backgrounds, class backgrounds). Coordinates are
// relative to `origin`; nothing outside `clip` (surface coordinates) is touched.
#pragma once

#include "win/Region.h"
#include "win/Surface.h"

namespace win::core {

class Painter {
 public:
  Painter(Surface& surface, const Region& clip, POINT origin) : surface_(surface), clip_(clip), origin_(origin) {}

  void fill(const RECT& r, COLORREF color) const;
  void hline(int x0, int x1, int y, COLORREF color) const { fill(RECT{x0, y, x1, y + 1}, color); }
  void vline(int x, int y0, int y1, COLORREF color) const { fill(RECT{x, y0, x + 1, y1}, color); }
  void point(int x, int y, COLORREF color) const { fill(RECT{x, y, x + 1, y + 1}, color); }
  // A two-pixel 3-D edge: outer and inner colours for the top-left and bottom-right sides.
  void edge(const RECT& r, COLORREF outerTL, COLORREF outerBR, COLORREF innerTL, COLORREF innerBR) const;
  void frame(const RECT& r, COLORREF tl, COLORREF br) const;
  // Horizontal gradient from `from` at the left to `to` at the right.
  void gradient(const RECT& r, COLORREF from, COLORREF to) const;

 private:
  Surface& surface_;
  const Region& clip_;
  POINT origin_;
};

}  // namespace win::core
