// What the built-in controls draw, read back from their pixels: the password character in
// place of the text, the check square and mark of each check state and its side, the
// pressed and default push-button frames, the selection band, and the calendar's selected
// day, today circle, week numbers and day names against text drawn by GDI in the same cell.
#include "ControlTestSupport.h"

namespace wintest {
namespace {

class ControlPixelTest : public CalendarControlTest {
 protected:
  // The whole surface as a rectangle, for colour counts that do not depend on where something is
  // drawn.
  static RECT all(const Surface& s) { return RECT{0, 0, s.width(), s.height()}; }
};

TEST_F(ControlPixelTest, ThePasswordCharacterHidesTheTextInThePixels) {
  HWND secret = control(WC_EDITA, ES_AUTOHSCROLL | ES_PASSWORD, 10, 10, 120, 21, 1, "secreto", WS_EX_CLIENTEDGE);
  // Seven stars for the seven letters of "secreto", in a control of the same size and style, so
  // the two pictures can be compared pixel by pixel.
  HWND stars = control(WC_EDITA, ES_AUTOHSCROLL, 10, 40, 120, 21, 2, "*******", WS_EX_CLIENTEDGE);
  HWND plain = control(WC_EDITA, ES_AUTOHSCROLL, 10, 70, 120, 21, 3, "secreto", WS_EX_CLIENTEDGE);
  EXPECT_TRUE(samePixels(*pixels(secret), *pixels(stars))) << "only stars are drawn";
  EXPECT_FALSE(samePixels(*pixels(secret), *pixels(plain)));
  SendMessageA(secret, EM_SETPASSWORDCHAR, '#', 0);
  SetWindowTextA(stars, "#######");
  EXPECT_TRUE(samePixels(*pixels(secret), *pixels(stars)));
  // Zero takes the password character away, and the control must then look just like the plain
  // one, although it was created with ES_PASSWORD.
  SendMessageA(secret, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_TRUE(samePixels(*pixels(secret), *pixels(plain))) << "no password character: the text shows";
}

TEST_F(ControlPixelTest, TheSelectionBandShowsWhileFocused) {
  HWND e = control(WC_EDITA, ES_AUTOHSCROLL, 10, 10, 140, 21, 1, "seleccion", WS_EX_CLIENTEDGE);
  // From 0 to -1 selects the whole text.
  SendMessageA(e, EM_SETSEL, 0, -1);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  auto s = pixels(e);
  EXPECT_EQ(countColor(*s, all(*s), highlight), 0) << "hidden while unfocused";
  SetFocus(e);
  s = pixels(e);
  EXPECT_GT(countColor(*s, all(*s), highlight), 20);
  // Character 8 is the last of the nine in "seleccion", and this gives its left edge. The 12
  // pixels added below leave room for its width, so any highlight further right would mean a band
  // longer than the text.
  const LRESULT end = SendMessageA(e, EM_POSFROMCHAR, 8, 0);
  EXPECT_EQ(countColor(*s, RECT{LOWORD(end) + 12, 0, s->width(), s->height()}, highlight), 0) << "the band ends with the text";
  // This one is never given the focus, so its band can only come from ES_NOHIDESEL.
  HWND keep = control(WC_EDITA, ES_AUTOHSCROLL | ES_NOHIDESEL, 10, 40, 140, 21, 2, "siempre", WS_EX_CLIENTEDGE);
  SendMessageA(keep, EM_SETSEL, 0, -1);
  s = pixels(keep);
  EXPECT_GT(countColor(*s, all(*s), highlight), 20) << "ES_NOHIDESEL keeps it";
}

TEST_F(ControlPixelTest, CheckBoxesDrawTheirStateOnTheSideTheStyleSays) {
  const COLORREF mark = GetSysColor(COLOR_WINDOWTEXT), grey = GetSysColor(COLOR_3DSHADOW), white = GetSysColor(COLOR_WINDOW);
  struct Case {
    DWORD style;
    WPARAM check;
    bool boxRight;
    COLORREF markColor;
    int marks;  // pixels of the mark colour inside the square
  } cases[] = {
      {BS_AUTO3STATE, BST_UNCHECKED, false, mark, 0},
      {BS_AUTO3STATE, BST_CHECKED, false, mark, 21},
      {BS_AUTO3STATE, BST_INDETERMINATE, false, grey, 21},
      {BS_3STATE | BS_LEFTTEXT, BST_CHECKED, true, mark, 21},
  };
  for (const Case& c : cases) {
    HWND b = control(WC_BUTTONA, c.style, 10, 10, 120, 20, 1, "Caja");
    SendMessageA(b, BM_SETCHECK, c.check, 0);
    auto s = pixels(b);
    // The square is 13 pixels wide and high, at the left edge or, with BS_LEFTTEXT, at the right
    // one, and centred vertically. On a surface 120 by 20 that gives a left of 0 or 107 and a top
    // of 3.
    const int left = c.boxRight ? s->width() - 13 : 0, top = (s->height() - 13) / 2;
    // Leaves out the two-pixel frame on each side, which keeps a 9 by 9 area. This matters for the
    // grey mark, whose colour is also that of the frame's outer corner.
    const RECT inner{left + 2, top + 2, left + 11, top + 11};
    EXPECT_EQ(countColor(*s, inner, c.markColor), c.marks) << c.style << "/" << c.check;
    EXPECT_EQ(at(*s, left, top), GetSysColor(COLOR_3DSHADOW)) << "a sunken square";
    // The white corner is expected only for the unchecked and checked states; nothing is claimed
    // about the background of the third.
    if (c.check != BST_INDETERMINATE) {
      EXPECT_EQ(at(*s, left + 2, top + 2), white);
    }
    DestroyWindow(b);
  }
}

TEST_F(ControlPixelTest, PushButtonFramesShowPressedAndDefault) {
  HWND b = control(WC_BUTTONA, BS_PUSHBUTTON, 10, 10, 80, 24, 1, "Ok");
  EXPECT_EQ(at(*pixels(b), 0, 0), GetSysColor(COLOR_3DHILIGHT)) << "raised";
  // The pressed look is set by message, so the frame can be checked without holding the mouse
  // down.
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(at(*pixels(b), 0, 0), GetSysColor(COLOR_3DSHADOW)) << "sunken while pressed";
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  auto s = pixels(b);
  // The default button has an additional outer frame, which moves the raised edge one pixel
  // inward: the frame colour is at (0, 0) and the highlight at (1, 1).
  EXPECT_EQ(at(*s, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the default button's frame";
  EXPECT_EQ(at(*s, 1, 1), GetSysColor(COLOR_3DHILIGHT));
}

TEST_F(ControlPixelTest, TheCalendarMarksTheSelectionAndToday) {
  HWND cal = calendar(0);
  // The selected day is filled with the calendar's title background colour, so counting that
  // colour inside a cell tells whether the day is selected.
  const COLORREF title = SendMessageA(cal, MCM_GETCOLOR, MCSC_TITLEBK, 0), red = RGB(255, 0, 0);
  // The cell is located by asking the calendar, not by calculating its place. A miss is recorded
  // as a failure and yields an empty rectangle, so the rest of the test can go on.
  auto cellOf = [&](int row, int col) {
    auto hit = find(cal, MCHT_CALENDARDATE, row, col);
    EXPECT_TRUE(hit);
    return hit ? hit->rc : RECT{};
  };
  // July 2005: row 1 holds the 4th (today, selected) in column 0; the 22nd is row 3, column 4.
  const RECT today = cellOf(1, 0), other = cellOf(3, 4);
  auto s = pixels(cal);
  EXPECT_GT(countColor(*s, today, title), 40) << "the selected day is filled";
  EXPECT_EQ(countColor(*s, other, title), 0);
  EXPECT_GT(countColor(*s, all(*s), red), 20) << "today's circle and the today line's sample";
  // The fields run year, month, day of the week, day: Friday 22 July 2005.
  const SYSTEMTIME pick{2005, 7, 5, 22, 0, 0, 0, 0};
  SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&pick));
  // A surface is a snapshot, so it is fetched again after each change; the old one would still
  // show the 4th as selected.
  s = pixels(cal);
  EXPECT_GT(countColor(*s, other, title), 40);
  EXPECT_EQ(countColor(*s, today, title), 0);
  SetWindowLongA(cal, GWL_STYLE, GetWindowLongA(cal, GWL_STYLE) | MCS_NOTODAYCIRCLE);
  EXPECT_EQ(countColor(*pixels(cal), all(*s), red), 0) << "the style takes effect at the next paint";
}

TEST_F(ControlPixelTest, WeekNumbersAcrossTheYearBoundaryAreDrawn) {
  HWND cal = calendar(MCS_WEEKNUMBERS);
  // Monday 28 December 2026, which brings the calendar to the month whose grid crosses into the
  // next year.
  const SYSTEMTIME dec28{2026, 12, 1, 28, 0, 0, 0, 0};
  SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&dec28));
  const HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  const COLORREF title = SendMessageA(cal, MCM_GETCOLOR, MCSC_TITLEBK, 0);
  auto s = pixels(cal);
  // December 2026's grid begins on Monday 30 November: rows are weeks 49-53 and then 1.
  const char* weeks[] = {"49", "50", "51", "52", "53", "1"};
  for (int row = 0; row < 6; ++row) {
    // Column -1 stands for the week-number column beside the days. The result has to be checked
    // before its rectangle is used.
    auto hit = find(cal, MCHT_CALENDARWEEKNUM, row, -1);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(cellShows(*s, hit->rc, weeks[row], title, font)) << "row " << row << " should show " << weeks[row];
  }
  auto row4 = find(cal, MCHT_CALENDARWEEKNUM, 4, -1);
  // The grid starts on 30 November, so row 4 begins 28 days later, on 28 December. That week holds
  // Thursday 31 December and so still belongs to 2026 as week 53; the next one begins on 4 January
  // and is week 1.
  EXPECT_EQ(row4->st.wDay, 28) << "week 53 is the row of 28 December";
  auto row5 = find(cal, MCHT_CALENDARWEEKNUM, 5, -1);
  EXPECT_EQ(row5->st.wMonth, 1);
  EXPECT_EQ(row5->st.wDay, 4) << "week 1 is the row of 4 January 2027";
}

TEST_F(ControlPixelTest, DayNamesFollowTheNamesTheProgramSets) {
  HWND cal = calendar(0);
  const HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  const COLORREF title = SendMessageA(cal, MCM_GETCOLOR, MCSC_TITLEBK, 0);
  // Row -1 is the line of day names. Column 0 is Monday and column 5 Saturday, as the week starts
  // on Monday here.
  auto first = find(cal, MCHT_CALENDARDAY, -1, 0), saturday = find(cal, MCHT_CALENDARDAY, -1, 5);
  ASSERT_TRUE(first && saturday);
  auto s = pixels(cal);
  // The day names stand on a rule drawn along the bottom of their cells.
  EXPECT_TRUE(cellShows(*s, first->rc, "Lu", title, font, 1));
  EXPECT_TRUE(cellShows(*s, saturday->rc, "S\xE1", title, font, 1));
  // The counter-check: a comparison that accepted any text would make the two lines above
  // worthless.
  EXPECT_FALSE(cellShows(*s, first->rc, "Ma", title, font, 1));
  // Starts from the defaults, so only the day names differ from what the calendar showed before.
  MonthCalendarNames names = DefaultMonthCalendarNames();
  names.days = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  SetMonthCalendarNames(names);
  // Setting the names involves no particular window, so the calendar is told to paint again before
  // it is read.
  InvalidateRect(cal, nullptr, FALSE);
  s = pixels(cal);
  first = find(cal, MCHT_CALENDARDAY, -1, 0);  // wider names may widen the columns
  EXPECT_TRUE(cellShows(*s, first->rc, "Mo", title, font, 1));
  // Normally the first two letters of a name are drawn, "Mo" for Monday; this style cuts it to
  // one. The cell is looked up again afterwards, because the columns may have changed width.
  SetWindowLongA(cal, GWL_STYLE, GetWindowLongA(cal, GWL_STYLE) | MCS_SHORTDAYSOFWEEK);
  s = pixels(cal);
  first = find(cal, MCHT_CALENDARDAY, -1, 0);
  EXPECT_TRUE(cellShows(*s, first->rc, "M", title, font, 1));
}

// Paints like the component library: BeginPaint, then the class procedure paints into a
// memory bitmap passed as WM_PAINT's wParam, then the bitmap is copied to the window.
WNDPROC g_classProc = nullptr;
// Takes over only a WM_PAINT without a device context. One that already carries a context in
// wParam goes straight to the class, like all other messages. The calls below address g_classProc
// directly, so they do not come back here.
LRESULT DoubleBufferedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT || w) return CallWindowProcA(g_classProc, h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, r.right, r.bottom);
  HGDIOBJ old = SelectObject(mem, bm);
  // A new bitmap has undefined contents, and the erasing done by BeginPaint reached only the
  // window. The background therefore has to be drawn into the bitmap before the control paints
  // over it.
  CallWindowProcA(g_classProc, h, WM_ERASEBKGND, static_cast<WPARAM>(mem.value()), static_cast<LPARAM>(mem.value()));
  CallWindowProcA(g_classProc, h, WM_PAINT, static_cast<WPARAM>(mem.value()), 0);
  BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the context before it is deleted, and the context gets back the
  // object it started with.
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  EndPaint(h, &ps);
  return 0;
}

TEST_F(ControlPixelTest, PaintingIntoAProgramsMemoryDcGivesTheSamePicture) {
  struct Case {
    const char* cls;
    DWORD style;
    DWORD ex;
    const char* text;
  } cases[] = {
      {WC_BUTTONA, BS_AUTO3STATE, 0, "Caja"},
      {WC_BUTTONA, BS_DEFPUSHBUTTON, 0, "Aceptar"},
      {WC_EDITA, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "22/02/1967"},
      {MONTHCAL_CLASSA, MCS_WEEKNUMBERS, 0, ""},
  };
  for (const Case& c : cases) {
    // The two controls differ only in place and id, so any difference between the pictures comes
    // from the way they are painted.
    HWND direct = control(c.cls, c.style, 10, 10, 200, 170, 1, c.text, c.ex);
    HWND buffered = control(c.cls, c.style, 220, 10, 200, 170, 2, c.text, c.ex);
    // Has to be saved before the new procedure is installed, since that procedure forwards to it
    // at once.
    g_classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(buffered, GWLP_WNDPROC));
    SetWindowLongPtrA(buffered, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DoubleBufferedProc));
    SendMessageA(direct, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(buffered, BM_SETCHECK, BST_CHECKED, 0);
    // Makes the control paint again through the new procedure, so that the comparison does not use
    // a picture drawn before the change.
    InvalidateRect(buffered, nullptr, TRUE);
    EXPECT_TRUE(samePixels(*pixels(direct), *pixels(buffered))) << c.cls;
    if (std::string(c.cls) == WC_EDITA) {  // with the caret on: it survives the copy
      SetFocus(buffered);
      // An empty selection at 3 puts the caret between "22/" and "02".
      SendMessageA(buffered, EM_SETSEL, 3, 3);
      InvalidateRect(buffered, nullptr, TRUE);
      auto s = pixels(buffered);
      POINT caret;
      GetCaretPos(&caret);
      // Inverting white (0xFFFFFF) gives 0. The point is two pixels below the top of the caret, so
      // it lies on the caret and not at its edge.
      EXPECT_EQ(at(*s, caret.x, caret.y + 2), 0u) << "the caret inverts the white background";
      SetFocus(form);
    }
    DestroyWindow(direct);
    DestroyWindow(buffered);
  }
}

}  // namespace
}  // namespace wintest
