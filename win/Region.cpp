// Rectangle-set regions (see Region.h for the invariant).
#include "win/Region.h"

#include <algorithm>

#include "base/Assert.h"
#include "win/Rect.h"

namespace win {
namespace {

// Appends to out the parts of a that lie outside b (at most four rectangles).
void subtractInto(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  // Cuts a around the overlap i: full-width strips above and below, then side pieces only as tall
  // as i, so the pieces never overlap. Taking (4,4,6,6) from (0,0,10,10) leaves (0,0,10,4),
  // (0,6,10,10), (0,4,4,6) and (6,4,10,6).
  RECT i;
  if (!IntersectRect(&i, &a, &b)) {
    out.push_back(a);
    return;
  }
  if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

}  // namespace

Region::Region(const RECT& r) {
  if (!IsRectEmpty(&r)) rects_.push_back(r);
}

bool Region::wellFormed() const noexcept {
  RECT i;
  for (size_t a = 0; a < rects_.size(); ++a) {
    if (IsRectEmpty(&rects_[a])) return false;
    for (size_t b = a + 1; b < rects_.size(); ++b)
      if (IntersectRect(&i, &rects_[a], &rects_[b])) return false;
  }
  return true;
}

RECT Region::bounds() const noexcept {
  // Starts empty, which UnionRect ignores, so the origin does not stretch the result; an empty
  // region gives all zeros.
  RECT b{};
  for (const RECT& r : rects_) UnionRect(&b, &b, &r);
  return b;
}

bool Region::contains(POINT p) const noexcept {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return PtInRect(&r, p); });
}

bool Region::intersects(const RECT& r) const noexcept {
  RECT i;
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& e) { return IntersectRect(&i, &e, &r); });
}

void Region::unite(const RECT& r) {
  if (IsRectEmpty(&r)) return;
  // Only the parts of r not yet covered may be added, or rectangles would overlap. Each stored
  // rectangle cuts the remaining pieces further; when none are left, r was already covered.
  std::vector<RECT> pieces{r}, next;
  for (const RECT& e : rects_) {
    next.clear();
    for (const RECT& p : pieces) subtractInto(p, e, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  XB_ASSERT(wellFormed());
}

void Region::unite(const Region& other) {
  if (&other == this) return;
  for (const RECT& r : other.rects_) unite(r);
}

void Region::subtract(const RECT& r) {
  if (IsRectEmpty(&r) || rects_.empty()) return;
  std::vector<RECT> out;
  out.reserve(rects_.size() + 4);
  for (const RECT& e : rects_) subtractInto(e, r, out);
  rects_.swap(out);
  XB_ASSERT(wellFormed());
}

void Region::subtract(const Region& other) {
  // Must be handled before the loop: subtract(const RECT&) replaces rects_, the very list being
  // walked if other is this region.
  if (&other == this) {
    clear();
    return;
  }
  for (const RECT& r : other.rects_) subtract(r);
}

void Region::intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& e : rects_) {
    RECT i;
    if (IntersectRect(&i, &e, &r)) out.push_back(i);
  }
  rects_.swap(out);
  XB_ASSERT(wellFormed());
}

void Region::intersect(const Region& other) {
  if (&other == this) return;
  std::vector<RECT> out;
  // Each list is disjoint in itself, so the pairwise overlaps are disjoint too and need no
  // cutting.
  for (const RECT& e : rects_)
    for (const RECT& o : other.rects_) {
      RECT i;
      if (IntersectRect(&i, &e, &o)) out.push_back(i);
    }
  rects_.swap(out);
  XB_ASSERT(wellFormed());
}

void Region::offset(int dx, int dy) noexcept {
  for (RECT& r : rects_) OffsetRect(&r, dx, dy);
}

bool operator==(const Region& a, const Region& b) {
  // The same area can be split into different rectangles, so the lists are not compared: regions
  // are equal when subtracting either from the other leaves nothing.
  Region x = a, y = b;
  x.subtract(b);
  y.subtract(a);
  return x.empty() && y.empty();
}

}  // namespace win
