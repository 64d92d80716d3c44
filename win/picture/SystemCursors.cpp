// The standard cursors, 32 × 32: white shapes with a black outline (arrow, hand, sizing
// arrows, hourglass, "no" sign) and black ones with a white outline (I-beam, cross hair),
// each with the hot spot where it points or its centre. Shapes are centred on pixel 15.
#include "win/picture/ImagePainter.h"
#include "win/picture/SystemImages.h"

namespace win::picture {
namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr Pt kCentre{15.5, 15.5};

struct CursorShape {
  Shape shape;
  bool dark;  // black with a white outline
  POINT hotspot;
};

Shape Arrow(double dx = 0, double dy = 0) {
  return Polygon({{1 + dx, 1 + dy}, {1 + dx, 17.5 + dy}, {5 + dx, 13.6 + dy}, {8 + dx, 20.5 + dy},
                  {10.6 + dx, 19.4 + dy}, {7.6 + dx, 12.6 + dy}, {13 + dx, 12.6 + dy}});
}

// A double-headed arrow along the x axis through the centre, `half` long each way.
Shape DoubleArrow(double half) {
  const double c = kCentre.x, y = kCentre.y;
  return Polygon({{c - half, y}, {c - half + 5, y - 5}, {c - half + 5, y - 1.5}, {c + half - 5, y - 1.5},
                  {c + half - 5, y - 5}, {c + half, y}, {c + half - 5, y + 5}, {c + half - 5, y + 1.5},
                  {c - half + 5, y + 1.5}, {c - half + 5, y + 5}});
}

Shape Hourglass(double x0, double y0, double scale) {
  auto p = [&](double x, double y) { return Pt{x0 + x * scale, y0 + y * scale}; };
  const Pt a = p(0, 0), b = p(12, 3);
  const Pt c = p(0, 20), d = p(12, 23);
  return Union({Rect(a.x, a.y, b.x, b.y), Rect(c.x, c.y, d.x, d.y),
                Polygon({p(1, 3), p(11, 3), p(7, 11.5), p(11, 20), p(1, 20), p(5, 11.5)})});
}

Shape Hand() {
  return Union({Capsule({9, 3}, {9, 14}, 2.2), Capsule({12.5, 11}, {12.5, 15}, 2.2),
                Capsule({16, 12}, {16, 16}, 2.2), Capsule({19.5, 13}, {19.5, 17}, 2.2),
                Capsule({4.5, 15.5}, {8, 20}, 2.2), Rect(7, 14, 21.7, 24), Capsule({9, 24}, {19.5, 24}, 2.2)});
}

Shape QuestionMark(double x0, double y0) {
  return Union({Rect(x0 + 1, y0, x0 + 6, y0 + 2), Rect(x0, y0 + 1, x0 + 2, y0 + 4),
                Rect(x0 + 5, y0 + 1, x0 + 7, y0 + 5), Rect(x0 + 3, y0 + 4, x0 + 6, y0 + 6),
                Rect(x0 + 3, y0 + 6, x0 + 5, y0 + 8), Rect(x0 + 3, y0 + 9, x0 + 5, y0 + 11)});
}

bool shapeOf(WORD id, std::vector<CursorShape>& parts) {
  const POINT centre{15, 15};
  switch (id) {
    case 32512: parts = {{Arrow(), false, {1, 1}}}; return true;  // IDC_ARROW
    case 32513:                                                     // IDC_IBEAM
      parts = {{Union({Rect(15, 5, 16, 27), Rect(12, 4, 15, 5), Rect(16, 4, 19, 5), Rect(12, 27, 15, 28),
                       Rect(16, 27, 19, 28)}),
                true, centre}};
      return true;
    case 32514: parts = {{Hourglass(10, 4, 1), false, centre}}; return true;  // IDC_WAIT
    case 32515:                                                                // IDC_CROSS
      parts = {{Union({Rect(15, 3, 16, 13), Rect(15, 18, 16, 28), Rect(3, 15, 13, 16), Rect(18, 15, 28, 16)}),
                true, centre}};
      return true;
    case 32516:  // IDC_UPARROW
      parts = {{Polygon({{15.5, 1}, {22.5, 9}, {17.5, 9}, {17.5, 27}, {13.5, 27}, {13.5, 9}, {8.5, 9}}), false,
                {15, 1}}};
      return true;
    case 32640:  // IDC_SIZE
    case 32646:  // IDC_SIZEALL
      parts = {{Union({DoubleArrow(12), Rotated(DoubleArrow(12), kCentre, 90)}), false, centre}};
      return true;
    case 32641: parts = {{Rect(8, 8, 24, 24), false, centre}}; return true;  // IDC_ICON
    case 32642: parts = {{Rotated(DoubleArrow(11), kCentre, 45), false, centre}}; return true;   // IDC_SIZENWSE
    case 32643: parts = {{Rotated(DoubleArrow(11), kCentre, -45), false, centre}}; return true;  // IDC_SIZENESW
    case 32644: parts = {{DoubleArrow(12), false, centre}}; return true;                         // IDC_SIZEWE
    case 32645: parts = {{Rotated(DoubleArrow(12), kCentre, 90), false, centre}}; return true;   // IDC_SIZENS
    case 32648:                                                                                   // IDC_NO
      parts = {{Union({Minus(Circle(15.5, 15.5, 11), Circle(15.5, 15.5, 7.5)),
                       Rotated(Rect(5, 14, 26, 17), kCentre, 45)}),
                false, centre}};
      return true;
    case 32649: parts = {{Hand(), false, {9, 1}}}; return true;  // IDC_HAND
    case 32650: parts = {{Arrow(), false, {1, 1}}, {Hourglass(17, 13, 0.62), false, {}}}; return true;  // IDC_APPSTARTING
    case 32651: parts = {{Arrow(), false, {1, 1}}, {QuestionMark(17, 13), true, {}}}; return true;      // IDC_HELP
    default: return false;
  }
}

}  // namespace

Image SystemCursorImage(WORD id) {
  std::vector<CursorShape> parts;
  if (!shapeOf(id, parts)) return {};
  Image image = TransparentImage(32, 32);
  Painter painter(image);
  // Every part first, then every outline, so later parts are not cut by earlier outlines.
  for (const CursorShape& part : parts) painter.stamp(part.shape, part.dark ? kBlack : kWhite);
  for (const CursorShape& part : parts) painter.outline(part.shape, part.dark ? kWhite : kBlack);
  image.bitCount = 1;
  image.hotspot = parts.front().hotspot;
  return image;
}

}  // namespace win::picture
