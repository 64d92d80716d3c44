// The adapter from decoded pictures to handles. Icons and cursors become IconImage records
// (Cursor.h). Bitmaps are, for now, GDI objects of their own kind holding the image: the
// bitmap objects of the GDI layer will take their place here, and nowhere else.
#include "win/ImageHandles.h"

#include "win/GdiObject.h"
#include "win/Surface.h"

namespace win {
namespace {

struct DecodedBitmap : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Other;
  explicit DecodedBitmap(Image i) : GdiObject(kKind), image(std::move(i)) {}
  Image image;
};

const DecodedBitmap* decodedOf(HBITMAP bitmap) {
  GdiObject* o = GdiObjectOf(bitmap);
  return o && o->kind() == GdiKind::Other ? dynamic_cast<const DecodedBitmap*>(o) : nullptr;
}

}  // namespace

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
  return HBITMAP(AddGdiObject(std::make_unique<DecodedBitmap>(image)));
}

SIZE DecodedBitmapSize(HBITMAP bitmap) {
  const DecodedBitmap* b = decodedOf(bitmap);
  return b ? SIZE{b->image.width, b->image.height} : SIZE{};
}

const Image* DecodedBitmapImage(HBITMAP bitmap) {
  const DecodedBitmap* b = decodedOf(bitmap);
  return b ? &b->image : nullptr;
}

}  // namespace win
