// Screenshots compared with pinned pictures: a window's pixels against a PNG kept with the
// tests, within a tolerance for the pixel or two by which text may differ between machines.
// With XB_UPDATE_PINNED=1 in the environment the pictures are written instead (and the
// comparison passes), to pin a deliberate change of the look.
#pragma once

#include <string>

#include "win/Types.h"

namespace xb::gui::testing {

struct PictureComparison {
  bool sameSize = false;
  double differingShare = 1;  // share of pixels that differ by more than the tolerance
  std::string detail;
};

// Compares the window (client area only or whole) with the pinned picture `name`; also writes
// the shot into the build tree (XB_SCREENSHOT_DIR) for looking at.
PictureComparison CompareWithPinned(win::HWND window, const std::string& name, bool clientOnly = false);

// What counts as equal: at most this share of pixels may differ by more than 64 in a channel.
inline constexpr double kPinnedTolerance = 0.015;

}  // namespace xb::gui::testing
