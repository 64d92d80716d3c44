// Screenshots of the built-in controls in their main states on the headless backend (the
// PNG paths are printed), with checks of the pixels that make each state what it is: the
// frames of normal, default and pressed buttons, the marks of checked and indeterminate boxes,
// the face colour of held and disabled ones, grey disabled captions, the focus rectangle, the
// selection band, the password characters, read-only and disabled backgrounds, alignment, the
// scrolled field and the calendar styles.
#include <cstdio>
#include <vector>
#include <set>
#include <string>

#include "ControlTestSupport.h"

namespace wintest {
namespace {

// Each test builds a window of controls, puts them into their states by messages and focus, saves
// the whole window as a PNG and only then reads the pixels of single controls. The fixture makes
// the window and its children, and save() also demands that every child shows something. Picture
// holds one control's client pixels and answers questions about colours, dark pixels and text
// bounds. Focus must be settled before a picture is taken, because the focus rectangle and the
// selection band depend on it.
std::string ShotPath(const char* name) { return std::string(XB_SCREENSHOT_DIR) + "/" + name + ".png"; }

// All messages get the default handling, so the window paints nothing beyond its class brush, and
// the notifications its controls send change nothing.
LRESULT FaceProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Pixel facts of one control's picture.
struct Picture {
  std::shared_ptr<Surface> s;
  // The comma runs the pending messages first, so the pixels are taken after outstanding paints.
  // Only the client area is read: a 160x21 edit with a two-pixel client edge gives a 156x17
  // picture whose (0, 0) lies inside the edge.
  explicit Picture(HWND c) : s((headless::ProcessMessages(), headless::WindowPixels(c, true))) {}
  int w() const { return s->width(); }
  int h() const { return s->height(); }
  COLORREF at(int x, int y) const { return ColorRefFromPixel(s->pixel(x, y)); }
  // The default rectangle is larger than any control and is clamped to the picture, so it means
  // the whole of it. Right and bottom are exclusive, and parts of `r` outside the picture count
  // nothing.
  int count(COLORREF c, RECT r = RECT{0, 0, 1 << 20, 1 << 20}) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h()); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w()); ++x) n += at(x, y) == c;
    return n;
  }
  // Pixels darker than mid-grey (text is drawn smoothed, so its colour is not one value).
  int dark(RECT r = RECT{0, 0, 1 << 20, 1 << 20}) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h()); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w()); ++x) {
        const COLORREF c = at(x, y);
        // The comparison is evaluated before the +=, so a dark pixel adds 1. The limit is strict:
        // RGB(128, 128, 128) sums to 384 and is not dark, which keeps a mid-grey disabled caption
        // at zero.
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
      }
    return n;
  }
  // Bounding box of the pixels that differ from the background at (1, 1): the text of a field.
  RECT ink() const {
    const COLORREF background = at(1, 1);
    // The box starts inside out, so the first differing pixel sets all four sides.
    RECT r{w(), h(), 0, 0};
    for (int y = 1; y < h() - 1; ++y)
      for (int x = 1; x < w() - 1; ++x)
        if (at(x, y) != background)
          r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                   std::max<LONG>(r.bottom, y + 1)};
    // Without any ink, right stays 0 and left stays at the width, and the answer is an empty
    // rectangle at the origin. Its left of 0 would pass a "starts at the left" check, so such
    // checks need another that proves there is text.
    return r.right > r.left ? r : RECT{};
  }
  // Sizes are compared first, so the loop never reads outside the smaller picture.
  bool operator==(const Picture& o) const {
    if (w() != o.w() || h() != o.h()) return false;
    for (int y = 0; y < h(); ++y)
      for (int x = 0; x < w(); ++x)
        if (s->pixel(x, y) != o.s->pixel(x, y)) return false;
    return true;
  }
};

COLORREF Sys(int index) { return GetSysColor(index); }

// The inner square of a check box (the box sits on the left, centred vertically).
RECT CheckSquare(const Picture& p) {
  const int top = (p.h() - 13) / 2;
  return RECT{2, top + 2, 11, top + 11};
}

class ControlScreenshotTest : public CalendarControlTest {
 protected:
  void SetUp() override {
    CalendarControlTest::SetUp();
    // The class is registered after the base SetUp. The brush is the colour index plus one, as
    // Win32 expects for system colours. These windows are not the base fixture's form, so its
    // notification lists stay empty for their controls.
    registerClass("FaceWnd", CS_HREDRAW | CS_VREDRAW, HBRUSH(COLOR_3DFACE + 1), FaceProc);
  }
  // The size is that of the whole window, caption and frame included, so the client area is
  // smaller.
  HWND sheet(const char* title, int w, int h) {
    HWND f = CreateWindowExA(0, "FaceWnd", title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, w, h,
                             HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    return f;
  }
  // All children share the id 1; tests tell them apart by handle.
  HWND on(HWND parent, const char* cls, DWORD style, int x, int y, int w, int h, const char* text = "", DWORD ex = 0) {
    return CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, HMENU(1), HINSTANCE{},
                           nullptr);
  }
  // Saves the window's picture after checking that each of its controls drew more than a
  // plain background.
  static void save(HWND w, const char* name) {
    headless::ProcessMessages();
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      auto px = headless::WindowPixels(c, true);
      std::set<uint32_t> colors;
      for (int y = 0; y < px->height(); ++y)
        for (int x = 0; x < px->width(); ++x) colors.insert(px->pixel(x, y));
      // The background counts as one of the three colours, so a control with just a fill and a
      // one-colour frame fails too. An expectation that does not stop the loop lets every control
      // be checked and the picture still be saved.
      EXPECT_GE(colors.size(), 3u) << name << ": a control drew nothing";
    }
    const std::string path = ShotPath(name);
    // A failed ASSERT leaves only this function; the calling test goes on to its pixel checks.
    ASSERT_TRUE(headless::SaveWindowPng(w, path.c_str()));
    std::printf("screenshot: %s\n", path.c_str());
  }
};

TEST_F(ControlScreenshotTest, TheSampleForm) {
  HWND f = sheet("Fecha seleccionada: 04/07/2005", 429 + 6, 235 + 25);
  HWND cal = on(f, MONTHCAL_CLASSA, WS_TABSTOP, 8, 40, 191, 154);
  RECT r;
  // The calendar says which size it needs, and the next call applies it. SWP_NOMOVE makes the zero
  // coordinates ignored, so it stays at (8, 40).
  SendMessageA(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(cal, HWND{}, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
  HWND c1 = on(f, WC_BUTTONA, BS_3STATE | WS_TABSTOP, 260, 40, 100, 17, "ShowToday");
  HWND c2 = on(f, WC_BUTTONA, BS_3STATE | WS_TABSTOP, 260, 72, 120, 17, "ShowTodayMark");
  HWND weeks = on(f, WC_BUTTONA, BS_3STATE | WS_TABSTOP, 260, 104, 110, 17, "WeekNumbers");
  SendMessageA(c1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(c2, BM_SETCHECK, BST_CHECKED, 0);
  on(f, WC_EDITA, ES_AUTOHSCROLL | WS_TABSTOP, 300, 144, 73, 21, "22/02/1967", WS_EX_CLIENTEDGE);
  on(f, WC_BUTTONA, BS_PUSHBUTTON, 380, 144, 20, 21, ">");
  SetFocus(cal);
  save(f, "controls-sample-form");
  // The count is exact: 21 of the 81 pixels in the inner square. The unchecked box below must give
  // 0, which shows that the count sees the mark and not the frame.
  EXPECT_EQ(Picture(c1).count(Sys(COLOR_WINDOWTEXT), CheckSquare(Picture(c1))), 21) << "ShowToday checked";
  EXPECT_EQ(Picture(c2).count(Sys(COLOR_WINDOWTEXT), CheckSquare(Picture(c2))), 21) << "ShowTodayMark checked";
  EXPECT_EQ(Picture(weeks).count(Sys(COLOR_WINDOWTEXT), CheckSquare(Picture(weeks))), 0) << "WeekNumbers unchecked";
}

TEST_F(ControlScreenshotTest, ButtonsInTheirStates) {
  HWND f = sheet("Button", 420, 260);
  HWND normal = on(f, WC_BUTTONA, BS_PUSHBUTTON, 10, 10, 90, 25, "Normal");
  HWND byDefault = on(f, WC_BUTTONA, BS_DEFPUSHBUTTON, 110, 10, 90, 25, "Default");
  HWND pressed = on(f, WC_BUTTONA, BS_PUSHBUTTON, 210, 10, 90, 25, "Pressed");
  // BM_SETSTATE gives the pushed look without a mouse press, so the button stays down while the
  // picture is taken.
  SendMessageA(pressed, BM_SETSTATE, TRUE, 0);
  HWND disabled = on(f, WC_BUTTONA, BS_PUSHBUTTON | WS_DISABLED, 310, 10, 90, 25, "Disabled");
  const char* labels[] = {"Unchecked", "Checked", "Indeterminate"};
  HWND boxes[3], greyBoxes[3];
  // The index doubles as the check state: 0 is BST_UNCHECKED, 1 BST_CHECKED and 2
  // BST_INDETERMINATE.
  for (int i = 0; i < 3; ++i) {
    HWND b = boxes[i] = on(f, WC_BUTTONA, BS_AUTO3STATE, 10, 50 + 24 * i, 130, 20, labels[i]);
    SendMessageA(b, BM_SETCHECK, static_cast<WPARAM>(i), 0);
    HWND d = greyBoxes[i] = on(f, WC_BUTTONA, BS_AUTO3STATE | WS_DISABLED, 150, 50 + 24 * i, 130, 20, labels[i]);
    SendMessageA(d, BM_SETCHECK, static_cast<WPARAM>(i), 0);
  }
  HWND lt = on(f, WC_BUTTONA, BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_RIGHT, 290, 50, 110, 20, "Left text");
  SendMessageA(lt, BM_SETCHECK, BST_CHECKED, 0);
  on(f, WC_BUTTONA, BS_AUTOCHECKBOX | BS_CENTER, 290, 74, 110, 20, "Centre");
  on(f, WC_BUTTONA, BS_AUTOCHECKBOX | BS_MULTILINE, 290, 98, 110, 40, "A caption that wraps onto two lines");
  HWND focus = on(f, WC_BUTTONA, BS_AUTOCHECKBOX, 10, 130, 130, 20, "Focused");
  HWND held = on(f, WC_BUTTONA, BS_AUTOCHECKBOX, 150, 130, 130, 20, "Held down");
  SendMessageA(held, BM_SETSTATE, TRUE, 0);
  HWND push = on(f, WC_BUTTONA, BS_DEFPUSHBUTTON, 10, 170, 120, 28, "Focused default");
  // The button gets the focus and handles its messages before the focus moves on to the check box.
  // The saved picture therefore shows the button after it has lost the focus, and the check box
  // with it.
  SetFocus(push);
  headless::ProcessMessages();
  SetFocus(focus);
  on(f, WC_BUTTONA, BS_PUSHBUTTON | BS_MULTILINE, 150, 160, 120, 44, "Two lines of caption text");
  save(f, "controls-buttons");

  // Push buttons: raised, the default's black frame, sunken while pressed, a grey caption.
  EXPECT_EQ(Picture(normal).at(0, 0), Sys(COLOR_3DHILIGHT)) << "normal: raised";
  EXPECT_EQ(Picture(byDefault).at(0, 0), Sys(COLOR_WINDOWFRAME)) << "default: its frame";
  EXPECT_EQ(Picture(byDefault).at(1, 1), Sys(COLOR_3DHILIGHT)) << "default: raised inside the frame";
  EXPECT_EQ(Picture(pressed).at(0, 0), Sys(COLOR_3DSHADOW)) << "pressed: sunken";
  // The rectangle is the 90x25 button less 4 pixels on each side, so dark edge lines are not taken
  // for the caption.
  EXPECT_GT(Picture(normal).dark(RECT{4, 4, 86, 21}), 20) << "normal: a dark caption";
  EXPECT_EQ(Picture(disabled).dark(RECT{4, 4, 86, 21}), 0) << "disabled: no dark caption";
  // The area holds 82 * 17 = 1394 pixels; fewer than 1374 in the face colour means that more than
  // 20 belong to a caption. Together with the zero dark pixels above, this tells a grey caption
  // from a missing one.
  EXPECT_LT(Picture(disabled).count(Sys(COLOR_3DFACE), RECT{4, 4, 86, 21}), 82 * 17 - 20) << "disabled: a grey caption";
  // Check boxes: the mark of each state, white inside when enabled, face-coloured when
  // disabled, with grey marks.
  const COLORREF marks[3] = {Sys(COLOR_WINDOWTEXT), Sys(COLOR_WINDOWTEXT), Sys(COLOR_3DSHADOW)};
  const int markCounts[3] = {0, 21, 21};
  for (int i = 0; i < 3; ++i) {
    const Picture b(boxes[i]), d(greyBoxes[i]);
    EXPECT_EQ(b.count(marks[i], CheckSquare(b)), markCounts[i]) << labels[i];
    EXPECT_EQ(d.count(Sys(COLOR_GRAYTEXT), CheckSquare(d)), markCounts[i]) << "disabled " << labels[i];
    // The corner pixel stands for the fill of the box, as the marks of these two states leave it
    // free. The indeterminate state is checked by its mark count alone.
    if (i < 2) {
      EXPECT_EQ(b.at(CheckSquare(b).left, CheckSquare(b).top), Sys(COLOR_WINDOW)) << labels[i];
      EXPECT_EQ(d.at(CheckSquare(d).left, CheckSquare(d).top), Sys(COLOR_3DFACE)) << "disabled " << labels[i];
    }
  }
  const Picture h(held);
  EXPECT_EQ(h.at(CheckSquare(h).left, CheckSquare(h).top), Sys(COLOR_3DFACE)) << "held down: the face colour inside";
  // The focus rectangle: dotted, inverting the face colour, only around the focused caption.
  const COLORREF dotted = Sys(COLOR_3DFACE) ^ 0xFFFFFF;
  EXPECT_GT(Picture(focus).count(dotted), 10) << "focused";
  EXPECT_EQ(Picture(boxes[0]).count(dotted), 0) << "not focused";
}

TEST_F(ControlScreenshotTest, EditsInTheirStates) {
  HWND f = sheet("Edit", 380, 230);
  HWND normal = on(f, WC_EDITA, ES_AUTOHSCROLL, 10, 10, 160, 21, "Texto normal", WS_EX_CLIENTEDGE);
  HWND sel = on(f, WC_EDITA, ES_AUTOHSCROLL, 190, 10, 160, 21, "Seleccionado", WS_EX_CLIENTEDGE);
  HWND password = on(f, WC_EDITA, ES_AUTOHSCROLL | ES_PASSWORD, 10, 40, 160, 21, "secreto", WS_EX_CLIENTEDGE);
  HWND readOnly = on(f, WC_EDITA, ES_AUTOHSCROLL | ES_READONLY, 190, 40, 160, 21, "Solo lectura", WS_EX_CLIENTEDGE);
  HWND disabled = on(f, WC_EDITA, ES_AUTOHSCROLL | WS_DISABLED, 10, 70, 160, 21, "Desactivado", WS_EX_CLIENTEDGE);
  HWND right = on(f, WC_EDITA, ES_AUTOHSCROLL | ES_RIGHT | WS_BORDER, 190, 70, 160, 21, "A la derecha");
  HWND centre = on(f, WC_EDITA, ES_AUTOHSCROLL | ES_CENTER, 10, 100, 160, 21, "Centrado", WS_EX_CLIENTEDGE);
  HWND scrolled = on(f, WC_EDITA, ES_AUTOHSCROLL, 190, 100, 160, 21, "", WS_EX_CLIENTEDGE);
  // Typing goes to the focused field, so the focus comes first and the keystrokes are processed
  // before it moves away. Typing also leaves the caret at the end, which is what scrolls the start
  // out of view.
  SetFocus(scrolled);
  headless::TypeText("un texto largo que no cabe en el campo");
  headless::ProcessMessages();
  // An edit without ES_NOHIDESEL shows its selection only while focused, so this field must have
  // the focus last. The range 0 to 12 covers all of "Seleccionado".
  SetFocus(sel);
  SendMessageA(sel, EM_SETSEL, 0, 12);
  save(f, "controls-edits");

  EXPECT_EQ(Picture(normal).at(1, 1), Sys(COLOR_WINDOW)) << "normal: the window colour";
  EXPECT_GT(Picture(normal).dark(), 20) << "normal: dark text";
  EXPECT_GT(Picture(sel).count(Sys(COLOR_HIGHLIGHT)), 100) << "focused selection: the band";
  EXPECT_GT(Picture(sel).count(Sys(COLOR_HIGHLIGHTTEXT)), 20);
  EXPECT_EQ(Picture(normal).count(Sys(COLOR_HIGHLIGHT)), 0);
  // The password field shows what a field holding seven stars shows (a twin on another sheet).
  HWND twinSheet = sheet("twin", 380, 230);
  HWND stars = on(twinSheet, WC_EDITA, ES_AUTOHSCROLL, 10, 40, 160, 21, "*******", WS_EX_CLIENTEDGE);
  HWND plain = on(twinSheet, WC_EDITA, ES_AUTOHSCROLL, 10, 70, 160, 21, "secreto", WS_EX_CLIENTEDGE);
  EXPECT_TRUE(Picture(password) == Picture(stars)) << "password: stars";
  // Proves that the text would look different, so the match above is not one of two blank fields.
  EXPECT_FALSE(Picture(password) == Picture(plain)) << "password: not the text";
  EXPECT_EQ(Picture(readOnly).at(1, 1), Sys(COLOR_3DFACE)) << "read-only: the face colour";
  EXPECT_GT(Picture(readOnly).dark(), 20) << "read-only: dark text";
  EXPECT_EQ(Picture(disabled).at(1, 1), Sys(COLOR_3DFACE)) << "disabled: the face colour";
  EXPECT_EQ(Picture(disabled).dark(), 0) << "disabled: no dark text";
  // ink() compares with the field's own background and so finds the grey text that dark() leaves
  // out.
  EXPECT_GT(RectWidth(Picture(disabled).ink()), 40) << "disabled: grey text";
  const Picture r(right), c(centre), n(normal);
  // Measured against each picture's own width, because this field has a thin border instead of the
  // client edge and so a wider client area.
  EXPECT_GE(r.ink().right, r.w() - 5) << "right-aligned: the text ends at the right margin";
  EXPECT_GT(r.ink().left, r.w() / 3);
  EXPECT_LE(n.ink().left, 5) << "left-aligned: the text starts at the left margin";
  EXPECT_LT(n.ink().right, n.w() * 2 / 3);
  EXPECT_NEAR((c.ink().left + c.ink().right) / 2.0, c.w() / 2.0, 3) << "centred";
  // For a single-line edit this message answers the index of the first visible character, not a
  // line.
  EXPECT_GT(SendMessageA(scrolled, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "scrolled: the start is out of view";
  const Picture s(scrolled);
  EXPECT_LE(s.ink().left, 5) << "scrolled: text fills the field from the left";
  // Also rules out an empty field, whose ink() would pass the check on the left side.
  EXPECT_GT(s.ink().right, s.w() / 2) << "up to its end";
}

TEST_F(ControlScreenshotTest, CalendarsInTheirStyles) {
  HWND f = sheet("SysMonthCal32", 640, 470);
  struct Item {
    DWORD style;
    int x, y;
  } items[] = {{0, 10, 10}, {MCS_WEEKNUMBERS, 220, 10}, {MCS_NOTODAY, 440, 10}, {MCS_NOTODAYCIRCLE | MCS_WEEKNUMBERS, 10, 220},
               {MCS_NOTRAILINGDATES | MCS_SHORTDAYSOFWEEK, 220, 220}};
  std::vector<HWND> calendars;
  for (const Item& it : items) {
    HWND c = on(f, MONTHCAL_CLASSA, it.style, it.x, it.y, 10, 10);
    calendars.push_back(c);
    RECT r;
    SendMessageA(c, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
    SetWindowPos(c, HWND{}, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
    // Calendars with week numbers move to December 2026, at the turn of a year; the others stay at
    // the fixture's July 2005.
    if (it.style & MCS_WEEKNUMBERS) {
      const SYSTEMTIME st{2026, 12, 1, 28, 0, 0, 0, 0};
      SendMessageA(c, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    }
  }
  save(f, "controls-calendars");

  // Pixels of a cell that are not the calendar's background: its text.
  auto inked = [](const Picture& p, const RECT& r) {
    return RectWidth(r) * RectHeight(r) - p.count(Sys(COLOR_WINDOW), r);
  };
  const COLORREF red = RGB(255, 0, 0);
  // `calendars` was filled in the order of `items`, so one index serves both.
  for (size_t i = 0; i < calendars.size(); ++i) {
    const DWORD style = items[i].style;
    const Picture p(calendars[i]);
    const auto weekNumber = find(calendars[i], MCHT_CALENDARWEEKNUM);
    EXPECT_EQ(weekNumber.has_value(), (style & MCS_WEEKNUMBERS) != 0) << "style " << style;
    if (weekNumber) {
      EXPECT_GT(inked(p, weekNumber->rc), 5) << "a week number is drawn";
    }
    const auto todayLine = find(calendars[i], MCHT_TODAYLINK);
    EXPECT_EQ(todayLine.has_value(), (style & MCS_NOTODAY) == 0) << "style " << style;
    // Red: the circle around today and the today line's sample, both gone with NOTODAYCIRCLE;
    // NOTODAY leaves only the circle.
    const int reds = p.count(red);
    if (style & MCS_NOTODAYCIRCLE) {
      EXPECT_EQ(reds, 0) << "style " << style;
    } else {
      EXPECT_GT(reds, 20) << "style " << style;
    }
    const auto trailing = find(calendars[i], MCHT_CALENDARDATEPREV);
    // Required for every style: with MCS_NOTRAILINGDATES the cell still answers the hit test and
    // is merely blank. The ASSERT ends the test before the empty result could be dereferenced.
    ASSERT_TRUE(trailing.has_value()) << "style " << style;
    if (style & MCS_NOTRAILINGDATES) {
      EXPECT_EQ(inked(p, trailing->rc), 0) << "no trailing dates";
    } else {
      EXPECT_GT(inked(p, trailing->rc), 5) << "a trailing date in its colour, style " << style;
    }
  }
}

}  // namespace
}  // namespace wintest
