// The pixel engine under the drawing calls: clipped spans painted with a colour or a brush
// through a raster operation, one-pixel and wide lines, polygons and ellipses.
//
// Everything here works in surface pixels. A Target bundles a surface with the clip of the DC
// (rectangles in surface coordinates) and knows whether the surface is monochrome; colours
// are turned into surface pixels once per call (monochrome: black or white), so the inner
// loops only read and write 32-bit words.
#pragma once

#include <cstdint>
#include <vector>

#include "win/DeviceContext.h"
#include "win/Region.h"
#include "win/Surface.h"
#include "win/gdi/DcState.h"
#include "win/gdi/Rop.h"

namespace win::gdi {

struct Target {
  Surface* surface = nullptr;
  const Region* clip = nullptr;
  POINT origin;  // surface position of device (0, 0)
  bool mono = false;
  RECT bounds{};  // bounding box of clip

  // Null surface when the DC has nothing to draw on (metafile DCs, empty clips).
  static Target Of(DeviceContext& dc);
  explicit operator bool() const { return surface && clip && !clip->empty(); }
  uint32_t pixelOf(COLORREF c) const;
  bool inside(int x, int y) const;  // surface coordinates
};

// What fills a span: a solid pixel, an 8 × 8 hatch, or a tiled pattern.
class Paint {
 public:
  static Paint Solid(uint32_t pixel) {
    Paint p;
    p.fore_ = pixel;
    return p;
  }
  // A brush as the DC draws it (hatch gaps and monochrome patterns in the DC's colours).
  static Paint OfBrush(const Target& t, const BrushSpec& brush, const DcState& state);

  bool isNull() const { return kind_ == Kind::Null; }
  bool isSolid() const { return kind_ == Kind::Solid; }
  uint32_t solid() const { return fore_; }
  // Pixel at surface (x, y); false where nothing is drawn (gaps of a transparent hatch).
  bool at(int x, int y, uint32_t* out) const;

 private:
  enum class Kind : uint8_t { Null, Solid, Hatch, Pattern };
  Kind kind_ = Kind::Solid;
  uint32_t fore_ = 0, back_ = 0;
  bool opaque_ = true;
  uint8_t rows_[8] = {};
  const Surface* pattern_ = nullptr;
  bool monoPattern_ = false;
  int orgX_ = 0, orgY_ = 0;
  friend class Painter;
};

// Paints device shapes onto a target through a raster operation (binary or ternary with the
// source fixed at 0).
class Painter {
 public:
  Painter(const Target& t, const Paint& paint, Rop3 rop) : t_(t), paint_(paint), rop_(rop) {}

  // [x0, x1) on row y, surface coordinates, clipped.
  void span(int y, int x0, int x1) const;
  void rect(const RECT& surfaceRect) const;
  void pixel(int x, int y) const;
  const RECT& bounds() const { return t_.bounds; }

 private:
  void spanClipped(uint32_t* row, int y, int x0, int x1) const;
  const Target& t_;
  const Paint& paint_;
  Rop3 rop_;
};

// A cosmetic (one-pixel) line from a to b, end point excluded, in the pen's dash style; gaps
// are painted with `gap` when it is given (opaque background mode).
void CosmeticLine(const Target& t, POINT a, POINT b, UINT style, const Painter& ink, const Painter* gap,
                  int* styleCounter);

struct PointF {
  double x, y;
};
// Fills a polygon (surface coordinates, closed implicitly), sampling pixel centres.
void FillPolygon(const std::vector<PointF>& points, bool winding, const Painter& paint);
// A line of width w (surface coordinates) with round ends.
void WideLine(PointF a, PointF b, double width, const Painter& paint);

// Per-row spans of an ellipse inscribed in [box), for rows [y0, y1) (which must lie inside
// the box); a row without pixels has x0 ≥ x1.
struct Span {
  int x0, x1;
};
void EllipseSpans(const RECT& box, int y0, int y1, std::vector<Span>& out);

}  // namespace win::gdi
