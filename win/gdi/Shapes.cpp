// Lines, rectangles, ellipses, polygons, rectangle fills and single pixels.
//
// Shapes follow the conventions of the interface: a rectangle covers its left and top edges
// but not its right and bottom ones; the pen's outline of width w lies centred on the edge
// (inside it for PS_INSIDEFRAME and one-pixel pens), the brush fills what the outline leaves;
// with the null pen the filled area is one pixel smaller on the right and at the bottom.
// Pens wider than one pixel draw solid lines; styled one-pixel pens fill their gaps with the
// background colour in opaque background mode.
#include <algorithm>
#include <cmath>
#include <vector>

#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/Rect.h"
#include "win/gdi/Blit.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfRecorder.h"
#include "win/gdi/Mapping.h"
#include "win/gdi/Objects.h"
#include "win/gdi/Raster.h"

namespace win::gdi {
namespace {

// The pen of a DC as it draws: its device width and the painters for ink and gaps.
struct Pen {
  // Both painters hold references to t and to this object's own ink and gapPaint, so a Pen must be
  // used where it was built, and the Target has to outlive it. A copied Pen would still paint
  // through the paints of the original.
  Pen(DeviceContext& dc, const Target& t, const Mapper& m)
      : attrs(dc.state.penSpec),
        ink(Paint::Solid(t.pixelOf(attrs.color))),
        gapPaint(Paint::Solid(t.pixelOf(dc.state.bkColor))),
        rop(Rop3::FromRop2(dc.state.rop2)),
        inkPainter(t, ink, rop),
        gapPainter(t, gapPaint, rop) {
    // Logical widths 0 and 1 stay one pixel at any scale. Wider pens are scaled and held to
    // 1..kMaxWidth: width 3 at scale 0.5 gives 1.5, so 2 pixels, while at scale 0.1 it gives 0.3,
    // rounds to 0 and is raised to 1.
    width = attrs.width <= 1 ? 1 : static_cast<int>(std::clamp(std::lround(attrs.width * m.scaleX()), 1L, kMaxWidth));
    // The test is on the device width, so a dashed pen of logical width 3 shows its dashes once
    // the mapping shrinks it to one pixel.
    styled = width == 1 && attrs.style >= PS_DASH && attrs.style <= PS_DASHDOTDOT;
    opaqueGaps = styled && dc.state.bkMode == OPAQUE;
  }
  static constexpr long kMaxWidth = 1 << 20;  // device pixels
  bool none() const { return attrs.style == PS_NULL; }
  // The counter carries the dash phase from one segment to the next. Wide lines take real
  // coordinates, so half a pixel is added to run them through pixel centres.
  void line(const Target& t, POINT a, POINT b, int* counter) const {
    if (width <= 1)
      CosmeticLine(t, a, b, styled ? attrs.style : PS_SOLID, inkPainter, opaqueGaps ? &gapPainter : nullptr, counter);
    else
      WideLine(PointF{a.x + 0.5, a.y + 0.5}, PointF{b.x + 0.5, b.y + 0.5}, width, inkPainter);
  }
  // The outline box of a shape whose device box is d.
  RECT outer(const RECT& d) const {
    if (width <= 1 || attrs.style == PS_INSIDEFRAME) return d;
    // The right and bottom edges are exclusive, hence the uneven halves. For d from 10 to 20,
    // width 3 gives 9 to 21, with three pixels centred on 10 and three on 19; width 4 gives 8 to
    // 21.
    return RECT{d.left - width / 2, d.top - width / 2, d.right + (width - 1) / 2, d.bottom + (width - 1) / 2};
  }

  // Members are initialised in this order, which the constructor needs: the paints read attrs, and
  // the painters take the finished paints and rop.
  PenSpec attrs;
  Paint ink, gapPaint;
  Rop3 rop;
  Painter inkPainter, gapPainter;
  int width = 1;
  bool styled = false, opaqueGaps = false;
};

// Gathers what a drawing call needs: the DC, its target and its mapping. The target may be null,
// as on a metafile DC, so callers record first and test t before they paint.
struct Shape {
  explicit Shape(DeviceContext& dc) : dc(dc), t(Target::Of(dc)), m(dc.state) {}
  POINT surfacePoint(double x, double y) const {
    POINT p = m.point(x, y);
    p.x += t.origin.x, p.y += t.origin.y;
    return p;
  }
  RECT surfaceRect(double l, double tp, double r, double b) const {
    RECT d = m.rect(l, tp, r, b);
    OffsetRect(&d, t.origin.x, t.origin.y);
    return d;
  }
  // Device bounds (relative to the DC) for the recorder.
  void bounds(const RECT& surfaceRect) const {
    if (!dc.recorder) return;
    // The recorder works in device coordinates, so the surface origin added by surfacePoint and
    // surfaceRect is taken off again.
    RECT r = surfaceRect;
    OffsetRect(&r, -t.origin.x, -t.origin.y);
    dc.recorder->addBounds(r);
  }
  DeviceContext& dc;
  Target t;
  Mapper m;
};

void drawPolyline(Shape& s, const std::vector<POINT>& pts, bool closed) {
  const Pen pen(s.dc, s.t, s.m);
  if (pen.none() || pts.size() < 2) return;
  // One counter runs through the whole figure, closing segment included, so dashes continue round
  // the corners. Cosmetic segments leave out their end point, so a shared vertex is painted by the
  // segment that starts there and an XOR pen does not cancel itself at it.
  int counter = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) pen.line(s.t, pts[i], pts[i + 1], &counter);
  if (closed) pen.line(s.t, pts.back(), pts.front(), &counter);
}

// Gives a half-open box, hence the extra 1 on the right and bottom: the point (5, 5) with grow 1
// yields 4 to 7 on both axes. An empty list would return the inverted start values, so callers
// pass at least one point.
RECT pointsBounds(const std::vector<POINT>& pts, int grow) {
  RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const POINT& p : pts) {
    b.left = std::min(b.left, p.x - grow), b.top = std::min(b.top, p.y - grow);
    b.right = std::max(b.right, p.x + grow + 1), b.bottom = std::max(b.bottom, p.y + grow + 1);
  }
  return b;
}

}  // namespace
}  // namespace win::gdi

namespace win {
using namespace gdi;

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.current;
  // The position is kept in logical units and mapped when it is used, so a mapping change between
  // MoveToEx and LineTo moves the starting point too.
  dc->state.current = POINT{x, y};
  if (EmfRecorder* r = dc->recorder.get()) r->add(EMR_MOVETOEX, POINTL{x, y});
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* p) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !p) return FALSE;
  *p = dc->state.current;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  Shape s(*dc);
  // The start must be mapped before the next statement overwrites the current position. That
  // position advances even when the DC has nothing to draw on.
  const POINT a = s.surfacePoint(dc->state.current.x, dc->state.current.y), b = s.surfacePoint(x, y);
  dc->state.current = POINT{x, y};
  if (dc->recorder) {
    dc->recorder->add(EMR_LINETO, POINTL{x, y});
    const Pen pen(*dc, s.t, s.m);
    s.bounds(pointsBounds({a, b}, pen.width / 2));
  }
  if (s.t) {
    const Pen pen(*dc, s.t, s.m);
    // No counter is handed over, so the dash phase is not carried from one LineTo to the next as
    // it is within a polyline.
    if (!pen.none()) pen.line(s.t, a, b, nullptr);
  }
  return TRUE;
}

namespace {
// Shared by Polyline and Polygon; the current position is neither read nor moved. Two points are
// enough for both, but a two-point polygon gets just its outline, there and back, without a fill.
BOOL poly(HDC hdc, const POINT* points, int count, bool polygon) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  Shape s(*dc);
  std::vector<POINT> pts;
  pts.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) pts.push_back(s.surfacePoint(points[i].x, points[i].y));
  if (EmfRecorder* r = dc->recorder.get()) {
    const size_t n = static_cast<size_t>(count);
    // The body is 16 bytes of bounds, a 4-byte count and 8 bytes per point, so a triangle takes
    // 44. The caller's logical points are stored, not the mapped ones, since playback applies its
    // own mapping.
    uint8_t* body = r->addBlank(polygon ? EMR_POLYGON : EMR_POLYLINE, 20 + 8 * n);
    RECT lb = pointsBounds(pts, 0);
    OffsetRect(&lb, -s.t.origin.x, -s.t.origin.y);
    // Bounds inside a record include their last row and column, unlike the half-open box, so 1
    // comes off the right and bottom.
    const RECTL bl{lb.left, lb.top, lb.right - 1, lb.bottom - 1};
    const DWORD c = static_cast<DWORD>(n);
    std::memcpy(body, &bl, 16);
    std::memcpy(body + 16, &c, 4);
    std::memcpy(body + 20, points, 8 * n);
    s.bounds(pointsBounds(pts, Pen(*dc, s.t, s.m).width / 2));
  }
  if (!s.t) return TRUE;
  if (polygon && count >= 3) {
    std::vector<PointF> f;
    // Vertices stay on pixel corners, without the half pixel of wide lines. As the fill samples
    // pixel centres, a square from 0 to 4 covers pixels 0 to 3. The outline is drawn afterwards,
    // over the edge of the fill.
    for (const POINT& p : pts) f.push_back(PointF{p.x + 0.0, p.y + 0.0});
    const Paint brush = Paint::OfBrush(s.t, dc->state.brushSpec, dc->state);
    FillPolygon(f, dc->state.polyFillMode == WINDING, Painter(s.t, brush, Rop3::FromRop2(dc->state.rop2)));
  }
  drawPolyline(s, pts, polygon);
  return TRUE;
}
}  // namespace

BOOL Polyline(HDC hdc, const POINT* points, int count) { return poly(hdc, points, count, false); }
BOOL Polygon(HDC hdc, const POINT* points, int count) { return poly(hdc, points, count, true); }

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  Shape s(*dc);
  const RECT d = s.surfaceRect(left, top, right, bottom);
  const Pen pen(*dc, s.t, s.m);
  const RECT o = pen.none() ? d : pen.outer(d);
  if (dc->recorder) {
    dc->recorder->add(EMR_RECTANGLE, RECT{left, top, right, bottom});
    s.bounds(o);
  }
  if (!s.t) return TRUE;
  const Paint brush = Paint::OfBrush(s.t, dc->state.brushSpec, dc->state);
  const Painter fill(s.t, brush, pen.rop);
  if (pen.none()) {
    fill.rect(RECT{d.left, d.top, d.right - 1, d.bottom - 1});
    return TRUE;
  }
  const int w = pen.width;
  // The fill starts where the outline ends, so the two do not overlap and the raster operation
  // hits a pixel once. With width 3 and d from 10 to 20, the outline box is 9 to 21 and the fill
  // 12 to 18.
  fill.rect(RECT{o.left + w, o.top + w, o.right - w, o.bottom - w});
  if (pen.styled) {
    // Corners are pixel positions, so the exclusive right and bottom edges are reduced by 1.
    drawPolyline(s, {POINT{o.left, o.top}, POINT{o.right - 1, o.top}, POINT{o.right - 1, o.bottom - 1}, POINT{o.left, o.bottom - 1}}, true);
    return TRUE;
  }
  const Painter& ink = pen.inkPainter;
  // The clamps keep the four bars apart when the box is thinner than two pen widths. With height 5
  // and width 3, the top bar takes rows 0 to 2, the bottom one rows 3 and 4, and the side bars are
  // empty; overlap would undo an XOR pen.
  const int innerTop = std::min(o.top + w, o.bottom), innerBottom = std::max(o.bottom - w, innerTop);
  ink.rect(RECT{o.left, o.top, o.right, innerTop});
  ink.rect(RECT{o.left, innerBottom, o.right, o.bottom});
  ink.rect(RECT{o.left, innerTop, std::min(o.left + w, o.right), innerBottom});
  ink.rect(RECT{std::max(o.right - w, o.left + w), innerTop, o.right, innerBottom});
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  Shape s(*dc);
  const RECT d = s.surfaceRect(left, top, right, bottom);
  const Pen pen(*dc, s.t, s.m);
  RECT o = pen.none() ? RECT{d.left, d.top, d.right - 1, d.bottom - 1} : pen.outer(d);
  if (dc->recorder) {
    dc->recorder->add(EMR_ELLIPSE, RECT{left, top, right, bottom});
    s.bounds(o);
  }
  if (!s.t) return TRUE;
  // only rows that can be seen are computed (with the pen width around them for the outline)
  const int w = pen.none() ? 0 : pen.width;
  const int rowTop = std::max<int>(o.top, s.t.bounds.top), rowBottom = std::min<int>(o.bottom, s.t.bounds.bottom);
  // An empty or unseen ellipse, or one wider than 16777216 pixels, counts as success without
  // painting.
  if (rowTop >= rowBottom || o.right <= o.left || int64_t{o.right} - o.left > (int64_t{1} << 24)) return TRUE;
  // The erosion below looks up to w rows above and below the painted row. With a box of rows 0 to
  // 100, a clip of 40 to 50 and width 3, rows 37 to 53 are computed; the limits keep them inside
  // the box, as EllipseSpans requires.
  const int first = std::max<int>(o.top, rowTop - w), last = std::min<int>(o.bottom, rowBottom + w);
  std::vector<Span> outer;
  EllipseSpans(o, first, last, outer);
  const Paint brush = Paint::OfBrush(s.t, dc->state.brushSpec, dc->state);
  const Painter fill(s.t, brush, pen.rop);
  for (int y = rowTop; y < rowBottom; ++y) {
    const int i = y - first;
    const Span so = outer[static_cast<size_t>(i)];
    // the inside: the outer shape eroded by the pen width (a diamond of radius w); rows
    // beyond the box count as empty
    Span in{so.x0 + w, so.x1 - w};
    for (int j = 1; j <= w && in.x0 < in.x1; ++j) {
      // A row j away must leave k = w − j pixels on either side. With width 3, the neighbouring
      // rows shrink by 2 and the rows three away by 0. Without a pen the loop does not run and the
      // inside equals the outer span.
      const int k = w - j;
      for (int row : {y - j, y + j}) {
        if (row < o.top || row >= o.bottom) {
          // Emptying the span also ends the outer loop, so rows within w of the box's top or
          // bottom become pure outline.
          in.x1 = in.x0;
          break;
        }
        const Span n = outer[static_cast<size_t>(row - first)];
        in.x0 = std::max(in.x0, n.x0 + k), in.x1 = std::min(in.x1, n.x1 - k);
      }
    }
    if (in.x0 < in.x1) {
      fill.span(y, in.x0, in.x1);
      if (w) {
        pen.inkPainter.span(y, so.x0, in.x0);
        pen.inkPainter.span(y, in.x1, so.x1);
      }
    } else if (w) {
      pen.inkPainter.span(y, so.x0, so.x1);
    }
  }
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = Dc(hdc);
  BrushSpec attrs;
  if (!dc || !rect || !BrushSpecOf(brush, &attrs)) return 0;
  if (EmfRecorder* r = dc->recorder.get()) {
    // as a pattern copy with the brush selected for the moment
    HBRUSH recorded = brush;
    // BrushSpecOf can resolve a handle that has no brush object behind it. The record needs a real
    // object to select, so a solid brush of the same colour stands in.
    const bool temporary = !GdiObjectAs<BrushObject>(brush);
    if (temporary) recorded = CreateSolidBrush(attrs.color);
    const HGDIOBJ old = GetCurrentObject(hdc, OBJ_BRUSH);
    r->select(recorded);
    RecordBlit(*dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, nullptr, 0, 0, 0, 0,
               PATCOPY, 0, false);
    // The former brush is selected again before the temporary one is deleted, so later records do
    // not use a brush that is gone.
    r->select(old);
    if (temporary) DeleteObject(recorded);
  }
  Shape s(*dc);
  if (!s.t) return 1;
  const RECT d = s.surfaceRect(rect->left, rect->top, rect->right, rect->bottom);
  const Paint paint = Paint::OfBrush(s.t, attrs, dc->state);
  // Operation 0xF0 yields the pattern alone, so the DC's binary raster mode has no influence here.
  // The paint comes from the brush passed in, not from the selected one.
  Painter(s.t, paint, Rop3(0xF0)).rect(d);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect || IsRectEmpty(rect)) return 0;
  const RECT& r = *rect;
  // The frame is one logical unit thick. Top and bottom run the full width and the sides leave out
  // the corners: for (0, 0, 10, 5) they cover rows 0 and 4, and the sides rows 1 to 3.
  const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                         {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  int ok = 1;
  for (const RECT& side : sides) ok &= FillRect(hdc, &side, brush);
  return ok;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  // DSTINVERT flips the bits of the destination, so a second call on the same rectangle restores
  // it.
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  Shape s(*dc);
  const POINT p = s.surfacePoint(x, y);
  if (EmfRecorder* r = dc->recorder.get()) {
    struct Body {
      POINTL p;
      COLORREF c;
    } body{POINTL{x, y}, color};
    r->add(EMR_SETPIXELV, body);
    s.bounds(RECT{p.x, p.y, p.x + 1, p.y + 1});
  }
  // A recording DC without a surface returns the requested colour, so that SetPixelV reports
  // success.
  if (!s.t) return dc->recorder ? color : CLR_INVALID;
  const uint32_t px = s.t.pixelOf(color);
  if (s.t.inside(p.x, p.y)) s.t.surface->row(p.y)[p.x] = px;
  // Returns the colour as the surface stores it; on a monochrome target that is black or white,
  // whatever was asked for.
  return ColorRefFromPixel(px);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = RasterDc(hdc);
  if (!dc) return CLR_INVALID;
  Shape s(*dc);
  const POINT p = s.surfacePoint(x, y);
  // Tested before the read, so a position outside the visible region yields CLR_INVALID and its
  // pixel is not fetched.
  if (!dc->visible.contains(p)) return CLR_INVALID;
  return ColorRefFromPixel(dc->surface->pixel(p.x, p.y));
}

}  // namespace win
