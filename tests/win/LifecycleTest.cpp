// Creation and destruction: message order, failures, trees and owned windows.
#include "WinTestSupport.h"

namespace wintest {
namespace {

// Creates and destroys windows and compares the messages they receive, in order, with literal
// sequences. Each test narrows the record through log.watched, performs one operation and reads
// the result back with seq() or log. A hook placed in log sees messages as they arrive: returning
// false lets normal handling continue, while returning true answers the message with the result it
// stored.
class LifecycleTest : public WinTest {};

using Seq = std::vector<std::pair<std::string, UINT>>;

TEST_F(LifecycleTest, TopLevelCreationSendsMessagesInOrder) {
  log.watched = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
  HWND w = CreateWindowExA(0, kClass, "Hola", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  // The handle is known only once creation has returned, yet the creation messages read back as
  // "w", so labels are looked up when seq() runs.
  names[w] = "w";
  EXPECT_EQ(seq(), (Seq{{"w", WM_GETMINMAXINFO}, {"w", WM_NCCREATE}, {"w", WM_NCCALCSIZE}, {"w", WM_CREATE},
                        {"w", WM_SIZE}, {"w", WM_MOVE}}));
  // WM_SIZE carries the client size, WM_MOVE the client origin.
  RECT client;
  GetClientRect(w, &client);
  // The frame takes 4 pixels per side and the caption 19, so the client area is 292 by 173 and its
  // origin is (14, 43) on the screen.
  EXPECT_EQ(client.right, 300 - 2 * 4);
  EXPECT_EQ(client.bottom, 200 - 2 * 4 - 19);
  EXPECT_EQ(log.last(w, WM_SIZE)->lParam, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(log.last(w, WM_MOVE)->lParam, MAKELPARAM(10 + 4, 20 + 4 + 19));
  char text[16];
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 4);
  EXPECT_STREQ(text, "Hola");
  EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(LifecycleTest, ChildCreationNotifiesParentAndCarriesCreateParams) {
  HWND parent = top("parent", 0, 0, 400, 300);
  int param = 0;
  const CREATESTRUCTA* seen = nullptr;
  log.hook = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_CREATE) {
      seen = reinterpret_cast<const CREATESTRUCTA*>(l);
      // The value is copied here because the CREATESTRUCT is valid only while the message is being
      // handled.
      param = *static_cast<int*>(seen->lpCreateParams);
    }
    return false;
  };
  log.clear();
  log.watched = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, WM_SHOWWINDOW};
  int value = 1234;
  HWND c = CreateWindowExA(0, kClass, "c", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, parent, HMENU(9), HINSTANCE{}, &value);
  names[c] = "c";
  EXPECT_EQ(seq(), (Seq{{"c", WM_NCCREATE}, {"c", WM_CREATE}, {"c", WM_SIZE}, {"c", WM_MOVE},
                        {"parent", WM_PARENTNOTIFY}, {"c", WM_SHOWWINDOW}}));
  EXPECT_EQ(param, 1234);
  // The low word carries the event and the high word the child's identifier, 9.
  EXPECT_EQ(log.last(parent, WM_PARENTNOTIFY)->wParam, MAKEWPARAM(WM_CREATE, 9));
  EXPECT_EQ(GetParent(c), parent);
  EXPECT_EQ(GetWindowLongA(c, GWL_ID), 9);
}

TEST_F(LifecycleTest, RefusedCreationGivesNoWindow) {
  for (UINT refuse : {WM_NCCREATE, WM_CREATE}) {
    HWND made;
    log.clear();
    log.watched = {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY};
    log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
      made = h;
      if (m != refuse) return false;
      // The two messages refuse differently: WM_NCCREATE with FALSE, WM_CREATE with -1.
      r = m == WM_NCCREATE ? FALSE : -1;
      return true;
    };
    EXPECT_FALSE(top("x", 0, 0, 50, 50, WS_POPUP));
    EXPECT_FALSE(IsWindow(made));
    // A window refused at WM_NCCREATE gets no WM_DESTROY; one refused at WM_CREATE goes through
    // the full destruction pair.
    if (refuse == WM_NCCREATE)
      EXPECT_EQ(log.messagesOf(made), (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
    else
      EXPECT_EQ(log.messagesOf(made), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  }
}

TEST_F(LifecycleTest, DestroyingATreeSendsDestroyTopDownAndNcDestroyBottomUp) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND a = child("a", p, 0, 0, 100, 100);
  HWND a1 = child("a1", a, 0, 0, 10, 10);
  HWND b = child("b", p, 100, 0, 100, 100);
  // The owner passed is the child a, but ownership climbs to its top-level ancestor p.
  HWND owned = top("owned", 10, 10, 50, 50, WS_POPUP | WS_VISIBLE, 0, a);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), p) << "the owner is the top-level window";
  log.clear();
  log.watched = {WM_DESTROY, WM_NCDESTROY};
  // The owned window is gone before p hears WM_DESTROY. Each child's subtree then finishes before
  // its next sibling starts, and p gets WM_NCDESTROY last.
  EXPECT_TRUE(DestroyWindow(p));
  // a, b in z-order: b was created last, so it is first among the siblings.
  EXPECT_EQ(seq(), (Seq{{"owned", WM_DESTROY}, {"owned", WM_NCDESTROY}, {"p", WM_DESTROY}, {"b", WM_DESTROY},
                        {"b", WM_NCDESTROY}, {"a", WM_DESTROY}, {"a1", WM_DESTROY}, {"a1", WM_NCDESTROY},
                        {"a", WM_NCDESTROY}, {"p", WM_NCDESTROY}}));
  for (HWND h : {p, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(p)) << "a stale handle is refused";
}

TEST_F(LifecycleTest, DestroyInsideDestroyIsHarmless) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND c = child("c", p, 0, 0, 100, 100);
  log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    // By now p is already being destroyed, so this call re-enters its destruction; each window
    // must still get exactly one WM_NCDESTROY.
    if (m == WM_DESTROY && h == c) DestroyWindow(p);
    return false;
  };
  log.clear();
  log.watched = {WM_DESTROY, WM_NCDESTROY};
  DestroyWindow(p);
  EXPECT_EQ(log.count(p, WM_NCDESTROY), 1);
  EXPECT_EQ(log.count(c, WM_NCDESTROY), 1);
}

TEST_F(LifecycleTest, CloseDestroysByDefault) {
  HWND w = top("w", 0, 0, 100, 100);
  // Default handling turns SC_CLOSE into WM_CLOSE and that into DestroyWindow, all before
  // SendMessageA returns.
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
}

}  // namespace
}  // namespace wintest
