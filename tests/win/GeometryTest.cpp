// Geometry: frames from styles, coordinates, z-order, visibility, show states and placement.
#include "WinTestSupport.h"

namespace wintest {
namespace {

// Checks how styles, positions and show commands turn into window rectangles, client areas,
// stacking order and messages. The tests build small trees with top() and child(), change them
// through the window functions and read the state back, using log where the messages sent matter.
// Many literal coordinates rest on the frame sizes in the first test: a window with a sizing frame
// and caption has its client area at (4, 23) from its corner.
class GeometryTest : public WinTest {};

TEST_F(GeometryTest, NonClientFrameFollowsTheStyles) {
  // The insets add up from parts: a border is 1, a dialog frame 3, a sizing frame 4, a client edge
  // 2 and a scroll bar 16. A caption adds 19 at the top, or 16 on a tool window.
  struct Case {
    DWORD style, ex;
    RECT insets;  // left, top, right, bottom taken by the frame
  } cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_POPUP | WS_CAPTION, 0, {3, 3 + 19, 3, 3}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 4 + 19, 4, 4}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 3 + 16, 3, 3}},
      {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, {2, 2, 2, 2}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}},
      {WS_POPUP | WS_DLGFRAME, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    HWND w = top("w", 100, 100, 200, 150, c.style, c.ex);
    RECT cr;
    GetClientRect(w, &cr);
    // The client origin on the screen gives the left and top insets, and the client size gives the
    // other two. With WS_OVERLAPPEDWINDOW the client area is 200 - 4 - 4 = 192 wide and 150 - 23 -
    // 4 = 123 high.
    POINT o{0, 0};
    ClientToScreen(w, &o);
    EXPECT_EQ(o.x - 100, c.insets.left) << std::hex << c.style << " " << c.ex;
    EXPECT_EQ(o.y - 100, c.insets.top) << std::hex << c.style << " " << c.ex;
    EXPECT_EQ(cr.right, 200 - c.insets.left - c.insets.right) << std::hex << c.style;
    EXPECT_EQ(cr.bottom, 150 - c.insets.top - c.insets.bottom) << std::hex << c.style;
    // Now the other way round: the client rectangle in screen coordinates, grown by the frame, has
    // to give the window rectangle again.
    RECT adjusted = cr;
    OffsetRect(&adjusted, o.x, o.y);
    // AdjustWindowRectEx leaves no room for scroll bars, so the case that has them is not compared
    // below.
    AdjustWindowRectEx(&adjusted, c.style & ~(WS_VSCROLL | WS_HSCROLL), FALSE, c.ex);
    if (!(c.style & WS_VSCROLL)) {
      EXPECT_EQ(adjusted, (RECT{100, 100, 300, 250}));
    }
    DestroyWindow(w);
  }
}

TEST_F(GeometryTest, MenuBarTakesRoomAboveTheClientArea) {
  HWND w = top("w", 0, 0, 200, 200, WS_OVERLAPPEDWINDOW);
  RECT before, after;
  GetClientRect(w, &before);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 100, "&Archivo");
  ASSERT_TRUE(SetMenu(w, bar));
  // The client area has shrunk as soon as SetMenu returns; no messages are processed in between.
  GetClientRect(w, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(GetMenu(w), bar);
}

TEST_F(GeometryTest, CoordinatesMapThroughTheTree) {
  HWND p = top("p", 100, 50, 400, 300, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND c = child("c", p, 10, 20, 100, 100);
  HWND g = child("g", c, 5, 5, 10, 10);
  POINT pt{0, 0};
  ClientToScreen(g, &pt);
  // Each level adds its offset, and the border of p adds 1: 100 + 1 + 10 + 5 = 116 and 50 + 1 + 20
  // + 5 = 76.
  EXPECT_EQ(pt, (POINT{100 + 1 + 10 + 5, 50 + 1 + 20 + 5}));
  ScreenToClient(p, &pt);
  EXPECT_EQ(pt, (POINT{15, 25}));
  POINT pts[2] = {{0, 0}, {3, 4}};
  MapWindowPoints(g, p, pts, 2);
  // The origin of g is (15, 25) in p, so (3, 4) becomes (18, 29).
  EXPECT_EQ(pts[1], (POINT{18, 29}));
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r, (RECT{111, 71, 211, 171}));
  // g starts at (116, 76) on the screen, so (117, 77) hits it, while (112, 72) is inside c only.
  EXPECT_EQ(WindowFromPoint(POINT{117, 77}), g);
  EXPECT_EQ(WindowFromPoint(POINT{112, 72}), c);
  // (15, 25) lies in g, but only direct children are considered, so the answer is c. A point over
  // no child gives the parent itself, and a point outside the parent gives null.
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{15, 25}), c);
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{300, 200}), p);
  EXPECT_FALSE(ChildWindowFromPoint(p, POINT{-5, 0}));
}

TEST_F(GeometryTest, SiblingZOrderAndVisibility) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND a = child("a", p, 0, 0, 100, 100);
  HWND b = child("b", p, 50, 50, 100, 100);
  HWND c = child("c", p, 60, 60, 100, 100);
  // Lists the children from top to bottom of the z-order.
  auto order = [&] {
    std::vector<HWND> out;
    for (HWND h = GetWindow(p, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a})) << "new children go on top";
  // The client area starts at (4, 23), so this is client point (71, 75), which all three children
  // cover. The hit therefore shows which one is on top.
  EXPECT_EQ(WindowFromPoint(POINT{75, 75 + 23}), c);
  // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored and only the z-order changes.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  EXPECT_EQ(WindowFromPoint(POINT{75, 75 + 23}), a);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  // A window handle as second argument places a directly below that window.
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  ShowWindow(c, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(c));
  EXPECT_EQ(WindowFromPoint(POINT{75, 75 + 23}), a) << "hidden windows are not hit";
  ShowWindow(p, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a)) << "a child is visible only with its parent";
  // Hiding the parent leaves the child's own style bit set; IsWindowVisible also looks at the
  // ancestors.
  EXPECT_TRUE(GetWindowLongA(a, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(GeometryTest, TopmostWindowsStayAboveOthers) {
  HWND a = top("a", 0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND b = top("b", 0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // b was created later but still starts below a, because topmost windows form a layer of their
  // own.
  EXPECT_EQ(GetTopWindow(HWND{}), a);
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(HWND{}), b);
  // HWND_NOTOPMOST takes b out of the topmost layer and clears its style bit, so a is first again.
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(HWND{}), a);
  EXPECT_FALSE(GetWindowLongA(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(GeometryTest, SetWindowPosReportsMoveAndSizeOnlyWhenTheyChange) {
  HWND p = top("p", 0, 0, 300, 300);
  HWND c = child("c", p, 10, 10, 50, 50);
  // Drops what creating the windows has logged, so the lists below hold only the messages of the
  // call under test.
  log.clear();
  log.watched = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
  SetWindowPos(c, HWND{}, 20, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The size did not change, so no WM_SIZE follows.
  EXPECT_EQ(log.messagesOf(c), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
  EXPECT_EQ(log.last(c, WM_MOVE)->lParam, MAKELPARAM(20, 10));
  log.clear();
  MoveWindow(c, 20, 10, 70, 80, TRUE);
  // The position is the one c already has, so WM_MOVE is missing this time.
  EXPECT_EQ(log.messagesOf(c), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}));
  EXPECT_EQ(log.last(c, WM_SIZE)->lParam, MAKELPARAM(70, 80));
  // WM_WINDOWPOSCHANGING may change the request.
  log.hook = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    // lParam points to the request itself, so the 33 replaces the requested width of 90 before it
    // is applied.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 33;
    return false;
  };
  MoveWindow(c, 0, 0, 90, 90, TRUE);
  RECT r;
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 33);
}

TEST_F(GeometryTest, ResizableWindowsKeepTheirTrackingLimits) {
  HWND w = top("w", 0, 0, 500, 400);
  log.hook = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    // Only the minimum is overwritten; the other limits keep the values they had when the message
    // arrived.
    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{400, 100};
    return false;
  };
  MoveWindow(w, 0, 0, 250, 50, TRUE);
  RECT r;
  GetWindowRect(w, &r);
  // 250 by 50 is below both limits, so each side is raised to its minimum.
  EXPECT_EQ(r, (RECT{0, 0, 400, 100}));
}

TEST_F(GeometryTest, MinimizeMaximizeRestoreKeepTheNormalPlacement) {
  HWND w = top("w", 50, 60, 300, 200);
  log.clear();
  log.watched = {WM_SIZE};
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_EQ(log.last(w, WM_SIZE)->wParam, SIZE_MINIMIZED);
  WINDOWPLACEMENT wp;
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  // The normal rectangle is kept while the window is iconic: 50 + 300 = 350 and 60 + 200 = 260.
  EXPECT_EQ(wp.rcNormalPosition, (RECT{50, 60, 350, 260}));
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_FALSE(IsIconic(w));
  EXPECT_EQ(log.last(w, WM_SIZE)->wParam, SIZE_MAXIMIZED);
  RECT r, work;
  GetWindowRect(w, &r);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // A maximised window reaches 4 pixels past the work area on each side, which puts its sizing
  // frame outside.
  EXPECT_EQ(r, (RECT{work.left - 4, work.top - 4, work.right + 4, work.bottom + 4}));
  ShowWindow(w, SW_MINIMIZE);
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(w)) << "restoring a window minimised from maximised maximises it again";
  // The first restore went back to the maximised state, so a second one is needed to reach the
  // normal rectangle.
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{50, 60, 350, 260}));
  EXPECT_EQ(log.last(w, WM_SIZE)->wParam, SIZE_RESTORED);
  // Changing the normal placement of an iconic window does not move it until restored.
  ShowWindow(w, SW_MINIMIZE);
  GetWindowPlacement(w, &wp);
  // showCmd still holds the minimised state read just before, so writing the placement back does
  // not restore the window.
  wp.rcNormalPosition = RECT{10, 10, 210, 110};
  SetWindowPlacement(w, &wp);
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{10, 10, 210, 110}));
}

TEST_F(GeometryTest, MinimizingAnOwnerHidesItsPopupsUntilRestored) {
  HWND owner = top("owner", 0, 0, 300, 300);
  // The popup is owned, not a child: it lies on the desktop in its own right but follows its
  // owner's minimised state.
  HWND popup = top("popup", 10, 10, 100, 100, WS_POPUP | WS_VISIBLE, 0, owner);
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(popup));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(popup));
}

TEST_F(GeometryTest, SystemMetricsAndParameters) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(ScreenDpi(), 96);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1024);
  EXPECT_LT(work.bottom, 768);
  NONCLIENTMETRICSA m;
  // The size decides whether the call is accepted: 344 works, while 100 is refused further down.
  m.cbSize = 344;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 344, &m, 0));
  EXPECT_EQ(m.lfMessageFont.lfHeight, -11);
  m.cbSize = 100;
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 100, &m, 0));
  ANIMATIONINFO a;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETANIMATION, sizeof a, &a, 0));
  a.iMinAnimate = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETANIMATION, sizeof a, &a, 0));
  // Set to 1 first, so the 0 read back must come from the stored setting and not from the line
  // above.
  a.iMinAnimate = 1;
  SystemParametersInfoA(SPI_GETANIMATION, sizeof a, &a, 0);
  EXPECT_EQ(a.iMinAnimate, 0);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xD4, 0xD0, 0xC8));
  // An index without a system colour gives 0, which is also black, so the result alone does not
  // reveal a bad index.
  EXPECT_EQ(GetSysColor(99), 0u);
  COLORREF c;
  ASSERT_TRUE(SolidColorOfBrush(GetSysColorBrush(COLOR_WINDOW), &c));
  EXPECT_EQ(c, RGB(255, 255, 255));
  // System colour brushes are shared: asking again returns the same handle, not a new brush.
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(GeometryTest, SetParentMovesAWindowBetweenParentsAndTopLevel) {
  HWND a = top("a", 0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
  HWND b = top("b", 400, 0, 300, 300, WS_POPUP | WS_VISIBLE);
  HWND c = child("c", a, 10, 10, 50, 50);
  // SetParent returns the previous parent, or null when it refuses the move.
  EXPECT_EQ(SetParent(c, b), a);
  EXPECT_EQ(GetParent(c), b);
  EXPECT_EQ(GetWindow(a, GW_CHILD), HWND{});
  RECT r;
  GetWindowRect(c, &r);
  // c stays at (10, 10) in client coordinates. b has no frame and starts at x 400, so c lands at
  // 410.
  EXPECT_EQ(r, (RECT{410, 10, 460, 60})) << "the position is kept relative to the new parent";
  EXPECT_FALSE(SetParent(b, c)) << "a window cannot move under its own child";
  // A null parent puts the window directly under the desktop.
  EXPECT_EQ(SetParent(c, HWND{}), b);
  EXPECT_EQ(GetAncestor(c, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(headless::WindowPixels(c)->width(), 50) << "a top-level window has a surface of its own";
}

TEST_F(GeometryTest, DialogSystemMenuLosesItsSizeAndStateItems) {
  HWND w = top("w", 0, 0, 200, 200);
  // FALSE gives the window a menu copy of its own that can be changed without touching other
  // windows.
  HMENU m = GetSystemMenu(w, FALSE);
  ASSERT_TRUE(IsMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), 7);
  // A command that is not in the menu cannot be deleted, and with seven items the last valid
  // position is 6.
  EXPECT_FALSE(DeleteMenu(m, SC_TASKLIST, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(m, 7, MF_BYPOSITION));
  // A separator has no command to name it by, so it goes by position. This has to come first,
  // since deleting the items before it would shift it away from index 5.
  EXPECT_TRUE(DeleteMenu(m, 5, MF_BYPOSITION));  // the separator
  for (WPARAM cmd : {SC_MAXIMIZE, SC_MINIMIZE, SC_SIZE, SC_RESTORE})
    EXPECT_TRUE(DeleteMenu(m, static_cast<UINT>(cmd), MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m), 2);
  EXPECT_EQ(GetMenuItemID(m, 0), static_cast<UINT>(SC_MOVE));
  EXPECT_EQ(GetMenuItemID(m, 1), static_cast<UINT>(SC_CLOSE));
  EXPECT_EQ(GetSystemMenu(w, FALSE), m) << "the window keeps its copy";
  // TRUE restores the standard menu and returns null, so the old handle must not be used
  // afterwards.
  EXPECT_FALSE(GetSystemMenu(w, TRUE));
  EXPECT_FALSE(IsMenu(m)) << "reverting discards the copy";
  // Asking again makes a fresh copy with all seven items.
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(w, FALSE)), 7);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(GeometryTest, TheHeadlessDesktopHasTheConfiguredSize) {
  // The new size is set after the running platform is shut down and before the first call that
  // needs a desktop, so the queries below see the new one.
  ShutdownPlatform();
  SetHeadlessDesktop(800, 600, 120);
  EXPECT_STREQ(BackendName(), "headless");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  EXPECT_EQ(ScreenDpi(), 120);
  EXPECT_EQ(headless::DesktopPixels()->width(), 800);
}

}  // namespace
}  // namespace wintest
