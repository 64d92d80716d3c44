// Painting into window surfaces: class backgrounds, clipping of children and siblings, the
// classic frame, and saving pixels as PNG.
#include <cstdio>
#include <fstream>

#include "WinTestSupport.h"

namespace wintest {
namespace {

// Tests of what ends up on a window's surface, and of when painting happens. A test creates
// windows, lets headless::ProcessMessages deliver the pending messages, then reads pixels back and
// compares them with system colours converted by px. The helper at asks for client coordinates,
// while the border and frame checks call WindowPixels without the second argument and count from
// the window's outer corner. Tests that count messages instead clear the log after the first
// painting, so that creation does not add to the count. The tests with FillProc must store a brush
// in the window's user data before messages run.
class PaintTest : public WinTest {
 protected:
  static uint32_t px(COLORREF c) { return PixelFromColorRef(c); }
  static uint32_t at(HWND h, int x, int y) { return headless::WindowPixels(h, true)->pixel(x, y); }
};

// Fills the client area with the brush whose handle sits in GWLP_USERDATA, so one class serves
// windows of different colours. BeginPaint also validates the update region; without it WM_PAINT
// would keep coming back.
LRESULT FillProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, HBRUSH(GetWindowLongPtrA(h, GWLP_USERDATA)));
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST_F(PaintTest, ClassBrushErasesTheClientArea) {
  HWND w = top("w", 0, 0, 120, 80, WS_POPUP | WS_VISIBLE | WS_BORDER);
  headless::ProcessMessages();
  EXPECT_EQ(at(w, 0, 0), px(GetSysColor(COLOR_WINDOW)));
  // The one-pixel border leaves 118 by 78 of the 120 by 80 window, so (117, 77) is the last client
  // pixel.
  EXPECT_EQ(at(w, 117, 77), px(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(headless::WindowPixels(w)->pixel(0, 0), px(GetSysColor(COLOR_WINDOWFRAME))) << "the border";
}

TEST_F(PaintTest, ChildrenPaintOverTheParentAndAreClippedByIt) {
  registerClass("Filler", 0, HBRUSH{}, FillProc);
  HWND p = top("p", 0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  // Red spans 150 to 249 and is cut at the parent's edge, 199. Blue spans 100 to 199, so the two
  // share the square from 150 to 199.
  HWND red = child("red", p, 150, 150, 100, 100, 1, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, "Filler");
  HWND blue = child("blue", p, 100, 100, 100, 100, 2, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, "Filler");
  SetWindowLongPtrA(red, GWLP_USERDATA, static_cast<LONG_PTR>(GetSysColorBrush(COLOR_HIGHLIGHT).value()));
  SetWindowLongPtrA(blue, GWLP_USERDATA, static_cast<LONG_PTR>(GetSysColorBrush(COLOR_INFOBK).value()));
  // The brushes were stored after the windows were created, so the three are invalidated to be
  // painted with them.
  InvalidateRect(p, nullptr, TRUE);
  InvalidateRect(red, nullptr, TRUE);
  InvalidateRect(blue, nullptr, TRUE);
  headless::ProcessMessages();
  // The sample points: (50, 50) lies in the parent alone, (120, 120) in blue alone, and (175, 175)
  // in both children.
  EXPECT_EQ(at(p, 50, 50), px(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(at(p, 120, 120), px(GetSysColor(COLOR_INFOBK)));
  EXPECT_EQ(at(p, 175, 175), px(GetSysColor(COLOR_INFOBK))) << "blue is above red";
  EXPECT_EQ(at(p, 199, 199), px(GetSysColor(COLOR_INFOBK)));
  // Bring red to the top: now it wins where they overlap.
  SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  headless::ProcessMessages();
  EXPECT_EQ(at(p, 175, 175), px(GetSysColor(COLOR_HIGHLIGHT)));
  // This point is outside red, so raising red must leave it as it was.
  EXPECT_EQ(at(p, 120, 120), px(GetSysColor(COLOR_INFOBK)));
  // Hiding red uncovers the blue and the parent below it.
  ShowWindow(red, SW_HIDE);
  headless::ProcessMessages();
  EXPECT_EQ(at(p, 175, 175), px(GetSysColor(COLOR_INFOBK)));
  ShowWindow(blue, SW_HIDE);
  headless::ProcessMessages();
  EXPECT_EQ(at(p, 175, 175), px(GetSysColor(COLOR_WINDOW)));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::ProcessMessages();
  log.clear();
  log.watched = {WM_PAINT};
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(log.count(w, WM_PAINT), 1);
  // The first call emptied the update region, so this one has to return without sending WM_PAINT.
  UpdateWindow(w);
  EXPECT_EQ(log.count(w, WM_PAINT), 1) << "nothing left to paint";
}

TEST_F(PaintTest, ClassicFrameAndCaptionArePainted) {
  HWND w = top("w", 10, 10, 200, 120);
  headless::ProcessMessages();
  auto pixels = headless::WindowPixels(w);
  ASSERT_EQ(pixels->width(), 200);
  EXPECT_EQ(pixels->pixel(0, 0), px(GetSysColor(COLOR_3DLIGHT)));
  // The far corner of a 200 by 120 window, counted from its outer edge.
  EXPECT_EQ(pixels->pixel(199, 119), px(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(pixels->pixel(4, 5), px(GetSysColor(COLOR_ACTIVECAPTION))) << "active caption, left end";
  // A new top-level window takes the activation, which must repaint the caption of the first in
  // the inactive colour.
  HWND other = top("other", 400, 10, 100, 100);
  headless::ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(headless::WindowPixels(w)->pixel(4, 5), px(GetSysColor(COLOR_INACTIVECAPTION)));
}

TEST_F(PaintTest, WindowPixelsSaveAsPng) {
  HWND w = top("w", 0, 0, 64, 48, WS_POPUP | WS_VISIBLE);
  headless::ProcessMessages();
  const std::string path = testing::TempDir() + "win_paint_test.png";
  ASSERT_TRUE(headless::SaveWindowPng(w, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG signature has one non-text byte before the letters, hence the comparison from index 1.
  // The zeroed array makes a failed read mismatch.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  std::remove(path.c_str());
  EXPECT_FALSE(headless::SaveWindowPng(w, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(PaintTest, RedrawWindowUpdatesChildrenAtOnceWhenAsked) {
  HWND p = top("p", 0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND c = child("c", p, 10, 10, 50, 50);
  headless::ProcessMessages();
  log.clear();
  log.watched = {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT};
  // RDW_UPDATENOW paints before the call returns, so the counts are checked without processing
  // messages.
  RedrawWindow(p, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(log.count(p, WM_PAINT), 1);
  EXPECT_EQ(log.count(c, WM_PAINT), 0) << "WS_CLIPCHILDREN keeps the children out by default";
  RedrawWindow(p, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(log.count(c, WM_PAINT), 1);
  RECT part{0, 0, 5, 5};
  log.clear();
  // Without RDW_UPDATENOW the rectangle stays pending. It comes back exactly as given because the
  // previous call left the child with nothing else to paint.
  RedrawWindow(c, &part, HRGN{}, RDW_INVALIDATE);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(c, &upd, FALSE));
  EXPECT_EQ(upd, part);
  RedrawWindow(c, nullptr, HRGN{}, RDW_VALIDATE);
  EXPECT_FALSE(GetUpdateRect(c, &upd, FALSE));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(PaintTest, OverlappingSiblingsWithoutClippingArePaintedBottomFirst) {
  registerClass("Filler", 0, HBRUSH{}, FillProc);
  HWND p = top("p", 0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  // Neither sibling has WS_CLIPSIBLINGS, so low may draw in the shared square from 50 to 99. The
  // result at (75, 75) then depends on painting order alone.
  HWND low = child("low", p, 0, 0, 100, 100, 1, WS_CHILD | WS_VISIBLE, "Filler");
  HWND high = child("high", p, 50, 50, 100, 100, 2, WS_CHILD | WS_VISIBLE, "Filler");
  SetWindowLongPtrA(low, GWLP_USERDATA, static_cast<LONG_PTR>(GetSysColorBrush(COLOR_HIGHLIGHT).value()));
  SetWindowLongPtrA(high, GWLP_USERDATA, static_cast<LONG_PTR>(GetSysColorBrush(COLOR_INFOBK).value()));
  RedrawWindow(p, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  headless::ProcessMessages();
  EXPECT_EQ(at(p, 75, 75), px(GetSysColor(COLOR_INFOBK))) << "the higher sibling is drawn last";
}

}  // namespace
}  // namespace wintest
