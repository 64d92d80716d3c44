// The adapter from decoded pictures to handles: icons and cursors become IconImage records
// (Cursor.h) of a colour surface and a mask surface; bitmaps become GDI's 32-bit bitmaps.
#include "win/ImageHandles.h"

#include <vector>

#include "win/Bitmaps.h"
#include "win/Surface.h"

namespace win {

IconImage IconImageFromImage(const Image& image, bool isIcon) {
  IconImage out;
  out.isIcon = isIcon;
  out.hotspot = isIcon ? POINT{image.width / 2, image.height / 2} : image.hotspot;
  if (image.empty()) return out;
  out.color = std::make_shared<Surface>(image.width, image.height);
  out.mask = std::make_shared<Surface>(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      out.color->setPixel(x, y, image.at(x, y));
      out.mask->setPixel(x, y, image.transparentAt(x, y) ? 0xFFFFFFu : 0u);
    }
  return out;
}

HICON CreateIconFromDecoded(const Image& image, bool isIcon) {
  if (image.empty()) return HICON{};
  return CreateIconFromImage(IconImageFromImage(image, isIcon));
}

HBITMAP CreateBitmapFromDecoded(const Image& image) {
  if (image.empty()) return HBITMAP{};
  // 32-bit DDB rows are whole words, so the pixels are already in its layout; GDI bitmaps
  // have no alpha.
  std::vector<uint32_t> bits(image.pixels.size());
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = image.pixels[i] & 0xFFFFFFu;
  return CreateBitmap(image.width, image.height, 1, 32, bits.data());
}

}  // namespace win
