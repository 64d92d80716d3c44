// Drawing made of blits: DrawState's normal, embossed and one-colour images, MaskBlt's
// two operations chosen by a mask, TransparentBlt's see-through colour; and the face
// substitution that gives desktop face names the widths of their metric twins.
#include <cstring>
#include <vector>

#include "tests/win/GdiTestSupport.h"
#include "win/gdi/FontMatch.h"

namespace gditest {
namespace {

// Draws small bitmaps, text and a callback's picture onto the fixture's DC, then reads single
// pixels back just inside and just outside the expected edges. Each step first clears the canvas
// to a colour that tells drawn pixels from untouched ones, except where MaskBlt's second call
// works on the result of the first. The helper builds the source bitmaps, and their coordinates
// plus the destination offset give the pixels to check. The last test draws nothing: it measures
// the same text in two faces and compares the widths.
class ComposeTest : public GdiTest {
 protected:
  // A w × h bitmap filled with `fill` and a block of `ink` at (bx, by, bw, bh).
  static HBITMAP block(int w, int h, uint32_t fill, int bx, int by, int bw, int bh, uint32_t ink) {
    // Pixels are 0xRRGGBB here while COLORREF keeps red in the low byte; the colours passed in
    // this file read the same either way.
    std::vector<uint32_t> px(static_cast<size_t>(w * h), fill);
    // Nothing clips the block, so it must lie inside the bitmap: bx + bw ≤ w and by + bh ≤ h.
    for (int y = by; y < by + bh; ++y)
      for (int x = bx; x < bx + bw; ++x) px[static_cast<size_t>(y * w + x)] = ink;
    // CreateBitmap copies the bits, so the vector may go on return. The caller owns the handle and
    // must delete it.
    return CreateBitmap(w, h, 1, 32, px.data());
  }
  COLORREF px(int x, int y) const { return GetPixel(dc, x, y); }
};

TEST_F(ComposeTest, DrawStateEmbossesOrFillsTheShapeOfABitmap) {
  // A black 4 × 4 square on white inside an 8 × 8 bitmap: the shape is the square.
  HBITMAP bm = block(8, 8, 0xFFFFFF, 2, 2, 4, 4, 0x000000);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  clear(RGB(0, 128, 0));
  // A width and height of 0 take the bitmap's own size. The bitmap handle travels in the data
  // parameter.
  ASSERT_TRUE(DrawStateA(dc, HBRUSH{}, nullptr, static_cast<LPARAM>(bm.value()), 0, 10, 10, 0, 0,
                         DST_BITMAP | DSS_DISABLED));
  // The square starts at 2 in the bitmap and the image at 10, so the shadow covers 12..15 and the
  // highlight behind it 13..16.
  EXPECT_EQ(px(12, 12), shadow) << "the shape in the shadow colour";
  EXPECT_EQ(px(15, 15), shadow);
  EXPECT_EQ(px(16, 16), light) << "the highlight one pixel lower right shows at the corner";
  EXPECT_EQ(px(16, 13), light);
  EXPECT_EQ(px(11, 11), RGB(0, 128, 0)) << "white pixels are not drawn";
  EXPECT_EQ(px(10, 10), RGB(0, 128, 0));

  clear(RGB(0, 128, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // The same shape at the origin covers 2..5; only those pixels get the brush, so 1 and 6 keep the
  // green.
  ASSERT_TRUE(DrawStateA(dc, blue, nullptr, static_cast<LPARAM>(bm.value()), 0, 0, 0, 8, 8, DST_BITMAP | DSS_MONO));
  EXPECT_EQ(px(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(px(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(px(6, 6), RGB(0, 128, 0));
  EXPECT_EQ(px(1, 1), RGB(0, 128, 0));

  clear(RGB(0, 128, 0));
  ASSERT_TRUE(DrawStateA(dc, HBRUSH{}, nullptr, static_cast<LPARAM>(bm.value()), 0, 0, 0, 0, 0, DST_BITMAP));
  EXPECT_EQ(px(1, 1), RGB(255, 255, 255)) << "normal: the bitmap as it is, white included";
  EXPECT_EQ(px(3, 3), RGB(0, 0, 0));

  clear(RGB(0, 128, 0));
  // The brush lands where x + y is even: (2,2) and (3,3) turn blue, (3,2) stays black. (1,1) is
  // even too, but lies outside the shape.
  ASSERT_TRUE(DrawStateA(dc, blue, nullptr, static_cast<LPARAM>(bm.value()), 0, 0, 0, 0, 0, DST_BITMAP | DSS_UNION));
  EXPECT_EQ(px(2, 2), RGB(0, 0, 255)) << "dithered: every other pixel of the shape in the brush";
  EXPECT_EQ(px(3, 2), RGB(0, 0, 0));
  EXPECT_EQ(px(3, 3), RGB(0, 0, 255));
  EXPECT_EQ(px(1, 1), RGB(255, 255, 255));
  DeleteObject(blue);
  DeleteObject(bm);
  EXPECT_FALSE(DrawStateA(dc, HBRUSH{}, nullptr, 0, 0, 0, 0, 0, 0, DST_COMPLEX)) << "a complex image needs a callback";
}

TEST_F(ComposeTest, DrawStateTextAndCallbacks) {
  const char* text = "Hola";
  clear(RGB(255, 255, 255));
  SetTextColor(dc, RGB(200, 0, 0));
  // A length of 0 makes DrawState count up to the NUL; the embossed call below passes the 4
  // characters explicitly.
  ASSERT_TRUE(DrawStateA(dc, HBRUSH{}, nullptr, reinterpret_cast<LPARAM>(text), 0, 4, 4, 0, 0, DST_TEXT));
  int red = 0, shadow = 0, light = 0;
  // Only exact matches count, and the limit is loose, so the test does not depend on the precise
  // glyph shapes.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) red += px(x, y) == RGB(200, 0, 0);
  EXPECT_GT(red, 10) << "normal text in the text colour";
  clear(RGB(0, 128, 0));
  // The red text colour is still selected, which is what gives the later check for no red pixels
  // its meaning.
  ASSERT_TRUE(DrawStateA(dc, HBRUSH{}, nullptr, reinterpret_cast<LPARAM>(text), 4, 4, 4, 0, 0, DST_TEXT | DSS_DISABLED));
  red = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      shadow += px(x, y) == GetSysColor(COLOR_BTNSHADOW);
      light += px(x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
      red += px(x, y) == RGB(200, 0, 0);
    }
  EXPECT_GT(shadow, 10);
  // The limit is lower than for the shadow because the shadow copy covers much of the highlight,
  // which lies one pixel away.
  EXPECT_GT(light, 3);
  EXPECT_EQ(red, 0) << "embossed, not in the text colour";

  struct Seen {
    int cx = 0, cy = 0;
    LPARAM data = 0;
  };
  // Static, so that the lambda can reach it without a capture; a capturing lambda would not
  // convert to the callback's function pointer.
  static Seen seen;
  clear(RGB(255, 255, 255));
  auto proc = [](HDC h, LPARAM data, WPARAM, int cx, int cy) -> BOOL {
    seen = Seen{cx, cy, data};
    // The callback draws from (0,0). DrawState has to move the origin, so a 6 × 5 image at (20,10)
    // fills 20..25 by 10..14.
    const RECT r{0, 0, cx, cy};
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(h, &r, b);
    DeleteObject(b);
    return TRUE;
  };
  ASSERT_TRUE(DrawStateA(dc, HBRUSH{}, proc, 77, 0, 20, 10, 6, 5, DST_COMPLEX));
  EXPECT_EQ(seen.cx, 6);
  EXPECT_EQ(seen.data, 77);
  EXPECT_EQ(px(20, 10), RGB(0, 0, 0)) << "the callback draws at the image's place";
  EXPECT_EQ(px(25, 14), RGB(0, 0, 0));
  EXPECT_EQ(px(26, 14), RGB(255, 255, 255));
  // What the callback paints black becomes the shape, so it comes out in the shadow colour.
  ASSERT_TRUE(DrawStateA(dc, HBRUSH{}, proc, 77, 0, 30, 10, 6, 5, DST_COMPLEX | DSS_DISABLED));
  EXPECT_EQ(px(30, 10), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ComposeTest, MaskBltTakesTheForegroundOperationWhereTheMaskIsSet) {
  Canvas src(8, 8, RGB(255, 0, 0));
  // Mask: left half 1 (white), right half 0.
  std::vector<BYTE> mask(8 * 2);
  // Monochrome rows are padded to 16 bits, hence 2 bytes for 8 pixels. The highest bit is the
  // leftmost pixel, so 0xF0 sets x = 0..3.
  for (int y = 0; y < 8; ++y) mask[static_cast<size_t>(y * 2)] = 0xF0;
  HBITMAP m = CreateBitmap(8, 8, 1, 1, mask.data());
  clear(RGB(0, 0, 255));
  // The raster operation that leaves the destination unchanged.
  constexpr DWORD DSTCOPY = 0x00AA0029;
  ASSERT_TRUE(MaskBlt(dc, 0, 0, 8, 8, src.dc, 0, 0, m, 0, 0, MAKEROP4(SRCCOPY, DSTCOPY)));
  EXPECT_EQ(px(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(3, 7), RGB(255, 0, 0));
  EXPECT_EQ(px(4, 0), RGB(0, 0, 255)) << "the background operation keeps the destination";
  EXPECT_EQ(px(7, 7), RGB(0, 0, 255));
  // This works on the previous result: the red left half inverts to cyan, and the blue right half
  // goes black.
  ASSERT_TRUE(MaskBlt(dc, 0, 0, 8, 8, src.dc, 0, 0, m, 0, 0, MAKEROP4(DSTINVERT, BLACKNESS)));
  EXPECT_EQ(px(0, 0), RGB(0, 255, 255));
  EXPECT_EQ(px(4, 0), RGB(0, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(dc, green);
  // The mask is counted from the destination rectangle's corner, so x = 14 reads mask column 4,
  // the first clear one.
  ASSERT_TRUE(MaskBlt(dc, 10, 10, 8, 8, src.dc, 0, 0, m, 0, 0, MAKEROP4(PATCOPY, SRCCOPY)));
  EXPECT_EQ(px(10, 10), RGB(0, 255, 0)) << "the destination's brush is the pattern";
  EXPECT_EQ(px(14, 10), RGB(255, 0, 0));
  // The green brush must leave the DC before it is deleted.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(green);
  ASSERT_TRUE(MaskBlt(dc, 20, 20, 4, 4, src.dc, 0, 0, HBITMAP{}, 0, 0, MAKEROP4(SRCCOPY, DSTCOPY)));
  EXPECT_EQ(px(23, 23), RGB(255, 0, 0)) << "without a mask the foreground operation everywhere";
  // Starting at mask column 4, 8 columns would reach 12 in a mask 8 wide.
  EXPECT_FALSE(MaskBlt(dc, 0, 0, 8, 8, src.dc, 0, 0, m, 4, 0, SRCCOPY)) << "the mask is too small";
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  EXPECT_FALSE(MaskBlt(dc, 0, 0, 8, 8, src.dc, 0, 0, colour, 0, 0, SRCCOPY)) << "the mask must be monochrome";
  DeleteObject(colour);
  DeleteObject(m);
}

TEST_F(ComposeTest, TransparentBltSkipsTheTransparentColourAndStretches) {
  HBITMAP bm = block(4, 4, 0xFF00FF, 1, 1, 2, 2, 0x00FF00);  // magenta with a green centre
  const HDC mem = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(mem, bm);
  clear(RGB(0, 0, 255));
  // Each source pixel becomes 2 × 2, so the green at 1..2 lands on 2..5.
  ASSERT_TRUE(TransparentBlt(dc, 0, 0, 8, 8, mem, 0, 0, 4, 4, RGB(255, 0, 255)));
  EXPECT_EQ(px(0, 0), RGB(0, 0, 255)) << "magenta is see-through";
  EXPECT_EQ(px(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(px(2, 2), RGB(0, 255, 0)) << "stretched twice: the centre covers 2..5";
  EXPECT_EQ(px(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(px(6, 6), RGB(0, 0, 255));
  EXPECT_EQ(GetBkColor(mem), RGB(255, 255, 255)) << "the source DC's colours are put back";
  // The bitmap has to be out of the memory DC before either is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

// Desktop faces measure like their metric twins.
TEST_F(ComposeTest, DesktopFacesHaveTheWidthsOfTheirSubstitutes) {
  // Gives the width of the text in one face, and leaves the DC with its former font.
  auto width = [&](const char* face, const char* text) {
    LOGFONTA lf{};
    // A negative height asks for the em size, so both faces of a pair are compared at the same 11
    // pixels.
    lf.lfHeight = -11;
    // The face name field holds 32 bytes with its NUL, so a new case must stay within 31
    // characters.
    std::strcpy(lf.lfFaceName, face);
    HFONT f = CreateFontIndirectA(&lf);
    const HGDIOBJ old = SelectObject(dc, f);
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    SelectObject(dc, old);
    DeleteObject(f);
    return s.cx;
  };
  const char* text = "Fecha seleccionada: 18/12/2026 Mostrar semana";
  struct Case {
    const char* desktop;
    const char* twin;
  } cases[] = {{"MS Sans Serif", "Liberation Sans Narrow"}, {"tahoma", "Liberation Sans Narrow"},
               {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(win::gdi::SubstituteFaceName(c.desktop), c.twin);
    EXPECT_EQ(width(c.desktop, text), width(c.twin, text)) << c.desktop;
  }
  // If both names of a pair fell back to the default sans, their widths would still agree; this
  // comparison would then fail.
  EXPECT_LT(width("MS Sans Serif", text), width("DejaVu Sans", text)) << "narrower than the default sans";
  // Null means that the face has no substitute.
  EXPECT_EQ(win::gdi::SubstituteFaceName("DejaVu Sans"), nullptr);
}

}  // namespace
}  // namespace gditest
