// A small form of the test's own program on a real display (Xvfb), driven through XTest: a
// click into an edit box, typing, Tab to a check box, Space, a click on a button; the events
// the program saw.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "gui/forms/Form.h"
#include "tests/gui/GuiFixture.h"
#include "tests/gui/X11Session.h"

#include <X11/keysym.h>

namespace xb::gui::testing {
namespace {

using Log = std::vector<std::string>;

constexpr const char* kProgram = R"(
#include "vgui.ch"
MEMVAR oForm, oEdit, oCheck, oButton

PROCEDURE Main
RETURN

PROCEDURE Setup
   PUBLIC oForm, oEdit, oCheck, oButton
   oForm := TForm():Create(Application)
   oForm:SetBounds(100, 100, 300, 200)
   oForm:Caption := "Prueba"
   oEdit := TEdit():Create(oForm)
   oEdit:SetBounds(10, 10, 150, 21)
   oEdit:Caption := Space(8)
   oEdit:OnChange := {|o| Note("edit " + Trim(o:Caption))}
   oCheck := TCheckBox():Create(oForm)
   oCheck:SetPos(10, 50)
   oCheck:Caption := "Marca"
   oCheck:OnEnter := {|o| Note("check entered")}
   oCheck:OnChange := {|o| Note("check " + IIf(o:Checked, "on", "off"))}
   oButton := TButton():Create(oForm)
   oButton:SetBounds(10, 90, 80, 24)
   oButton:Caption := "Aceptar"
   oButton:OnClick := {|o| Note("button clicked")}
   oForm:Show()
RETURN
)";

class X11FormTest : public GuiTest {
 protected:
  void SetUp() override {
    XB_START_X11(x_, false);
    ::setenv("DISPLAY", x_.DisplayName().c_str(), 1);
    ::unsetenv("XB_HEADLESS");
    backend_ = win::BackendKind::Automatic;
    Start(kProgram);
    ASSERT_STREQ(win::BackendName(), "x11");
    Call("SETUP");
    ASSERT_TRUE(PumpUntil([&] { return x_.FindWindow("Prueba") != 0; }));
    PumpUntil([] { return false; }, 300);  // mapped and painted
    TakeLog();
  }
  void TearDown() override {
    GuiTest::TearDown();
    ::unsetenv("DISPLAY");
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      XSync(x_.Probe(), False);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  void ClickOn(const char* control, int x, int y) {
    win::POINT p = ScreenPoint(Memvar(control), x, y);
    x_.ClickAt(p.x, p.y);
  }
  X11Session x_;
  Log seen_;
};

TEST_F(X11FormTest, ClickTypeTabSpaceAndClick) {
  ClickOn("OEDIT", 20, 10);
  ASSERT_TRUE(PumpUntil([&] { return win::GetFocus() == Window(Memvar("OEDIT")); }))
      << "focus " << win::GetFocus().value() << " edit " << Window(Memvar("OEDIT")).value() << " form "
      << Window(Memvar("OFORM")).value() << " at " << ScreenPoint(Memvar("OEDIT"), 20, 10).x << ","
      << ScreenPoint(Memvar("OEDIT"), 20, 10).y;
  x_.Type("hola");
  ASSERT_TRUE(PumpUntil([&] { return Text(Send(Memvar("OEDIT"), "CAPTION")) == "hola    "; }));
  EXPECT_EQ(TakeLog(), (Log{"edit h", "edit ho", "edit hol", "edit hola"}));
  x_.Key(XK_Tab);
  ASSERT_TRUE(PumpUntil([&] { return win::GetFocus() == Window(Memvar("OCHECK")); }));
  x_.Key(XK_space);
  ASSERT_TRUE(PumpUntil([&] { return Send(Memvar("OCHECK"), "CHECKED").value.logical; }));
  ClickOn("OBUTTON", 20, 10);
  ASSERT_TRUE(PumpUntil([&] {
    const Log log = TakeLog();
    seen_.insert(seen_.end(), log.begin(), log.end());
    return !seen_.empty() && seen_.back() == "button clicked";
  }));
  EXPECT_EQ(seen_, (Log{"check entered", "check on", "button clicked"}));
}

}  // namespace
}  // namespace xb::gui::testing
