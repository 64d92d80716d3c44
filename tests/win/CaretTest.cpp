// The caret: drawn by inverting its rectangle, nested hiding, blinking in virtual time,
// kept intact by the owner's repaints and by moves, gone with its window.
#include "WinTestSupport.h"

namespace wintest {
namespace {

class CaretTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    form = top("form", 100, 100, 300, 200);
    pad = child("pad", form, 20, 20, 100, 50);
    headless::ProcessMessages();
    background = PixelFromColorRef(GetSysColor(COLOR_WINDOW));
  }
  uint32_t at(int x, int y) {
    headless::ProcessMessages();
    return headless::WindowPixels(pad, true)->pixel(x, y);
  }
  // Pixels of the pad that are not its background.
  int marked() {
    headless::ProcessMessages();
    auto px = headless::WindowPixels(pad, true);
    int n = 0;
    for (int y = 0; y < px->height(); ++y)
      for (int x = 0; x < px->width(); ++x) n += px->pixel(x, y) != background;
    return n;
  }
  HWND form, pad;
  uint32_t background = 0;
};

TEST_F(CaretTest, ShownCaretInvertsItsRectangleAndHidingNests) {
  ASSERT_TRUE(CreateCaret(pad, HBITMAP{}, 2, 12));
  EXPECT_EQ(marked(), 0) << "created hidden";
  SetCaretPos(10, 5);
  EXPECT_TRUE(ShowCaret(pad));
  EXPECT_EQ(marked(), 2 * 12);
  EXPECT_EQ(at(10, 5), background ^ 0xFFFFFFu);
  EXPECT_FALSE(ShowCaret(pad)) << "already shown";
  EXPECT_FALSE(HideCaret(form)) << "not the owner";
  HideCaret(pad);
  HideCaret(nullptr);
  EXPECT_EQ(marked(), 0);
  ShowCaret(pad);
  EXPECT_EQ(marked(), 0) << "two hides need two shows";
  ShowCaret(pad);
  EXPECT_EQ(marked(), 24);
  SetCaretPos(40, 20);
  EXPECT_EQ(marked(), 24) << "moving leaves no trail";
  EXPECT_EQ(at(40, 20), background ^ 0xFFFFFFu);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p, (POINT{40, 20}));
  DestroyCaret();
  EXPECT_EQ(marked(), 0);
  EXPECT_FALSE(ShowCaret(pad));
}

TEST_F(CaretTest, TheCaretBlinksWithTheBlinkTime) {
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  CreateCaret(pad, HBITMAP{}, 1, 10);
  ShowCaret(pad);
  EXPECT_EQ(marked(), 10);
  headless::AdvanceTime(530);
  EXPECT_EQ(marked(), 0) << "off";
  headless::AdvanceTime(530);
  EXPECT_EQ(marked(), 10) << "on again";
  headless::AdvanceTime(300);
  SetCaretPos(5, 5);
  headless::AdvanceTime(300);
  EXPECT_EQ(marked(), 10) << "a move starts the blink over, visible";
  SetCaretBlinkTime(0);
  headless::AdvanceTime(5000);
  EXPECT_EQ(marked(), 10) << "blink time 0: steady";
}

// A window that paints where the caret is (a sibling created over its owner) paints over
// pixels the caret had inverted; erasing the caret afterwards must not invert that window's
// pixels. The caret keeps off the pixels of open window DCs, so it leaves no trace.
TEST_F(CaretTest, PaintingOverTheCaretLeavesNoTraceWhenItGoes) {
  CreateCaret(pad, HBITMAP{}, 2, 10);
  SetCaretPos(30, 10);
  ShowCaret(pad);
  EXPECT_EQ(marked(), 20);
  HWND cover = child("cover", form, 20, 20, 100, 50);  // the pad's place, above it
  headless::ProcessMessages();
  DestroyCaret();
  headless::ProcessMessages();
  auto px = headless::WindowPixels(cover, true);
  int traces = 0;
  for (int y = 0; y < px->height(); ++y)
    for (int x = 0; x < px->width(); ++x) traces += px->pixel(x, y) != background;
  EXPECT_EQ(traces, 0);
}

TEST_F(CaretTest, RepaintsOfTheOwnerAndItsParentKeepItIntact) {
  CreateCaret(pad, HBITMAP{}, 1, 10);
  SetCaretPos(30, 10);
  ShowCaret(pad);
  EXPECT_EQ(marked(), 10);
  InvalidateRect(pad, nullptr, TRUE);
  EXPECT_EQ(marked(), 10) << "BeginPaint hides it, EndPaint shows it again";
  InvalidateRect(form, nullptr, TRUE);  // the form paints over its child first
  EXPECT_EQ(marked(), 10);
  SetWindowPos(pad, HWND{}, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(marked(), 10) << "moved with its window";
  auto formPx = headless::WindowPixels(form, true);
  EXPECT_EQ(formPx->pixel(20 + 30, 20 + 10), PixelFromColorRef(GetSysColor(COLOR_WINDOW)))
      << "nothing left where the window was";
  DestroyWindow(pad);
  POINT p{1, 1};
  GetCaretPos(&p);
  EXPECT_EQ(p, (POINT{0, 0})) << "gone with its window";
  EXPECT_FALSE(DestroyCaret());
}

}  // namespace
}  // namespace wintest
