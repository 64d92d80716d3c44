// The preview: its layout arithmetic in the three zoom modes and its scrolling rules, and the
// control on a shown form: page and zoom rules with their events, keys, and its pixels in the
// three modes (grey desk, white page, black shadows), saved as screenshots.
#include <string>
#include <vector>

#include "print/preview/Preview.h"
#include "print/preview/PreviewLayout.h"
#include "print/printer/Printer.h"
#include "tests/gui/GuiFixture.h"
#include "win/Headless.h"
#include "win/Keys.h"
#include "win/Png.h"
#include "win/ScrollBar.h"

namespace xb::gui::testing {
namespace {

using namespace win;
using print::LayOutPreview;
using print::PreviewLayout;

constexpr int32_t kA4W = 16932, kA4H = 23947;

TEST(PreviewLayoutTest, TheWholePageFitsAndIsCentred) {
  // portrait in a wide client: the height decides, centred across
  PreviewLayout l = LayOutPreview(0, 600, 500, kA4W, kA4H, 1, 1);
  EXPECT_EQ(l.panelH, 400);
  EXPECT_EQ(l.panelW, 400 * kA4W / kA4H);
  EXPECT_EQ(l.panelX, (600 - l.panelW) / 2 - 1);
  EXPECT_EQ(l.panelY, 49);
  EXPECT_EQ(l.shadow, 2);
  // portrait in a narrow client: the width decides, centred down
  l = LayOutPreview(0, 300, 800, kA4W, kA4H, 1, 1);
  EXPECT_EQ(l.panelW, 200);
  EXPECT_EQ(l.panelH, 200 * kA4H / kA4W);
  EXPECT_EQ(l.panelY, (800 - l.panelH) / 2 - 1);
  // landscape in a wide client: the width decides
  l = LayOutPreview(0, 600, 800, kA4H, kA4W, 1, 1);
  EXPECT_EQ(l.panelW, 500);
  EXPECT_EQ(l.panelH, 500 * kA4W / kA4H);
  EXPECT_EQ(l.panelY, (800 - l.panelH) / 2 - 1);
}

TEST(PreviewLayoutTest, PageWidthAndEnlargedFollowTheClientWidth) {
  PreviewLayout l = LayOutPreview(1, 600, 500, kA4W, kA4H, 1, 1);
  EXPECT_EQ(l.panelW, 500);
  EXPECT_EQ(l.panelH, 500 * kA4H / kA4W);
  EXPECT_EQ(l.panelX, 49);
  EXPECT_EQ(l.shadow, 4);
  EXPECT_EQ(l.rangeY, l.panelH + 100);
  l = LayOutPreview(2, 600, 500, kA4W, kA4H, 1, 1);
  EXPECT_EQ(l.panelW, 750);  // one and a half for portrait
  EXPECT_EQ(l.shadow, 6);
  l = LayOutPreview(2, 600, 500, kA4H, kA4W, 1, 1);
  EXPECT_EQ(l.panelW, 1000);  // twice for landscape
  EXPECT_EQ(l.panelH, 1000 * kA4W / kA4H);
}

TEST(PreviewLayoutTest, ScrollPositionsStayWithinThePanelAndItsMargin) {
  PreviewLayout l = LayOutPreview(1, 600, 500, kA4W, kA4H, 1, 100000);
  EXPECT_EQ(l.vPos, l.panelH + 100 - 500 + 1);
  EXPECT_EQ(l.panelY + l.panelH + 50, 499);  // the far margin reaches the client's last row
  l = LayOutPreview(1, 600, 500, kA4W, kA4H, -5, -5);
  EXPECT_EQ(l.hPos, 1);
  EXPECT_EQ(l.vPos, 1);
  // steps of zoom × 20 pixels; none in the whole-page mode
  EXPECT_EQ(print::ScrollPosition(SB_LINEDOWN, 1, 1, 500, 800, 900, 0), 21);
  EXPECT_EQ(print::ScrollPosition(SB_LINEDOWN, 1, 0, 500, 800, 900, 0), 1);
  EXPECT_EQ(print::ScrollPosition(SB_LINEUP, 1, 2, 500, 800, 900, 0), 1);  // not below 1
  EXPECT_EQ(print::ScrollPosition(SB_LINEUP, 50, 2, 500, 800, 900, 0), 10);
  EXPECT_EQ(print::ScrollPosition(SB_PAGEDOWN, 1, 1, 500, 800, 900, 0), 401);  // limited to the end
  EXPECT_EQ(print::ScrollPosition(SB_PAGEUP, 300, 1, 500, 800, 900, 0), 1);
  EXPECT_EQ(print::ScrollPosition(SB_THUMBTRACK, 1, 1, 500, 800, 900, 123), 123);
}

constexpr const char* kProgram = R"(
#include "vgui.ch"
MEMVAR oForm, oPreview
PROCEDURE Main
RETURN

PROCEDURE Open()
   PUBLIC oForm, oPreview
   oForm := TForm():Create(Application)
   oForm:SetBounds(0, 0, 640, 560)
   oPreview := TPreview():Create(oForm)
   oPreview:SetBounds(10, 10, 600, 500)
   oPreview:OnPageChanged := {|o| LogLine("page " + LTrim(Str(o:Page)))}
   oPreview:OnZoomChanged := {|o| LogLine("zoom " + LTrim(Str(o:Zoom)))}
   oForm:Show()
RETURN

PROCEDURE Record()
   LOCAL i
   Printer:BeginDoc()
   FOR i := 1 TO 3
      Printer:NewPage()
      Printer:Font:Size := 40
      Printer:DrawText("Página " + LTrim(Str(i)), {20, 20, 190, 60}, 0)
      Printer:Brush:Color := 3158064
      Printer:DrawBox({20, 100, 190, 277})
   NEXT
   Printer:EndDoc()
   Printer:Preview()
RETURN
)";

class PreviewTest : public GuiTest {
 protected:
  void SetUp() override {
    Start(kProgram);
    Call("Open");
    Pump();
    preview = Native<print::TPreview>(Memvar("OPREVIEW"));
    ASSERT_NE(preview, nullptr);
  }
  // The preview's client pixels.
  std::shared_ptr<Surface> Pixels() {
    Pump();
    return headless::WindowPixels(preview->handle, true);
  }
  print::TPreview* preview = nullptr;
};

TEST_F(PreviewTest, BeforeAnyPageThePanelIsEmptyAndPreviewShowsPageOne) {
  std::shared_ptr<Surface> before = Pixels();
  const PreviewLayout& l = preview->layout;
  EXPECT_EQ(before->pixel(l.panelX + l.panelW / 2, l.panelY + 40) & 0xFFFFFF, 0xFFFFFFu);  // white, nothing drawn
  Call("Record");
  EXPECT_EQ(preview->Pages(), 3);
  EXPECT_EQ(preview->panel->page, 1);
  std::shared_ptr<Surface> after = Pixels();
  // the dark box of the page shows in the panel
  const int boxY = l.panelY + l.panelH * 150 / 297;
  EXPECT_LT(after->pixel(l.panelX + l.panelW / 2, boxY) & 0xFF, 0x60u);
}

TEST_F(PreviewTest, PagesOutsideTheDocumentChangeNothingAndFireNothing) {
  Call("Record");
  TakeLog();
  Send(Memvar("OPREVIEW"), "_Page", {Num(0)});
  Send(Memvar("OPREVIEW"), "_Page", {Num(4)});
  EXPECT_EQ(preview->panel->page, 1);
  EXPECT_TRUE(TakeLog().empty());
  Send(Memvar("OPREVIEW"), "_Page", {Num(3)});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"page 3"}));
  preview->SetFocusNow();
  headless::PressKey(VK_HOME);
  headless::PressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"page 1", "page 2"}));
  headless::PressKey(VK_END);
  Pump();
  EXPECT_EQ(preview->panel->page, 3);
}

TEST_F(PreviewTest, ZoomingTwiceToTheSameModeFiresOnceAndKeepsTheLayout) {
  Call("Record");
  TakeLog();
  Send(Memvar("OPREVIEW"), "ViewZoom");
  const PreviewLayout first = preview->layout;
  Send(Memvar("OPREVIEW"), "ViewZoom");
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"zoom 2"}));
  EXPECT_EQ(preview->layout.panelW, first.panelW);
  EXPECT_EQ(preview->layout.panelX, first.panelX);
}

TEST_F(PreviewTest, TheArrowKeysScrollExceptOnTheWholePage) {
  Call("Record");
  preview->SetFocusNow();
  headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(preview->vPos, 21);  // page width: steps of 20
  Send(Memvar("OPREVIEW"), "ViewFullSize");
  headless::PressKey(VK_DOWN);
  headless::PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(preview->vPos, 1);
  EXPECT_EQ(preview->hPos, 1);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(preview->handle, SB_VERT, &info));
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nMax, preview->layout.panelH + 100);
}

TEST_F(PreviewTest, TheThreeModesShowTheDeskThePageAndItsShadows) {
  Call("Record");
  for (int mode : {0, 1, 2}) {
    Send(Memvar("OPREVIEW"), mode == 0 ? "ViewFullSize" : mode == 1 ? "ViewNormal" : "ViewZoom");
    std::shared_ptr<Surface> s = Pixels();
    SavePng(*s, (std::string(XB_PRINT_PICTURES) + "/preview-mode-" + std::to_string(mode) + ".png").c_str());
    const PreviewLayout& l = preview->layout;
    auto at = [&](int x, int y) { return s->pixel(x, y) & 0xFFFFFF; };
    // the desk left of the panel, the page's white margin inside it, the shadows' black
    EXPECT_EQ(at(std::max(0, l.panelX - 10), l.panelY + 10), 0xC0C0C0u) << mode;
    EXPECT_EQ(at(l.panelX + 5, l.panelY + 5), 0xFFFFFFu) << mode;
    if (l.panelX + l.panelW + l.shadow < s->width()) {  // the right shadow shows in the first two modes
      EXPECT_EQ(at(l.panelX + l.panelW + l.shadow / 2, l.panelY + l.shadow + 10), 0u) << mode;
      // it starts `shadow` pixels below the panel's top
      EXPECT_EQ(at(l.panelX + l.panelW + l.shadow / 2, l.panelY), 0xC0C0C0u) << mode;
    }
    if (l.panelY + l.panelH < 500) {
      EXPECT_EQ(at(l.panelX + 20, l.panelY + l.panelH + l.shadow / 2), 0u) << mode;
    }
  }
}

}  // namespace
}  // namespace xb::gui::testing
