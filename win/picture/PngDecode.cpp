// PNG streams through libpng's simplified reading interface, which keeps libpng's error
// recovery inside the library. The size is checked against the limits before any pixels are
// allocated.
#include <png.h>

#include "win/picture/Decoded.h"

namespace win {
using namespace picture;

DecodeResult DecodePng(Bytes file, const DecodeLimits& limits) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
    png_image_free(&png);
    return Failed("not a readable PNG stream");
  }
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const bool colorMapped = (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  Image image;
  if (!AllocateImage(image, png.width, png.height, limits)) {
    png_image_free(&png);
    return Failed("picture too large");
  }
  png.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in a little-endian 32-bit word
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return Failed("damaged PNG stream");
  }
  png_image_free(&png);
  image.hasAlpha = alpha;
  image.bitCount = colorMapped ? 8 : alpha ? 32 : 24;
  return Decoded(std::move(image), nullptr);
}

}  // namespace win
