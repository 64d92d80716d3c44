// Shapes, coverage sampling and compositing of the system-image painter.
#include "win/picture/ImagePainter.h"

#include <algorithm>
#include <cmath>

namespace win::picture {

// The right and bottom edges are excluded, so rectangles that share an edge never both claim a
// point on it.
Shape Rect(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Counts the edges crossed to the right of the point; an odd count means inside. The strict
// comparison on both ends counts a shared vertex once and skips horizontal edges, which also keeps
// the division from being by zero. `j` starts at the last point, so the outline closes itself.
Shape Polygon(std::vector<Pt> points) {
  return [points = std::move(points)](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Pt& a = points[i];
      const Pt& b = points[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
}

// `t` is the position of the nearest point along the segment, clamped to its ends, which makes
// them round. For a segment from (0,0) to (10,0), the point (13,0) gives 1.3, clamped to 1, so its
// distance is 3. `len` is the squared length; when it is 0 the shape is a circle about `a`.
Shape Capsule(Pt a, Pt b, double r) {
  return [=](double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return ex * ex + ey * ey <= r * r;
  };
}

// A union of no parts covers nothing.
Shape Union(std::vector<Shape> parts) {
  return [parts = std::move(parts)](double x, double y) {
    return std::any_of(parts.begin(), parts.end(), [&](const Shape& s) { return s(x, y); });
  };
}

Shape Minus(Shape shape, Shape hole) {
  return [=](double x, double y) { return shape(x, y) && !hole(x, y); };
}

// Turns the sample point backwards rather than the shape forwards, hence the negated angle. At 90
// degrees a point one unit below the centre is looked up one unit to its right, so what was on the
// right shows below: clockwise, as y grows downwards.
Shape Rotated(Shape shape, Pt centre, double degrees) {
  const double a = -degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  return [=](double x, double y) {
    const double dx = x - centre.x, dy = y - centre.y;
    return shape(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
  };
}

Image TransparentImage(int width, int height) {
  Image image;
  if (!AllocateImage(image, width, height, {})) return image;
  std::fill(image.pixels.begin(), image.pixels.end(), 0u);
  image.mask.assign(image.pixels.size(), 1);
  return image;
}

// Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha. Half
// coverage over a clear pixel keeps the full colour with alpha 128; half coverage of white over
// opaque black gives grey 128 with alpha 255.
void Painter::blend(size_t i, uint32_t colour, double coverage) {
  const uint32_t old = image_.pixels[i];
  const double da = (old >> 24) / 255.0;
  const double a = coverage + da * (1 - coverage);
  // Nothing there and nothing added: returning here avoids a division by zero.
  if (a <= 0) return;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double s = (colour >> shift) & 0xFF, d = (old >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround((s * coverage + d * da * (1 - coverage)) / a)) << shift;
  }
  const auto alpha = static_cast<uint32_t>(std::lround(a * 255));
  image_.pixels[i] = out | (alpha << 24);
  if (!image_.mask.empty()) image_.mask[i] = alpha == 0;
}

// The box limits the work and also the result: parts of the shape beyond the pixels it touches are
// not painted. It is rounded outwards to whole pixels, then clipped to the image.
void Painter::fill(const Shape& shape, uint32_t colour, double x0, double y0, double x1, double y1) {
  const int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
  const int right = std::min(image_.width, static_cast<int>(std::ceil(x1)));
  const int bottom = std::min(image_.height, static_cast<int>(std::ceil(y1)));
  constexpr int kSamples = 4;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
      if (hits) blend(image_.indexOf(x, y), colour, hits / double(kSamples * kSamples));
    }
}

// Ignores positions outside the image, so box, stamp and outline need no clipping of their own.
void Painter::set(int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  const size_t i = image_.indexOf(x, y);
  image_.pixels[i] = 0xFF000000u | colour;
  if (!image_.mask.empty()) image_.mask[i] = 0;
}

void Painter::box(int x0, int y0, int x1, int y1, uint32_t colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) set(x, y, colour);
}

// One test per pixel and no blending, so no intermediate shades appear at the edges.
void Painter::stamp(const Shape& shape, uint32_t colour) {
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x)
      if (shape(x + 0.5, y + 0.5)) set(x, y, colour);
}

// Nearness is tested against the shape, not the image, so pixels set by this pass can't make the
// outline grow. Neighbours beyond the image's border are tested too, so a shape just outside it
// still leaves its outline inside.
void Painter::outline(const Shape& shape, uint32_t colour) {
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x) {
      if (!image_.transparentAt(x, y) || shape(x + 0.5, y + 0.5)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = shape(x + dx + 0.5, y + dy + 0.5);
      if (near) set(x, y, colour);
    }
}

}  // namespace win::picture
