// The five controls on a shown form: the speed button's glyph, size and pressed look, the
// calendar's date and options, the label's sizing and background, the edit box's value
// types, paste and read-only, the check box's states and size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/controls/Button.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/Edit.h"
#include "gui/controls/Label.h"
#include "gui/controls/MonthCalendar.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Pictures.h"
#include "gui/window/Caption.h"
#include "lang/date/Dates.h"
#include "tests/gui/GuiFixture.h"
#include "win/Headless.h"
#include "win/Keys.h"
#include "win/MonthCalendar.h"
#include "win/PictureEncode.h"
#include "win/SystemMetrics.h"

namespace xb::gui::testing {
namespace {

using Log = std::vector<std::string>;
namespace hl = win::headless;

// Drives five kinds of control on a real shown form through a small program in the tested
// language. SetUp compiles this text, writes a glyph file and calls SETUP, which leaves the form
// and controls in PUBLIC variables. The tests fetch those with Memvar, send messages by name (a
// leading underscore assigns a property) and compare window pixels, properties and the lines the
// event blocks passed to LogLine. Simulated input reaches the controls only when Pump runs the
// message loop, so a test pumps before it reads the log or the screen.
constexpr const char* kProgram = R"(
#include "vgui.ch"
MEMVAR oForm, oButton, oCalendar, oLabel, oBoxed, oEdit, oCheck, oOther

PROCEDURE Main
RETURN

PROCEDURE Setup(cGlyph)
   PUBLIC oForm, oButton, oCalendar, oLabel, oBoxed, oEdit, oCheck, oOther
   Set(4, "dd/mm/yyyy")
   oForm := TForm():Create(Application)
   oForm:SetBounds(50, 50, 500, 320)
   oButton := TSpeedButton():Create(oForm)
   oButton:SetBounds(300, 10, 20, 21)
   oButton:Glyph:Bitmap:LoadFromFile(cGlyph)
   oButton:Caption := "texto"
   oButton:OnClick := {|o| LogLine("speed click")}
   oCalendar := TMonthCalendar():Create(oForm)
   oCalendar:SetPos(8, 8)
   oCalendar:OnChange := {|o| LogLine("calendar " + DToC(o:Date))}
   oLabel := TLabel():Create(oForm)
   oLabel:SetPos(300, 60)
   oLabel:Caption := "Fecha:"
   oBoxed := TLabel():Create(oForm)
   oBoxed:SetPos(300, 90)
   oBoxed:BorderStyle := 1
   oBoxed:Caption := "Fecha:"
   oEdit := TEdit():Create(oForm)
   oEdit:SetBounds(300, 120, 120, 21)
   oEdit:OnChange := {|o| LogLine("edit change")}
   oCheck := TCheckBox():Create(oForm)
   oCheck:SetPos(300, 160)
   oCheck:Caption := "Corto"
   oOther := TEdit():Create(oForm)
   oOther:SetBounds(300, 200, 120, 21)
   oForm:Show()
RETURN
)";

// The glyph file has to outlive SETUP only; the tests work on the loaded picture and the window,
// and TearDown deletes the file with its folder.
class ControlsTest : public GuiTest {
 protected:
  void SetUp() override {
    Start(kProgram);
    // A writable array, because mkdtemp replaces the X characters in place and returns the same
    // buffer.
    char pattern[] = "/tmp/xb_gui_XXXXXX";
    dir_ = mkdtemp(pattern);
    glyph_ = dir_ + "/glyph.bmp";
    // 16 x 16 grey (drawn transparent) with a red square at 4..7.
    win::Image image;
    // Pixels are 0xAARRGGBB here while window colours are read as COLORREF (0x00BBGGRR), so the
    // red written as 0xFFFF0000 is expected back as 0x0000FF.
    win::AllocateImage(image, 16, 16, {});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) image.pixels[image.indexOf(x, y)] = (x >= 4 && x < 8 && y >= 4 && y < 8) ? 0xFFFF0000 : 0xFF808080;
    const std::vector<uint8_t> bytes = win::EncodeBmp(image);
    FILE* f = std::fopen(glyph_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The file must be closed and complete by now: SETUP loads the glyph from this path while it
    // builds the button.
    Call("SETUP", {Str(glyph_.c_str())});
    Pump();
    // Takes the lines logged during creation out of the log, so that a test's first TakeLog holds
    // only what the test itself caused.
    created_ = TakeLog();
  }
  // The file goes first because rmdir removes only an empty folder.
  void TearDown() override {
    unlink(glyph_.c_str());
    rmdir(dir_.c_str());
    GuiTest::TearDown();
  }
  // The colour (COLORREF) of a client pixel of a control's window as shown.
  win::COLORREF Pixel(const char* control, int x, int y) {
    // Reads what the window currently shows, so a change that has not been painted yet is not seen
    // here.
    const auto pixels = hl::WindowPixels(Window(Memvar(control)), true);
    return win::ColorRefFromPixel(pixels->pixel(x, y));
  }
  int32_t Prop(const char* control, const char* message) { return Number(Send(Memvar(control), message)); }

  std::string dir_, glyph_;
  Log created_;  // what the events said while the form was made and shown
};

TEST_F(ControlsTest, TheSpeedButtonFitsItsGlyphAndKeepsNoCaption) {
  // SETUP asked for 20 x 21, yet both sides are 21: the 16 pixel glyph plus 5. The caption "texto"
  // assigned there reads back empty.
  EXPECT_EQ(Prop("OBUTTON", "WIDTH"), 21);
  EXPECT_EQ(Prop("OBUTTON", "HEIGHT"), 21);
  EXPECT_EQ(Text(Send(Memvar("OBUTTON"), "CAPTION")), "");
  Send(Memvar("OBUTTON"), "SETBOUNDS", {Num(300), Num(10), Num(60), Num(60)});
  EXPECT_EQ(Prop("OBUTTON", "WIDTH"), 21) << "the glyph decides the size";
}

TEST_F(ControlsTest, TheGlyphIsDrawnWithoutItsGreyAndOnePixelLowerWhilePressed) {
  const win::COLORREF face = Pixel("OBUTTON", 1, 10);
  // The unpressed glyph starts at (2, 2) in the button, so its pixel (4, 4), the first red one,
  // lies at (6, 6).
  EXPECT_EQ(Pixel("OBUTTON", 2 + 4, 2 + 4), 0x0000FFu) << "the red square at the glyph's place";
  EXPECT_NE(Pixel("OBUTTON", 2 + 1, 2 + 1), 0x808080u) << "grey is not drawn";
  EXPECT_EQ(Pixel("OBUTTON", 2 + 1, 2 + 1), Pixel("OBUTTON", 2 + 1, 2 + 15)) << "the button shows through";
  // Simulated mouse input takes screen coordinates, so the client point has to be converted first.
  const win::POINT p = ScreenPoint(Memvar("OBUTTON"), 10, 10);
  hl::ButtonDown(p.x, p.y);
  Pump();
  EXPECT_EQ(Pixel("OBUTTON", 3 + 4, 3 + 4), 0x0000FFu) << "pressed: one pixel lower and to the right";
  // Tells a diagonal shift from a purely vertical one: (6, 7) is glyph pixel (3, 4), grey, when
  // the glyph starts at (3, 3), but would be (4, 5), red, had it moved only down.
  EXPECT_NE(Pixel("OBUTTON", 2 + 4, 3 + 4), 0x0000FFu);
  // Pressing alone logs nothing; OnClick runs on the release, checked after the button goes up.
  EXPECT_EQ(TakeLog(), Log{});
  hl::ButtonUp(p.x, p.y);
  Pump();
  EXPECT_EQ(TakeLog(), Log{"speed click"});
  EXPECT_EQ(Pixel("OBUTTON", 2 + 4, 2 + 4), 0x0000FFu) << "drawn back in place";
  (void)face;
}

TEST_F(ControlsTest, ADisabledSpeedButtonIsGreyedAndRepaintsAtOnceWhenEnabled) {
  Send(Memvar("OBUTTON"), "_ENABLED", {LogicalItem(false)});
  Pump();
  EXPECT_NE(Pixel("OBUTTON", 2 + 5, 2 + 5), 0x0000FFu) << "no red while disabled";
  // No Pump follows on purpose: the red pixel must be back when the assignment returns, so the
  // repaint cannot be left to a queued message.
  Send(Memvar("OBUTTON"), "_ENABLED", {LogicalItem(true)});
  EXPECT_EQ(Pixel("OBUTTON", 2 + 5, 2 + 5), 0x0000FFu) << "repainted without waiting for the loop";
}

TEST_F(ControlsTest, SpaceOnAFocusedSpeedButtonClicksOnceOnKeyUp) {
  Send(Memvar("OBUTTON"), "SETFOCUS");
  Pump();
  // Drops whatever taking the focus may have logged, so the next checks see only the space key.
  TakeLog();
  hl::KeyDown(win::VK_SPACE);
  Pump();
  EXPECT_EQ(TakeLog(), Log{});
  hl::KeyUp(win::VK_SPACE);
  Pump();
  EXPECT_EQ(TakeLog(), Log{"speed click"});
}

TEST_F(ControlsTest, TheCalendarShowsTodayAndReportsDates) {
  EXPECT_EQ(Send(Memvar("OCALENDAR"), "DATE").value.integer, Today());
  // The calendar's line is the sole entry from SETUP, so setting captions, bounds and the glyph
  // there ran none of the other event blocks.
  EXPECT_EQ(created_.size(), 1u) << "its window reported the date once when it was made";
  Item empty;
  SetDate(empty, 0);
  // Day number 0 is the empty date. It must neither move the selection nor run OnChange.
  Send(Memvar("OCALENDAR"), "_DATE", {empty});
  EXPECT_EQ(TakeLog(), Log{}) << "the empty date changes nothing";
  Item d;
  SetDate(d, JulianFromDmy(4, 7, 2005));
  // Assigning a real date from the program does run OnChange. The logged text is day first with a
  // four-digit year because SETUP chose "dd/mm/yyyy" with Set(4).
  Send(Memvar("OCALENDAR"), "_DATE", {d});
  EXPECT_EQ(TakeLog(), Log{"calendar 04/07/2005"});
  win::SYSTEMTIME st;
  // Asks the native control as well, which proves the date reached the window and not just the
  // property.
  win::SendMessageA(Window(Memvar("OCALENDAR")), win::MCM_GETCURSEL, 0, reinterpret_cast<win::LPARAM>(&st));
  EXPECT_EQ(st.wDay, 4);
  EXPECT_EQ(st.wMonth, 7);
  EXPECT_EQ(st.wYear, 2005);
}

TEST_F(ControlsTest, ClickingADayChangesTheDate) {
  TakeLog();
  win::MCHITTESTINFO hit;
  // The first day of the month's second week lies somewhere in the grid: find a day by hit-testing.
  const win::HWND cal = Window(Memvar("OCALENDAR"));
  bool found = false;
  // Walks a 200 x 160 area as one running index, x = i % 200 and y = i / 200. As 200 is not a
  // multiple of 3, the tested columns shift from row to row: row 0 starts at x = 0, row 1 at x = 1
  // (i = 201), row 2 at x = 2 (i = 402).
  for (int i = 0; i < 200 * 160 && !found; i += 3) {
    // The structure is both input and output, so each probe starts from a cleared one with its
    // size and point set again.
    hit = win::MCHITTESTINFO{};
    hit.cbSize = sizeof hit;
    hit.pt = {i % 200, i / 200};
    win::SendMessageA(cal, win::MCM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&hit));
    // Day 15 is never among the leading or trailing days of the neighbouring months, so a hit
    // always belongs to the month shown.
    found = hit.uHit == win::MCHT_CALENDARDATE && hit.st.wDay == 15;
    if (found) {
      const win::POINT p = ScreenPoint(Memvar("OCALENDAR"), hit.pt.x, hit.pt.y);
      hl::Click(p.x, p.y);
      Pump();
    }
  }
  ASSERT_TRUE(found);
  const Log log = TakeLog();
  ASSERT_FALSE(log.empty());
  // Eleven characters are "calendar " (9) and the two digits of the day; month and year depend on
  // the day the test runs.
  EXPECT_EQ(log.back().substr(0, 11), "calendar 15");
  EXPECT_EQ(DmyFromJulian(Send(Memvar("OCALENDAR"), "DATE").value.integer).day, 15);
}

TEST_F(ControlsTest, CalendarOptionsAndItsSize) {
  const int32_t width = Prop("OCALENDAR", "WIDTH"), height = Prop("OCALENDAR", "HEIGHT");
  Send(Memvar("OCALENDAR"), "_WEEKNUMBERS", {LogicalItem(true)});
  EXPECT_GT(Prop("OCALENDAR", "WIDTH"), width) << "week numbers widen it";
  EXPECT_TRUE(win::GetWindowLongA(Window(Memvar("OCALENDAR")), win::GWL_STYLE) & win::MCS_WEEKNUMBERS);
  // Taken after the week numbers are on, since this wider size is the minimum that the later
  // checks compare with.
  const int32_t wide = Prop("OCALENDAR", "WIDTH");
  Send(Memvar("OCALENDAR"), "_SHOWTODAYMARK", {LogicalItem(false)});
  EXPECT_EQ(Prop("OCALENDAR", "WIDTH"), wide) << "the today mark does not resize";
  EXPECT_TRUE(win::GetWindowLongA(Window(Memvar("OCALENDAR")), win::GWL_STYLE) & win::MCS_NOTODAYCIRCLE);
  Send(Memvar("OCALENDAR"), "_SHOWTODAY", {LogicalItem(false)});
  EXPECT_LT(Prop("OCALENDAR", "HEIGHT"), height) << "without the today line it is lower";
  // Asks for a width of 20, far below the minimum, and the width must stay as it was.
  Send(Memvar("OCALENDAR"), "SETBOUNDS", {Num(8), Num(8), Num(20), Num(500)});
  EXPECT_EQ(Prop("OCALENDAR", "WIDTH"), wide) << "AutoSize keeps the minimum size";
}

TEST_F(ControlsTest, LabelsFitTheirTextAndNeverTakeTheFocus) {
  const int32_t w = Prop("OLABEL", "WIDTH"), h = Prop("OLABEL", "HEIGHT");
  EXPECT_GT(w, 10);
  // Both labels hold the same text, so the differences of 5 and 3 pixels come from the border
  // style alone.
  EXPECT_EQ(Prop("OBOXED", "WIDTH"), w + 5);
  EXPECT_EQ(Prop("OBOXED", "HEIGHT"), h + 3);
  const win::HWND before = win::GetFocus();
  const win::POINT p = ScreenPoint(Memvar("OLABEL"), 2, 2);
  hl::Click(p.x, p.y);
  Pump();
  EXPECT_EQ(win::GetFocus(), before);
  // SETFOCUS answers false, so a label refuses the focus from the program as well as from the
  // mouse.
  EXPECT_EQ(Send(Memvar("OLABEL"), "SETFOCUS").value.logical, 0);
}

TEST_F(ControlsTest, ATransparentLabelShowsTheFormAndAnOpaqueOneItsBrush) {
  const win::COLORREF form = win::GetSysColor(win::COLOR_BTNFACE);
  EXPECT_EQ(Pixel("OLABEL", 0, 0), form);
  Send(Memvar("OLABEL"), "_TRANSPARENT", {LogicalItem(false)});
  // BRUSH answers an object, which then receives the colour. 0x00FFFF is a COLORREF (yellow), the
  // same order Pixel returns, so the values compare directly.
  Send(Send(Memvar("OLABEL"), "BRUSH"), "_COLOR", {Num(0x00FFFF)});
  Pump();
  EXPECT_EQ(Pixel("OLABEL", 0, 0), 0x00FFFFu);
}

TEST_F(ControlsTest, ANewEditHolds64BlanksAndTakesOnTheTypeOfItsValue) {
  const Item v = Send(Memvar("OEDIT"), "CAPTION");
  ASSERT_TRUE(IsString(v));
  EXPECT_EQ(StringLength(v), 64u);
  TEdit* e = Native<TEdit>(Memvar("OEDIT"));
  // The mask is as long as the initial value: 64 blanks give 64 positions.
  EXPECT_EQ(e->picture.maskLength, 64);
  Item d;
  SetDate(d, JulianFromDmy(22, 2, 1967));
  // A date replaces the string value and the picture is derived anew: "dd/mm/yyyy" gives the ten
  // positions "99/99/9999". CAPTION then answers a date, not the text shown.
  Send(Memvar("OEDIT"), "_CAPTION", {d});
  EXPECT_EQ(TakeLog(), Log{"edit change"});
  EXPECT_EQ(e->picture.editMask.view(), "99/99/9999");
  char text[64];
  win::GetWindowTextA(e->handle, text, sizeof text);
  EXPECT_STREQ(text, "22/02/1967");
  EXPECT_EQ(Send(Memvar("OEDIT"), "CAPTION").type, kDate);
}

TEST_F(ControlsTest, PastingBypassesThePictureAndReportsTheChange) {
  Send(Memvar("OEDIT"), "SETFOCUS");
  Pump();
  TakeLog();
  // 10,000 characters are far more than the 64 positions of the mask, so a paste that went through
  // the picture key by key would be cut.
  PutTextOnClipboard(std::string(10000, 'z'));
  hl::PressKey('V', win::MOD_CONTROL);
  Pump();
  // One entry for the whole paste, not one for each character.
  EXPECT_EQ(TakeLog(), Log{"edit change"});
  const Item v = Send(Memvar("OEDIT"), "CAPTION");
  ASSERT_TRUE(IsString(v));
  EXPECT_GE(StringLength(v), 10000u) << "the whole paste arrived";
}

TEST_F(ControlsTest, AReadOnlyEditIsNeitherTabbedToNorClicked) {
  Send(Memvar("OOTHER"), "_READONLY", {LogicalItem(true)});
  Send(Memvar("OEDIT"), "SETFOCUS");
  Pump();
  hl::PressKey(win::VK_TAB);
  Pump();
  // Checks only that the focus is not on the read-only box, by keyboard here and by mouse below;
  // where it goes instead is left open.
  EXPECT_NE(win::GetFocus(), Window(Memvar("OOTHER")));
  const win::POINT p = ScreenPoint(Memvar("OOTHER"), 5, 5);
  hl::Click(p.x, p.y);
  Pump();
  EXPECT_NE(win::GetFocus(), Window(Memvar("OOTHER")));
}

TEST_F(ControlsTest, CheckBoxesSizeToTheirCaptionAndKeepTheirStates) {
  const int32_t w = Prop("OCHECK", "WIDTH");
  Send(Memvar("OCHECK"), "_CAPTION", {Str("Un texto bastante mas largo")});
  EXPECT_GT(Prop("OCHECK", "WIDTH"), w);
  TCheckBox* c = Native<TCheckBox>(Memvar("OCHECK"));
  // Measured after the new caption is set. The box adds 20 pixels to the text's width and 4 to its
  // height.
  const win::SIZE text = MeasureCaption(*c);
  EXPECT_EQ(Prop("OCHECK", "WIDTH"), text.cx + 20);
  EXPECT_EQ(Prop("OCHECK", "HEIGHT"), text.cy + 4);
  // State 2 (grayed) is turned into 1 (checked) rather than ignored, which is why CHECKED is true
  // next.
  Send(Memvar("OCHECK"), "_STATE", {Num(2)});
  EXPECT_EQ(Prop("OCHECK", "STATE"), 1) << "grayed is not allowed";
  EXPECT_TRUE(Send(Memvar("OCHECK"), "CHECKED").value.logical);
  Send(Memvar("OCHECK"), "_CHECKED", {LogicalItem(true)});
  EXPECT_EQ(TakeLog(), Log{}) << "no change is reported for the program's own changes";
}

}  // namespace
}  // namespace xb::gui::testing
