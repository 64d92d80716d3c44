// Coordinate mapping of a DC: logical → device through world transform, window/viewport
// mapping and the playback transform (see DcState.h), with rounding to whole pixels.
#pragma once

#include <cmath>

#include "win/gdi/DcState.h"

namespace win::gdi {

Affine PageTransform(const DcState& s);
Affine TotalTransform(const DcState& s);

// Device coordinates are kept within ±2^29 so that sums and differences of two of them fit
// in 32 bits; nothing that far out can be seen anyway.
inline constexpr double kDeviceLimit = 536870912.0;
inline LONG RoundToLong(double v) {
  if (!(v == v)) return 0;
  if (v > kDeviceLimit) return static_cast<LONG>(kDeviceLimit);
  if (v < -kDeviceLimit) return -static_cast<LONG>(kDeviceLimit);
  return static_cast<LONG>(std::floor(v + 0.5));
}

// Maps logical coordinates of one DC to its device pixels (relative to the DC's origin).
class Mapper {
 public:
  explicit Mapper(const DcState& s) : t_(TotalTransform(s)) {}
  explicit Mapper(const Affine& t) : t_(t) {}
  POINT point(double x, double y) const { return POINT{RoundToLong(t_.mapX(x, y)), RoundToLong(t_.mapY(x, y))}; }
  // The device rectangle covered by a logical one (normalised: left ≤ right, top ≤ bottom).
  RECT rect(double l, double t, double r, double b) const;
  // Device length of a logical length along x (and y): for pen widths and font heights.
  double scaleX() const { return std::hypot(t_.m11, t_.m12); }
  double scaleY() const { return std::hypot(t_.m21, t_.m22); }
  const Affine& transform() const { return t_; }

 private:
  Affine t_;
};

// Re-derives the extents of the fixed mapping modes from the device (after SetMapMode).
void ApplyMapMode(DcState& s, int mode, const DeviceDescription& device);

}  // namespace win::gdi
