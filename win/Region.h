// A set of pixels described by non-overlapping rectangles: update regions of windows, the
// visible parts of windows that device contexts clip to, and the base of GDI regions.
//
// Invariant: the rectangles are non-empty and pairwise disjoint. Operations keep it; the
// number of rectangles is not minimal (adjacent pieces are not merged), which is harmless for
// the few windows of a program.
#pragma once

#include <vector>

#include "win/Types.h"

namespace win {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  bool empty() const noexcept { return rects_.empty(); }
  const std::vector<RECT>& rects() const noexcept { return rects_; }
  RECT bounds() const noexcept;
  bool contains(POINT p) const noexcept;
  bool intersects(const RECT& r) const noexcept;

  void clear() noexcept { rects_.clear(); }
  void unite(const RECT& r);
  void unite(const Region& other);
  void subtract(const RECT& r);
  void subtract(const Region& other);
  void intersect(const RECT& r);
  void intersect(const Region& other);
  void offset(int dx, int dy) noexcept;

  friend bool operator==(const Region& a, const Region& b);

 private:
  bool wellFormed() const noexcept;  // the invariant, for XB_ASSERT after each operation

  std::vector<RECT> rects_;
};

}  // namespace win
