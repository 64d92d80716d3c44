// The sample program (app/main.prg and app/tform1.prg with its resources) run headless and
// driven through the real input paths: the form as shown, each check box switching its
// calendar option, a date typed and copied into the calendar by the speed button, a day
// picked in the calendar, the Tab order, closing; and the edge cases of the program.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/MonthCalendar.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Pictures.h"
#include "lang/date/Dates.h"
#include "tests/gui/GuiFixture.h"
#include "tests/gui/PinnedPicture.h"
#include "win/Headless.h"
#include "win/Keys.h"
#include "win/MonthCalendar.h"
#include "win/Styles.h"
#include "win/User.h"
#include "win/SystemMetrics.h"
#include "vm/Memvar.h"
#include "vm/SymbolTable.h"

namespace xb::gui::testing {
namespace {

namespace hl = win::headless;

class SampleProgramTest : public GuiTest {
 protected:
  void SetUp() override {
    // The calendar's "today" and the dates the program shows are pinned to one day, so the
    // pictures do not change with the clock.
    win::SYSTEMTIME today{};
    today.wYear = 2024;
    today.wMonth = 3;
    today.wDay = 15;
    win::SetMonthCalendarToday(&today);
    StartFiles({std::string(XB_SAMPLE_DIR) + "/main.prg", std::string(XB_SAMPLE_DIR) + "/tform1.prg"});
  }
  void TearDown() override {
    win::SetMonthCalendarToday(nullptr);
    GuiTest::TearDown();
  }
  // MAIN up to the end of Run (without a display: once the form is shown), then today's
  // date replaced by the pinned day.
  void RunMain() {
    Call("MAIN");
    form_ = Memvar("FORM1");
    ASSERT_TRUE(Window(form_));
    Item day;
    SetDate(day, JulianFromDmy(15, 3, 2024));
    Send(Control("MONTHCALENDAR1"), "_DATE", {day});
    Send(Control("EDIT1"), "_CAPTION", {day});
    Pump();
  }
  Item Control(const char* name) { return Send(form_, name); }
  void ClickOn(const char* name, int x, int y) {
    const win::POINT p = ScreenPoint(Control(name), x, y);
    hl::AdvanceTime(1000);  // apart from the click before: no double click
    hl::Click(p.x, p.y);
    Pump();
  }
  std::string Caption() { return Text(Send(form_, "CAPTION")); }
  win::HWND FocusedWindow() { return win::GetFocus(); }
  void ExpectPinned(const char* name) {
    const PictureComparison c = CompareWithPinned(Window(form_), name);
    EXPECT_TRUE(c.sameSize) << c.detail;
    EXPECT_LE(c.differingShare, kPinnedTolerance) << c.detail;
  }

  Item form_;
};

TEST_F(SampleProgramTest, TheFormAsShown) {
  hl::UseVirtualTime(true);
  RunMain();
  TForm* f = Native<TForm>(form_);
  EXPECT_EQ(f->borderStyle, 3);
  EXPECT_EQ(f->width - f->nonClientWidth, 429);
  EXPECT_EQ(f->height - f->nonClientHeight, 235);
  EXPECT_EQ((win::GetSystemMetrics(win::SM_CXSCREEN) - f->width) / 2, f->left) << "centred on the screen";
  EXPECT_FALSE(win::GetWindowLongA(f->handle, win::GWL_STYLE) & (win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX));
  EXPECT_TRUE(f->icon->HasContent()) << "the TEST icon";
  EXPECT_EQ(Caption(), "Fecha seleccionada: 15/03/2024") << "four-digit years, day first";
  EXPECT_TRUE(Send(Control("CHECKBOX1"), "CHECKED").value.logical);
  EXPECT_TRUE(Send(Control("CHECKBOX2"), "CHECKED").value.logical);
  EXPECT_FALSE(Send(Control("CHECKBOX3"), "CHECKED").value.logical);
  EXPECT_EQ(Number(Send(Control("SPEEDBUTTON1"), "WIDTH")), 20) << "the 15 x 16 glyph";
  EXPECT_EQ(Number(Send(Control("SPEEDBUTTON1"), "HEIGHT")), 21);
  ExpectPinned("sample-shown.png");
}

TEST_F(SampleProgramTest, EachCheckBoxSwitchesItsCalendarOption) {
  hl::UseVirtualTime(true);
  RunMain();
  const win::HWND calendar = Window(Control("MONTHCALENDAR1"));
  const int32_t height = Number(Send(Control("MONTHCALENDAR1"), "HEIGHT"));
  ClickOn("CHECKBOX1", 6, 6);
  EXPECT_FALSE(Send(Control("MONTHCALENDAR1"), "SHOWTODAY").value.logical);
  EXPECT_TRUE(win::GetWindowLongA(calendar, win::GWL_STYLE) & win::MCS_NOTODAY);
  EXPECT_LT(Number(Send(Control("MONTHCALENDAR1"), "HEIGHT")), height) << "the today line is gone";
  ExpectPinned("sample-no-today.png");
  ClickOn("CHECKBOX2", 6, 6);
  EXPECT_FALSE(Send(Control("MONTHCALENDAR1"), "SHOWTODAYMARK").value.logical);
  EXPECT_TRUE(win::GetWindowLongA(calendar, win::GWL_STYLE) & win::MCS_NOTODAYCIRCLE);
  const int32_t width = Number(Send(Control("MONTHCALENDAR1"), "WIDTH"));
  ClickOn("CHECKBOX3", 6, 6);
  EXPECT_TRUE(Send(Control("MONTHCALENDAR1"), "WEEKNUMBERS").value.logical);
  EXPECT_GT(Number(Send(Control("MONTHCALENDAR1"), "WIDTH")), width) << "week numbers widen it";
  ExpectPinned("sample-options-switched.png");
  ClickOn("CHECKBOX1", 6, 6);
  EXPECT_TRUE(Send(Control("MONTHCALENDAR1"), "SHOWTODAY").value.logical) << "and back";
}

TEST_F(SampleProgramTest, TheSpeedButtonCopiesATypedDateIntoTheCalendar) {
  hl::UseVirtualTime(true);
  RunMain();
  ClickOn("EDIT1", 10, 5);  // selects the whole text
  hl::TypeText("01022003");
  Pump();
  const Item typed = Send(Control("EDIT1"), "CAPTION");
  ASSERT_EQ(typed.type, kDate);
  EXPECT_EQ(typed.value.integer, JulianFromDmy(1, 2, 2003));
  ClickOn("SPEEDBUTTON1", 10, 10);
  EXPECT_EQ(Send(Control("MONTHCALENDAR1"), "DATE").value.integer, JulianFromDmy(1, 2, 2003));
  EXPECT_EQ(Caption(), "Fecha seleccionada: 01/02/2003");
}

TEST_F(SampleProgramTest, ABlankEditLeavesTheCalendarUnchanged) {
  hl::UseVirtualTime(true);
  RunMain();
  ClickOn("EDIT1", 10, 5);
  hl::PressKey(win::VK_DELETE);
  Pump();
  EXPECT_EQ(Send(Control("EDIT1"), "CAPTION").value.integer, 0) << "no digits: the empty date";
  ClickOn("SPEEDBUTTON1", 10, 10);
  EXPECT_EQ(Send(Control("MONTHCALENDAR1"), "DATE").value.integer, JulianFromDmy(15, 3, 2024));
  EXPECT_EQ(Caption(), "Fecha seleccionada: 15/03/2024");
}

TEST_F(SampleProgramTest, PickingADayWritesItIntoTheCaption) {
  hl::UseVirtualTime(true);
  RunMain();
  const win::HWND calendar = Window(Control("MONTHCALENDAR1"));
  win::MCHITTESTINFO hit;
  bool found = false;
  for (int i = 0; i < 200 * 170 && !found; i += 3) {
    hit = win::MCHITTESTINFO{};
    hit.pt = {i % 200, i / 200};
    win::SendMessageA(calendar, win::MCM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&hit));
    found = hit.uHit == win::MCHT_CALENDARDATE && hit.st.wDay == 20 && hit.st.wMonth == 3;
  }
  ASSERT_TRUE(found);
  ClickOn("MONTHCALENDAR1", hit.pt.x, hit.pt.y);
  EXPECT_EQ(Caption(), "Fecha seleccionada: 20/03/2024");
}

TEST_F(SampleProgramTest, TabMovesInCreationOrder) {
  hl::UseVirtualTime(true);
  RunMain();
  ClickOn("CHECKBOX1", 6, 6);
  const char* order[] = {"CHECKBOX2", "CHECKBOX3", "EDIT1", "SPEEDBUTTON1", "MONTHCALENDAR1", "CHECKBOX1"};
  for (const char* next : order) {
    hl::PressKey(win::VK_TAB);
    Pump();
    EXPECT_EQ(FocusedWindow(), Window(Control(next))) << next;
  }
}

TEST_F(SampleProgramTest, RapidClicksEachCount) {
  hl::UseVirtualTime(true);
  RunMain();
  const win::POINT box = ScreenPoint(Control("CHECKBOX3"), 6, 6);
  for (int i = 0; i < 25; ++i) hl::Click(box.x, box.y);  // no time between: pairs are double clicks
  Pump();
  EXPECT_TRUE(Send(Control("CHECKBOX3"), "CHECKED").value.logical) << "25 clicks, 25 switches";
  EXPECT_TRUE(Send(Control("MONTHCALENDAR1"), "WEEKNUMBERS").value.logical) << "the calendar follows";
  const win::POINT button = ScreenPoint(Control("SPEEDBUTTON1"), 10, 10);
  for (int i = 0; i < 25; ++i) hl::Click(button.x, button.y);
  Pump();
  EXPECT_EQ(Send(Control("MONTHCALENDAR1"), "DATE").value.integer, JulianFromDmy(15, 3, 2024));
  EXPECT_EQ(Caption(), "Fecha seleccionada: 15/03/2024");
}

TEST_F(SampleProgramTest, BadInputLeavesTheProgramWorking) {
  hl::UseVirtualTime(true);
  RunMain();
  // A date that does not exist, typed and confirmed: the edit keeps the focus, the calendar
  // keeps its date.
  ClickOn("EDIT1", 10, 5);
  hl::TypeText("31022003");
  Pump();
  hl::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(FocusedWindow(), Window(Control("EDIT1")));
  ClickOn("SPEEDBUTTON1", 10, 10);
  EXPECT_EQ(Send(Control("MONTHCALENDAR1"), "DATE").value.integer, JulianFromDmy(15, 3, 2024));
  // 10,000 characters pasted into the date edit: taken whole, and still not a date.
  PutTextOnClipboard(std::string(10000, '7'));
  hl::PressKey('A', win::MOD_CONTROL);
  hl::PressKey('V', win::MOD_CONTROL);
  Pump();
  EXPECT_EQ(win::GetWindowTextLengthA(Window(Control("EDIT1"))), 10000);
  ClickOn("SPEEDBUTTON1", 10, 10);
  EXPECT_EQ(Send(Control("MONTHCALENDAR1"), "DATE").value.integer, JulianFromDmy(15, 3, 2024));
  EXPECT_EQ(FocusedWindow(), Window(Control("EDIT1"))) << "not a date: the focus stays";
  // Emptied, the field can be left; it then shows its empty date with the separators back.
  hl::PressKey('A', win::MOD_CONTROL);
  hl::PressKey(win::VK_DELETE);
  hl::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(FocusedWindow(), Window(Control("SPEEDBUTTON1")));
  char shown[32];
  win::GetWindowTextA(Window(Control("EDIT1")), shown, sizeof shown);
  EXPECT_STREQ(shown, "  /  /");
  // Resources that do not exist leave the pictures empty.
  Send(Send(form_, "ICON"), "_NAME", {Str("NOEXISTE")});
  EXPECT_FALSE(Native<TForm>(form_)->icon->HasContent());
  Send(Send(Send(Control("SPEEDBUTTON1"), "GLYPH"), "BITMAP"), "_NAME", {Str("NOEXISTE")});
  Pump();
  EXPECT_TRUE(win::IsWindowVisible(Window(Control("SPEEDBUTTON1"))));
  // And the program still works: a valid date, copied by the speed button.
  ClickOn("EDIT1", 10, 5);
  hl::TypeText("01022003");
  Pump();
  ClickOn("SPEEDBUTTON1", 10, 10);
  EXPECT_EQ(Send(Control("MONTHCALENDAR1"), "DATE").value.integer, JulianFromDmy(1, 2, 2003));
}

TEST_F(SampleProgramTest, ClosingTheMainFormEndsTheLoop) {
  RunMain();
  win::SendMessageA(Window(form_), win::WM_CLOSE, 0, 0);
  win::MSG msg;
  bool quit = false;
  while (win::PeekMessageA(&msg, win::HWND{}, 0, 0, win::PM_REMOVE))
    if (msg.message == win::WM_QUIT) quit = true;
  EXPECT_TRUE(quit);
}

TEST_F(SampleProgramTest, TheClassFunctionBuildsTheClassAndDeclaresForm1Once) {
  const Item first = Call("TFORM1");
  EXPECT_EQ(Text(Send(first, "CLASSNAME")), "TFORM1");
  Symbol* form1 = SymbolFind("FORM1");
  ASSERT_TRUE(form1->memvar) << "the first call declares FORM1";
  SetInteger(*MemvarSlot(form1->memvar), 5);
  const Item second = Call("TFORM1");
  EXPECT_EQ(Send(second, "CLASSH").value.integer, Send(first, "CLASSH").value.integer) << "the same class";
  EXPECT_EQ(Number(Memvar("FORM1")), 5) << "and FORM1 is not declared again";
}

TEST_F(SampleProgramTest, TheEditFirstHoldsTheDateReadUnderTheDefaultFormat) {
  const Item form = Send(Call("TFORM1"), "CREATE", {Memvar("APPLICATION")});
  const Item value = Send(Send(form, "EDIT1"), "CAPTION");
  ASSERT_EQ(value.type, kDate);
  EXPECT_EQ(value.value.integer, 0) << "\"22/02/1967\" read month first: no such date";
  const DateParts calendar = DmyFromJulian(Send(Send(form, "MONTHCALENDAR1"), "DATE").value.integer);
  EXPECT_EQ(calendar.month, 4) << "\"04/07/2005\" read month first is in April";
  EXPECT_EQ(calendar.day, 7);
}

}  // namespace
}  // namespace xb::gui::testing
