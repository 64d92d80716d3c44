// Drawing of the sample application's resources (see SampleResources.h).
#include "app/resources/SampleResources.h"

#include "win/PictureEncode.h"
#include "win/picture/ImagePainter.h"
#include "win/picture/SystemImages.h"

namespace xb::sample {
namespace {

using win::Image;
using win::picture::Painter;

// The sixteen colours of the classic palette, in its order.
const std::vector<uint32_t> kSixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A calendar page: red band with two rings, a grid of days, one day marked.
Image calendar() {
  Image img = win::picture::TransparentImage(32, 32);
  Painter p(img);
  p.box(3, 5, 29, 31, 0x000000);
  p.box(4, 6, 28, 30, 0xFFFFFF);
  p.box(4, 6, 28, 12, 0xFF0000);
  for (int x : {9, 21}) {
    p.box(x, 2, x + 3, 9, 0x000000);
    p.box(x + 1, 3, x + 2, 8, 0xC0C0C0);
  }
  for (int x = 4; x < 28; x += 6) p.box(x + 5, 12, x + 6, 30, 0xC0C0C0);
  for (int y = 12; y < 30; y += 6) p.box(4, y + 5, 28, y + 6, 0xC0C0C0);
  p.box(16, 18, 21, 23, 0x000080);
  img.colorTable = kSixteen;
  return img;
}

// A white "A" on a rounded teal tile, smooth at any size.
Image letterTile(int size) {
  using namespace win::picture;
  Image img = TransparentImage(size, size);
  Painter p(img);
  const double k = size / 32.0;
  auto pt = [k](double x, double y) { return Pt{x * k, y * k}; };
  p.fill(Union({Rect(5 * k, 1 * k, 27 * k, 31 * k), Rect(1 * k, 5 * k, 31 * k, 27 * k), Circle(5 * k, 5 * k, 4 * k),
                Circle(27 * k, 5 * k, 4 * k), Circle(5 * k, 27 * k, 4 * k), Circle(27 * k, 27 * k, 4 * k)}),
         0x008080);
  const Shape letter = Minus(Polygon({pt(13.5, 5), pt(18.5, 5), pt(26, 27), pt(21.5, 27), pt(19.7, 21.5),
                                      pt(12.3, 21.5), pt(10.5, 27), pt(6, 27)}),
                             Polygon({pt(16, 10.5), pt(18.6, 18), pt(13.4, 18)}));
  p.fill(letter, 0xFFFFFF);
  img.colorTable = kSixteen;
  img.hasAlpha = true;
  return img;
}

// The 16-colour form of a picture with alpha: half-covered pixels count as covered.
Image withHardMask(Image img) {
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    img.mask[i] = (img.pixels[i] >> 24) < 128;
    img.pixels[i] = img.mask[i] ? 0 : (img.pixels[i] | 0xFF000000u);
  }
  return img;
}

// Two arrows, right above and left below, on RGB(128, 128, 0).
Image swapArrows() {
  Image img;
  win::AllocateImage(img, 15, 16, {});
  Painter p(img);
  p.box(0, 0, 15, 16, 0x808000);
  constexpr uint32_t kTop = 0x0000C0, kBottom = 0xC00000;
  p.box(1, 4, 10, 6, kTop);
  for (int i = 0; i < 4; ++i) p.box(10 + i, 1 + i, 11 + i, 9 - i, kTop);
  p.box(5, 10, 14, 12, kBottom);
  for (int i = 0; i < 4; ++i) p.box(4 - i, 7 + i, 5 - i, 15 - i, kBottom);
  return img;
}

Image hand() {
  Image img = win::picture::SystemCursorImage(32649);  // IDC_HAND
  img.colorTable = {0x000000, 0xFFFFFF};
  return img;
}

}  // namespace

std::vector<ResourceFile> SampleResourceFiles() {
  using win::IconFileImage;
  const Image tile = letterTile(32);
  return {
      {"test.ico", win::EncodeIconFile({IconFileImage{calendar(), 4}})},
      {"a.ico", win::EncodeIconFile({IconFileImage{tile, 32}, IconFileImage{withHardMask(letterTile(16)), 4}})},
      {"cambiar.bmp", win::EncodeBmp(swapArrows(), win::DibLayout{24})},
      {"crhandpoint.cur", win::EncodeIconFile({IconFileImage{hand(), 1}}, true)},
  };
}

}  // namespace xb::sample
