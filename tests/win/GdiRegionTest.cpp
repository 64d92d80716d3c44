// GDI regions and clip regions against a per-pixel model: CombineRgn in every mode read back
// with PtInRegion on a grid, ExtSelectClipRgn in every mode with and without a clip region,
// and OffsetClipRgn under a scaling mapping mode, both read back by painting.
#include "GdiTestSupport.h"

namespace gditest {
namespace {

struct Box {
  int left, top, right, bottom;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Two overlapping rectangles, each with parts outside the other.
constexpr Box kA{2, 2, 12, 10};
constexpr Box kB{6, 5, 16, 14};

// What a combination of "in a" and "in b" is in each mode.
bool Combine(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    case RGN_COPY: return a;
  }
  ADD_FAILURE() << "mode " << mode;
  return false;
}

struct ModeCase {
  int mode;
  const char* name;
  int complexity;  // CombineRgn's answer for kA and kB
};
constexpr ModeCase kModes[] = {
    {RGN_AND, "AND", SIMPLEREGION}, {RGN_OR, "OR", COMPLEXREGION},   {RGN_XOR, "XOR", COMPLEXREGION},
    {RGN_DIFF, "DIFF", COMPLEXREGION}, {RGN_COPY, "COPY", SIMPLEREGION},
};

HRGN Rgn(const Box& b) { return CreateRectRgn(b.left, b.top, b.right, b.bottom); }

TEST(GdiRegionTest, CombineRgnInEveryModeMatchesThePixelModel) {
  SelectBackend(BackendKind::Headless);
  for (const ModeCase& m : kModes) {
    HRGN a = Rgn(kA), b = Rgn(kB), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, m.mode), m.complexity) << m.name;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x)
        EXPECT_EQ(PtInRegion(out, x, y) != FALSE, Combine(m.mode, kA.contains(x, y), kB.contains(x, y)))
            << m.name << " at " << x << "," << y;
    for (HRGN r : {a, b, out}) DeleteObject(r);
  }
  ShutdownPlatform();
}

class GdiClipTest : public GdiTest {
 protected:
  // Paints every pixel black through the clip.
  void FillThroughClip() {
    HBRUSH black = CreateSolidBrush(0);
    const RECT all{-1000, -1000, 1000, 1000};
    FillRect(dc, &all, black);
    DeleteObject(black);
  }
};

// With no clip region the DC's whole surface counts as the clip, so AND leaves the new region,
// OR the whole surface, XOR and DIFF the surface without it; with a clip region the modes
// combine with it. COPY always takes the new region, and a null region with COPY removes the
// clip.
TEST_F(GdiClipTest, ExtSelectClipRgnInEveryModeWithAndWithoutAClip) {
  const Box whole{0, 0, kW, kH};
  for (bool withClip : {false, true})
    for (const ModeCase& m : kModes) {
      clear(0xFFFFFF);
      SelectClipRgn(dc, HRGN{});
      HRGN a = Rgn(kA), b = Rgn(kB);
      if (withClip) SelectClipRgn(dc, a);
      ExtSelectClipRgn(dc, b, m.mode);
      FillThroughClip();
      const Box& current = withClip ? kA : whole;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool clipped = m.mode == RGN_COPY ? kB.contains(x, y) : Combine(m.mode, current.contains(x, y), kB.contains(x, y));
          EXPECT_EQ(px(x, y) == 0, clipped) << m.name << (withClip ? " with a clip" : " without a clip") << " at " << x << "," << y;
        }
      SelectClipRgn(dc, HRGN{});
      DeleteObject(a);
      DeleteObject(b);
    }
  clear(0xFFFFFF);
  HRGN a = Rgn(kA);
  SelectClipRgn(dc, a);
  ExtSelectClipRgn(dc, HRGN{}, RGN_COPY);
  FillThroughClip();
  EXPECT_EQ(count(0), kW * kH) << "COPY of a null region removes the clip";
  DeleteObject(a);
}

// OffsetClipRgn takes logical units: under a mapping that doubles them, an offset of (3, 2)
// moves the clip by (6, 4) device pixels.
TEST_F(GdiClipTest, OffsetClipRgnMovesByLogicalUnitsUnderTheMapping) {
  clear(0xFFFFFF);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  HRGN a = Rgn(kA);  // device coordinates
  SelectClipRgn(dc, a);
  OffsetClipRgn(dc, 3, 2);
  FillThroughClip();
  SetMapMode(dc, MM_TEXT);  // read the pixels back in device coordinates
  const Box moved{kA.left + 6, kA.top + 4, kA.right + 6, kA.bottom + 4};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(px(x, y) == 0, moved.contains(x, y)) << x << "," << y;
  DeleteObject(a);
}

}  // namespace
}  // namespace gditest
