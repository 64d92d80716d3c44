// The built-in "Button" class driven through its messages and injected input: check-box
// kinds, push-button presses, the keyboard, styles and subclassing as the component
// library does it.
#include "ControlTestSupport.h"

namespace wintest {
namespace {

// The tests look at a button from two sides: the notifications its parent has collected in
// commands, and the state the button itself reports when asked by message.
class ButtonTest : public ControlTest {
 protected:
  // Every button here is 120 by 24, so a point such as (60, 12) is its middle and (60, 60) lies
  // well below its bottom edge.
  HWND button(DWORD style, const char* text = "Aceptar", int id = 7) {
    return control(WC_BUTTONA, style, 20, 20, 120, 24, id, text);
  }
  // BM_GETSTATE packs several things into one value: the check state in the low two bits,
  // BST_PUSHED and BST_FOCUS as separate flags above them. Callers therefore mask the result
  // instead of comparing it whole.
  static WPARAM state(HWND b) { return static_cast<WPARAM>(SendMessageA(b, BM_GETSTATE, 0, 0)); }
};

// The plain kinds only report the click and leave the check to the program, while the auto kinds
// advance it themselves: BS_AUTO3STATE goes 0, 1, 2 and back to 0 on the third click.
TEST_F(ButtonTest, ClicksAdvanceCheckBoxesTheWayTheirStyleSays) {
  struct Case {
    DWORD style;
    // The check state expected after the first, second and third click. The length also sets how
    // many clicks are made and how many notifications must arrive.
    std::vector<LRESULT> afterEachClick;
  } cases[] = {
      {BS_CHECKBOX, {0, 0, 0}},
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_3STATE, {0, 0, 0}},
      {BS_AUTO3STATE, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    HWND b = button(c.style, "Caja", 41);
    // The list is shared by all cases, so without this the second case would find the three clicks
    // of the first one as well.
    commands.clear();
    for (size_t i = 0; i < c.afterEachClick.size(); ++i) {
      clickAt(b, POINT{5, 12});
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.afterEachClick[i]) << "style " << c.style << " click " << i;
    }
    ASSERT_EQ(commands.size(), c.afterEachClick.size()) << "one BN_CLICKED per click, style " << c.style;
    for (const Command& cmd : commands) {
      EXPECT_EQ(cmd.from, b);
      EXPECT_EQ(cmd.id, 41u);
      EXPECT_EQ(cmd.code, BN_CLICKED);
    }
    // The next case puts its button in the same rectangle, so the old one has to go before
    // anything is clicked there again.
    DestroyWindow(b);
  }
}

// A two-state box has no third state, so setting BST_INDETERMINATE (2) reads back as BST_CHECKED
// (1). A push button has no check at all and reads 0 whatever is set.
TEST_F(ButtonTest, SetCheckKeepsTheStatesEachKindHas) {
  struct Case {
    DWORD style;
    WPARAM set;
    LRESULT read;
  } cases[] = {
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE}, {BS_AUTO3STATE, BST_CHECKED, BST_CHECKED},
      {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},      {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
      {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    HWND b = button(c.style);
    // Starting from checked makes the BST_UNCHECKED case a real change; a new button would read 0
    // even if the second message did nothing.
    SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.read) << "style " << c.style << " set " << c.set;
    // The low two bits of BM_GETSTATE have to agree with what BM_GETCHECK answers.
    EXPECT_EQ(state(b) & 3, static_cast<WPARAM>(c.read));
    DestroyWindow(b);
  }
  EXPECT_TRUE(commands.empty()) << "changes made by the program are not notified";
}

TEST_F(ButtonTest, APushButtonClicksOnReleaseInsideOnly) {
  HWND b = button(BS_PUSHBUTTON);
  // Injected mouse input takes screen coordinates, so both points are converted from the button's
  // own. The second is 36 pixels below the bottom edge of the button.
  const POINT in = screenPoint(b, POINT{60, 12});
  const POINT out = screenPoint(b, POINT{60, 60});
  headless::ButtonDown(in.x, in.y);
  headless::ProcessMessages();
  EXPECT_TRUE(state(b) & BST_PUSHED) << "pressed look while held inside";
  // The capture is what keeps mouse messages coming to the button once the pointer has left it;
  // without it neither the change of look outside nor the release there would be noticed.
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(GetFocus(), b) << "a click focuses the button";
  headless::MoveMouse(out.x, out.y);
  headless::ProcessMessages();
  EXPECT_FALSE(state(b) & BST_PUSHED) << "the look follows the pointer out";
  headless::MoveMouse(in.x, in.y);
  headless::ProcessMessages();
  EXPECT_TRUE(state(b) & BST_PUSHED) << "and back in";
  EXPECT_TRUE(commands.empty()) << "nothing before the release";
  headless::MoveMouse(out.x, out.y);
  headless::ButtonUp(out.x, out.y);
  headless::ProcessMessages();
  EXPECT_TRUE(commands.empty()) << "released outside: no click";
  // A capture left behind after a cancelled press would keep drawing later mouse input to this
  // button.
  EXPECT_FALSE(GetCapture());
  EXPECT_FALSE(state(b) & BST_PUSHED);

  // A whole click after the cancelled one shows that no half-finished press is left over: exactly
  // one BN_CLICKED arrives.
  headless::Click(in.x, in.y);
  headless::ProcessMessages();
  EXPECT_EQ(codesFrom(b), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_FALSE(state(b) & BST_PUSHED);
}

TEST_F(ButtonTest, SpaceOnTheFocusedButtonClicksItOnKeyUp) {
  for (DWORD style : {BS_PUSHBUTTON, BS_AUTOCHECKBOX}) {
    HWND b = button(style);
    // Key messages go to the window with the focus, so the button must have it before the space
    // bar is injected.
    SetFocus(b);
    commands.clear();
    headless::KeyDown(VK_SPACE);
    headless::ProcessMessages();
    EXPECT_TRUE(state(b) & BST_PUSHED) << style;
    EXPECT_TRUE(commands.empty()) << style;
    headless::KeyUp(VK_SPACE);
    headless::ProcessMessages();
    EXPECT_EQ(codesFrom(b), (std::vector<WORD>{BN_CLICKED})) << style;
    EXPECT_FALSE(state(b) & BST_PUSHED);
    // The box was created unchecked, so the single click made by the key release takes it from 0
    // to 1.
    if (style == BS_AUTOCHECKBOX) {
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    }

    // Losing the focus between down and up cancels the press.
    commands.clear();
    headless::KeyDown(VK_SPACE);
    headless::ProcessMessages();
    // The focus moves while the key is still down, so the release goes to the form and the button
    // never sees it. The button has to drop its pressed look on losing the focus, or it would stay
    // pushed.
    SetFocus(form);
    headless::KeyUp(VK_SPACE);
    headless::ProcessMessages();
    EXPECT_TRUE(commands.empty()) << style;
    EXPECT_FALSE(state(b) & BST_PUSHED);
    DestroyWindow(b);
  }
}

// The notifications a button sends its parent for focus and double clicks: BN_SETFOCUS when
// it gains the focus, BN_KILLFOCUS when it loses it, BN_DOUBLECLICKED for the second press of
// a double click (then the release clicks it again), all only with BS_NOTIFY.
TEST_F(ButtonTest, FocusAndDoubleClickNotificationsNeedBsNotify) {
  struct Case {
    DWORD style;
    std::vector<WORD> focusIn, focusOut, doubleClick;
  };
  // The double-click list follows the input step by step: the first press brings the focus, its
  // release clicks, the second press reports the double click and its release clicks again.
  // Without BS_NOTIFY the second press counts as an ordinary one, which leaves two BN_CLICKED.
  const Case cases[] = {
      {BS_PUSHBUTTON | BS_NOTIFY, {BN_SETFOCUS}, {BN_KILLFOCUS}, {BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED, BN_CLICKED}},
      {BS_AUTOCHECKBOX | BS_NOTIFY, {BN_SETFOCUS}, {BN_KILLFOCUS}, {BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED, BN_CLICKED}},
      {BS_PUSHBUTTON, {}, {}, {BN_CLICKED, BN_CLICKED}},
  };
  for (const Case& c : cases) {
    HWND b = button(c.style);
    // The form takes the focus first, so that giving it to the button is a real change and cannot
    // pass unnoticed.
    SetFocus(form);
    headless::ProcessMessages();
    commands.clear();
    SetFocus(b);
    headless::ProcessMessages();
    EXPECT_EQ(codesFrom(b), c.focusIn) << c.style;
    commands.clear();
    // This also prepares the double click below: with the focus away from the button, the first
    // press gains it again, and the expected list can begin with BN_SETFOCUS.
    SetFocus(form);
    headless::ProcessMessages();
    EXPECT_EQ(codesFrom(b), c.focusOut) << c.style;
    commands.clear();
    const POINT in = screenPoint(b, POINT{60, 12});
    headless::DoubleClick(in.x, in.y);
    headless::ProcessMessages();
    EXPECT_EQ(codesFrom(b), c.doubleClick) << c.style;
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, ADisabledButtonIgnoresClicks) {
  HWND b = button(BS_AUTOCHECKBOX);
  // A disabled auto check box must neither notify the parent nor advance its own check, so both
  // are looked at after the click.
  EnableWindow(b, FALSE);
  clickAt(b, POINT{5, 12});
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, ClickSetStateSetStyleAndFont) {
  HWND b = button(BS_PUSHBUTTON | BS_LEFT | BS_MULTILINE);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(codesFrom(b), (std::vector<WORD>{BN_CLICKED}));

  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  EXPECT_TRUE(state(b) & BST_PUSHED);
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  EXPECT_FALSE(state(b) & BST_PUSHED);

  // The dialog code tells a dialog which button is the default one, so it has to follow the style
  // when BM_SETSTYLE changes the kind.
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // Only the bits under BS_TYPEMASK are replaced; BS_LEFT and BS_MULTILINE lie outside it and must
  // survive the change.
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(b, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(style & (BS_LEFT | BS_MULTILINE), BS_LEFT | BS_MULTILINE) << "alignment and wrapping stay";
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  SendMessageA(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));

  EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), 0);
  // This is no real font. The button only has to keep the handle and give it back, and the FALSE
  // below asks for no redraw with it.
  const HFONT f = HFONT(0x1234);
  SendMessageA(b, WM_SETFONT, static_cast<WPARAM>(f.value()), FALSE);
  EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), static_cast<LRESULT>(f.value()));

  SetFocus(b);
  EXPECT_TRUE(state(b) & BST_FOCUS);
  SetWindowTextA(b, "Otro");
  char text[16];
  GetWindowTextA(b, text, sizeof text);
  EXPECT_STREQ(text, "Otro");
}

// A class copied with GetClassInfo under another name, the window subclassed and every
// message it does not handle passed to the class procedure: what the component library does.
WNDPROC g_previous = nullptr;
// Counts the releases that pass through LibraryProc. It outlives a single test, so the test sets
// it to zero before use.
int g_seenClicks = 0;
// Counts and then forwards every message, the release included, so the button still does its own
// work. g_previous must be set before this procedure is installed, because the very first message
// is passed to it.
LRESULT LibraryProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONUP) ++g_seenClicks;
  return CallWindowProcA(g_previous, h, m, w, l);
}

TEST_F(ButtonTest, ACopiedAndSubclassedThreeStateBoxLeavesItsStateToTheProgram) {
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(HINSTANCE{}, "Button", &wc));
  wc.lpszClassName = "TCheckBox";
  // Only the device-context styles and CS_GLOBALCLASS are dropped. The procedure and the extra
  // window bytes are kept from the original, and the copy needs both to work as a button.
  wc.style &= ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS);
  ASSERT_NE(RegisterClassA(&wc), 0);
  g_previous = wc.lpfnWndProc;
  g_seenClicks = 0;
  HWND b = control("TCheckBox", BS_3STATE | BS_LEFTTEXT | BS_RIGHT, 20, 20, 150, 20, 3, "ShowToday");
  // A marker in the user data, read again at the end: the class procedure must keep its own state
  // elsewhere, since this field belongs to the program.
  SetWindowLongPtrA(b, GWLP_USERDATA, 0x5EED);
  SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LibraryProc));
  SendMessageA(b, BM_SETCHECK, BST_INDETERMINATE, 0);
  clickAt(b, POINT{10, 10});
  EXPECT_EQ(g_seenClicks, 1);
  EXPECT_EQ(codesFrom(b), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_INDETERMINATE) << "BS_3STATE does not change itself";
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_USERDATA), 0x5EED) << "the user data stays the program's";
}

// The copied procedures run on windows that lack the extra bytes they rely on. They must then fall
// back to plain window behaviour: no check, no notification, no typed character, but the text is
// still kept.
TEST_F(ButtonTest, ACopyWithoutRoomForItsStateBehavesAsAPlainWindow) {
  for (const char* cls : {"Button", "Edit"}) {
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(HINSTANCE{}, cls, &wc));
    const std::string name = std::string("Small") + cls;
    wc.lpszClassName = name.c_str();
    // Takes away the room that GetClassInfoA reported for the class's own data in each window.
    wc.cbWndExtra = 0;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = control(name.c_str(), BS_AUTOCHECKBOX, 10, 10, 100, 20, 4, "texto");
    ASSERT_TRUE(IsWindow(w));
    clickAt(w, POINT{5, 10});
    // Meant for the Edit copy above all: a working edit control could take the x, whereas here the
    // text must still read "texto".
    headless::TypeText("x");
    headless::ProcessMessages();
    EXPECT_EQ(SendMessageA(w, BM_GETCHECK, 0, 0), 0) << cls;
    EXPECT_TRUE(codesFrom(w).empty()) << cls;
    char text[16];
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, "texto") << cls;
    DestroyWindow(w);
  }
}

}  // namespace
}  // namespace wintest
