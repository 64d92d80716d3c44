// Pinned pictures.
#include "tests/gui/PinnedPicture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "win/Headless.h"
#include "win/PictureDecode.h"

namespace xb::gui::testing {

// Saves a shot of the window, then either rewrites the pinned PNG or compares the window's pixels
// with it. The result starts out as a failure, so the early returns for a missing picture or
// another size only fill in the detail. Pixels are compared once the sizes match.
PictureComparison CompareWithPinned(win::HWND window, const std::string& name, bool clientOnly) {
  PictureComparison r;
  const std::string shot = std::string(XB_SCREENSHOT_DIR) + "/" + name;
  const std::string pinned = std::string(XB_PINNED_DIR) + "/" + name;
  win::headless::SaveWindowPng(window, shot.c_str(), clientOnly);
  const char* update = std::getenv("XB_UPDATE_PINNED");
  // Only the exact value "1" rewrites the picture; with "0" or "yes" the comparison runs.
  if (update && std::strcmp(update, "1") == 0) {
    win::headless::SaveWindowPng(window, pinned.c_str(), clientOnly);
    r.sameSize = true;
    r.differingShare = 0;
    return r;
  }
  std::ifstream in(pinned, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const win::DecodeResult expected = win::DecodePng(bytes);
  // A missing file reads as zero bytes, which do not decode, so it ends here like a damaged one.
  if (!expected) {
    r.detail = "no pinned picture " + pinned + " (XB_UPDATE_PINNED=1 writes it)";
    return r;
  }
  const auto actual = win::headless::WindowPixels(window, clientOnly);
  r.sameSize = actual->width() == expected.image.width && actual->height() == expected.image.height;
  if (!r.sameSize) {
    r.detail = "size " + std::to_string(actual->width()) + "x" + std::to_string(actual->height()) + " instead of " +
               std::to_string(expected.image.width) + "x" + std::to_string(expected.image.height);
    return r;
  }
  size_t differing = 0;
  for (int y = 0; y < actual->height(); ++y)
    for (int x = 0; x < actual->width(); ++x) {
      const uint32_t a = actual->pixel(x, y), e = expected.image.at(x, y);
      // Covers the three low bytes; the top one is ignored. A difference of 64 passes and 65
      // counts, once per pixel because of the break.
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF);
        if (d > 64 || d < -64) {
          ++differing;
          break;
        }
      }
    }
  r.differingShare = static_cast<double>(differing) / (static_cast<double>(actual->width()) * actual->height());
  r.detail = std::to_string(differing) + " pixels differ (shot in " + shot + ")";
  return r;
}

}  // namespace xb::gui::testing
