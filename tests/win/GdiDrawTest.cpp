// Lines, rectangles, ellipses, hatches, clipping, mapping modes and saved DC states.
#include "tests/win/GdiTestSupport.h"

namespace gditest {
namespace {

// Draws with one GDI primitive at a time on the fixture's canvas and checks the result by single
// pixels, by the number of pixels of a colour, or by the box around the drawn area. Tests expect a
// white canvas at the start and clear it again between steps, so counts and boxes cover one
// drawing only. Rectangles are half open, with right and bottom one past the last pixel, and much
// of the expected arithmetic rests on that. Clips and mappings are taken off before the canvas is
// cleared or read, because they affect those calls too.
TEST_F(GdiTest, LineExcludesItsEndPointAndMovesTheCurrentPosition) {
  MoveToEx(dc, 2, 3, nullptr);
  LineTo(dc, 10, 3);
  for (int x = 2; x < 10; ++x) EXPECT_EQ(px(x, 3), 0u) << x;
  EXPECT_EQ(px(10, 3), 0xFFFFFFu);
  POINT p;
  GetCurrentPositionEx(dc, &p);
  // The extra parentheses keep the macro from splitting the braces at the comma.
  EXPECT_EQ(p, (POINT{10, 3}));
  // It starts at the stored position (10,3), the pixel that the first line left out.
  LineTo(dc, 20, 13);  // a diagonal: one pixel per row
  for (int i = 0; i < 10; ++i) EXPECT_EQ(px(10 + i, 3 + i), 0u) << i;
  // 8 pixels from the first line (2..9) and 10 from the diagonal, with none shared.
  EXPECT_EQ(count(0), 18);
}

TEST_F(GdiTest, PenStylesAndWidths) {
  HPEN dash = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  HGDIOBJ o = SelectObject(dc, dash);
  // In transparent mode the gaps of the dash are not painted, so 18..23 stay white.
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 48, 0);
  // 18 on, 6 off
  EXPECT_EQ(px(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(17, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(18, 0), 0xFFFFFFu);
  EXPECT_EQ(px(23, 0), 0xFFFFFFu);
  // The pattern repeats after 18 + 6 = 24 pixels.
  EXPECT_EQ(px(24, 0), RGB(255, 0, 0));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  // The new line starts the dash pattern afresh, so x = 20 lies in its first gap.
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 48, 2);
  EXPECT_EQ(px(20, 2), RGB(0, 0, 255));  // gaps in the background colour
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 128, 0));
  SelectObject(dc, wide);
  MoveToEx(dc, 10, 20, nullptr);
  LineTo(dc, 40, 20);
  // A width of 5 is centred on the line: two rows on each side of 20 give 18..22.
  EXPECT_EQ(px(25, 18), RGB(0, 128, 0));
  EXPECT_EQ(px(25, 22), RGB(0, 128, 0));
  EXPECT_EQ(px(25, 24), 0xFFFFFFu);
  SelectObject(dc, GetStockObject(NULL_PEN));
  MoveToEx(dc, 0, 40, nullptr);
  LineTo(dc, 40, 40);
  EXPECT_EQ(px(5, 40), 0xFFFFFFu);
  // The first SelectObject returned the DC's own pen; with it back, neither created pen is
  // selected when deleted.
  SelectObject(dc, o);
  DeleteObject(dash);
  DeleteObject(wide);
}

TEST_F(GdiTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
  // This covers columns 2..11 and rows 2..7, which is 10 by 6 pixels.
  Rectangle(dc, 2, 2, 12, 8);
  EXPECT_EQ(px(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(px(11, 7), RGB(255, 0, 0));  // right and bottom edges are r − 1, b − 1
  EXPECT_EQ(px(12, 7), 0xFFFFFFu);
  EXPECT_EQ(px(5, 5), RGB(0, 0, 255));
  // Two full rows of 10, and two sides of 4 once the corners are counted with the rows; 8 × 4
  // remain for the brush.
  EXPECT_EQ(count(RGB(255, 0, 0)), 2 * 10 + 2 * 4);
  EXPECT_EQ(count(RGB(0, 0, 255)), 8 * 4);
  // with the null pen the fill is one pixel smaller
  clear(0xFFFFFF);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // Columns 2..10 and rows 2..6 are filled: 9 × 5.
  Rectangle(dc, 2, 2, 12, 8);
  EXPECT_EQ(count(RGB(0, 0, 255)), 9 * 5);
  // a hollow brush leaves the inside alone
  clear(0xFFFFFF);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, 2, 2, 12, 8);
  EXPECT_EQ(px(5, 5), 0xFFFFFFu);
  // an inside-frame pen keeps a wide outline inside the rectangle
  clear(0xFFFFFF);
  // A solid pen of width 3 would be centred on the edge and reach column 9. This one takes 10..12,
  // and 13 is the first column inside.
  HPEN frame = CreatePen(PS_INSIDEFRAME, 3, RGB(255, 0, 0));
  SelectObject(dc, frame);
  Rectangle(dc, 10, 10, 30, 30);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{10, 10, 30, 30}));
  EXPECT_EQ(px(12, 20), RGB(255, 0, 0));
  EXPECT_EQ(px(13, 20), 0xFFFFFFu);
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(frame);
  DeleteObject(brush);
}

TEST_F(GdiTest, EllipseIsSymmetricInsideItsBox) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ ob = SelectObject(dc, brush);
  // The box spans 4..35 across and 4..23 down, so its middle is near (20,14).
  Ellipse(dc, 4, 4, 36, 24);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{4, 4, 36, 24}));
  EXPECT_EQ(px(20, 14), RGB(0, 0, 255));  // centre
  EXPECT_EQ(px(5, 5), 0xFFFFFFu);         // corners stay
  EXPECT_EQ(px(34, 22), 0xFFFFFFu);
  EXPECT_EQ(px(4, 14), 0u);  // the outline touches the box in the middle of each side
  EXPECT_EQ(px(35, 14), 0u);
  EXPECT_EQ(px(20, 4), 0u);
  EXPECT_EQ(px(20, 23), 0u);
  // Columns 4 and 35 mirror each other, so x pairs with 39 − x. ASSERT stops at the first mismatch
  // instead of reporting hundreds.
  for (int y = 4; y < 24; ++y)
    for (int x = 4; x < 36; ++x) ASSERT_EQ(px(x, y), px(39 - x, y)) << x << "," << y;
  SelectObject(dc, ob);
  DeleteObject(brush);
}

TEST_F(GdiTest, HatchBrushesRepeatEveryEightPixels) {
  // Each case has a pixel on a line and one beside it. The falling diagonal has x = y, so (2,2) is
  // on and (3,2) off; the rising one has x + y = 7, so (7,0) is on and (6,0) off.
  struct Case {
    int hatch;
    POINT on, off;
  } cases[] = {{HS_HORIZONTAL, {3, 0}, {3, 1}}, {HS_VERTICAL, {0, 5}, {1, 5}}, {HS_FDIAGONAL, {2, 2}, {3, 2}},
               {HS_BDIAGONAL, {7, 0}, {6, 0}},  {HS_CROSS, {0, 3}, {3, 3}},    {HS_DIAGCROSS, {5, 2}, {4, 2}}};
  for (const Case& c : cases) {
    clear(0xFFFFFF);
    HBRUSH b = CreateHatchBrush(c.hatch, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 255, 0));
    SetBkMode(dc, OPAQUE);
    const RECT r{0, 0, 32, 32};
    FillRect(dc, &r, b);
    EXPECT_EQ(px(c.on.x, c.on.y), RGB(255, 0, 0)) << c.hatch;
    // Moving by 8 across and 16 down, both multiples of the period, must land on the same part of
    // the pattern.
    EXPECT_EQ(px(c.on.x + 8, c.on.y + 16), RGB(255, 0, 0)) << c.hatch;
    EXPECT_EQ(px(c.off.x, c.off.y), RGB(0, 255, 0)) << c.hatch;
    // transparent mode leaves the gaps untouched
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ ob = SelectObject(dc, b);
    // Without this the black outline would cover test points on row 0 and column 0. The null pen
    // costs one pixel, so 33 gives a 32 × 32 fill.
    SelectObject(dc, GetStockObject(NULL_PEN));
    clear(0xFFFFFF);
    Rectangle(dc, 0, 0, 33, 33);
    EXPECT_EQ(px(c.off.x, c.off.y), 0xFFFFFFu) << c.hatch;
    EXPECT_EQ(px(c.on.x, c.on.y), RGB(255, 0, 0)) << c.hatch;
    SelectObject(dc, ob);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(b);
  }
}

TEST_F(GdiTest, ClippingLimitsDrawing) {
  // The fills cover the whole canvas, so only the clip can limit what appears.
  const RECT all{0, 0, kW, kH};
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // With no clip set before, the intersection is the rectangle itself.
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 20, 20), SIMPLEREGION);
  FillRect(dc, &all, black);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{10, 10, 20, 20}));
  EXPECT_EQ(ExcludeClipRect(dc, 12, 12, 14, 14), COMPLEXREGION);
  FillRect(dc, &all, red);
  EXPECT_EQ(px(13, 13), 0u);  // excluded: still black
  EXPECT_EQ(px(11, 11), RGB(255, 0, 0));
  EXPECT_EQ(px(25, 25), 0xFFFFFFu);
  RECT box;
  // The box encloses the region; a hole in the middle makes the region complex but does not shrink
  // the box.
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{10, 10, 20, 20}));
  // A null region removes the clip. This comes before clear, which would otherwise reach only the
  // clipped part.
  SelectClipRgn(dc, HRGN{});
  clear(0xFFFFFF);
  HRGN rgn = CreateRectRgn(30, 30, 40, 35);
  // The DC takes a copy of the region, so the handle remains the test's to delete.
  SelectClipRgn(dc, rgn);
  FillRect(dc, &all, black);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{30, 30, 40, 35}));
  SelectClipRgn(dc, HRGN{});
  DeleteObject(rgn);
  DeleteObject(red);
}

TEST_F(GdiTest, SaveDcRestoresRelativeAndAbsolute) {
  // The text colour serves as a marker for the state that a restore brings back.
  SetTextColor(dc, 1);
  const int first = SaveDC(dc);
  SetTextColor(dc, 2);
  // Set after the first save, so going back to that state must also drop this clip.
  IntersectClipRect(dc, 0, 0, 1, 1);
  SaveDC(dc);
  SetTextColor(dc, 3);
  SaveDC(dc);
  SetTextColor(dc, 4);
  // −1 undoes the latest save, made while the colour was 3.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), 3u);
  // An absolute number goes straight to that state and discards the save above it, leaving nothing
  // on the stack.
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetTextColor(dc), 1u);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing saved any more
  clear(0);  // the clip went away with the restore
  EXPECT_EQ(px(30, 30), 0u);
}

TEST_F(GdiTest, AnisotropicMappingScalesAndWorldTransformTranslates) {
  // The mode comes first, since the extents have no effect in MM_TEXT.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 50, 25, nullptr);  // half across, a quarter down
  SetViewportOrgEx(dc, 4, 4, nullptr);
  HGDIOBJ ob = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // The right edge is 4 + 41 · 0.5 = 24.5, taken as 25; less one for the null pen gives the 24
  // expected below.
  Rectangle(dc, 0, 0, 41, 41);  // null pen: one less each way
  POINT p{100, 100};
  LPtoDP(dc, &p, 1);
  // 100 · 0.5 + 4 = 54 and 100 · 0.25 + 4 = 29; both are whole, so the way back is exact.
  EXPECT_EQ(p, (POINT{54, 29}));
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p, (POINT{100, 100}));
  SetMapMode(dc, MM_TEXT);
  // MM_TEXT resets the scale but not the origin, so the shift has to be undone separately before
  // pixels are read.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{4, 4, 24, 13}));  // 41 · 0.25 = 10.25: the bottom at 14, less one
  clear(0xFFFFFF);
  XFORM x;
  // Only the shift is filled in; the test relies on a new XFORM being the identity otherwise.
  x.eDx = 30, x.eDy = 20;
  // World transforms are refused unless the DC is in advanced mode.
  SetGraphicsMode(dc, GM_ADVANCED);
  EXPECT_TRUE(SetWorldTransform(dc, &x));
  Rectangle(dc, 0, 0, 5, 5);
  EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  EXPECT_EQ(ink(dc, kW, kH), (RECT{30, 20, 34, 24}));
  SelectObject(dc, ob);
}

TEST_F(GdiTest, MetricMappingModeHasYGoingUp) {
  SetMapMode(dc, MM_LOMETRIC);  // 0.1 mm, y up
  POINT p{254, -254};           // one inch right and down
  // 254 tenths of a millimetre are 25.4 mm, which is 96 pixels at 96 per inch; the negative y
  // becomes positive going down.
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p, (POINT{96, 96}));
}

TEST_F(GdiTest, DeviceCapsOfScreenMemoryAndDeviceDcs) {
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  // This is the screen's width, not that of the canvas behind the DC.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
  DeviceDescription page;
  page.width = 600, page.height = 800, page.dpiX = page.dpiY = 72;
  // The printable 600 × 800 sits in the sheet with 6 units on each side: 6 + 600 + 6 = 612 and 6 +
  // 800 + 6 = 812.
  page.physicalWidth = 612, page.physicalHeight = 812, page.offsetX = 6, page.offsetY = 6;
  page.technology = DT_RASPRINTER;
  HDC printer = CreateDeviceDC(page);
  ASSERT_TRUE(printer);
  EXPECT_EQ(GetDeviceCaps(printer, PHYSICALWIDTH), 612);
  EXPECT_EQ(GetDeviceCaps(printer, PHYSICALOFFSETY), 6);
  EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 72);
  // VERTRES is the printable height, not the sheet's 812.
  EXPECT_EQ(GetDeviceCaps(printer, VERTRES), 800);
  EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetPixel(printer, 10, 10), 0xFFFFFFu);
  DeleteDC(printer);
}

TEST_F(GdiTest, StockObjectsAndObjectDescriptions) {
  for (int i : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT, DEFAULT_PALETTE})
    EXPECT_TRUE(GetStockObject(i)) << i;
  // The stock numbers have a gap at 9.
  EXPECT_FALSE(GetStockObject(9));
  HPEN pen = CreatePen(PS_DOT, 3, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // SelectObject returns the pen it replaces, here the one a DC starts with.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(pen));
  EXPECT_TRUE(DeleteObject(pen));  // the DC keeps what it needs
  MoveToEx(dc, 0, 0, nullptr);
  // Draws while the deleted pen is still selected; the handle itself is dead, as its type of 0
  // shows.
  LineTo(dc, 5, 0);
  EXPECT_EQ(GetObjectType(pen), 0u);
  LOGBRUSH lb{BS_HATCHED, RGB(9, 9, 9), HS_CROSS};
  HBRUSH b = CreateBrushIndirect(&lb);
  LOGBRUSH back;
  GetObject(b, sizeof back, &back);
  EXPECT_EQ(back.lbStyle, BS_HATCHED);
  EXPECT_EQ(back.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  DeleteObject(b);
}

TEST_F(GdiTest, FocusRectangleAndEdges) {
  const RECT r{4, 4, 20, 12};
  DrawFocusRect(dc, &r);
  const int dots = count(0);
  EXPECT_GT(dots, 10);
  // The rectangle is 16 by 8, so a solid outline could not exceed 48 pixels; a dotted one must
  // have fewer.
  EXPECT_LT(dots, 2 * 16 + 2 * 8);
  // The frame is drawn by XOR, so the same rectangle must be given both times.
  DrawFocusRect(dc, &r);  // a second time removes it
  EXPECT_EQ(count(0xFFFFFF), kW * kH);
  RECT e{30, 4, 50, 20};
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // A sunken edge is two pixels deep on each side, and BF_ADJUST moves the rectangle in by that
  // much.
  EXPECT_EQ(e, (RECT{32, 6, 48, 18}));
  EXPECT_EQ(px(30, 10), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(px(49, 10), GetSysColor(COLOR_3DHILIGHT));
}

}  // namespace
}  // namespace gditest

namespace gditest {
namespace {

TEST_F(GdiTest, PolygonFillsByTheFillModeAndRop2Mixes) {
  // a square with a square hole drawn as one self-overlapping outline
  const POINT pts[] = {{4, 4}, {24, 4}, {24, 24}, {4, 24}, {4, 4}, {10, 10}, {18, 10}, {18, 18}, {10, 18}, {10, 10}};
  HGDIOBJ ob = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // A scan line reaching (14,14) has crossed the edges at x = 4 and x = 10; two is even, so the
  // point counts as outside.
  SetPolyFillMode(dc, ALTERNATE);
  Polygon(dc, pts, 10);
  EXPECT_EQ(px(6, 6), 0u);
  EXPECT_EQ(px(14, 14), 0xFFFFFFu);  // the hole
  clear(0xFFFFFF);
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, pts, 10);
  EXPECT_EQ(px(14, 14), 0u);  // both outlines turn the same way: filled
  // R2_XORPEN twice restores, R2_NOT inverts whatever the pen colour
  clear(RGB(10, 20, 30));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetROP2(dc, R2_XORPEN);
  Rectangle(dc, 0, 0, 8, 8);
  // The white brush flips every bit: 255 − 10 = 245, 255 − 20 = 235, 255 − 30 = 225. The mix mode
  // applies to fills as well as pens.
  EXPECT_EQ(px(4, 4), RGB(245, 235, 225));
  Rectangle(dc, 0, 0, 8, 8);
  EXPECT_EQ(px(4, 4), RGB(10, 20, 30));
  SetROP2(dc, R2_NOT);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // Row 10 lies below the rectangle and still has the clear colour. A black pen in copy mode would
  // leave 0 there.
  MoveToEx(dc, 0, 10, nullptr);
  LineTo(dc, 5, 10);
  EXPECT_EQ(px(2, 10), RGB(245, 235, 225));
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, ob);
}

}  // namespace
}  // namespace gditest
