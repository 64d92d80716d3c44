// A decoded picture held in memory, independent of GDI objects: what every picture decoder
// produces and what the adapters turn into bitmap and icon handles.
//
// Invariants: width and height are both 0 (empty) or both positive, and width × height never
// exceeds the limit the decoder was given. `pixels` holds top-down rows of `width` values
// 0xAARRGGBB (blue first in memory, as in a 32-bit DIB and a Surface); alpha is 0xFF wherever
// the source has no alpha of its own, and 0 where the mask lets the background through.
// `mask` is empty or holds one byte per pixel in the same order, 1 where the AND mask of an
// icon or cursor (or the transparent colour of a GIF) shows the background; the colour of
// such a pixel is what an icon XORs onto the background (normally black, i.e. nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win/Types.h"

namespace win {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mask;
  int bitCount = 0;                  // bits per pixel of the source (1, 4, 8, 16, 24, 32)
  std::vector<uint32_t> colorTable;  // the source's palette as 0x00RRGGBB (paletted sources)
  bool hasAlpha = false;             // the source carried alpha values of its own
  POINT hotspot;                     // cursors: the hot spot, in pixels from the top left

  bool empty() const noexcept { return width == 0; }
  size_t indexOf(int x, int y) const noexcept { return static_cast<size_t>(y) * width + x; }
  uint32_t at(int x, int y) const noexcept { return pixels[indexOf(x, y)]; }
  bool transparentAt(int x, int y) const noexcept { return !mask.empty() && mask[indexOf(x, y)]; }
};

// How large a picture a decoder accepts. Headers that declare more are refused before any
// allocation, so a lying header cannot exhaust memory.
struct DecodeLimits {
  int64_t maxPixels = int64_t{1} << 26;  // 64 Mi pixels: 256 MiB of colour
};

// Sizes `image` to width × height opaque black pixels (no mask); false, leaving it empty,
// when either side is not positive or the area exceeds the limits.
bool AllocateImage(Image& image, int64_t width, int64_t height, const DecodeLimits& limits);

// Gives `image` a mask of zeros (everything opaque) when it has none.
void EnsureMask(Image& image);

// A copy scaled to width × height by nearest neighbour (colour, mask and hot spot); the copy
// is empty when the source is or a side is not positive.
Image ScaleImage(const Image& source, int width, int height);

}  // namespace win
