// A small form of the test's own program on a real display (Xvfb), driven through XTest: a
// click into an edit box, typing, Tab to a check box, Space, a click on a button; the events
// the program saw; and under a window manager, a modal form blocking its owner.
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
   oEdit:OnChange := {|o| LogLine("edit " + Trim(o:Caption))}
   oCheck := TCheckBox():Create(oForm)
   oCheck:SetPos(10, 50)
   oCheck:Caption := "Marca"
   oCheck:OnEnter := {|o| LogLine("check entered")}
   oCheck:OnChange := {|o| LogLine("check " + IIf(o:Checked, "on", "off"))}
   oButton := TButton():Create(oForm)
   oButton:SetBounds(10, 90, 80, 24)
   oButton:Caption := "Aceptar"
   oButton:OnClick := {|o| LogLine("button clicked")}
   oForm:Show()
RETURN

PROCEDURE ShowDialog
   LOCAL oDialog := TForm():Create(oForm), oClose
   oDialog:SetBounds(180, 120, 200, 120)
   oDialog:Caption := "Dialogo"
   oClose := TButton():Create(oDialog)
   oClose:SetBounds(10, 10, 80, 24)
   oClose:Caption := "Cerrar"
   oClose:ModalResult := 1
   oDialog:ShowModal()
   LogLine("modal " + LTrim(Str(oDialog:ModalResult)))
RETURN
)";

class X11FormTest : public GuiTest {
 protected:
  void SetUp() override {
    XB_START_X11(x_, windowManager_);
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
  bool windowManager_ = false;
  Log seen_;
};

// The same form under a window manager, for what only a managed desktop shows.
class X11ManagedFormTest : public X11FormTest {
 protected:
  X11ManagedFormTest() { windowManager_ = true; }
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

namespace xb::gui::testing {
namespace {

TEST_F(X11ManagedFormTest, AModalFormBlocksItsOwner) {
  const win::POINT ownerButton = ScreenPoint(Memvar("OBUTTON"), 20, 10);
  // The modal loop runs on this thread inside ShowDialog; a second thread acts as the user,
  // through its own display connection only.
  bool dialogSeen = false;
  std::thread user([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    ::Window dialog = 0;
    while (!dialog && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      dialog = x_.FindWindow("Dialogo");
    }
    if (!dialog) return;
    dialogSeen = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // mapped and painted
    x_.ClickAt(ownerButton.x, ownerButton.y);  // the owner: disabled, and it must not cover the dialog
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int x, y;
    x_.Origin(dialog, x, y);
    x_.ClickAt(x + 30, y + 20);  // the dialog's button, which ends it with result 1
    const auto shown = [&] {
      XWindowAttributes a;
      return XGetWindowAttributes(x_.Probe(), dialog, &a) && a.map_state == IsViewable;
    };
    for (int i = 0; i < 50 && shown(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (shown()) x_.Close(dialog);  // still open: end it as cancelled
  });
  Call("SHOWDIALOG");
  user.join();
  ASSERT_TRUE(dialogSeen) << "no window titled Dialogo; the program saw: " << ::testing::PrintToString(TakeLog());
  EXPECT_EQ(TakeLog(), Log{"modal 1"}) << "the owner's button must not click while the dialog is up";
}

}  // namespace
}  // namespace xb::gui::testing
