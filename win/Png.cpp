// PNG writing through libpng's simplified interface.
#include "win/Png.h"

#include <png.h>

#include <vector>

namespace win {

bool SavePng(const Surface& surface, const char* path) {
  if (!path || surface.width() <= 0 || surface.height() <= 0) return false;
  // The cast comes first so that the product is computed in size_t rather than int. Rows are
  // packed at three bytes per pixel, without padding.
  std::vector<unsigned char> rgb(static_cast<size_t>(surface.width()) * surface.height() * 3);
  unsigned char* out = rgb.data();
  for (int y = 0; y < surface.height(); ++y)
    for (const uint32_t* p = surface.row(y), *end = p + surface.width(); p != end; ++p) {
      *out++ = static_cast<unsigned char>(*p >> 16);
      *out++ = static_cast<unsigned char>(*p >> 8);
      *out++ = static_cast<unsigned char>(*p);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_RGB;
  // The stride of width * 3 matches the packed rows; the null colour map is fine because
  // PNG_FORMAT_RGB has no palette.
  const bool ok = png_image_write_to_file(&image, path, 0, rgb.data(), surface.width() * 3, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace win
