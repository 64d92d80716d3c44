// Input routing: clicks, capture, double clicks, keys, characters and the wheel.
#include "WinTestSupport.h"

namespace wintest {
namespace {

using headless::Button;

// The three windows are nested and all lie under the centre of inner, so a click there shows which
// of them the routing prefers. Inner covers only 20 to 120 of the panel's 200 pixels each way,
// which leaves room to hit the panel alone.
class InputTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    form = top("form", 100, 100, 400, 300);
    panel = child("panel", form, 10, 10, 200, 200);
    inner = child("inner", panel, 20, 20, 100, 100);
    // Creation and activation leave messages behind. They are pumped first and cleared afterwards,
    // so a test's counts begin at zero.
    headless::ProcessMessages();
    log.clear();
  }
  // Mouse messages only, as (window, message).
  std::vector<std::pair<std::string, UINT>> mouse() const {
    // The range test leaves out WM_SETCURSOR, WM_NCHITTEST and the non-client messages, which
    // accompany mouse input but lie outside WM_MOUSEFIRST to WM_MOUSELAST.
    std::vector<std::pair<std::string, UINT>> out;
    for (const auto& e : seq())
      if (e.second >= WM_MOUSEFIRST && e.second <= WM_MOUSELAST) out.push_back(e);
    return out;
  }
  HWND form, panel, inner;
};

TEST_F(InputTest, ClickReachesTheDeepestVisibleEnabledChild) {
  // The point is in screen coordinates, as Click expects; the lParam of a button message is in
  // client coordinates, hence the conversion below.
  const POINT p = center(inner);
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(inner, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(log.count(inner, WM_LBUTTONUP), 1);
  EXPECT_EQ(log.count(panel, WM_LBUTTONDOWN), 0);
  POINT clientPt = p;
  ScreenToClient(inner, &clientPt);
  EXPECT_EQ(log.last(inner, WM_LBUTTONDOWN)->lParam, PointToLParam(clientPt));
  // wParam tells which buttons are down, and on a press that includes the one just pressed.
  EXPECT_EQ(log.last(inner, WM_LBUTTONDOWN)->wParam, MK_LBUTTON);

  EnableWindow(inner, FALSE);
  log.clear();
  headless::Click(p.x, p.y, Button::Right);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(panel, WM_RBUTTONDOWN), 1) << "a disabled child leaves the click to its parent";
  EXPECT_EQ(log.count(inner, WM_RBUTTONDOWN), 0);

  // Enabled again first, so that hiding is the only reason left for passing inner over.
  EnableWindow(inner, TRUE);
  ShowWindow(inner, SW_HIDE);
  log.clear();
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(panel, WM_LBUTTONDOWN), 1) << "hidden windows are passed over";
}

TEST_F(InputTest, TransparentHitTestPassesToTheParent) {
  log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    // The comma expression stores the answer in r and then returns true, which makes the hook's
    // answer stand in place of the window's own. Returning false lets the message go on as usual.
    if (h == inner && m == WM_NCHITTEST) return r = HTTRANSPARENT, true;
    return false;
  };
  const POINT p = center(inner);
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(panel, WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, SetCursorPrecedesMouseMessages) {
  log.watched = {WM_SETCURSOR, WM_MOUSEMOVE};
  const POINT p = center(inner);
  headless::MoveMouse(p.x, p.y);
  headless::ProcessMessages();
  // Panel and form see only the cursor question, because it climbs through DefWindowProc, whereas
  // the move itself belongs to inner alone.
  ASSERT_EQ(log.messagesOf(inner), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(log.messagesOf(panel), (std::vector<UINT>{WM_SETCURSOR})) << "DefWindowProc asks the parent first";
  EXPECT_EQ(log.messagesOf(form), (std::vector<UINT>{WM_SETCURSOR}));
  // The low word holds the hit-test code, the high word the mouse message that raised the
  // question.
  EXPECT_EQ(log.entries[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(HINSTANCE{}, IDC_ARROW));
}

TEST_F(InputTest, CaptureRoutesADragOutsideTheWindow) {
  // The hook only changes the capture and returns false, so the messages still reach the window
  // and the log.
  log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (h == inner && m == WM_LBUTTONDOWN) SetCapture(h);
    if (h == inner && m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  const POINT from = center(inner);
  const POINT to{from.x + 500, from.y + 300};  // outside the form, outside the desktop even
  headless::Drag(from, to, Button::Left, 3);
  headless::ProcessMessages();
  auto ms = mouse();
  ASSERT_FALSE(ms.empty());
  for (const auto& e : ms) EXPECT_EQ(e.first, "inner");
  // The button press stands between the first move and the later ones, so they cannot merge across
  // it; the three steps after it can.
  EXPECT_EQ(log.count(inner, WM_MOUSEMOVE), 2) << "the press point, then the steps coalesced into one";
  // Captured input is still given in inner's client coordinates, so the release lies far beyond
  // its 100 × 100 area, near (550, 350).
  POINT expected = to;
  ScreenToClient(inner, &expected);
  EXPECT_EQ(log.last(inner, WM_LBUTTONUP)->lParam, PointToLParam(expected));
  EXPECT_FALSE(GetCapture());
  log.clear();
  // The centre of the panel plus 80 is about (180, 180) in the panel: inside it, but past inner,
  // which ends at 120.
  headless::Click(center(panel).x + 80, center(panel).y + 80);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(panel, WM_LBUTTONDOWN), 1) << "after release input follows the cursor again";
}

TEST_F(InputTest, DoubleClickNeedsTheClassStyleTheTimeAndTheDistance) {
  // This window stands to the right of the panel, which ends at 210, so its clicks cannot land on
  // the nested windows.
  HWND plain = child("plain", form, 250, 10, 100, 100, 0, WS_CHILD | WS_VISIBLE, kPlainClass);
  const POINT p = center(inner);
  // The cases sit on both sides of each limit: 499 ms still pairs and 501 does not, 2 pixels still
  // pair and 3 do not. The last one meets both limits but uses a class that gets no double clicks.
  struct Case {
    HWND target;
    unsigned gapMs;
    int dx;
    UINT second;
  } cases[] = {
      {inner, 100, 0, WM_LBUTTONDBLCLK},
      {inner, 499, 2, WM_LBUTTONDBLCLK},
      {inner, 501, 0, WM_LBUTTONDOWN},
      {inner, 100, 3, WM_LBUTTONDOWN},
      {plain, 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    const POINT at = center(c.target);
    // One second is well past the limit tested here, so the first click of a case cannot pair with
    // the last click of the one before.
    headless::AdvanceTime(1000);  // forget the previous case
    headless::Click(at.x, at.y);
    headless::ProcessMessages();
    headless::AdvanceTime(c.gapMs);
    // Cleared between the two clicks, because the first one also logs a WM_LBUTTONDOWN and would
    // satisfy the cases that expect a plain press.
    log.clear();
    headless::Click(at.x + c.dx, at.y);
    headless::ProcessMessages();
    EXPECT_EQ(log.count(c.target, c.second), 1) << names[c.target] << " gap " << c.gapMs << " dx " << c.dx;
  }
  // A third quick click starts a new pair.
  headless::AdvanceTime(1000);
  log.clear();
  // No time passes between the clicks, so they arrive as down, double click, down. The double
  // click replaces the second press, which is why two presses are counted and not three.
  for (int i = 0; i < 3; ++i) headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(inner, WM_LBUTTONDOWN), 2);
  EXPECT_EQ(log.count(inner, WM_LBUTTONDBLCLK), 1);
}

TEST_F(InputTest, ClickingAnInactiveWindowActivatesItUnlessEaten) {
  HWND other = top("other", 600, 100, 200, 200);
  // The new window has to be the active one here, or the click on form would have nothing to
  // activate.
  ASSERT_EQ(GetActiveWindow(), other);
  log.watched = {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN};
  const POINT p = center(inner);
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(log.count(inner, WM_MOUSEACTIVATE), 1);
  // The low word tells how the window became active; WA_CLICKACTIVE separates a mouse click from a
  // call such as SetActiveWindow.
  EXPECT_EQ(LOWORD(log.last(form, WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
  EXPECT_EQ(log.count(inner, WM_LBUTTONDOWN), 1);

  // Activation is given back before the log is cleared and the hook set, so neither sees the
  // messages of this call.
  SetActiveWindow(other);
  log.clear();
  log.hook = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    // This answer refuses activation and also discards the click, so both effects are checked:
    // other stays active and inner gets no press.
    if (m == WM_MOUSEACTIVATE) return r = MA_NOACTIVATEANDEAT, true;
    return false;
  };
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(log.count(inner, WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, ADisabledWindowGetsOnlyAnErrorCursorQuestion) {
  // Only form is disabled. Inner is still enabled itself, yet it gets no click, because a disabled
  // ancestor blocks input to its children.
  EnableWindow(form, FALSE);
  log.clear();
  log.watched = {WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN};
  const POINT p = center(inner);
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  // Without at least one entry the loop would pass having checked nothing.
  ASSERT_GE(log.entries.size(), 1u);
  for (const Logged& e : log.entries) {
    EXPECT_EQ(e.msg, WM_SETCURSOR);
    // HTERROR is negative while LOWORD is unsigned; without the cast to SHORT the two could not be
    // equal.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(e.lParam)), HTERROR);
  }
}

TEST_F(InputTest, KeysGoToTheFocusAndBecomeCharacters) {
  SetFocus(inner);
  // Cleared after SetFocus, so the messages of the focus change do not count as keyboard input.
  log.clear();
  log.watched = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};
  SHORT shiftDuringA = 0;
  log.hook = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
    // Sampled while the key message is being handled: once ProcessMessages returns, Shift has been
    // released again and the state would read as up.
    if (m == WM_KEYDOWN && w == 'A') shiftDuringA = GetKeyState(VK_SHIFT);
    return false;
  };
  headless::PressKey('A', MOD_SHIFT);
  headless::TypeText("b1\xF1");  // ñ has no key of its own
  headless::ProcessMessages();
  std::vector<WPARAM> chars;
  for (const Logged& e : log.entries)
    if (e.msg == WM_CHAR) {
      EXPECT_EQ(e.hwnd, inner);
      chars.push_back(e.wParam);
    }
  // The first letter is a capital because of Shift; the b typed after the release is small. The
  // last character arrives as its single byte, 0xF1.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 'b', '1', 0xF1}));
  EXPECT_LT(shiftDuringA, 0) << "GetKeyState follows the messages";
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "released afterwards";
  const Logged* up = log.last(inner, WM_KEYUP);
  ASSERT_TRUE(up);
  // On a key release bit 31 (the transition) and bit 30 (the key was down before) are both set.
  EXPECT_TRUE(static_cast<DWORD>(up->lParam) & 0x80000000u);
  EXPECT_TRUE(static_cast<DWORD>(up->lParam) & 0x40000000u);
}

TEST_F(InputTest, AltKeysAreSystemKeysAndCtrlLettersAreControlCharacters) {
  SetFocus(inner);
  log.clear();
  log.watched = {WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR};
  headless::PressKey('X', MOD_ALT);
  headless::PressKey('C', MOD_CONTROL);
  headless::ProcessMessages();
  const Logged* sys = log.last(inner, WM_SYSKEYDOWN);
  ASSERT_TRUE(sys);
  EXPECT_TRUE(static_cast<DWORD>(sys->lParam) & (1u << 29)) << "context code: Alt held";
  // The character follows the Shift state, not the key code: 'X' names the key, and without Shift
  // it gives a small x.
  EXPECT_EQ(log.last(inner, WM_SYSCHAR)->wParam, static_cast<WPARAM>('x'));
  // Ctrl with a letter gives the letter's place in the alphabet: 'C' is 0x43, less 0x40 is 3.
  EXPECT_EQ(log.last(inner, WM_CHAR)->wParam, static_cast<WPARAM>(3));
}

TEST_F(InputTest, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys) {
  // A null handle takes the focus away but leaves form active, so the keys still have a window to
  // go to.
  SetFocus(HWND{});
  log.clear();
  log.watched = {WM_KEYDOWN, WM_SYSKEYDOWN};
  headless::PressKey('Q');
  headless::ProcessMessages();
  EXPECT_EQ(log.messagesOf(form), (std::vector<UINT>{WM_SYSKEYDOWN}));
}

TEST_F(InputTest, WheelGoesToTheWindowUnderTheCursorAndBubblesUp) {
  log.watched = {WM_MOUSEWHEEL};
  const POINT p = center(inner);
  // One notch is 120, so this is two notches towards the user. The negative value checks that the
  // delta is read as a signed word.
  headless::Wheel(p.x, p.y, -240);
  headless::ProcessMessages();
  // None of the windows handles the wheel, so DefWindowProc hands it from parent to parent until
  // form, which has none.
  EXPECT_EQ(seq(), (std::vector<std::pair<std::string, UINT>>{
                       {"inner", WM_MOUSEWHEEL}, {"panel", WM_MOUSEWHEEL}, {"form", WM_MOUSEWHEEL}}));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log.entries[0].wParam), -240);
  EXPECT_EQ(LParamToPoint(log.entries[0].lParam), p) << "screen coordinates";
}

TEST_F(InputTest, CaptionButtonsCarryOutSystemCommands) {
  RECT r;
  GetWindowRect(form, &r);
  const int y = r.top + 4 + 9;
  // With form at (100, 100) and 400 wide, the click lands at (486, 113). The default handling
  // turns it into a close command, which ends by destroying the window.
  headless::Click(r.right - 4 - 2 - 8, y);  // the close box
  headless::ProcessMessages();
  EXPECT_FALSE(IsWindow(form));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(InputTest, AsyncKeyStateFollowsInputAndKeyStateFollowsMessages) {
  SetFocus(inner);
  // Nothing is pumped between this call and the next two checks; that gap is what makes the two
  // key states differ.
  headless::KeyDown(VK_CONTROL);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0) << "the key is down as soon as it arrives";
  EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "but the program has not seen it yet";
  headless::ProcessMessages();
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
  headless::KeyUp(VK_CONTROL);
  headless::ProcessMessages();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  // Compared with its earlier value instead of a fixed one, so the test does not depend on how the
  // toggle stood at the start.
  const SHORT before = GetKeyState(VK_CAPITAL) & 1;
  headless::PressKey(VK_CAPITAL);
  headless::ProcessMessages();
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before) << "toggle keys flip their low bit";
}

TEST_F(InputTest, SetCursorPosMovesThePointerAndRoutesAMove) {
  const POINT p = center(inner);
  SetCursorPos(p.x, p.y);
  POINT now;
  GetCursorPos(&now);
  // The position changes at once, before messages are processed; only the WM_MOUSEMOVE waits for
  // the pump.
  EXPECT_EQ(now, p);
  headless::ProcessMessages();
  EXPECT_EQ(log.count(inner, WM_MOUSEMOVE), 1);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(InputTest, DroppedFilesReachTheNearestWindowThatAcceptsThem) {
  const POINT p = center(inner);
  EXPECT_FALSE(headless::DropFiles(p.x, p.y, {"a.dbf"})) << "nobody accepts files yet";
  // Panel accepts files while the drop point lies over inner, so the search has to climb from the
  // window under the cursor to an ancestor that accepts.
  DragAcceptFiles(panel, TRUE);
  std::vector<std::string> got;
  POINT at{};
  BOOL inClient = FALSE;
  log.hook = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
    if (m != WM_DROPFILES) return false;
    EXPECT_EQ(h, panel);
    const HDROP drop(w);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT n = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char name[260];
      // Without a buffer the call returns the length the name needs, not counting the terminator,
      // which must equal the length it reports when it copies.
      EXPECT_EQ(DragQueryFileA(drop, i, nullptr, 0), DragQueryFileA(drop, i, name, sizeof name));
      got.emplace_back(name);
    }
    inClient = DragQueryPoint(drop, &at);
    // This releases the drop, so the names and the point have to be read before it; the query
    // after it finds no files.
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "the handle is gone";
    return true;
  };
  EXPECT_TRUE(headless::DropFiles(p.x, p.y, {"/tmp/uno.dbf", "/tmp/dos \xF1.ntx"}));
  headless::ProcessMessages();
  EXPECT_EQ(got, (std::vector<std::string>{"/tmp/uno.dbf", "/tmp/dos \xF1.ntx"}));
  POINT expected = p;
  ScreenToClient(panel, &expected);
  // The point is relative to the window that received the message, panel, and not to inner, over
  // which the files were dropped.
  EXPECT_EQ(at, expected);
  EXPECT_TRUE(inClient);
}

}  // namespace
}  // namespace wintest
