// Lines and shapes: MoveTo/LineTo, rectangles, ellipses, round rectangles, arcs, chords and
// pies, polylines, polygons and Bézier curves, single pixels (see EmfTranslator.h).
//
// A shape is written as the pen's stroke state (colour, width, dash), for closed shapes the
// brush's fill colour, its path, and the operator that paints it with what is selected: fill
// and stroke, fill only (null pen), stroke only (hollow brush) or nothing. Lines move to the
// current position just before they are drawn, so a path never has state operators inside
// it, and consecutive LineTo records each get their start point. Inside a path bracket
// (BeginPath ... EndPath) shapes only add to the path.
#include <cmath>

#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfDoc.h"
#include "print/pdf/PdfSyntax.h"

namespace xb {
namespace {

using namespace win;

constexpr double kBezierCircle = 0.5522847498;  // control distance of a quarter circle
constexpr double kPi = 3.14159265358979323846;
constexpr DWORD kArcCounterClockwise = 1;

// Points of poly records come as POINTL or POINTS.
template <class P>
bool PointAt(const EmfRecordView& r, size_t offset, double* x, double* y) {
  P p;
  if (!r.Get(offset, &p)) return false;
  *x = p.x, *y = p.y;
  return true;
}

void AppendPoint(std::string& out, double x, double y, std::string_view op) {
  AppendPdfPair(out, x, y);
  out.append(op);
  out.append(kPdfEol);
}

}  // namespace

void EmfTranslator::AppendRect(std::string& out, double left, double top, double right, double bottom) {
  AppendPdfPair(out, X(left), Y(top));
  out.push_back(' ');
  AppendPdfPair(out, Lx(right - left), Ly(top - bottom));
  out.append(" re");
  out.append(kPdfEol);
}

void EmfTranslator::AppendEllipse(std::string& out, double left, double top, double right, double bottom) {
  const double rx = (right - left) / 2, ry = (bottom - top) / 2;
  const double cx = left + rx, cy = top + ry, k = kBezierCircle;
  auto p = [&](double x, double y) {
    AppendPdfPair(out, X(x), Y(y));
    out.push_back(' ');
  };
  AppendPoint(out, X(cx + rx), Y(cy), " m");
  const double segments[4][6] = {
      {cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry},
      {cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy},
      {cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry},
      {cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy},
  };
  for (const auto& s : segments) {
    p(s[0], s[1]);
    p(s[2], s[3]);
    AppendPdfPair(out, X(s[4]), Y(s[5]));
    out.append(" c");
    out.append(kPdfEol);
  }
}

// An elliptic arc around (cx, cy) in metafile units, angles in radians measured as on the
// screen (counter-clockwise, y down), in Bézier pieces of at most a quarter turn.
void EmfTranslator::AppendArc(std::string& out, double cx, double cy, double rx, double ry, double start,
                              double sweep, bool moveFirst) {
  auto at = [&](double a, double* x, double* y) {
    *x = cx + rx * std::cos(a);
    *y = cy - ry * std::sin(a);
  };
  double x, y;
  at(start, &x, &y);
  AppendPoint(out, X(x), Y(y), moveFirst ? " m" : " l");
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double a0 = start + step * i, a1 = a0 + step;
    const double x0 = cx + rx * std::cos(a0), y0 = cy - ry * std::sin(a0);
    const double x3 = cx + rx * std::cos(a1), y3 = cy - ry * std::sin(a1);
    // derivative of (rx cos a, -ry sin a) is (-rx sin a, -ry cos a)
    const double x1 = x0 - k * rx * std::sin(a0), y1 = y0 - k * ry * std::cos(a0);
    const double x2 = x3 + k * rx * std::sin(a1), y2 = y3 + k * ry * std::cos(a1);
    AppendPdfPair(out, X(x1), Y(y1));
    out.push_back(' ');
    AppendPdfPair(out, X(x2), Y(y2));
    out.push_back(' ');
    AppendPdfPair(out, X(x3), Y(y3));
    out.append(" c");
    out.append(kPdfEol);
  }
}

void EmfTranslator::MoveToCurrent(std::string& out) {
  if (!inPath_ || !pathAtCurrent_) AppendPoint(out, X(st_.curX), Y(st_.curY), " m");
}

bool EmfTranslator::MoveTo(const EmfRecordView& r) {
  POINTL p;
  if (!r.Get(8, &p)) return false;
  st_.curX = p.x, st_.curY = p.y;
  if (inPath_) {
    AppendPoint(path_, X(p.x), Y(p.y), " m");
    pathAtCurrent_ = true;
  }
  return true;
}

bool EmfTranslator::LineTo(const EmfRecordView& r) {
  POINTL p;
  if (!r.Get(8, &p)) return false;
  std::string& s = PathOut();
  MoveToCurrent(s);
  AppendPoint(s, X(p.x), Y(p.y), " l");
  st_.curX = p.x, st_.curY = p.y;
  PaintShape(false, false);
  pathAtCurrent_ = true;
  return true;
}

bool EmfTranslator::Rectangle(const EmfRecordView& r) {
  RECTL b;
  if (!r.Get(8, &b)) return false;
  AppendRect(PathOut(), b.left, b.top, b.right, b.bottom);
  PaintShape(true, false);
  pathAtCurrent_ = false;
  return true;
}

bool EmfTranslator::Ellipse(const EmfRecordView& r) {
  RECTL b;
  if (!r.Get(8, &b)) return false;
  AppendEllipse(PathOut(), b.left, b.top, b.right, b.bottom);
  PaintShape(true, false);
  pathAtCurrent_ = false;
  return true;
}

bool EmfTranslator::RoundRect(const EmfRecordView& r) {
  RECTL b;
  SIZEL corner;
  if (!r.Get(8, &b) || !r.Get(24, &corner)) return false;
  const double l = std::min(b.left, b.right), t = std::min(b.top, b.bottom);
  const double rr = std::max(b.left, b.right), bb = std::max(b.top, b.bottom);
  const double rx = std::min(std::fabs(corner.cx / 2.0), (rr - l) / 2), ry = std::min(std::fabs(corner.cy / 2.0), (bb - t) / 2);
  std::string& s = PathOut();
  // clockwise on the screen from the top edge: four edges and four quarter arcs
  AppendArc(s, rr - rx, t + ry, rx, ry, kPi / 2, -kPi / 2, true);
  AppendArc(s, rr - rx, bb - ry, rx, ry, 0, -kPi / 2, false);
  AppendArc(s, l + rx, bb - ry, rx, ry, -kPi / 2, -kPi / 2, false);
  AppendArc(s, l + rx, t + ry, rx, ry, kPi, -kPi / 2, false);
  s.append("h");
  s.append(kPdfEol);
  PaintShape(true, false);
  pathAtCurrent_ = false;
  return true;
}

bool EmfTranslator::ArcFamily(const EmfRecordView& r, DWORD type) {
  RECTL b;
  POINTL from, to;
  if (!r.Get(8, &b) || !r.Get(24, &from) || !r.Get(32, &to)) return false;
  const double cx = (double(b.left) + b.right) / 2, cy = (double(b.top) + b.bottom) / 2;
  const double rx = std::fabs(double(b.right) - b.left) / 2, ry = std::fabs(double(b.bottom) - b.top) / 2;
  // angles of the radials through the two points, as on the screen (y down)
  const double start = std::atan2(-(from.y - cy) * (rx ? rx : 1), (from.x - cx) * (ry ? ry : 1));
  const double end = std::atan2(-(to.y - cy) * (rx ? rx : 1), (to.x - cx) * (ry ? ry : 1));
  double sweep = end - start;
  if (st_.arcDirection == kArcCounterClockwise) {
    if (sweep <= 0) sweep += 2 * kPi;
  } else if (sweep >= 0) {
    sweep -= 2 * kPi;
  }
  std::string& s = PathOut();
  const bool closed = type == EMR_CHORD || type == EMR_PIE;
  if (type == EMR_PIE) AppendPoint(s, X(cx), Y(cy), " m");
  if (type == EMR_ARCTO) MoveToCurrent(s);
  AppendArc(s, cx, cy, rx, ry, start, sweep, type == EMR_ARC || type == EMR_CHORD);
  if (closed) {
    s.append("h");
    s.append(kPdfEol);
  }
  if (type == EMR_ARCTO) {
    st_.curX = cx + rx * std::cos(start + sweep);
    st_.curY = cy - ry * std::sin(start + sweep);
  }
  PaintShape(closed, false);
  pathAtCurrent_ = type == EMR_ARCTO;
  return true;
}

bool EmfTranslator::AngleArc(const EmfRecordView& r) {
  POINTL c;
  DWORD radius;
  float start, sweep;
  if (!r.Get(8, &c) || !r.Get(16, &radius) || !r.Get(20, &start) || !r.Get(24, &sweep)) return false;
  if (!std::isfinite(start) || !std::isfinite(sweep)) return false;
  const double rad = radius, a = start * kPi / 180, s = std::fmod(double(sweep), 3600.0) * kPi / 180;
  std::string& out = PathOut();
  MoveToCurrent(out);
  AppendArc(out, c.x, c.y, rad, rad, a, s, false);
  st_.curX = c.x + rad * std::cos(a + s);
  st_.curY = c.y - rad * std::sin(a + s);
  PaintShape(false, false);
  pathAtCurrent_ = true;
  return true;
}

// POLYLINE, POLYGON, POLYBEZIER and the ...TO forms that start at the current position.
template <class P>
bool EmfTranslator::Poly(const EmfRecordView& r, DWORD type) {
  DWORD n;
  if (!r.Get(24, &n) || n > r.size / sizeof(P) || !r.Has(28, size_t{n} * sizeof(P))) return false;
  const bool to = type == EMR_POLYLINETO || type == EMR_POLYBEZIERTO;
  const bool bezier = type == EMR_POLYBEZIER || type == EMR_POLYBEZIERTO;
  if (n == 0 || (bezier && (n - (to ? 0 : 1)) % 3 != 0)) return false;
  std::string& s = PathOut();
  double x = 0, y = 0;
  size_t i = 0;
  if (to) {
    MoveToCurrent(s);
  } else {
    PointAt<P>(r, 28, &x, &y);
    AppendPoint(s, X(x), Y(y), " m");
    i = 1;
  }
  for (; i < n; i += bezier ? 3 : 1) {
    for (size_t k = 0; k < (bezier ? 3u : 1u); ++k) {
      PointAt<P>(r, 28 + (i + k) * sizeof(P), &x, &y);
      AppendPdfPair(s, X(x), Y(y));
      if (k < 2 && bezier) s.push_back(' ');
    }
    s.append(bezier ? " c" : " l");
    s.append(kPdfEol);
  }
  if (to) st_.curX = x, st_.curY = y;
  const bool closed = type == EMR_POLYGON;
  if (closed) {
    s.append("h");
    s.append(kPdfEol);
  }
  PaintShape(closed, st_.polyFillMode == 1);
  pathAtCurrent_ = to;
  return true;
}

template <class P>
bool EmfTranslator::PolyPoly(const EmfRecordView& r, bool closed) {
  DWORD polys, total;
  if (!r.Get(24, &polys) || !r.Get(28, &total)) return false;
  if (polys > r.size / 4 || total > r.size / sizeof(P)) return false;
  const size_t points = 32 + size_t{polys} * 4;
  if (!r.Has(32, size_t{polys} * 4) || !r.Has(points, size_t{total} * sizeof(P))) return false;
  uint64_t sum = 0;
  for (DWORD i = 0; i < polys; ++i) {
    DWORD c = 0;
    r.Get(32 + size_t{i} * 4, &c);
    sum += c;
  }
  if (sum != total) return false;
  std::string& s = PathOut();
  size_t at = 0;
  for (DWORD i = 0; i < polys; ++i) {
    DWORD c = 0;
    r.Get(32 + size_t{i} * 4, &c);
    for (DWORD k = 0; k < c; ++k, ++at) {
      double x = 0, y = 0;
      PointAt<P>(r, points + at * sizeof(P), &x, &y);
      AppendPoint(s, X(x), Y(y), k ? " l" : " m");
    }
    if (closed && c) {
      s.append("h");
      s.append(kPdfEol);
    }
  }
  PaintShape(closed, st_.polyFillMode == 1);
  pathAtCurrent_ = false;
  return true;
}

template bool EmfTranslator::Poly<POINTL>(const EmfRecordView&, DWORD);
template bool EmfTranslator::Poly<POINTS>(const EmfRecordView&, DWORD);
template bool EmfTranslator::PolyPoly<POINTL>(const EmfRecordView&, bool);
template bool EmfTranslator::PolyPoly<POINTS>(const EmfRecordView&, bool);

bool EmfTranslator::SetPixel(const EmfRecordView& r) {
  POINTL p;
  COLORREF c;
  if (!r.Get(8, &p) || !r.Get(16, &c)) return false;
  if (inPath_) return true;
  Color(c, " rg");
  AppendRect(*out_, p.x, p.y, p.x + 1.0, p.y + 1.0);
  Line("f");
  return true;
}

}  // namespace xb
