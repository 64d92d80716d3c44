// A small painter over an Image for the system icons, cursors and bitmaps we draw ourselves.
//
// Shapes are predicates on points in pixel units. `fill` samples a shape 4 × 4 times per
// pixel and composites the colour over what is there with that coverage (straight alpha), so
// edges are smooth; `stamp` sets whole pixels whose centre lies inside (for cursors, whose
// look is two-coloured). When the image has a mask, it follows alpha: a pixel is masked while
// its alpha is 0; an image without a mask stays without one.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "win/Image.h"

namespace win::picture {

struct Pt {
  double x = 0, y = 0;
};

using Shape = std::function<bool(double x, double y)>;

Shape Rect(double x0, double y0, double x1, double y1);
Shape Circle(double cx, double cy, double r);
Shape Polygon(std::vector<Pt> points);  // even-odd rule
// Every point within r of the segment a-b (a line with round ends).
Shape Capsule(Pt a, Pt b, double r);
Shape Union(std::vector<Shape> parts);
Shape Minus(Shape shape, Shape hole);
// The shape turned by `degrees` clockwise about `centre`.
Shape Rotated(Shape shape, Pt centre, double degrees);

// A transparent image of the given size (alpha 0, mask set everywhere); empty for size <= 0.
Image TransparentImage(int width, int height);

class Painter {
 public:
  explicit Painter(Image& image) : image_(image) {}

  // Composites `colour` (0x00RRGGBB) where the shape covers the pixels of the box.
  void fill(const Shape& shape, uint32_t colour, double x0, double y0, double x1, double y1);
  void fill(const Shape& shape, uint32_t colour) { fill(shape, colour, 0, 0, image_.width, image_.height); }
  // Sets opaque `colour` on every pixel whose centre lies in the shape.
  void stamp(const Shape& shape, uint32_t colour);
  // Sets opaque `colour` on every still transparent pixel next to (8 neighbours) a pixel
  // whose centre lies in the shape: a one-pixel outline around it.
  void outline(const Shape& shape, uint32_t colour);
  void set(int x, int y, uint32_t colour);
  // Fills the rectangle [x0, x1) × [y0, y1) with opaque `colour`.
  void box(int x0, int y0, int x1, int y1, uint32_t colour);

 private:
  void blend(size_t i, uint32_t colour, double coverage);
  Image& image_;
};

}  // namespace win::picture
