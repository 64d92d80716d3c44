// The standard icons: a window for the application, a red disc with a cross for errors, a
// yellow triangle with "!" for warnings, blue discs with "i" and "?" for information and
// questions. Drawn in a 32-unit square scaled to the size asked for, so every size is sharp.
#include <cmath>

#include "win/picture/ImagePainter.h"
#include "win/picture/SystemImages.h"

namespace win::picture {
namespace {

constexpr WORD kApplication = 32512, kError = 32513, kQuestion = 32514, kWarning = 32515,
               kInformation = 32516, kLogo = 32517;

class Drawing {
 public:
  explicit Drawing(int size) : image(TransparentImage(size, size)), k_(size / 32.0), painter_(image) {}

  Pt p(double x, double y) const { return Pt{x * k_, y * k_}; }
  double u(double v) const { return v * k_; }
  void fill(const Shape& s, uint32_t colour) { painter_.fill(s, colour); }

  void disc(uint32_t edge, uint32_t face) {
    fill(Circle(u(16), u(16), u(15)), edge);
    fill(Circle(u(16), u(16), u(13.8)), face);
  }

  Image image;

 private:
  double k_;
  Painter painter_;
};

void application(Drawing& d) {
  d.fill(Rect(d.u(2), d.u(4), d.u(30), d.u(28)), 0x404040);
  d.fill(Rect(d.u(3), d.u(5), d.u(29), d.u(27)), 0xFFFFFF);
  d.fill(Rect(d.u(3), d.u(5), d.u(29), d.u(10)), 0x000080);
  d.fill(Rect(d.u(25), d.u(6), d.u(28), d.u(9)), 0xC0C0C0);
}

void error(Drawing& d) {
  d.disc(0x800000, 0xE02020);
  d.fill(Capsule(d.p(10.5, 10.5), d.p(21.5, 21.5), d.u(1.9)), 0xFFFFFF);
  d.fill(Capsule(d.p(21.5, 10.5), d.p(10.5, 21.5), d.u(1.9)), 0xFFFFFF);
}

void warning(Drawing& d) {
  d.fill(Polygon({d.p(16, 1.5), d.p(31, 29), d.p(1, 29)}), 0x000000);
  d.fill(Polygon({d.p(16, 4.8), d.p(28.3, 27.4), d.p(3.7, 27.4)}), 0xFFD800);
  d.fill(Capsule(d.p(16, 11), d.p(16, 19), d.u(1.6)), 0x000000);
  d.fill(Circle(d.u(16), d.u(23.5), d.u(1.7)), 0x000000);
}

void information(Drawing& d) {
  d.disc(0x0A2878, 0x1E50C8);
  d.fill(Circle(d.u(16), d.u(8.5), d.u(2.3)), 0xFFFFFF);
  d.fill(Union({Rect(d.u(14), d.u(13), d.u(18), d.u(23)), Rect(d.u(12), d.u(13), d.u(14), d.u(15)),
                Rect(d.u(12), d.u(22), d.u(20), d.u(24.5))}),
         0xFFFFFF);
}

void question(Drawing& d) {
  d.disc(0x0A2878, 0x1E50C8);
  // The hook: an arc over the top, then down to the stem.
  std::vector<Shape> hook;
  const double r = 4.6;
  Pt last = d.p(16 - r, 12);
  for (int deg = 180; deg >= -60; deg -= 15) {
    const double a = deg * 3.14159265358979323846 / 180;
    const Pt next = d.p(16 + r * std::cos(a), 12 - r * std::sin(a));
    hook.push_back(Capsule(last, next, d.u(1.8)));
    last = next;
  }
  hook.push_back(Capsule(last, d.p(16, 19), d.u(1.8)));
  d.fill(Union(std::move(hook)), 0xFFFFFF);
  d.fill(Circle(d.u(16), d.u(23.8), d.u(1.9)), 0xFFFFFF);
}

}  // namespace

Image SystemIconImage(WORD id, int size) {
  if (size <= 0 || size > 256) return {};
  Drawing d(size);
  switch (id) {
    case kApplication:
    case kLogo: application(d); break;
    case kError: error(d); break;
    case kQuestion: question(d); break;
    case kWarning: warning(d); break;
    case kInformation: information(d); break;
    default: return {};
  }
  d.image.bitCount = 32;
  d.image.hasAlpha = true;
  return std::move(d.image);
}

}  // namespace win::picture
