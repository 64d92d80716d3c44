// Focus, activation, enabling and capture with their message order.
#include "WinTestSupport.h"

namespace wintest {
namespace {

class FocusTest : public WinTest {};

using Seq = std::vector<std::pair<std::string, UINT>>;

TEST_F(FocusTest, ActivationAndFocusOfANewWindow) {
  // The list is set before the window is created, because creating it visible already activates
  // it.
  log.watched = {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
  HWND a = top("a", 0, 0, 200, 200);
  EXPECT_EQ(seq(), (Seq{{"a", WM_ACTIVATEAPP}, {"a", WM_NCACTIVATE}, {"a", WM_ACTIVATE}, {"a", WM_SETFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  log.clear();
  HWND b = top("b", 50, 50, 200, 200);
  // The whole change of activation is over before the focus moves. There is no WM_ACTIVATEAPP this
  // time, as the application was active already.
  EXPECT_EQ(seq(), (Seq{{"a", WM_NCACTIVATE}, {"a", WM_ACTIVATE}, {"b", WM_NCACTIVATE}, {"b", WM_ACTIVATE},
                        {"a", WM_KILLFOCUS}, {"b", WM_SETFOCUS}}));
  // Entries 1 and 3 are the two WM_ACTIVATE messages, and each names the other window. These
  // positions depend on the watched list.
  EXPECT_EQ(LOWORD(log.entries[1].wParam), WA_INACTIVE);
  EXPECT_EQ(HWND(log.entries[1].lParam), b);
  EXPECT_EQ(LOWORD(log.entries[3].wParam), WA_ACTIVE);
  EXPECT_EQ(HWND(log.entries[3].lParam), a);
  EXPECT_EQ(GetTopWindow(HWND{}), b);
}

TEST_F(FocusTest, FocusMovesBetweenChildrenWithKillBeforeSet) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND x = child("x", p, 0, 0, 50, 50);
  HWND y = child("y", p, 60, 0, 50, 50);
  log.clear();
  log.watched = {WM_SETFOCUS, WM_KILLFOCUS};
  EXPECT_EQ(SetFocus(x), p);
  EXPECT_EQ(SetFocus(y), x);
  EXPECT_EQ(SetFocus(y), y) << "no messages when nothing changes";
  EXPECT_EQ(seq(), (Seq{{"p", WM_KILLFOCUS}, {"x", WM_SETFOCUS}, {"x", WM_KILLFOCUS}, {"y", WM_SETFOCUS}}));
  EXPECT_EQ(HWND(log.entries[2].wParam), y) << "WM_KILLFOCUS names the new focus";
  EXPECT_EQ(HWND(log.entries[3].wParam), x) << "WM_SETFOCUS names the old focus";
}

TEST_F(FocusTest, AKillFocusHandlerCanKeepTheFocusWhereItGoes) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND x = child("x", p, 0, 0, 50, 50);
  HWND y = child("y", p, 60, 0, 50, 50);
  HWND z = child("z", p, 120, 0, 50, 50);
  SetFocus(x);
  // The hook runs inside SetFocus(y), so the inner call has already given the focus to z when the
  // outer one goes on. The outer one must notice this and not finish its own move.
  log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (h == x && m == WM_KILLFOCUS) SetFocus(z);  // redirect
    return false;
  };
  SetFocus(y);
  EXPECT_EQ(GetFocus(), z);
  EXPECT_EQ(log.count(y, WM_SETFOCUS), 0);
}

TEST_F(FocusTest, FocusingAChildOfAnotherWindowActivatesIt) {
  HWND a = top("a", 0, 0, 200, 200);
  HWND b = top("b", 300, 0, 200, 200);
  HWND ac = child("ac", a, 0, 0, 50, 50);
  ASSERT_EQ(GetActiveWindow(), b);
  SetFocus(ac);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), ac);
}

TEST_F(FocusTest, HidingOrDestroyingMovesFocusAndActivation) {
  HWND owner = top("owner", 0, 0, 300, 300);
  HWND dlg = top("dlg", 20, 20, 100, 100, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, owner);
  HWND c = child("c", dlg, 0, 0, 20, 20);
  SetFocus(c);
  ASSERT_EQ(GetActiveWindow(), dlg);
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(GetFocus(), dlg) << "a hidden child hands the focus to its parent";
  DestroyWindow(dlg);
  EXPECT_EQ(GetActiveWindow(), owner) << "the owner is activated next";
  EXPECT_EQ(GetFocus(), owner);
}

TEST_F(FocusTest, DisablingSendsCancelModeAndDropsFocusAndCapture) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND c = child("c", p, 0, 0, 50, 50);
  SetFocus(c);
  SetCapture(c);
  log.clear();
  log.watched = {WM_CANCELMODE, WM_ENABLE, WM_KILLFOCUS, WM_CAPTURECHANGED};
  EXPECT_FALSE(EnableWindow(c, FALSE)) << "it was enabled";
  // WM_CANCELMODE comes first, while the window still holds capture and focus, and WM_ENABLE comes
  // when both are gone. The focus then belongs to no window, unlike after hiding, where the parent
  // gets it.
  EXPECT_EQ(log.messagesOf(c), (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED, WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_FALSE(IsWindowEnabled(c));
  EXPECT_FALSE(GetFocus());
  EXPECT_FALSE(GetCapture());
  EXPECT_TRUE(EnableWindow(c, TRUE)) << "it was disabled";
  EXPECT_EQ(log.last(c, WM_ENABLE)->wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(FocusTest, CaptureChangesAreAnnounced) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND a = child("a", p, 0, 0, 50, 50);
  HWND b = child("b", p, 60, 0, 50, 50);
  log.clear();
  log.watched = {WM_CAPTURECHANGED};
  EXPECT_FALSE(SetCapture(a));
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  ReleaseCapture();
  EXPECT_FALSE(GetCapture());
  // The message goes to the window that loses the capture. The first SetCapture takes it from no
  // window, so three changes give two messages.
  EXPECT_EQ(seq(), (Seq{{"a", WM_CAPTURECHANGED}, {"b", WM_CAPTURECHANGED}}));
  EXPECT_EQ(HWND(log.entries[0].lParam), b);
}

}  // namespace
}  // namespace wintest
