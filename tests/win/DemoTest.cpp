// The click demonstration on the headless backend: clicks and keys change it, and its
// screenshot is saved in the build tree (its path is printed).
#include <cstdio>

#include "WinTestSupport.h"
#include "win/examples/ClickDemo.h"

namespace wintest {
namespace {

// Takes the click demonstration through one whole run. Input is injected and pumped through the
// message queue first, and then the state, the pad's position, the painted pixels and the saved
// picture are checked. The Escape key is injected before RunDemo is called, so the loop finds the
// key that ends it already waiting.
class DemoTest : public WinTest {};

TEST_F(DemoTest, ClicksAndKeysChangeTheDemoAndItsScreenshotIsSaved) {
  demo::DemoState state;
  demo::CreateDemo(&state);
  headless::ProcessMessages();
  RECT before;
  GetWindowRect(state.pad, &before);
  const POINT p = center(state.pad);
  headless::Click(p.x, p.y);
  headless::PressKey(VK_RIGHT);
  headless::PressKey(VK_DOWN);
  headless::TypeText(" ");
  headless::ProcessMessages();
  // The Space counts for the colour but not for the clicks, so the same input gives 1 click and
  // colour 2.
  EXPECT_EQ(state.clicks, 1);
  EXPECT_EQ(state.color, 2) << "one click and one Space";
  EXPECT_EQ(GetFocus(), state.pad);
  RECT after;
  GetWindowRect(state.pad, &after);
  EXPECT_EQ(after.left - before.left, 10);
  EXPECT_EQ(after.top - before.top, 10);
  auto pad = headless::WindowPixels(state.pad, true);
  EXPECT_EQ(pad->pixel(80, 50), PixelFromColorRef(demo::PadColor(2)));
  EXPECT_EQ(pad->pixel(0, 0), 0u) << "the focused pad has a black frame";
  RECT client;
  GetClientRect(state.frame, &client);
  auto frame = headless::WindowPixels(state.frame, true);
  EXPECT_EQ(frame->pixel(8, client.bottom - 8), PixelFromColorRef(RGB(0x20, 0x80, 0x20))) << "one click mark";
  EXPECT_EQ(frame->pixel(22, client.bottom - 8), PixelFromColorRef(GetSysColor(COLOR_3DFACE)));
  ASSERT_TRUE(headless::SaveWindowPng(state.frame, XB_DEMO_SCREENSHOT));
  std::printf("demo screenshot: %s\n", XB_DEMO_SCREENSHOT);
  headless::PressKey(VK_ESCAPE);
  EXPECT_EQ(demo::RunDemo(), 0) << "Escape closes the window and ends the loop";
  EXPECT_FALSE(IsWindow(state.frame));
}

}  // namespace
}  // namespace wintest
