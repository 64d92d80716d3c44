// The pixel engine (see Raster.h).
#include "win/gdi/Raster.h"

#include <algorithm>
#include <cmath>

#include "win/Rect.h"
#include "win/gdi/Objects.h"

namespace win::gdi {
namespace {

// Shapes are broken down into horizontal spans or single pixels, and each pixel is the raster
// operation's result from a paint value and the pixel already there. Target gathers surface, clip
// and colour format of a DC, Paint turns a brush into a value per position, and Painter joins the
// two and does the clipping. Lines, polygons and wide lines all draw through a Painter, while
// EllipseSpans only computes spans for its caller. Target and Paint keep plain pointers to the
// surface, clip region and pattern, so they must not outlive the DC or the brush description they
// were made from.
constexpr uint32_t kRgb = 0x00FFFFFF;

int floorMod(int a, int m) {
  // The remainder takes the sign of a, so negative coordinates need lifting: -3 with m = 8 gives
  // -3, then 5. m must be positive.
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// Bit x of rows[y] is column x, with the lowest bit leftmost. HS_FDIAGONAL sets bit y in row y and
// so runs down to the right.
void hatchRows(LONG hatch, uint8_t rows[8]) {
  for (int y = 0; y < 8; ++y) {
    uint8_t r = 0;
    switch (hatch) {
      case HS_HORIZONTAL: r = y == 0 ? 0xFF : 0; break;
      case HS_VERTICAL: r = 0x01; break;
      case HS_FDIAGONAL: r = static_cast<uint8_t>(1 << y); break;
      case HS_BDIAGONAL: r = static_cast<uint8_t>(1 << (7 - y)); break;
      case HS_CROSS: r = y == 0 ? 0xFF : 0x01; break;
      case HS_DIAGCROSS: r = static_cast<uint8_t>((1 << y) | (1 << (7 - y))); break;
      default: break;
    }
    rows[y] = r;
  }
}

}  // namespace

Target Target::Of(DeviceContext& dc) {
  Target t;
  // Without a surface the target keeps its default members; there is nothing to draw on.
  if (!dc.surface) return t;
  t.surface = dc.surface.get();
  t.clip = &dc.clipRegion();
  t.origin = dc.origin;
  t.mono = dc.mono;
  t.bounds = t.clip->bounds();
  return t;
}

uint32_t Target::pixelOf(COLORREF c) const { return mono ? MonoPixel(c) : PixelFromColorRef(c); }

bool Target::inside(int x, int y) const {
  if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) return false;
  const auto& rs = clip->rects();
  // With a single rectangle the bounds are that rectangle, so the test above has already decided.
  if (rs.size() == 1) return true;
  for (const RECT& r : rs)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

Paint Paint::OfBrush(const Target& t, const BrushSpec& b, const DcState& s) {
  Paint p;
  // only the origin's position within the pattern matters: reduce it to that
  const bool tiled = b.style == BS_PATTERN && b.pattern && b.pattern->width() > 0 && b.pattern->height() > 0;
  // The second modulo makes negative origins positive: -3 with period 8 gives -3 + 8 = 5. The sums
  // are taken in 64 bits so they can't overflow.
  auto reduce = [](int64_t v, int64_t period) { return static_cast<int>(((v % period) + period) % period); };
  p.orgX_ = reduce(int64_t{t.origin.x} + s.brushOrg.x, tiled ? b.pattern->width() : 8);
  p.orgY_ = reduce(int64_t{t.origin.y} + s.brushOrg.y, tiled ? b.pattern->height() : 8);
  switch (b.style) {
    case BS_SOLID: p.fore_ = t.pixelOf(b.color); break;
    case BS_HATCHED:
      p.kind_ = Kind::Hatch;
      p.fore_ = t.pixelOf(b.color);
      p.back_ = t.pixelOf(s.bkColor);
      p.opaque_ = s.bkMode == OPAQUE;
      hatchRows(b.hatch, p.rows_);
      break;
    case BS_PATTERN:
      if (!b.pattern || b.pattern->width() == 0 || b.pattern->height() == 0) {
        p.kind_ = Kind::Null;
        break;
      }
      p.kind_ = Kind::Pattern;
      p.pattern_ = b.pattern.get();
      p.monoPattern_ = b.monoPattern;
      // In a monochrome pattern, black pixels take the text colour and all others the background
      // colour; at() makes this choice.
      p.fore_ = t.pixelOf(s.textColor);
      p.back_ = t.pixelOf(s.bkColor);
      p.opaque_ = t.mono;  // colour patterns drawn on monochrome surfaces are converted
      break;
    default: p.kind_ = Kind::Null; break;
  }
  return p;
}

bool Paint::at(int x, int y, uint32_t* out) const {
  switch (kind_) {
    case Kind::Null: return false;
    case Kind::Solid: *out = fore_; return true;
    case Kind::Hatch:
      // Masking with 7 also wraps negative differences: x = 1 with origin 3 gives -2, which
      // becomes column 6.
      if ((rows_[(y - orgY_) & 7] >> ((x - orgX_) & 7)) & 1) {
        *out = fore_;
        return true;
      }
      *out = back_;
      // In transparent mode the gaps of a hatch are skipped. The output was written anyway, so
      // callers must go by the result.
      return opaque_;
    case Kind::Pattern: {
      // Pattern sizes need not be powers of two, so the position is wrapped with floorMod instead
      // of a mask.
      const uint32_t v = pattern_->row(floorMod(y - orgY_, pattern_->height()))[floorMod(x - orgX_, pattern_->width())];
      if (monoPattern_)
        *out = (v & kRgb) ? back_ : fore_;
      else
        *out = opaque_ ? MonoPixel(ColorRefFromPixel(v)) : (v & kRgb);
      return true;
    }
  }
  return false;
}

// The caller must have clipped the span already; x0 to x1 is written without further checks, x1
// excluded.
void Painter::spanClipped(uint32_t* row, int y, int x0, int x1) const {
  if (paint_.isNull()) return;
  if (paint_.isSolid()) {
    const uint32_t p = paint_.solid();
    // Operation 0xF0 yields the pattern alone, so the old pixels needn't be read and a plain fill
    // gives the same result.
    if (rop_.index() == 0xF0) {
      std::fill(row + x0, row + x1, p);
      return;
    }
    // There is no source bitmap, so that operand is 0. The mask clears the top byte, which
    // inverting operations would set.
    for (int x = x0; x < x1; ++x) row[x] = rop_(p, 0, row[x]) & kRgb;
    return;
  }
  uint32_t p;
  for (int x = x0; x < x1; ++x)
    if (paint_.at(x, y, &p)) row[x] = rop_(p, 0, row[x]) & kRgb;
}

void Painter::span(int y, int x0, int x1) const {
  // y is tested before the row is fetched, since a row outside the surface has no pixels to point
  // to.
  if (y < t_.bounds.top || y >= t_.bounds.bottom || x0 >= x1) return;
  uint32_t* row = t_.surface->row(y);
  for (const RECT& c : t_.clip->rects()) {
    if (y < c.top || y >= c.bottom) continue;
    const int a = std::max<int>(x0, c.left), b = std::min<int>(x1, c.right);
    if (a < b) spanClipped(row, y, a, b);
  }
}

void Painter::rect(const RECT& r) const {
  // Each clip rectangle is painted separately. They must not overlap, or operations such as XOR
  // would hit a pixel twice.
  for (const RECT& c : t_.clip->rects()) {
    RECT i;
    if (!IntersectRect(&i, &r, &c)) continue;
    for (int y = i.top; y < i.bottom; ++y) spanClipped(t_.surface->row(y), y, i.left, i.right);
  }
}

void Painter::pixel(int x, int y) const {
  if (t_.inside(x, y)) spanClipped(t_.surface->row(y), y, x, x + 1);
}

void CosmeticLine(const Target& t, POINT a, POINT b, UINT style, const Painter& ink, const Painter* gap,
                  int* styleCounter) {
  static constexpr int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6}, kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  const int* pattern = nullptr;
  int parts = 0;
  switch (style) {
    case PS_DASH: pattern = kDash, parts = 2; break;
    case PS_DOT: pattern = kDot, parts = 2; break;
    case PS_DASHDOT: pattern = kDashDot, parts = 4; break;
    case PS_DASHDOTDOT: pattern = kDashDotDot, parts = 6; break;
    default: break;
  }
  int period = 0;
  for (int i = 0; i < parts; ++i) period += pattern[i];
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // One step per pixel along the longer axis. The end point b is left out, so connected lines
  // don't draw the shared pixel twice, and a line of zero length draws nothing.
  const int64_t n = std::max(adx, ady);
  if (n == 0) return;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xMajor = adx >= ady;
  // steps whose pixels can lie inside the clip bounds
  auto range = [&](int64_t start, int step, int64_t lo, int64_t hi, int64_t& k0, int64_t& k1) {
    // start + step·k in [lo, hi)
    if (step > 0) {
      k0 = std::max(k0, lo - start);
      k1 = std::min(k1, hi - start);
    } else {
      // Going backwards the limits swap: from start 120 with hi 100, k0 becomes 21, whose pixel is
      // 99, the last one inside.
      k0 = std::max(k0, start - hi + 1);
      k1 = std::min(k1, start - lo + 1);
    }
  };
  int64_t k0 = 0, k1 = n;
  if (xMajor) {
    range(a.x, sx, t.bounds.left, t.bounds.right, k0, k1);
  } else {
    range(a.y, sy, t.bounds.top, t.bounds.bottom, k0, k1);
  }
  const int counter0 = styleCounter ? *styleCounter : 0;
  // The counter advances by the full length, clipped steps included, so the dashes of the next
  // segment don't depend on what is visible. A solid line has period 0; the max avoids dividing by
  // it.
  if (styleCounter) *styleCounter = static_cast<int>((counter0 + n) % std::max(period, 1));
  for (int64_t k = std::max<int64_t>(k0, 0); k < k1; ++k) {
    // Computed from k directly rather than accumulated, so skipping clipped steps doesn't shift
    // the line. The n in the numerator rounds to nearest: for 5 across and 2 down, k = 0 to 4
    // gives 0, 0, 1, 1, 2.
    const int64_t minor = (2 * k * (xMajor ? ady : adx) + n) / (2 * n);
    const int x = static_cast<int>(xMajor ? a.x + sx * k : a.x + sx * minor);
    const int y = static_cast<int>(xMajor ? a.y + sy * minor : a.y + sy * k);
    if (!t.inside(x, y)) continue;
    bool on = true;
    if (pattern) {
      // Finds the part of the pattern this step falls in; even parts are ink, odd ones gaps. For
      // PS_DASHDOT position 16 passes 9 and 6, leaving 1 in part 2, the dot.
      int pos = static_cast<int>((counter0 + k) % period);
      int part = 0;
      while (pos >= pattern[part]) pos -= pattern[part++];
      on = (part & 1) == 0;
    }
    if (on)
      ink.pixel(x, y);
    else if (gap)
      gap->pixel(x, y);
  }
}

void FillPolygon(const std::vector<PointF>& pts, bool winding, const Painter& paint) {
  const size_t n = pts.size();
  if (n < 3) return;
  double ymin = pts[0].y, ymax = pts[0].y;
  for (const PointF& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  // Rows are limited to the clip bounds as doubles, before the conversion to int, so far-off
  // points can't overflow it.
  const int y0 = static_cast<int>(std::max(std::floor(ymin), static_cast<double>(paint.bounds().top)));
  const int y1 = static_cast<int>(std::min(std::ceil(ymax), static_cast<double>(paint.bounds().bottom)));
  for (int y = y0; y <= y1; ++y) {
    // Edges are sampled at the centre of the pixel row.
    const double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const PointF& p = pts[i];
      const PointF& q = pts[(i + 1) % n];
      // Each edge includes its upper end but not its lower one, so a vertex shared by two edges of
      // a descending outline counts once. Horizontal edges never match, which also rules out a
      // division by zero below.
      if ((p.y <= yc && q.y > yc) || (q.y <= yc && p.y > yc)) {
        const double x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
        xs.push_back(Cross{x, q.y > p.y ? 1 : -1});
      }
    }
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
    int w = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // With winding the edge directions add up and any non-zero sum is inside; otherwise
      // crossings are merely counted and odd means inside.
      w += winding ? xs[i].dir : 1;
      const bool in = winding ? w != 0 : (w & 1) != 0;
      if (!in) continue;
      const double a = std::clamp(xs[i].x, -1.0e7, 1.0e7), b = std::clamp(xs[i + 1].x, -1.0e7, 1.0e7);
      // A pixel is filled when its centre lies in [a, b): 2.3 to 5.5 covers pixels 2, 3 and 4.
      // Shapes that share an edge therefore neither overlap nor leave a gap.
      paint.span(y, static_cast<int>(std::ceil(a - 0.5)), static_cast<int>(std::ceil(b - 0.5)));
    }
  }
}

void WideLine(PointF a, PointF b, double width, const Painter& paint) {
  const double r = width / 2;
  double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len == 0) {
    // A line of zero length gets an arbitrary direction; the two caps then form a full disc.
    dx = 1, dy = 0;
  } else {
    dx /= len, dy /= len;
  }
  // outline: side of a, round cap around b, other side, round cap around a
  std::vector<PointF> pts;
  constexpr int kCap = 8;
  const double base = std::atan2(dy, dx);
  for (int end = 0; end < 2; ++end) {
    const PointF c = end == 0 ? b : a;
    // The half circle around b starts a quarter turn before the line's direction, the one around a
    // half a turn later. The straight sides arise where one cap's last point joins the next one's
    // first.
    const double from = base - M_PI / 2 + end * M_PI;
    for (int i = 0; i <= kCap; ++i) {
      const double ang = from + M_PI * i / kCap;
      pts.push_back(PointF{c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
    }
  }
  FillPolygon(pts, true, paint);
}

void EllipseSpans(const RECT& box, int y0, int y1, std::vector<Span>& out) {
  out.clear();
  const double h = static_cast<double>(box.bottom) - box.top;
  if (h <= 0 || box.right <= box.left || y1 <= y0) return;
  const double cx = (static_cast<double>(box.left) + box.right) / 2, cy = (static_cast<double>(box.top) + box.bottom) / 2;
  const double rx = (static_cast<double>(box.right) - box.left) / 2, ry = h / 2;
  // One span is stored per row, so out[i] belongs to row y0 + i.
  out.reserve(static_cast<size_t>(y1 - y0));
  for (int y = y0; y < y1; ++y) {
    const double d = (y + 0.5 - cy) / ry;
    // Rows beyond the ellipse would make the root negative; they are held at zero width. In a 10 ×
    // 10 box at the origin, row 0 has d = -0.9 and half ≈ 2.18, giving pixels 3 to 6.
    const double half = rx * std::sqrt(std::max(0.0, 1 - d * d));
    out.push_back(Span{static_cast<int>(std::ceil(cx - half - 0.5)), static_cast<int>(std::floor(cx + half - 0.5)) + 1});
  }
}

}  // namespace win::gdi
