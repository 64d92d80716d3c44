// A raster surface of 32-bit pixels: what every window paints into and what GDI bitmaps hold.
//
// A pixel is 0x00RRGGBB in a uint32_t (blue in the lowest byte in memory on little-endian
// machines, as in a 32-bit DIB and an X11 TrueColor image); the top byte is free for GDI
// (alpha or masks) and ignored by the display. Rows are contiguous and top-down; stride() is
// the row length in pixels. Every accessor clips: reads outside answer 0, writes outside are
// dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win/Types.h"

namespace win {

constexpr uint32_t PixelFromColorRef(COLORREF c) noexcept {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ColorRefFromPixel(uint32_t p) noexcept {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

class Surface {
 public:
  Surface(int width, int height, uint32_t fill = 0);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int stride() const noexcept { return width_; }
  uint32_t* data() noexcept { return pixels_.data(); }
  const uint32_t* data() const noexcept { return pixels_.data(); }
  uint32_t* row(int y) noexcept { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* row(int y) const noexcept { return pixels_.data() + static_cast<size_t>(y) * width_; }
  RECT bounds() const noexcept { return RECT{0, 0, width_, height_}; }

  uint32_t pixel(int x, int y) const noexcept;
  void setPixel(int x, int y, uint32_t value) noexcept;
  void fill(const RECT& area, uint32_t value) noexcept;
  // Copies src's area to this surface with its top-left at (x, y), clipped on both sides.
  void copyFrom(const Surface& src, const RECT& area, int x, int y) noexcept;
  // A new surface holding a copy of area (clipped to the surface; empty area gives 0 × 0).
  std::shared_ptr<Surface> crop(const RECT& area) const;
  // A new surface of another size holding the overlapping top-left part of this one.
  std::shared_ptr<Surface> resized(int width, int height, uint32_t fill = 0) const;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

}  // namespace win
