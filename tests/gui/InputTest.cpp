// Keyboard navigation, the focus protocol with exit validation, accelerators and mouse
// events, driven through the headless backend's real input paths on a shown form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/CheckBox.h"
#include "gui/forms/Form.h"
#include "tests/gui/GuiFixture.h"
#include "win/ButtonControl.h"
#include "win/EditControl.h"
#include "win/Headless.h"
#include "win/Keys.h"
#include "win/User.h"

namespace xb::gui::testing {
namespace {

using Log = std::vector<std::string>;
namespace hl = win::headless;

// Builds one form from an embedded program and checks how simulated keys and clicks reach its
// controls. SetUp starts the program, calls SETUP to create and show the form, and dispatches the
// pending messages. The tests then send input, pump again and compare the focus, the window texts
// or the lines that the event blocks logged. TakeLog empties the log, so a comparison covers just
// the events since the previous take. The order of creation in SETUP matters, since Tab follows
// it.
constexpr const char* kProgram = R"(
#include "vgui.ch"
MEMVAR oForm, oEdit1, oCheck, oLabel, oDate, oButton

PROCEDURE Main
RETURN

PROCEDURE Setup
   PUBLIC oForm, oEdit1, oCheck, oLabel, oDate, oButton
   Set(4, "dd/mm/yyyy")
   oForm := TForm():Create(Application)
   oForm:SetBounds(100, 100, 400, 300)
   oForm:Caption := "Entrada"
   oEdit1 := TEdit():Create(oForm)
   oEdit1:SetBounds(10, 10, 100, 21)
   oEdit1:Caption := "uno"
   oCheck := TCheckBox():Create(oForm)
   oCheck:SetPos(10, 40)
   oCheck:Caption := "&Activo"
   oCheck:OnClick := {|o| LogLine("check click " + IIf(o:Checked, "on", "off"))}
   oCheck:OnChange := {|o| LogLine("check change " + LTrim(Str(o:State)))}
   oLabel := TLabel():Create(oForm)
   oLabel:SetPos(10, 70)
   oLabel:Caption := "&Fecha:"
   oLabel:OnMouseDown := {|o, x, y, b| LogLine("down " + LTrim(Str(b)))}
   oLabel:OnClick := {|o| LogLine("click")}
   oLabel:OnDblClick := {|o| LogLine("dblclick")}
   oDate := TEdit():Create(oForm)
   oDate:SetBounds(60, 70, 100, 21)
   oDate:Caption := CToD("01/02/2005")
   oDate:OnClick := {|o| LogLine("date click")}
   oButton := TButton():Create(oForm)
   oButton:SetBounds(10, 100, 80, 24)
   oButton:Caption := "Cancelar"
   oButton:Cancel := .T.
   oButton:OnClick := {|o| LogLine("cancel clicked, form cancel " + IIf(oForm:Cancel, "on", "off"))}
   oForm:Show()
RETURN

PROCEDURE StopKeys
   oEdit1:OnKeyDown := {|o, nKey| LogLine("key " + LTrim(Str(nKey))), nKey := 0}
RETURN
)";

class InputTest : public GuiTest {
 protected:
  void SetUp() override {
    Start(kProgram);
    // Main is empty, so no form exists until this call; Pump then delivers the messages that
    // showing it left behind.
    Call("SETUP");
    Pump();
    // Checks that the public variables hold controls with real windows, so that a later failure
    // points to the input handling and not to the setup.
    for (const char* name : {"OFORM", "OEDIT1", "OCHECK", "OLABEL", "ODATE", "OBUTTON"}) ASSERT_TRUE(Window(Memvar(name))) << name;
  }
  win::HWND Focus() const { return win::GetFocus(); }
  // Pumps after the key, so its effects, focus changes included, are complete when the caller
  // checks them.
  void Press(int vk, win::UINT modifiers = 0) {
    hl::PressKey(vk, modifiers);
    Pump();
  }
  void ClickOn(const char* name, int x = 4, int y = 4, hl::Button b = hl::Button::Left) {
    // x and y count from the control's client area, while the simulated click takes screen
    // coordinates.
    const win::POINT p = ScreenPoint(Memvar(name), x, y);
    hl::Click(p.x, p.y, b);
    Pump();
  }
  void Type(const std::string& text) {
    hl::TypeText(text);
    Pump();
  }
  // Reads the raw window text. The CAPTION message gives a date value for a date field, which
  // could not show a half-typed or impossible date.
  std::string EditText(const char* name) {
    char buffer[256];
    win::GetWindowTextA(Window(Memvar(name)), buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(InputTest, TheFirstControlOfTheTabListHasTheFocusAfterShow) {
  EXPECT_EQ(Focus(), Window(Memvar("OEDIT1")));
  EXPECT_EQ(Native<TForm>(Memvar("OFORM"))->activeControl, Native<TWinControl>(Memvar("OEDIT1")));
}

TEST_F(InputTest, TabMovesInCreationOrderSkippingTheLabelAndWraps) {
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("OCHECK")));
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("ODATE"))) << "labels never take the focus";
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("OBUTTON")));
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("OEDIT1"))) << "Tab on the last control wraps";
  Press(win::VK_TAB, win::MOD_SHIFT);
  EXPECT_EQ(Focus(), Window(Memvar("OBUTTON"))) << "Shift+Tab goes back, wrapping";
}

TEST_F(InputTest, ArrowNavigationDoesNotWrap) {
  Press(win::VK_DOWN);  // edits: Down to the next control
  EXPECT_EQ(Focus(), Window(Memvar("OCHECK")));
  Press(win::VK_UP);
  EXPECT_EQ(Focus(), Window(Memvar("OEDIT1")));
  Press(win::VK_UP);
  EXPECT_EQ(Focus(), Window(Memvar("OEDIT1"))) << "Up on the first control stays";
  // The button is last in the Tab order, so this click puts the focus at the end of the list.
  ClickOn("OBUTTON");
  TakeLog();
  Press(win::VK_DOWN);
  EXPECT_EQ(Focus(), Window(Memvar("OBUTTON"))) << "Down on the last control stays";
}

TEST_F(InputTest, OnKeyDownSettingTheKeyToZeroStopsTab) {
  // Installed by this test alone. The block logs the key before setting it to 0, so the log shows
  // the original code: 9 for Tab, 120 for x.
  Call("STOPKEYS");
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("OEDIT1")));
  EXPECT_EQ(TakeLog(), Log{"key 9"});
  Type("x");
  EXPECT_EQ(TakeLog(), Log{"key 120"}) << "typed characters arrive as character codes";
  EXPECT_EQ(Text(Send(Memvar("OEDIT1"), "CAPTION")).substr(0, 3), "uno") << "and a code of 0 types nothing";
}

TEST_F(InputTest, AnInvalidDateKeepsTheFocusAndIsSelected) {
  ClickOn("ODATE");
  ASSERT_EQ(Focus(), Window(Memvar("ODATE")));
  EXPECT_EQ(EditText("ODATE"), "01/02/2005");
  // Puts the caret at the start with nothing selected, so the digits overwrite in place: 3 and 2
  // replace the day, 1 and 3 the month, and the year 2005 stays.
  win::SendMessageA(Window(Memvar("ODATE")), win::EM_SETSEL, 0, 0);
  Type("3213");  // the separators are stepped over: 32/13/2005
  EXPECT_EQ(EditText("ODATE"), "32/13/2005");
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("ODATE"))) << "an invalid date cannot be left";
  // The starting values differ from the expected 0 and 10, so a message that wrote nothing would
  // fail the test.
  win::DWORD start = 9, end = 0;
  win::SendMessageA(Window(Memvar("ODATE")), win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                    reinterpret_cast<win::LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 10u) << "the text is selected";
  ClickOn("OEDIT1");
  EXPECT_EQ(Focus(), Window(Memvar("ODATE"))) << "a click on another control does nothing";
  // Drops the "date click" line left by the first click on the date field.
  TakeLog();
  ClickOn("OBUTTON");
  // The form's Cancel is off because the click came from the mouse; Escape turns it on.
  EXPECT_EQ(TakeLog(), Log{"cancel clicked, form cancel off"}) << "a cancel control still clicks";
  EXPECT_EQ(Focus(), Window(Memvar("ODATE")));
  // Selects everything, so the eight digits replace the whole text and the field supplies the
  // separators itself.
  win::SendMessageA(Window(Memvar("ODATE")), win::EM_SETSEL, 0, -1);
  Type("31122005");
  EXPECT_EQ(EditText("ODATE"), "31/12/2005");
  Press(win::VK_TAB);
  EXPECT_EQ(Focus(), Window(Memvar("OBUTTON")));
  // CAPTION returns a value whose own class is asked for here, which shows that the field yields a
  // date and not its text.
  EXPECT_EQ(Text(Send(Send(Memvar("ODATE"), "CAPTION"), "CLASSNAME")), "DATE");
}

TEST_F(InputTest, EscapeClicksTheCancelControlWithTheFormsCancelOn) {
  TakeLog();
  // The focus is on the first edit, so the key finds the button through its Cancel property.
  Press(win::VK_ESCAPE);
  EXPECT_EQ(TakeLog(), Log{"cancel clicked, form cancel on"});
  EXPECT_FALSE(Native<TForm>(Memvar("OFORM"))->cancel) << "only during the click";
}

TEST_F(InputTest, CheckBoxTogglesOnClickAndSpace) {
  ClickOn("OCHECK");
  // The click event comes first but already sees the new state.
  EXPECT_EQ(TakeLog(), (Log{"check click on", "check change 1"}));
  EXPECT_EQ(Focus(), Window(Memvar("OCHECK")));
  Press(win::VK_SPACE);
  EXPECT_EQ(TakeLog(), (Log{"check click off", "check change 0"}));
  Send(Memvar("OCHECK"), "_ALLOWGRAYED", {LogicalItem(true)});
  hl::UseVirtualTime(true);
  for (int i = 0; i < 3; ++i) {
    hl::AdvanceTime(1000);  // clicks apart, not double clicks
    ClickOn("OCHECK");
  }
  // With the grayed state allowed, three clicks go from 0 to 2, 1 and back to 0. Checked is on for
  // state 1 alone, so the grayed state 2 logs "off".
  EXPECT_EQ(TakeLog(), (Log{"check click off", "check change 2", "check click on", "check change 1", "check click off",
                            "check change 0"}));
  Send(Memvar("OCHECK"), "_STATE", {Num(2)});
  EXPECT_EQ(TakeLog(), Log{}) << "changes by the program are not reported";
  // The native button still follows the program's change: 2 is its indeterminate state.
  EXPECT_EQ(win::SendMessageA(Window(Memvar("OCHECK")), win::BM_GETCHECK, 0, 0), 2);
}

TEST_F(InputTest, AcceleratorsClickTheirControlOrTheOneAfterTheLabel) {
  Press('A', win::MOD_ALT);
  EXPECT_EQ(TakeLog(), (Log{"check click on", "check change 1"}));
  EXPECT_EQ(Focus(), Window(Memvar("OCHECK")));
  Press('F', win::MOD_ALT);
  EXPECT_EQ(Focus(), Window(Memvar("ODATE"))) << "a label's accelerator reaches the next control";
  // The label's own OnClick logs nothing here; focus and click both go to the date edit created
  // after it.
  EXPECT_EQ(TakeLog(), Log{"date click"});
}

TEST_F(InputTest, DoubleClickAndRightClickEvents) {
  const win::POINT p = ScreenPoint(Memvar("OLABEL"), 3, 3);
  hl::DoubleClick(p.x, p.y);
  Pump();
  // The second press logs "down 1" again, but its release brings "dblclick" in place of a second
  // "click".
  EXPECT_EQ(TakeLog(), (Log{"down 1", "click", "down 1", "dblclick"}));
  EXPECT_EQ(Focus(), Window(Memvar("OEDIT1"))) << "clicking a label leaves the focus where it was";
  ClickOn("OLABEL", 3, 3, hl::Button::Right);
  EXPECT_EQ(TakeLog(), (Log{"down 2", "click"})) << "the right button clicks too";
}

}  // namespace
}  // namespace xb::gui::testing
