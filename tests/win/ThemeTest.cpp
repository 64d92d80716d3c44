// The visual style: the theme library present or absent by XB_THEME, theme handles for class
// lists, windows leaving the style, and the pixels of each state of the themed buttons at 96
// and 192 dots per inch.
#include <cstdlib>

#include "ControlTestSupport.h"

namespace wintest {
namespace {

// kPressed and kDisabledBorder hold the same value, so a check against one cannot tell it from the
// other.
constexpr COLORREF kAccent = RGB(0x35, 0x84, 0xE4), kBorder = RGB(0xC0, 0xBF, 0xBC), kWhite = RGB(255, 255, 255),
                   kPressed = RGB(0xDE, 0xDD, 0xDA), kDisabledFill = RGB(0xFA, 0xFA, 0xF9),
                   kDisabledBorder = RGB(0xDE, 0xDD, 0xDA), kBoxBorder = RGB(0x8F, 0x8E, 0x8B),
                   kAccentDisabled = RGB(0xB8, 0xCD, 0xEA), kGroupLine = RGB(0xD0, 0xCF, 0xCC);

using ThemeTest = WithTheme<ControlTest>;

// The test switches the style while the process runs: the library, the theme functions and the
// system palette must each follow the environment variable at the next call.
TEST_F(ThemeTest, TheLibraryIsThereUnlessTheClassicLookIsAsked) {
  const HMODULE m = LoadLibraryA("UxTheme.dll");
  ASSERT_TRUE(m);
  for (const char* name : {"IsAppThemed", "IsThemeActive", "OpenThemeData", "CloseThemeData",
                           "DrawThemeParentBackground", "DrawThemeBackground", "DrawThemeText", "IsThemePartDefined",
                           "SetWindowTheme", "GetThemePartSize"})
    EXPECT_NE(GetProcAddress(m, name), nullptr) << name;
  // Looking the function up by name must give the very address the test is linked with, so both
  // routes reach the same implementation and accept each other's handles.
  EXPECT_EQ(GetProcAddressAs<decltype(&OpenThemeData)>(m, "OpenThemeData"), &OpenThemeData);
  EXPECT_TRUE(IsThemeActive());
  EXPECT_TRUE(IsAppThemed());
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xF6, 0xF5, 0xF4)) << "the style's palette";
  FreeLibrary(m);

  setenv("XB_THEME", "classic", 1);
  EXPECT_FALSE(LoadLibraryA("uxtheme.dll"));
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(IsThemeActive());
  EXPECT_FALSE(OpenThemeData(form, u"Button"));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xD4, 0xD0, 0xC8)) << "the classic palette";
  // The environment belongs to the whole process, so the flat style is put back for whatever runs
  // next.
  setenv("XB_THEME", "flat", 1);
}

TEST_F(ThemeTest, ThemesOpenForTheFirstKnownClassOfTheList) {
  struct Case {
    const char16_t* list;
    // The list is split at semicolons, and names match without regard to case or surrounding
    // spaces. "Nada;Edit" therefore opens through its second name, while an unknown name or an
    // empty list gives a null handle.
    bool found;
  } cases[] = {{u"Button", true}, {u"BUTTON", true}, {u"Nada;Edit", true}, {u" edit ", true},
               {u"SysMonthCal32", true}, {u"Nada", false}, {u"", false}};
  for (const Case& c : cases) {
    const HTHEME t = OpenThemeData(form, c.list);
    EXPECT_EQ(t != HTHEME{}, c.found);
    if (t) {
      EXPECT_EQ(CloseThemeData(t), S_OK);
      EXPECT_EQ(CloseThemeData(t), E_HANDLE) << "closed once";
    }
  }
  const HTHEME button = OpenThemeData(form, u"Button");
  EXPECT_TRUE(IsThemePartDefined(button, BP_CHECKBOX, CBS_MIXEDDISABLED));
  // CBS_MIXEDDISABLED is 12, the last check box state accepted here, so 13 is the first one past
  // the end.
  EXPECT_FALSE(IsThemePartDefined(button, BP_CHECKBOX, 13));
  EXPECT_FALSE(IsThemePartDefined(button, 9, 1));
  const RECT r{0, 0, 10, 10};
  // Drawing a part that is not defined reports an error, in agreement with IsThemePartDefined()
  // above.
  EXPECT_EQ(DrawThemeBackground(button, GetDC(form), 9, 1, &r, nullptr), E_INVALIDARG);
  COLORREF c;
  EXPECT_EQ(GetThemeColor(button, BP_PUSHBUTTON, PBS_DISABLED, TMT_TEXTCOLOR, &c), S_OK);
  EXPECT_EQ(c, RGB(0x9A, 0x99, 0x96));
  CloseThemeData(button);
}

TEST_F(ThemeTest, AWindowThatLeavesTheStyleDrawsClassic) {
  // The button is 80 × 24, so (79, 23) is its bottom right pixel. That one pixel tells the two
  // looks apart: face colour outside a rounded corner, or the dark shadow of a square frame.
  HWND b = control(WC_BUTTONA, BS_PUSHBUTTON, 10, 10, 80, 24, 1, "Ok");
  auto s = pixels(b);
  EXPECT_EQ(at(*s, 79, 23), GetSysColor(COLOR_3DFACE)) << "themed: a rounded corner over the face colour";
  EXPECT_EQ(at(*s, 40, 23), kBorder);
  int changes = 0;
  log.watched.push_back(WM_THEMECHANGED);
  // A single space matches no class, which is the usual way to take one window out of the style.
  // Null for both names, further down, undoes it.
  EXPECT_EQ(SetWindowTheme(b, u" ", u" "), S_OK);
  for (const Logged& e : log.entries) changes += e.msg == WM_THEMECHANGED;
  EXPECT_FALSE(OpenThemeData(b, u"Button"));
  EXPECT_FALSE(WindowIsThemed(b));
  s = pixels(b);
  EXPECT_EQ(at(*s, 79, 23), GetSysColor(COLOR_3DDKSHADOW)) << "classic: the raised frame's dark corner";
  SetWindowTheme(b, nullptr, nullptr);
  EXPECT_EQ(at(*pixels(b), 79, 23), GetSysColor(COLOR_3DFACE)) << "back in the style";
  // This setting holds for the whole process, unlike SetWindowTheme(). Leaving out
  // STAP_ALLOW_CONTROLS turns the controls classic.
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT);
  EXPECT_FALSE(IsAppThemed()) << "the program keeps its controls classic";
  // Changing the properties does not itself tell existing windows, so the button gets the message
  // by hand before its pixels are read.
  SendMessageA(b, WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(at(*pixels(b), 79, 23), GetSysColor(COLOR_3DDKSHADOW));
  // The full set of flags is restored, since later tests in the same process would otherwise find
  // their controls classic.
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
}

TEST_F(ThemeTest, PushButtonStatesHaveTheirColours) {
  // With an empty caption the centre pixel shows the fill and no text.
  HWND b = control(WC_BUTTONA, BS_PUSHBUTTON, 10, 10, 80, 24, 1, "");
  struct Case {
    const char* name;
    // The steps run in order on one button and build on each other: "focused" first releases the
    // pressed state, "disabled" first gives the focus back to the form, and "default" enables the
    // button again. Reordering the cases would mix their states.
    std::function<void()> act;
    COLORREF fill, border;
  } cases[] = {
      {"normal", [] {}, kWhite, kBorder},
      {"pressed", [&] { SendMessageA(b, BM_SETSTATE, TRUE, 0); }, kPressed, RGB(0x9A, 0x99, 0x96)},
      {"focused", [&] { SendMessageA(b, BM_SETSTATE, FALSE, 0); SetFocus(b); }, kWhite, kAccent},
      {"disabled", [&] { SetFocus(form); EnableWindow(b, FALSE); }, kDisabledFill, kDisabledBorder},
      {"default", [&] { EnableWindow(b, TRUE); SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE); }, kWhite, kAccent},
  };
  for (const Case& c : cases) {
    c.act();
    auto s = pixels(b);
    // On an 80 × 24 button these points are the centre, the middle of the top and left edges, the
    // row just under the border, and the corner.
    EXPECT_EQ(at(*s, 40, 12), c.fill) << c.name;
    EXPECT_EQ(at(*s, 40, 0), c.border) << c.name;
    EXPECT_EQ(at(*s, 0, 12), c.border) << c.name;
    EXPECT_EQ(at(*s, 40, 1), c.fill) << c.name << ": a one-pixel border at 96 dpi";
    EXPECT_EQ(at(*s, 0, 0), GetSysColor(COLOR_3DFACE)) << c.name << ": rounded";
  }
}

TEST_F(ThemeTest, CheckBoxAndRadioStatesHaveTheirColours) {
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  struct Case {
    DWORD style;
    // Check and enabled state are applied through messages after creation. In the unchecked rows,
    // mark is simply the empty inside of the glyph.
    WPARAM check;
    bool enabled;
    COLORREF border, mark;  // at the glyph's top edge middle, and at `on` (the mark, the dot, the inside)
    POINT on;
  } cases[] = {
      {BS_AUTOCHECKBOX, BST_UNCHECKED, true, kBoxBorder, kWhite, {6, 6}},
      {BS_AUTOCHECKBOX, BST_CHECKED, true, kAccent, kWhite, {5, 8}},  // on the tick's lower stroke
      {BS_AUTO3STATE, BST_INDETERMINATE, true, kAccent, kWhite, {6, 6}},
      {BS_AUTOCHECKBOX, BST_CHECKED, false, kAccentDisabled, kWhite, {5, 8}},
      {BS_AUTOCHECKBOX, BST_UNCHECKED, false, kDisabledBorder, kDisabledFill, {6, 6}},
      {BS_AUTORADIOBUTTON, BST_UNCHECKED, true, kBoxBorder, kWhite, {6, 6}},
      {BS_AUTORADIOBUTTON, BST_CHECKED, true, kAccent, kWhite, {6, 6}},
  };
  for (const Case& c : cases) {
    // The window is as high as the glyph, 13 pixels, so window coordinates are also glyph
    // coordinates and (6, 6) is the glyph's centre.
    HWND b = control(WC_BUTTONA, c.style, 10, 10, 100, 13, 1, "");
    SendMessageA(b, BM_SETCHECK, c.check, 0);
    EnableWindow(b, c.enabled);
    auto s = pixels(b);
    EXPECT_EQ(at(*s, 6, 0), c.border) << c.style << "/" << c.check << "/" << c.enabled;
    EXPECT_EQ(at(*s, c.on.x, c.on.y), c.mark) << c.style << "/" << c.check << "/" << c.enabled;
    EXPECT_NE(at(*s, 0, 0), c.border) << "a rounded corner, smoothed into the face colour";
    // The glyph covers columns 0 to 12; column 14 lies in the gap before the text.
    EXPECT_EQ(at(*s, 14, 6), face) << "13 pixels wide at 96 dpi";
    if (c.check != BST_UNCHECKED) {
      // Off the mark, the inside is the accent fill.
      const COLORREF fill = c.enabled ? kAccent : kAccentDisabled;
      // The styles in the table carry no other bits, so a plain comparison is enough. Rows 3 and 9
      // lie equally far above and below the bar's middle row, 6.
      if (c.style == BS_AUTO3STATE) {
        EXPECT_EQ(at(*s, 6, 3), fill) << "the mixed bar is only in the middle";
        EXPECT_EQ(at(*s, 6, 9), fill);
      } else if (c.style == BS_AUTORADIOBUTTON) {
        EXPECT_EQ(at(*s, 6, 2), fill) << "ring around the white dot";
        EXPECT_EQ(at(*s, 2, 6), fill);
      } else {
        // Two opposite corners of the inside, both clear of the tick.
        EXPECT_EQ(at(*s, 2, 2), fill);
        EXPECT_EQ(at(*s, 10, 10), fill);
      }
    }
    // Each case makes its window at the same place with the same id, so the old one has to go
    // first.
    DestroyWindow(b);
  }
  // The bottom edge is the one sampled: it lies on the window's last row, 59, while a group box
  // draws its top line lower down, level with the caption.
  HWND g = control(WC_BUTTONA, BS_GROUPBOX, 10, 40, 100, 60, 2, "");
  auto s = pixels(g);
  EXPECT_EQ(at(*s, 50, 59), kGroupLine) << "the group box's line";
  EXPECT_EQ(at(*s, 50, 30), face) << "and nothing inside";
}

class HighDpiThemeTest : public ThemeTest {
 protected:
  // The base set-up runs first, then the fixture restarts at twice the base density. Sizes
  // measured in the tests above are expected doubled here: a 13-pixel glyph becomes 26.
  void SetUp() override {
    ThemeTest::SetUp();
    restartAt(192);
  }
};

TEST_F(HighDpiThemeTest, GlyphsAndBordersScaleAndStayCrisp) {
  HWND b = control(WC_BUTTONA, BS_AUTOCHECKBOX, 10, 10, 200, 26, 1, "");
  HDC dc = GetDC(b);
  const HTHEME t = OpenThemeData(b, u"Button");
  SIZE size{};
  // No rectangle is passed, so the size depends on the part, the state and the resolution of the
  // device context.
  ASSERT_EQ(GetThemePartSize(t, dc, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, nullptr, TS_DRAW, &size), S_OK);
  EXPECT_EQ(size.cx, 26);
  EXPECT_EQ(size.cy, 26);
  CloseThemeData(t);
  ReleaseDC(b, dc);
  auto s = pixels(b);
  EXPECT_EQ(at(*s, 13, 0), kBoxBorder) << "a border two pixels wide";
  EXPECT_EQ(at(*s, 13, 1), kBoxBorder);
  EXPECT_EQ(at(*s, 13, 2), kWhite) << "and no blur inside it";
  // The right edge is read from outside in: columns 25 and 24 are border, 23 is inside. The border
  // is thus equally thick on both sides.
  EXPECT_EQ(at(*s, 25, 13), kBoxBorder);
  EXPECT_EQ(at(*s, 24, 13), kBoxBorder);
  EXPECT_EQ(at(*s, 23, 13), kWhite);
  EXPECT_EQ(at(*s, 26, 13), GetSysColor(COLOR_3DFACE)) << "26 pixels across";
  HWND p = control(WC_BUTTONA, BS_PUSHBUTTON, 10, 50, 160, 48, 2, "");
  s = pixels(p);
  EXPECT_EQ(at(*s, 80, 0), kBorder);
  EXPECT_EQ(at(*s, 80, 1), kBorder);
  EXPECT_EQ(at(*s, 80, 2), kWhite);
  // At 96 dpi only (0, 0) was checked to lie outside the curve; here the pixel one step further in
  // must lie outside it too.
  EXPECT_EQ(at(*s, 1, 1), GetSysColor(COLOR_3DFACE)) << "the corner radius doubles too";
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// A picture of the themed controls in each state, kept in the build tree for people to look
// at; the checks are the tests above.
void showcase(HWND form, int scale, const char* file, const std::function<HWND(const char*, DWORD, int, int, int, int, int, const char*)>& make) {
  // The check value is sent to push buttons as well, where 0 changes nothing. For the three-state
  // box, 2 is the mixed state.
  struct Item {
    const char* cls;
    DWORD style;
    WPARAM check;
    bool enabled;
    const char* text;
  } items[] = {{WC_BUTTONA, BS_DEFPUSHBUTTON, 0, true, "&Aceptar"},  {WC_BUTTONA, BS_PUSHBUTTON, 0, false, "Cancelar"},
               {WC_BUTTONA, BS_AUTOCHECKBOX, 1, true, "Mostrar hoy"}, {WC_BUTTONA, BS_AUTO3STATE, 2, true, "Marca"},
               {WC_BUTTONA, BS_AUTOCHECKBOX, 0, false, "Semanas"},  {WC_BUTTONA, BS_AUTORADIOBUTTON, 1, true, "Uno"},
               {WC_BUTTONA, BS_AUTORADIOBUTTON, 0, true, "Dos"}};
  // Positions are in 96-dpi units times the scale: a margin of 8, then a step of 28 for each
  // control, made of 24 for its height and 4 for the gap.
  int y = 8 * scale;
  int id = 100;
  for (const Item& it : items) {
    HWND h = make(it.cls, it.style, 8 * scale, y, 120 * scale, 24 * scale, id++, it.text);
    SendMessageA(h, BM_SETCHECK, it.check, 0);
    EnableWindow(h, it.enabled);
    y += 28 * scale;
  }
  // Pending paint messages are handled before the form is saved.
  headless::ProcessMessages();
  headless::SaveWindowPng(form, file, true);
}

TEST_F(ThemeTest, AShowcaseOfTheStatesIsSaved) {
  const std::string file = std::string(XB_SCREENSHOT_DIR) + "/themed-controls.png";
  // showcase() is a free function and cannot reach the fixture's members, so window creation is
  // passed in as a callback.
  showcase(form, 1, file.c_str(), [&](const char* c, DWORD s, int x, int y, int w, int h, int id, const char* t) {
    return control(c, s, x, y, w, h, id, t);
  });
  auto s = headless::WindowPixels(form, true);
  // The first item starts at (8, 8) and is 120 wide, so this is the middle of its top edge.
  EXPECT_EQ(at(*s, 8 + 60, 8), kAccent) << "the default button's accent border";
}

TEST_F(HighDpiThemeTest, AShowcaseAt192DpiIsSaved) {
  const std::string file = std::string(XB_SCREENSHOT_DIR) + "/themed-controls-192.png";
  showcase(form, 2, file.c_str(), [&](const char* c, DWORD s, int x, int y, int w, int h, int id, const char* t) {
    return control(c, s, x, y, w, h, id, t);
  });
  auto s = headless::WindowPixels(form, true);
  // The same point at double scale: left edge 16 plus half of 240, on the top edge's first row.
  EXPECT_EQ(at(*s, 16 + 120, 16), kAccent);
  EXPECT_EQ(at(*s, 16 + 120, 17), kAccent) << "two pixels at 192 dpi";
}

}  // namespace
}  // namespace wintest
