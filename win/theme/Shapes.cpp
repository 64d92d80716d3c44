// The style's drawing primitives: solid runs through the DC brush, and rounded rectangles,
// discs and strokes whose edge pixels are blended by coverage (the distance of the pixel's
// centre to the outline), so only corners and glyphs are drawn pixel by pixel.
#include <algorithm>
#include <cmath>

#include "win/theme/FlatStyle.h"

namespace win::theme {
namespace {

// Blends colour c onto the pixel with coverage a (0 leaves it, 1 replaces it). Where the
// pixel cannot be read (a metafile), the colour is set when it covers half the pixel.
void blend(HDC dc, int x, int y, COLORREF c, double a) {
  if (a <= 0.0) return;
  if (a >= 1.0) {
    SetPixelV(dc, x, y, c);
    return;
  }
  const COLORREF under = GetPixel(dc, x, y);
  if (under == CLR_INVALID) {
    if (a >= 0.5) SetPixelV(dc, x, y, c);
    return;
  }
  SetPixelV(dc, x, y, Mix(under, c, a));
}

double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

// Signed distance from (x, y) to a rounded rectangle (negative inside).
double roundedDistance(double x, double y, double l, double t, double r, double b, double rad) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, hw = (r - l) / 2, hh = (b - t) / 2;
  const double qx = std::abs(x - cx) - (hw - rad), qy = std::abs(y - cy) - (hh - rad);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - rad;
}

void fillRun(HDC dc, int l, int t, int r, int b, COLORREF c) {
  if (r > l && b > t) FillSolid(dc, RECT{l, t, r, b}, c);
}

}  // namespace

double ScaleOf(HDC hdc) {
  const int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

int Px(double v) { return std::max(1, static_cast<int>(std::lround(v))); }

COLORREF Mix(COLORREF under, COLORREF over, double a) {
  auto ch = [&](int shift) {
    const double u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
    return static_cast<COLORREF>(std::lround(u + (o - u) * a)) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const HGDIOBJ old = SelectObject(dc, GetStockObject(DC_BRUSH));
  const COLORREF oldColor = SetDCBrushColor(dc, c);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  SetDCBrushColor(dc, oldColor);
  SelectObject(dc, old);
}

void RoundedRect(HDC dc, const RECT& r, double rad, int width, COLORREF border, const COLORREF* fill) {
  rad = std::min({rad, (r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0});
  const int k = static_cast<int>(std::ceil(rad));
  const double innerRad = std::max(rad - width, 0.0);
  // Straight borders and the inside.
  fillRun(dc, r.left + k, r.top, r.right - k, r.top + width, border);
  fillRun(dc, r.left + k, r.bottom - width, r.right - k, r.bottom, border);
  fillRun(dc, r.left, r.top + k, r.left + width, r.bottom - k, border);
  fillRun(dc, r.right - width, r.top + k, r.right, r.bottom - k, border);
  if (fill) {
    fillRun(dc, r.left + width, r.top + k, r.right - width, r.bottom - k, *fill);
    fillRun(dc, r.left + k, r.top + width, r.right - k, r.top + k, *fill);
    fillRun(dc, r.left + k, r.bottom - k, r.right - k, r.bottom - width, *fill);
  }
  // The four corner squares, pixel by pixel.
  const int xs[2] = {r.left, r.right - k}, ys[2] = {r.top, r.bottom - k};
  for (const int y0 : ys)
    for (const int x0 : xs)
      for (int y = y0; y < y0 + k; ++y)
        for (int x = x0; x < x0 + k; ++x) {
          const double cx = x + 0.5, cy = y + 0.5;
          const double outer = coverage(roundedDistance(cx, cy, r.left, r.top, r.right, r.bottom, rad));
          const double inner = coverage(roundedDistance(cx, cy, r.left + width, r.top + width, r.right - width,
                                                        r.bottom - width, innerRad));
          if (fill && inner >= 1.0) {
            SetPixelV(dc, x, y, *fill);
            continue;
          }
          blend(dc, x, y, border, outer - inner);
          if (fill) blend(dc, x, y, *fill, inner);
        }
}

void Disc(HDC dc, double cx, double cy, double rad, COLORREF c) {
  for (int y = static_cast<int>(std::floor(cy - rad)); y <= static_cast<int>(std::ceil(cy + rad)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rad)); x <= static_cast<int>(std::ceil(cx + rad)); ++x)
      blend(dc, x, y, c, coverage(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - rad));
}

void Stroke(HDC dc, const double (*pts)[2], int n, double w, COLORREF c) {
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  for (int i = 0; i < n; ++i) {
    l = std::min(l, pts[i][0]), r = std::max(r, pts[i][0]);
    t = std::min(t, pts[i][1]), b = std::max(b, pts[i][1]);
  }
  for (int y = static_cast<int>(std::floor(t - w)); y <= static_cast<int>(std::ceil(b + w)); ++y)
    for (int x = static_cast<int>(std::floor(l - w)); x <= static_cast<int>(std::ceil(r + w)); ++x) {
      const double px0 = x + 0.5, py0 = y + 0.5;
      double d = 1e9;
      for (int i = 0; i + 1 < n; ++i) {
        const double ax = pts[i][0], ay = pts[i][1], bx = pts[i + 1][0], by = pts[i + 1][1];
        const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
        const double u = len2 > 0 ? std::clamp(((px0 - ax) * vx + (py0 - ay) * vy) / len2, 0.0, 1.0) : 0.0;
        d = std::min(d, std::hypot(px0 - (ax + u * vx), py0 - (ay + u * vy)));
      }
      blend(dc, x, y, c, coverage(d - w / 2));
    }
}

}  // namespace win::theme
