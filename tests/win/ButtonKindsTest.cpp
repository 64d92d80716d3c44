// The "Button" kinds beyond push buttons and check boxes, read from their behaviour and their
// pixels: "&" accelerator underlines hidden until Alt, round radio buttons with the group
// logic of the automatic kind, owner-drawn buttons asking their parent with WM_DRAWITEM, and
// picture buttons (BS_BITMAP / BS_ICON) showing their BM_SETIMAGE picture.
#include <optional>

#include "ControlTestSupport.h"

namespace wintest {
namespace {

// Adds helpers that read pixels and button state. The tests create buttons on the form, change
// them by message, key or click, and compare the pictures painted before and after.
class ButtonKindsTest : public ControlTest {
 protected:
  void TearDown() override {
    // The keyboard-cues setting is system-wide and outlives the windows. It is switched off again
    // so that a test which turned it on does not change the underlines in the next one.
    SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, nullptr, 0);
    ControlTest::TearDown();
  }
  static int count(const Surface& s, COLORREF c) {
    int n = 0;
    // A COLORREF keeps red in its low byte, so the colour is converted to the surface's pixel
    // format before comparing; each match adds 1.
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == PixelFromColorRef(c);
    return n;
  }
  // Rows of pixels that differ between two pictures of the same size.
  static std::vector<int> differingRows(const Surface& a, const Surface& b, int* left, int* right) {
    // The bounds cover all rows together. For equal pictures no row is returned and left stays
    // greater than right (width and -1). Both surfaces must have the same size, because b is read
    // at a's coordinates.
    std::vector<int> rows;
    *left = a.width();
    *right = -1;
    for (int y = 0; y < a.height(); ++y) {
      bool any = false;
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          any = true;
          *left = std::min(*left, x);
          *right = std::max(*right, x);
        }
      if (any) rows.push_back(y);
    }
    return rows;
  }
  static bool isChecked(HWND b) { return SendMessageA(b, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED); }
  static bool hasTabStop(HWND b) { return (GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP) != 0; }
};

TEST_F(ButtonKindsTest, AcceleratorUnderlinesAppearWhenAltIsPressed) {
  for (const DWORD style : {BS_PUSHBUTTON, BS_AUTOCHECKBOX}) {
    // The Alt press further down clears this flag, so each round sets it again before it creates
    // its buttons, which take over the form's state.
    SendMessageA(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
    HWND marked = control(WC_BUTTONA, style, 10, 10, 120, 24, 1, "&Aceptar");
    HWND plain = control(WC_BUTTONA, style, 10, 50, 120, 24, 2, "Aceptar");
    EXPECT_EQ(SendMessageA(marked, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, UISF_HIDEACCEL);
    const auto hidden = pixels(marked);
    int l = 0, r = 0;
    EXPECT_TRUE(differingRows(*hidden, *pixels(plain), &l, &r).empty()) << "the & is neither drawn nor underlined";

    // With the focus on the form, neither picture has a focus rectangle, and the underline is the
    // only difference left between them.
    SetFocus(form);
    headless::PressKey(VK_MENU);
    headless::ProcessMessages();
    EXPECT_EQ(SendMessageA(marked, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, 0);
    const auto shown = pixels(marked);
    const std::vector<int> rows = differingRows(*hidden, *shown, &l, &r);
    ASSERT_EQ(rows.size(), 1u) << "one underline row, style " << style;
    // The underline sits under the first letter: it starts where the caption's ink starts.
    int inkLeft = hidden->width();
    // The scan for ink must begin beyond the button's own drawing: 3 pixels skip the push button's
    // frame, 14 the check box's 13-pixel square. Anything there that is not face colour counts as
    // caption.
    const int textLeft = style == BS_AUTOCHECKBOX ? 14 : 3;  // right of the frame or the square
    for (int y = 3; y < hidden->height() - 3; ++y)
      for (int x = textLeft; x < hidden->width() - 3; ++x)
        if (at(*hidden, x, y) != GetSysColor(COLOR_3DFACE)) inkLeft = std::min(inkLeft, x);
    // One pixel of tolerance, since a glyph's ink need not begin exactly where its cell, and so
    // the underline, begins.
    EXPECT_LE(std::abs(l - inkLeft), 1);
    EXPECT_GE(r - l + 1, 5) << "as wide as the A";
    EXPECT_LE(r - l + 1, 9);
    for (int x = l; x <= r; ++x) EXPECT_EQ(at(*shown, x, rows[0]), GetSysColor(COLOR_BTNTEXT));
    DestroyWindow(marked);
    DestroyWindow(plain);
  }
}

TEST_F(ButtonKindsTest, KeyboardCuesOnShowUnderlinesFromTheStartAndUiStateTravelsThroughTheTree) {
  // The setting is passed as the pointer value itself, whereas the matching SPI_GETKEYBOARDCUES
  // writes through its pointer.
  SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<void*>(1), 0);
  BOOL cues = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0));
  EXPECT_TRUE(cues);
  HWND other = top("other", 10, 10, 200, 100);
  HWND inner = child("inner", other, 0, 0, 50, 50);
  HWND deeper = child("deeper", inner, 0, 0, 20, 20);
  EXPECT_EQ(SendMessageA(deeper, WM_QUERYUISTATE, 0, 0), 0);
  // A request from deep inside reaches the top-level window, which updates the whole tree.
  SendMessageA(deeper, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
  for (HWND h : {other, inner, deeper})
    EXPECT_EQ(SendMessageA(h, WM_QUERYUISTATE, 0, 0), UISF_HIDEACCEL | UISF_HIDEFOCUS) << names[h];
  // UIS_CLEAR removes only the named flag: UISF_HIDEACCEL from the request before must survive in
  // the whole tree.
  SendMessageA(inner, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  EXPECT_EQ(SendMessageA(deeper, WM_QUERYUISTATE, 0, 0), UISF_HIDEACCEL);
  SendMessageA(inner, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEACCEL), 0);
  EXPECT_EQ(SendMessageA(deeper, WM_QUERYUISTATE, 0, 0), 0) << "initialised from the keyboard-cues setting";
}

TEST_F(ButtonKindsTest, AutomaticRadioButtonsCheckOneOfTheirGroup) {
  // A group runs from one WS_GROUP button up to the next: a, b and c belong together, and d ends
  // their group by starting its own. Only a begins with WS_TABSTOP, so the test can see the tab
  // stop move.
  HWND a = control(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 100, 20, 1, "Uno");
  HWND b = control(WC_BUTTONA, BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2, "Dos");
  HWND c = control(WC_BUTTONA, BS_AUTORADIOBUTTON, 10, 50, 100, 20, 3, "Tres");
  HWND d = control(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 20, 4, "Otro grupo");
  HWND manual = control(WC_BUTTONA, BS_RADIOBUTTON | WS_GROUP, 10, 90, 100, 20, 5, "Manual");
  SendMessageA(d, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageA(a, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);

  // Checking b first gives the click on c something to uncheck.
  clickAt(b, POINT{5, 10});
  EXPECT_TRUE(isChecked(b));
  clickAt(c, POINT{5, 10});
  EXPECT_FALSE(isChecked(a));
  EXPECT_FALSE(isChecked(b)) << "the other button of the group is unchecked";
  EXPECT_TRUE(isChecked(c));
  EXPECT_TRUE(isChecked(d)) << "the next group is left alone";
  EXPECT_FALSE(hasTabStop(a));
  EXPECT_FALSE(hasTabStop(b));
  EXPECT_TRUE(hasTabStop(c)) << "the checked button is the group's tab stop";
  clickAt(c, POINT{5, 10});
  EXPECT_TRUE(isChecked(c)) << "clicking a checked radio button keeps it checked";
  // Both clicks on c notify the parent, even the second one, which changes nothing.
  EXPECT_EQ(countOf(c, BN_CLICKED), 2);

  clickAt(manual, POINT{5, 10});
  EXPECT_FALSE(isChecked(manual)) << "the plain kind leaves the check to its owner";
  EXPECT_EQ(countOf(manual, BN_CLICKED), 1);
  // BST_INDETERMINATE would be a third state on a three-state check box; here it must be stored as
  // BST_CHECKED.
  SendMessageA(manual, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_TRUE(isChecked(manual)) << "radio buttons have two states";
}

TEST_F(ButtonKindsTest, RadioButtonsAreDrawnRound) {
  // The radio button is 12 pixels high and the check box 13, the sizes of their marks, so each
  // mark starts at row 0 and the coordinates below are those of the mark itself. The empty
  // captions keep text out of the picture.
  HWND r = control(WC_BUTTONA, BS_AUTORADIOBUTTON, 10, 10, 100, 12, 1, "");
  HWND box = control(WC_BUTTONA, BS_AUTOCHECKBOX, 10, 30, 100, 13, 2, "");
  const COLORREF face = GetSysColor(COLOR_3DFACE), window = GetSysColor(COLOR_WINDOW);
  auto s = pixels(r);
  for (const POINT corner : {POINT{0, 0}, POINT{11, 0}, POINT{0, 11}, POINT{11, 11}})
    EXPECT_EQ(at(*s, corner.x, corner.y), face) << "round, not square: " << corner.x << "," << corner.y;
  EXPECT_EQ(at(*pixels(box), 0, 0), GetSysColor(COLOR_3DSHADOW)) << "the check box is square";
  EXPECT_EQ(at(*s, 0, 5), GetSysColor(COLOR_3DSHADOW)) << "outer ring, upper left";
  EXPECT_EQ(at(*s, 11, 6), GetSysColor(COLOR_3DHILIGHT)) << "outer ring, lower right";
  EXPECT_EQ(at(*s, 1, 5), GetSysColor(COLOR_3DDKSHADOW)) << "inner ring, upper left";
  EXPECT_EQ(at(*s, 10, 6), GetSysColor(COLOR_3DLIGHT)) << "inner ring, lower right";
  // The edge of a dot spanning 4 to 7 in both directions without its four corners, which is why
  // (4, 4) must stay in the window colour later on.
  const POINT dot[] = {{5, 4}, {6, 4}, {4, 5}, {7, 5}, {4, 6}, {7, 6}, {5, 7}, {6, 7}};
  for (const POINT p : dot) EXPECT_EQ(at(*s, p.x, p.y), window) << "no dot while unchecked";
  SendMessageA(r, BM_SETCHECK, BST_CHECKED, 0);
  s = pixels(r);
  for (const POINT p : dot) EXPECT_EQ(at(*s, p.x, p.y), GetSysColor(COLOR_WINDOWTEXT)) << p.x << "," << p.y;
  EXPECT_EQ(at(*s, 4, 4), window) << "the dot is rounded";
  EXPECT_EQ(at(*s, 3, 5), window);
}

TEST_F(ButtonKindsTest, OwnerDrawnButtonsAskTheirParentToDraw) {
  std::vector<DRAWITEMSTRUCT> asked;
  log.watched.push_back(WM_DRAWITEM);
  // The earlier hook is kept and still receives everything except the form's WM_DRAWITEM, so what
  // it records is not lost.
  auto commandLog = log.hook;
  log.hook = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& result) {
    if (h != form || m != WM_DRAWITEM) return commandLog(h, m, w, l, result);
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
    // The structure is valid only while the message is handled, so a copy is kept; its hDC must
    // not be used afterwards.
    asked.push_back(*di);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(di->hDC, &di->rcItem, red);
    DeleteObject(red);
    result = TRUE;
    return true;
  };
  HWND b = control(WC_BUTTONA, BS_OWNERDRAW, 10, 10, 60, 24, 42, "Dibujo");
  auto s = pixels(b);
  ASSERT_FALSE(asked.empty());
  // The latest request is read, as the button may have been painted more than once. The reference
  // points into asked and must not be used after the clear() in the loop below.
  const DRAWITEMSTRUCT& first = asked.back();
  EXPECT_EQ(first.CtlType, ODT_BUTTON);
  EXPECT_EQ(first.CtlID, 42u);
  EXPECT_EQ(first.hwndItem, b);
  EXPECT_EQ(first.itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(first.rcItem.right, 60);
  EXPECT_EQ(first.rcItem.bottom, 24);
  EXPECT_EQ(first.itemState, ODS_NOACCEL);
  EXPECT_EQ(count(*s, RGB(255, 0, 0)), 60 * 24) << "only the owner draws";
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);

  struct Case {
    std::function<void()> act;
    UINT state;
  } cases[] = {
      {[&] { SendMessageA(b, BM_SETSTATE, TRUE, 0); }, ODS_SELECTED | ODS_NOACCEL},
      {[&] { SendMessageA(b, BM_SETSTATE, FALSE, 0); SetFocus(b); }, ODS_FOCUS | ODS_NOACCEL},
      {[&] { SetFocus(form); EnableWindow(b, FALSE); }, ODS_DISABLED | ODS_NOACCEL},
  };
  // The cases build on each other and must run in this order: the second releases the button that
  // the first pressed, and the third takes the focus away before disabling it. That leaves one
  // state besides ODS_NOACCEL each time.
  for (const Case& c : cases) {
    asked.clear();
    c.act();
    pixels(b);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().itemState, c.state);
  }
  // A disabled window gets no mouse input, so the button is enabled again before the click.
  EnableWindow(b, TRUE);
  commands.clear();
  clickAt(b, POINT{5, 5});
  EXPECT_EQ(countOf(b, BN_CLICKED), 1) << "an owner-drawn button clicks like any other";
}

TEST_F(ButtonKindsTest, PictureButtonsShowTheirImageCentredPressedAndDisabled) {
  // Red in a 32-bit pixel is 0x00FF0000, while RGB(255, 0, 0) as a COLORREF is 0x000000FF.
  std::vector<uint32_t> redBits(8 * 8, 0x00FF0000);
  HBITMAP red = CreateBitmap(8, 8, 1, 32, redBits.data());
  HWND b = control(WC_BUTTONA, BS_PUSHBUTTON | BS_BITMAP, 10, 10, 40, 30, 1, "texto");
  // BM_SETIMAGE returns the previous picture, which is 0 the first time.
  EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(red.value())), 0);
  EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0), static_cast<LRESULT>(red.value()));
  EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0), 0);
  auto s = pixels(b);
  const COLORREF r = RGB(255, 0, 0);
  EXPECT_EQ(count(*s, r), 64) << "the picture instead of the caption";
  EXPECT_EQ(count(*s, GetSysColor(COLOR_BTNTEXT)), 0) << "no caption";
  EXPECT_EQ(at(*s, 16, 11), r) << "centred: (40 - 8) / 2, (30 - 8) / 2";
  EXPECT_NE(at(*s, 15, 11), r);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  s = pixels(b);
  EXPECT_EQ(at(*s, 17, 12), r) << "one pixel lower right while pressed";
  EXPECT_NE(at(*s, 16, 11), r);
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  EnableWindow(b, FALSE);
  s = pixels(b);
  EXPECT_EQ(count(*s, r), 0) << "embossed when disabled";
  EXPECT_EQ(at(*s, 16, 11), GetSysColor(COLOR_BTNSHADOW));
  // The picture covers 16 to 23 across and 11 to 18 down, so (24, 19) belongs only to the copy
  // shifted by one pixel.
  EXPECT_EQ(at(*s, 24, 19), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the highlight one pixel lower right";

  // An icon in a check box: beside the square, where the caption would be.
  std::vector<BYTE> andMask(16 * 2, 0x00);
  // The AND mask above is all zeros, which makes every icon pixel opaque, so all 16 × 16 = 256
  // blue pixels must appear.
  std::vector<uint32_t> blue(16 * 16, 0x000000FF);
  HICON icon = CreateIcon(HINSTANCE{}, 16, 16, 1, 32, andMask.data(), reinterpret_cast<const BYTE*>(blue.data()));
  HWND box = control(WC_BUTTONA, BS_AUTOCHECKBOX | BS_ICON, 10, 50, 80, 20, 2, "");
  EXPECT_EQ(SendMessageA(box, BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(icon.value())), 0);
  s = pixels(box);
  EXPECT_EQ(count(*s, RGB(0, 0, 255)), 256);
  // Down the button the icon is centred: (20 - 16) / 2 = 2.
  EXPECT_EQ(at(*s, 17, 2), RGB(0, 0, 255)) << "left-aligned after the 13-pixel square and its 4-pixel gap";
  // The buttons only refer to the pictures and the test still owns them, so the windows go first
  // and the bitmap and icon after them.
  DestroyWindow(b);
  DestroyWindow(box);
  DeleteObject(red);
  DestroyIcon(icon);
}

TEST_F(ButtonKindsTest, PushLikeCheckBoxesLookPushedWhileChecked) {
  HWND b = control(WC_BUTTONA, BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 10, 80, 24, 1, "Negrita");
  EXPECT_EQ(at(*pixels(b), 0, 0), GetSysColor(COLOR_3DHILIGHT)) << "raised while unchecked";
  // The mouse button is up again after the click, so the sunken frame below comes from the check
  // and not from being pressed.
  clickAt(b, POINT{40, 12});
  EXPECT_TRUE(isChecked(b));
  EXPECT_EQ(at(*pixels(b), 0, 0), GetSysColor(COLOR_3DSHADOW)) << "sunken while checked";
}

}  // namespace
}  // namespace wintest
