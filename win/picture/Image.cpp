// Allocation under limits and nearest-neighbour scaling of decoded pictures.
#include "win/Image.h"

#include <new>

namespace win {

// Resets the image first, so a false return leaves it empty whatever it held before. On success
// every pixel is opaque black and there is no mask.
bool AllocateImage(Image& image, int64_t width, int64_t height, const DecodeLimits& limits) {
  image = Image{};
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return false;
  // Dividing avoids overflow in width * height. With a limit of 100 and a height of 30 the
  // quotient is 3, so width 3 (90 pixels) passes and width 4 (120) is refused.
  if (width > limits.maxPixels / height) return false;
  try {
    image.pixels.assign(static_cast<size_t>(width * height), 0xFF000000u);
  } catch (const std::bad_alloc&) {
    image.pixels = {};
    return false;
  }
  // The size is set only once the pixels exist, so it never describes a buffer that failed to
  // allocate.
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  return true;
}

// A new mask is all 0, meaning nothing is hidden; an existing one is kept.
void EnsureMask(Image& image) {
  if (image.mask.empty()) image.mask.assign(image.pixels.size(), 0);
}

Image ScaleImage(const Image& source, int width, int height) {
  Image out;
  if (source.empty() || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.bitCount = source.bitCount;
  out.colorTable = source.colorTable;
  out.hasAlpha = source.hasAlpha;
  // The hotspot scales with the picture, in 64 bits so the product can't overflow: x = 8 in a
  // width of 32 becomes 4 in a width of 16.
  out.hotspot = POINT{static_cast<LONG>(int64_t{source.hotspot.x} * width / source.width),
                      static_cast<LONG>(int64_t{source.hotspot.y} * height / source.height)};
  const size_t count = static_cast<size_t>(width) * height;
  out.pixels.resize(count);
  if (!source.mask.empty()) out.mask.resize(count);
  for (int y = 0; y < height; ++y) {
    // Rounding down keeps sy below the source height. Going from 4 rows to 2 takes rows 0 and 2;
    // going from 2 to 4 takes 0, 0, 1, 1.
    const int sy = static_cast<int>(int64_t{y} * source.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(int64_t{x} * source.width / width);
      out.pixels[out.indexOf(x, y)] = source.at(sx, sy);
      if (!out.mask.empty()) out.mask[out.indexOf(x, y)] = source.mask[source.indexOf(sx, sy)];
    }
  }
  return out;
}

}  // namespace win
