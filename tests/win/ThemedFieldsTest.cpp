// The entry field and the month calendar under the visual style: the pixels that make each
// state what it is (the field's frame normal, focused, disabled, read-only, in a program's
// colour; the calendar's selected day with and without the focus, today's ring, the week
// numbers and day names, the navigation buttons pressed and disabled) at 96 and 192 dots
// per inch, and a picture of both kept in the build tree.
#include <cstring>

#include "ControlTestSupport.h"
#include "win/theme/FlatStyle.h"

namespace wintest {
namespace {

namespace ink = win::theme::ink;

// Loud colours mark what the style did not choose: green is the form behind the fields, yellow the
// brush a program hands out.
constexpr COLORREF kGreen = RGB(0, 200, 0), kYellow = RGB(255, 240, 0);

// Some members are made public because picture(), a free function further down, drives the fixture
// from outside.
class ThemedFieldsTest : public WithTheme<CalendarControlTest> {
 public:
  using CalendarControlTest::calendar;
  using ControlTest::form;
  // The frame is left to the caller: WS_EX_CLIENTEDGE in ex, WS_BORDER in style, or neither.
  // Fields share the id 1, so the tests tell them apart by handle.
  HWND field(DWORD style, DWORD ex, int x, int y, const char* text = "22/02/1967", int w = 120, int h = 21) {
    return control(WC_EDITA, ES_AUTOHSCROLL | style, x, y, w, h, 1, text, ex);
  }
  // The form erases in green, so what shows under the fields' rounded corners is told apart
  // from their white inside.
  void greenForm() {
    // Returning true ends the handling of the message with the result in r; other windows and
    // messages go on as usual. A later assignment to log.hook replaces this one.
    log.hook = [this](HWND h, UINT m, WPARAM w, LPARAM, LRESULT& r) {
      if (h != form || m != WM_ERASEBKGND) return false;
      RECT all;
      GetClientRect(h, &all);
      HBRUSH green = CreateSolidBrush(kGreen);
      FillRect(HDC(w), &all, green);
      DeleteObject(green);
      // A nonzero result says the background is already erased, so it is not filled again over the
      // green.
      r = 1;
      return true;
    };
    // TRUE asks for an erase as well as a paint. Without it a form already drawn could keep its
    // old background.
    InvalidateRect(form, nullptr, TRUE);
  }
 protected:
  // A missing cell is recorded as a failure and yields an empty rectangle, so the caller goes on
  // instead of dereferencing a null result.
  static RECT cellOf(HWND cal, int row, int col) {
    auto hit = find(cal, MCHT_CALENDARDATE, row, col);
    EXPECT_TRUE(hit);
    return hit ? hit->rc : RECT{};
  }
 public:
  // The month is fixed at July 2005 and only the day varies. The weekday field is left at 0
  // because the control does not need it to set a selection.
  static void select(HWND cal, WORD day) {
    const SYSTEMTIME st{2005, 7, 0, day, 0, 0, 0, 0};
    SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
  }

 protected:
  // A stock font belongs to the system, so callers need not delete it.
  static HFONT font() { return HFONT(GetStockObject(DEFAULT_GUI_FONT)); }
};

TEST_F(ThemedFieldsTest, TheFieldsFrameShowsItsState) {
  greenForm();
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    // For the focused case the row below the border differs from the inside, since a soft ring is
    // drawn there. In the other cases both have the same colour.
    COLORREF border, ring, inside;  // the frame's top row, the row below it, the inside
    COLORREF text;                  // the text's colour where a glyph covers whole pixels
  } cases[] = {
      {"normal", 0, [](HWND) {}, ink::kBorder, ink::kSurface, ink::kSurface, ink::kText},
      {"focused", 0, [](HWND h) { SetFocus(h); }, ink::kAccent, ink::kAccentSoft, ink::kSurface, ink::kText},
      {"disabled", 0, [](HWND h) { EnableWindow(h, FALSE); }, ink::kBorderDisabled, ink::kSurfaceDisabled,
       ink::kSurfaceDisabled, ink::kTextDisabled},
      {"read-only", ES_READONLY, [](HWND) {}, ink::kBorder, ink::kWindowFace, ink::kWindowFace, ink::kText},
  };
  for (const Case& c : cases) {
    HWND f = field(c.style, WS_EX_CLIENTEDGE, 10, 10);
    c.act(f);
    // With false the snapshot takes in the frame; without it, only the client area. The same point
    // therefore has different coordinates in whole and inside.
    auto whole = pixels(f, false);
    EXPECT_EQ(at(*whole, 60, 0), c.border) << c.name;
    EXPECT_EQ(at(*whole, 0, 10), c.border) << c.name;
    EXPECT_EQ(at(*whole, 60, 1), c.ring) << c.name << ": a one-pixel border at 96 dpi";
    EXPECT_EQ(at(*whole, 0, 0), kGreen) << c.name << ": the parent shows under the rounded corner";
    EXPECT_EQ(at(*whole, 119, 20), kGreen) << c.name;
    auto inside = pixels(f);
    // Far enough right to be past the end of the ten-character text.
    EXPECT_EQ(at(*inside, 110, 8), c.inside) << c.name;
    const RECT all{0, 0, inside->width(), inside->height()};
    // Smoothed glyph edges are blends and do not count, so this needs at least one pixel fully in
    // the text colour. The next check makes sure the opposite state's text colour is absent.
    EXPECT_GT(countColor(*inside, all, c.text), 0) << c.name;
    EXPECT_EQ(countColor(*inside, all, c.text == ink::kText ? ink::kTextDisabled : ink::kText), 0) << c.name;
    // The focus goes back to the form before the field is destroyed, so the next case starts
    // without it.
    SetFocus(form);
    DestroyWindow(f);
  }
}

TEST_F(ThemedFieldsTest, AThinBorderedFieldContinuesItsCornersInsideTheClientArea) {
  greenForm();
  // WS_BORDER takes one pixel on each side, so the client area's first pixel is the window's (1,
  // 1), still on the corner's curve.
  HWND f = field(WS_BORDER, 0, 10, 10);
  auto whole = pixels(f, false);
  EXPECT_EQ(at(*whole, 60, 0), ink::kBorder);
  EXPECT_EQ(at(*whole, 60, 1), ink::kSurface) << "the inside starts under a one-pixel border";
  EXPECT_EQ(at(*whole, 0, 0), kGreen);
  // The corner's curve crosses the client area's first pixel: neither border nor inside, but
  // a blend of the two.
  const COLORREF corner = at(*pixels(f), 0, 0);
  EXPECT_NE(corner, ink::kSurface) << "the client area's corner is not painted square";
  EXPECT_NE(corner, ink::kBorder);
  // One channel strictly between the two colours is enough to show a blend.
  EXPECT_LT(GetGValue(corner), GetGValue(ink::kSurface));
  EXPECT_GT(GetGValue(corner), GetGValue(ink::kBorder));
}

TEST_F(ThemedFieldsTest, AProgramsColourFillsTheFieldAndItsFrame) {
  HBRUSH yellow = CreateSolidBrush(kYellow);
  // The brush returned for WM_CTLCOLOREDIT paints the client area, and the field also has to ask
  // for it when it draws the part of its frame inside the border.
  log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (h != form || m != WM_CTLCOLOREDIT) return false;
    r = static_cast<LRESULT>(yellow.value());
    return true;
  };
  HWND f = field(0, WS_EX_CLIENTEDGE, 10, 10);
  auto whole = pixels(f, false);
  EXPECT_EQ(at(*whole, 60, 0), ink::kBorder);
  EXPECT_EQ(at(*whole, 60, 1), kYellow) << "the frame's inside takes the parent's colour";
  EXPECT_EQ(at(*pixels(f), 110, 8), kYellow);
  // The order matters: the field goes first because it may still ask for its colour, then the hook
  // that refers to the local brush, and the brush last.
  DestroyWindow(f);
  log.hook = nullptr;
  DeleteObject(yellow);
}

TEST_F(ThemedFieldsTest, TheSelectedDayIsAnAccentBlockWhileFocusedAndPaleWithout) {
  HWND cal = calendar(0);
  // The grid starts on 27 June, so 1 July is cell 4 and the 22nd is cell 25, which is 3 × 7 + 4.
  select(cal, 22);  // row 3, column 4 of July 2005
  const RECT cell = cellOf(cal, 3, 4);
  // Inside the block, clear of its rounded corners, centred as the cell is.
  const RECT inner{cell.left + 4, cell.top + 1, cell.right - 4, cell.bottom - 1};
  auto s = pixels(cal);
  // Two pixels in from the left at mid-height is inside the block but clear of the digits. The
  // cell's own first column stays white.
  EXPECT_EQ(at(*s, cell.left + 2, (cell.top + cell.bottom) / 2), ink::kAccentSoft);
  EXPECT_TRUE(cellShows(*s, inner, "22", ink::kText, font(), 0, ink::kAccentSoft)) << "dark text on pale accent";
  EXPECT_EQ(at(*s, cell.left, (cell.top + cell.bottom) / 2), ink::kSurface) << "the block is inset from the cell";
  // Focus changes only the colours; the block and its text stay where they are, so the same points
  // are read again.
  SetFocus(cal);
  s = pixels(cal);
  EXPECT_EQ(at(*s, cell.left + 2, (cell.top + cell.bottom) / 2), ink::kAccent);
  EXPECT_TRUE(cellShows(*s, inner, "22", ink::kSurface, font(), 0, ink::kAccent)) << "white text on the accent";
  const RECT other = cellOf(cal, 3, 3);
  EXPECT_EQ(countColor(*s, other, ink::kAccent), 0) << "the 21st is not marked";
}

TEST_F(ThemedFieldsTest, TodayWearsARingAndARingInsideTheBlockWhenSelected) {
  HWND cal = calendar(0);
  SetFocus(cal);
  // No day has been selected yet, so the calendar still has today selected. The 4th is cell 7 of
  // the grid, the start of row 1.
  const RECT today = cellOf(cal, 1, 0);  // Monday 4 July 2005
  const int cx = (today.left + today.right) / 2, cy = (today.top + today.bottom) / 2;
  // Selected and focused: accent outline, a white ring, the accent block.
  auto s = pixels(cal);
  // Read from the left edge inwards, three neighbouring columns show the three layers.
  EXPECT_EQ(at(*s, today.left + 1, cy), ink::kAccent);
  EXPECT_EQ(at(*s, today.left + 2, cy), ink::kSurface);
  EXPECT_EQ(at(*s, today.left + 3, cy), ink::kAccent);
  // Not selected: only the ring, over the month's background.
  select(cal, 22);
  s = pixels(cal);
  // At the top the ring touches the cell's first row, while at the side it starts one pixel in.
  // White on the next row shows it is one pixel thick.
  EXPECT_EQ(at(*s, cx, today.top), ink::kAccent);
  EXPECT_EQ(at(*s, today.left + 1, cy), ink::kAccent);
  EXPECT_EQ(at(*s, cx, today.top + 1), ink::kSurface);
  EXPECT_EQ(at(*s, today.left + 3, cy), ink::kSurface);
  const RECT line = find(cal, MCHT_TODAYLINK, -1, -1)->rc;
  EXPECT_GT(countColor(*s, line, ink::kAccent), 20) << "the today line's sample ring";
  // The style is changed on the living window, and both marks must go: the ring on the day and its
  // sample beside the today line.
  SetWindowLongA(cal, GWL_STYLE, GetWindowLongA(cal, GWL_STYLE) | MCS_NOTODAYCIRCLE);
  s = pixels(cal);
  EXPECT_EQ(countColor(*s, today, ink::kAccent), 0) << "no ring without the today mark";
  EXPECT_EQ(countColor(*s, line, ink::kAccent), 0);
}

TEST_F(ThemedFieldsTest, WeekNumbersAndDayNamesAreInTheSecondaryColour) {
  HWND cal = calendar(MCS_WEEKNUMBERS);
  auto s = pixels(cal);
  // July 2005's grid starts on Monday 27 June, ISO week 26.
  const char* weeks[] = {"26", "27", "28", "29", "30", "31"};
  // Six rows are always there, even though July ends in the fifth: the last one starts on 1
  // August, in week 31.
  for (int row = 0; row < 6; ++row) {
    auto hit = find(cal, MCHT_CALENDARWEEKNUM, row, -1);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(cellShows(*s, hit->rc, weeks[row], ink::kTextSecondary, font())) << "row " << row;
  }
  auto monday = find(cal, MCHT_CALENDARDAY, -1, 0);
  ASSERT_TRUE(monday);
  EXPECT_TRUE(cellShows(*s, monday->rc, "Lu", ink::kTextSecondary, font(), 1));
  // The rule is the last pixel row of the day names' own rectangle, read near its left end to miss
  // the letters.
  EXPECT_EQ(at(*s, monday->rc.left + 1, monday->rc.bottom - 1), ink::kSeparator) << "a thin rule under the names";
}

TEST_F(ThemedFieldsTest, TheNavigationButtonsShowPressedAndDisabled) {
  HWND cal = calendar(0);
  const RECT prev = find(cal, MCHT_TITLEBTNPREV, -1, -1)->rc;
  const POINT inside{prev.left + 2, prev.top + 2};  // on the button's surface, off its chevron
  auto s = pixels(cal);
  EXPECT_EQ(at(*s, inside.x, inside.y), ink::kSurface) << "at rest only the chevron shows";
  EXPECT_GT(countColor(*s, prev, ink::kText), 0) << "the chevron";
  // Mouse input is given in screen coordinates, so the button's centre is converted first.
  const POINT p = screenPoint(cal, POINT{(prev.left + prev.right) / 2, (prev.top + prev.bottom) / 2});
  // The button stays down while the snapshot is taken, because the pressed look lasts only that
  // long.
  headless::ButtonDown(p.x, p.y);
  s = pixels(cal);
  EXPECT_EQ(at(*s, inside.x, inside.y), ink::kSurfacePressed) << "held down";
  EXPECT_EQ(at(*s, (prev.left + prev.right) / 2, prev.top), ink::kBorderHot) << "its outline";
  // Releasing over the button completes the click. The rectangle measured before is used again, so
  // the button must not move with the click.
  headless::ButtonUp(p.x, p.y);
  s = pixels(cal);
  EXPECT_EQ(at(*s, inside.x, inside.y), ink::kSurface);
  EnableWindow(cal, FALSE);
  s = pixels(cal);
  // Grey has to replace the dark chevron, not just be drawn beside it.
  EXPECT_EQ(countColor(*s, prev, ink::kText), 0);
  EXPECT_GT(countColor(*s, prev, ink::kTextDisabled), 0) << "a grey chevron";
}

class HighDpiThemedFieldsTest : public ThemedFieldsTest {
 protected:
  // The calendars are prepared after the restart at 192 dpi. The wider form makes room for doubled
  // controls: the rightmost field in the picture ends at 2 × 270 + 240 = 780.
  void SetUp() override {
    ThemedFieldsTest::SetUp();
    restartAt(192, RECT{20, 20, 1000, 720});
    setUpCalendars();
  }
};

TEST_F(HighDpiThemedFieldsTest, TheFrameIsTwoPixelsWideAndMeetsTheClientArea) {
  greenForm();
  // Without text, the rows sampled near the top of the client area hold only frame and background.
  HWND f = field(0, WS_EX_CLIENTEDGE, 10, 10, "", 120, 30);
  auto whole = pixels(f, false);
  EXPECT_EQ(at(*whole, 60, 0), ink::kBorder);
  EXPECT_EQ(at(*whole, 60, 1), ink::kBorder);
  EXPECT_EQ(at(*whole, 60, 2), ink::kSurface);
  EXPECT_EQ(at(*whole, 0, 0), kGreen);
  EXPECT_EQ(at(*whole, 1, 0), kGreen) << "the corner's radius doubles too";
  // At this density the two-pixel border fills the whole non-client frame, so the rest of the
  // rounded corner has to be drawn by the client area's painting.
  EXPECT_EQ(at(*pixels(f), 0, 0), ink::kBorder) << "the curve goes on in the client area";
  SetFocus(f);
  auto inside = pixels(f);
  EXPECT_EQ(at(*pixels(f, false), 60, 1), ink::kAccent);
  // The client area starts two pixels in, so client (58, 0) is window (60, 2). The focus ring,
  // part of the frame at 96 dpi, falls entirely inside the client area here.
  EXPECT_EQ(at(*inside, 58, 0), ink::kAccentSoft) << "the focus ring inside the border, two pixels";
  EXPECT_EQ(at(*inside, 58, 1), ink::kAccentSoft);
  EXPECT_EQ(at(*inside, 58, 2), ink::kSurface);
}

TEST_F(HighDpiThemedFieldsTest, TodaysRingIsTwoPixelsWide) {
  HWND cal = calendar(0);
  // Moving the selection off today leaves the ring alone, without the block behind it.
  select(cal, 22);
  const RECT today = cellOf(cal, 1, 0);
  const int cx = (today.left + today.right) / 2;
  auto s = pixels(cal);
  EXPECT_EQ(at(*s, cx, today.top), ink::kAccent);
  EXPECT_EQ(at(*s, cx, today.top + 1), ink::kAccent);
  EXPECT_EQ(at(*s, cx, today.top + 2), ink::kSurface);
}

// The fields and calendars of the pictures, at `scale` times their 96-dpi size in a font
// scaled alike, as a program laid out for the resolution makes them.
void picture(ThemedFieldsTest& t, int scale, const char* file) {
  LOGFONTA lf{};
  // A negative height is the size of the characters without the leading, in pixels: 11 at 96 dpi
  // and 22 at 192.
  lf.lfHeight = -11 * scale;
  std::strcpy(lf.lfFaceName, "Tahoma");
  const HFONT f = CreateFontIndirectA(&lf);
  // WM_SETFONT hands over no ownership, so the font must outlast the saving of the picture.
  auto sized = [&](HWND h) {
    SendMessageA(h, WM_SETFONT, static_cast<WPARAM>(f.value()), TRUE);
    return h;
  };
  // Callers give positions in 96-dpi units; place and size are multiplied here, once, so the
  // layout below reads the same for both scales.
  auto field = [&](DWORD style, DWORD ex, int x, int y) {
    return sized(t.field(style, ex, x * scale, y * scale, "22/02/1967", 120 * scale, 21 * scale));
  };
  field(0, WS_EX_CLIENTEDGE, 10, 200);
  EnableWindow(field(0, WS_EX_CLIENTEDGE, 10, 230), FALSE);
  field(ES_READONLY, WS_EX_CLIENTEDGE, 140, 230);
  field(0, 0, 270, 230);
  // The calendar takes the focus later, and an edit field normally hides its selection then.
  // ES_NOHIDESEL keeps it visible, and 0 to -1 selects the whole text.
  SendMessageA(field(WS_BORDER | ES_NOHIDESEL, 0, 10, 260), EM_SETSEL, 0, -1);
  auto calendar = [&](DWORD style, int x, int y) {
    HWND c = sized(t.calendar(style, x * scale, y * scale));
    RECT r;
    // The size needed for one month depends on the font, so the calendar is asked only after
    // sized() has set it. The rectangle starts at zero, which makes right and bottom the width and
    // height.
    SendMessageA(c, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
    SetWindowPos(c, HWND{}, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
    return c;
  };
  calendar(MCS_WEEKNUMBERS, 240, 10);
  HWND focused = calendar(0, 10, 10);
  ThemedFieldsTest::select(focused, 22);
  // Only one window can hold the focus, so it is set after the others are made. The calendar with
  // week numbers then shows its selection pale.
  SetFocus(focused);
  headless::ProcessMessages();
  const std::string path = std::string(XB_SCREENSHOT_DIR) + "/" + file;
  // A picture that cannot be written fails the test.
  EXPECT_TRUE(headless::SaveWindowPng(t.form, path.c_str(), true));
  DeleteObject(f);
}

TEST_F(ThemedFieldsTest, APictureIsSaved) { picture(*this, 1, "themed-fields.png"); }
TEST_F(HighDpiThemedFieldsTest, APictureAt192DpiIsSaved) { picture(*this, 2, "themed-fields-192.png"); }

}  // namespace
}  // namespace wintest
