// Raster surface operations (see Surface.h for the pixel format).
#include "win/Surface.h"

#include <algorithm>
#include <cstring>

#include "win/Rect.h"

namespace win {

// Keeps the pixels in one block and clips every operation before it touches memory, since row()
// itself checks nothing. crop and resized allocate a new surface and let copyFrom move the pixels.
// Negative sizes become 0, leaving bounds() empty so that drawing does nothing.
Surface::Surface(int width, int height, uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

uint32_t Surface::pixel(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return row(y)[x];
}

void Surface::setPixel(int x, int y, uint32_t value) noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = value;
}

void Surface::fill(const RECT& area, uint32_t value) noexcept {
  RECT b = bounds(), r;
  if (!IntersectRect(&r, &area, &b)) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, value);
}

void Surface::copyFrom(const Surface& src, const RECT& area, int x, int y) noexcept {
  RECT s, sb = src.bounds();
  if (!IntersectRect(&s, &area, &sb)) return;
  // Cutting the source on its left or top shifts the target equally: area.left -3 with x 10 starts
  // writing at 13.
  x += s.left - area.left;
  y += s.top - area.top;
  RECT d{x, y, x + RectWidth(s), y + RectHeight(s)}, db = bounds(), dc;
  if (!IntersectRect(&dc, &d, &db)) return;
  // Target clipping moves the source start too: d.left -5 clips to 0, so reading begins 5 pixels
  // further right.
  const int sx = s.left + (dc.left - d.left), sy = s.top + (dc.top - d.top);
  const size_t bytes = static_cast<size_t>(RectWidth(dc)) * sizeof(uint32_t);
  // Moving rows 0-4 down by 2 from the top would overwrite row 2 before it is read. Sideways
  // overlap within a row is left to memmove.
  if (&src == this && sy < dc.top) {  // overlapping copy downwards: go bottom-up
    for (int r = RectHeight(dc) - 1; r >= 0; --r) std::memmove(row(dc.top + r) + dc.left, src.row(sy + r) + sx, bytes);
  } else {
    for (int r = 0; r < RectHeight(dc); ++r) std::memmove(row(dc.top + r) + dc.left, src.row(sy + r) + sx, bytes);
  }
}

std::shared_ptr<Surface> Surface::crop(const RECT& area) const {
  RECT r, b = bounds();
  if (!IntersectRect(&r, &area, &b)) return std::make_shared<Surface>(0, 0);
  auto out = std::make_shared<Surface>(RectWidth(r), RectHeight(r));
  out->copyFrom(*this, r, 0, 0);
  return out;
}

std::shared_ptr<Surface> Surface::resized(int width, int height, uint32_t fill) const {
  auto out = std::make_shared<Surface>(width, height, fill);
  out->copyFrom(*this, bounds(), 0, 0);
  return out;
}

}  // namespace win
