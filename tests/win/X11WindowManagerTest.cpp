// Top-level windows under a real window manager (openbox on a private Xvfb server), read at
// the level of their X properties: the title from creation on, size and position hints (the
// client where the program put it, fixed borders not resizable), the program's identity, the
// window type, the icon; the window manager's close, minimise and maximise reaching the
// window as its own caption buttons would; and, without a window manager, the keyboard
// following a click.
#include <sys/types.h>

#include "tests/support/CiRun.h"
#include "WinTestSupport.h"
#include "XvfbServer.h"

// Xlib after our headers: its macros must not meet them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace wintest {
namespace {

// Compares the two sides of a top-level window: what a second connection, `probe`, reads from a
// private X server, and what the window procedure logged. Each test begins with `startDisplay`,
// which brings up the server, openbox if wanted and then the x11 backend, in that order because
// each needs the one before. X windows are found by title, requests reach the window manager as
// client messages, and `pumpUntil` keeps the program running until the effect shows. The search
// for programs below lets the tests skip or fail when one is not installed.
std::string findProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // Added even when PATH is set, so a PATH without /usr/bin still finds programs there.
  dirs += ":/usr/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    // With "/a:/b:/usr/bin" the first colon is at 2, giving "/a"; the search goes on at 3 and
    // gives "/b". The last entry has no colon after it and runs to the end.
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = dir + "/" + name;
    // An empty entry, as in "a::b", is skipped and does not stand for the current directory.
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// Missing programs skip the tests on a developer's machine; in CI (CI set) they fail them.
#define XB_REQUIRE_PROGRAM(path, name)                                                    \
  do {                                                                                    \
    if ((path).empty()) {                                                                 \
      if (xb::testing::RunByCi()) FAIL() << name << " is not installed (scripts/packages)";     \
      GTEST_SKIP() << name << " is not installed";                                        \
    }                                                                                     \
  } while (0)

class X11DisplayTest : public ::testing::Test {
 protected:
  void startDisplay(bool withWindowManager) {
    const std::string xvfb = XvfbServer::findBinary();
    XB_REQUIRE_PROGRAM(xvfb, "Xvfb");
    display = server.start(xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    probe = XOpenDisplay(display.c_str());
    ASSERT_TRUE(probe);
    if (withWindowManager) {
      const std::string openbox = findProgram("openbox");
      XB_REQUIRE_PROGRAM(openbox, "openbox");
      wm = ::fork();
      // The child either becomes openbox or leaves with _exit, so it never returns into the test
      // runner and runs none of its exit handlers. Its DISPLAY is set in its own copy of the
      // environment.
      if (wm == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      // Started once it owns the screen's selection and names itself on the root window.
      const Atom owner = XInternAtom(probe, "WM_S0", False);
      // One deadline serves both waits: the ten seconds cover openbox announcing itself and
      // framing the canary.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      auto ready = [&] {
        return XGetSelectionOwner(probe, owner) && !cardinals(DefaultRootWindow(probe), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
      };
      while (!ready() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_TRUE(ready()) << "openbox did not start";
      // ... and manages windows: a window of the probe's gets its frame.
      const ::Window canary = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 10, 10, 0, 0, 0);
      auto framed = [&] {
        ::Window rootReturn, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(probe, canary, &rootReturn, &parent, &children, &n);
        if (children) XFree(children);
        // A window manager that draws frames makes its frame the window's parent, so a parent
        // other than the root shows the canary is managed.
        return parent != DefaultRootWindow(probe);
      };
      while (!framed() && std::chrono::steady_clock::now() < end) {
        // Mapping a window that is already mapped has no effect, so each round may ask again.
        XMapWindow(probe, canary);
        XSync(probe, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_TRUE(framed()) << "openbox does not manage windows";
      XDestroyWindow(probe, canary);
      XSync(probe, False);
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("XB_HEADLESS");
    // Comes after the wait for openbox, so the program's first window already meets a running
    // window manager.
    SelectBackend(BackendKind::Automatic);
    ASSERT_STREQ(BackendName(), "x11");
    g_log = &log;
    WNDCLASSA wc;
    wc.lpfnWndProc = LoggingProc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Form";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    log.hook = nullptr;
    // Done while `log`, the server and the window manager still exist, because closing the
    // remaining windows can involve all three.
    ShutdownPlatform();
    g_log = nullptr;
    SelectBackend(BackendKind::Headless);
    if (probe) XCloseDisplay(probe);
    // `wm` stays -1 when no window manager was started, and kill with -1 would signal every
    // process this user may signal. Waiting afterwards collects the child's exit status, so no
    // zombie is left.
    if (wm > 0) {
      ::kill(wm, SIGTERM);
      ::waitpid(wm, nullptr, 0);
    }
  }

  bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      headless::ProcessMessages();
      // Has the server carry out the probe's earlier requests before `done` looks, so the check
      // does not read a state from before them.
      XSync(probe, False);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }

  // The X window that shows a top-level window: the client window whose WM_NAME is `title`.
  ::Window xwindowTitled(const char* title, ::Window under = 0) {
    if (!under) under = DefaultRootWindow(probe);
    ::Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(probe, under, &rootReturn, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        char* n = nullptr;
        if (XFetchName(probe, children[i], &n) && n) {
          if (std::string(n) == title) found = children[i];
          XFree(n);
        }
        // Depth first: a child's own name is compared before its descendants are searched. Under
        // openbox the path is root, frame, client; without a window manager the client is found
        // directly below the root.
        if (!found) found = xwindowTitled(title, children[i]);  // inside a window manager's frame
      }
      if (children) XFree(children);
    }
    return found;
  }

  std::vector<long> cardinals(::Window xw, const char* property, Atom type = XA_CARDINAL) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // A missing property or one of another type gives an empty vector. The limit of 1 << 16 counts
    // 32-bit units, ample for a 16 by 16 icon's 258 values.
    if (XGetWindowProperty(probe, xw, XInternAtom(probe, property, False), 0, 1 << 16, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
      out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return out;
  }
  std::string text(::Window xw, const char* property, const char* type) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string out;
    // Only a property of exactly the given type yields text; an empty result can mean missing, of
    // another type, or really empty.
    if (XGetWindowProperty(probe, xw, XInternAtom(probe, property, False), 0, 1 << 16, False,
                           XInternAtom(probe, type, False), &actual, &format, &count, &after, &data) == Success &&
        data)
      out.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return out;
  }
  // A client message to the root window, as a pager or task bar sends it to the window manager.
  void askWindowManager(::Window xw, const char* message, long a, long b = 0, long c = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xw;
    e.xclient.message_type = XInternAtom(probe, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    e.xclient.data.l[2] = c;
    e.xclient.data.l[3] = 2;  // from a pager
    // Sent to the root with these masks, the event goes to the client that manages the root's
    // children. The window concerned is named inside the event.
    XSendEvent(probe, DefaultRootWindow(probe), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(probe);
  }
  int count(HWND h, UINT msg, WPARAM w) const {
    int n = 0;
    // The low four bits of a WM_SYSCOMMAND parameter are used by the system, so they are masked
    // off: 0xF012 counts as 0xF010. The value asked for must have them clear.
    for (const Logged& e : log.entries) n += e.hwnd == h && e.msg == msg && (e.wParam & 0xFFF0) == w;
    return n;
  }

  XvfbServer server;
  std::string display;
  Display* probe = nullptr;
  pid_t wm = -1;
  Log log;
};

TEST_F(X11DisplayTest, PropertiesTellTheWindowManagerWhatTheWindowIs) {
  startDisplay(true);
  HWND form = CreateWindowExA(0, "Form", "Fecha seleccionada: 18/12/2026", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80,
                              400, 300, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  HWND fixed = CreateWindowExA(WS_EX_DLGMODALFRAME, "Form", "Fijo", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                               200, 200, 250, 120, form, HMENU{}, HINSTANCE{}, nullptr);
  // Created without WS_VISIBLE, so it has to be shown before its X window can be expected on the
  // screen.
  ShowWindow(fixed, SW_SHOW);
  ::Window xForm = 0, xFixed = 0;
  // The second title is searched only once the first is found; both ids are set when the condition
  // holds.
  ASSERT_TRUE(pumpUntil([&] { return (xForm = xwindowTitled("Fecha seleccionada: 18/12/2026")) && (xFixed = xwindowTitled("Fijo")); }));
  EXPECT_EQ(text(xForm, "_NET_WM_NAME", "UTF8_STRING"), "Fecha seleccionada: 18/12/2026");

  RECT client;
  GetClientRect(form, &client);
  XSizeHints hints;
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe, xForm, &hints, &supplied));
  // The hints speak of the client area, without the frame the window manager adds, so they are
  // compared with GetClientRect.
  EXPECT_EQ(hints.width, client.right);
  EXPECT_EQ(hints.height, client.bottom);
  EXPECT_TRUE(hints.flags & PWinGravity);
  // Static gravity means the requested position is that of the client itself, and the frame is
  // placed around it.
  EXPECT_EQ(hints.win_gravity, StaticGravity);
  EXPECT_FALSE(hints.flags & PMaxSize) << "a sizeable border can be resized";
  ASSERT_TRUE(XGetWMNormalHints(probe, xFixed, &hints, &supplied));
  ASSERT_TRUE(hints.flags & PMinSize);
  ASSERT_TRUE(hints.flags & PMaxSize);
  GetClientRect(fixed, &client);
  // Equal minimum and maximum sizes are how a client tells the window manager that it cannot be
  // resized.
  EXPECT_EQ(hints.min_width, client.right);
  EXPECT_EQ(hints.max_width, client.right);
  EXPECT_EQ(hints.max_height, client.bottom);

  // The client lands where the program put it, the window manager's frame around it.
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  ASSERT_TRUE(pumpUntil([&] {
    int x = 0, y = 0;
    ::Window child;
    // Once framed, the window's own position is relative to the frame, so its origin is translated
    // to root coordinates for the comparison.
    XTranslateCoordinates(probe, xForm, DefaultRootWindow(probe), 0, 0, &x, &y, &child);
    return x == origin.x && y == origin.y;
  })) << "client at " << origin.x << "," << origin.y << " frame " << cardinals(xForm, "_NET_FRAME_EXTENTS").size() << " " << [&] { int x = 0, y = 0; ::Window child; XTranslateCoordinates(probe, xForm, DefaultRootWindow(probe), 0, 0, &x, &y, &child); return std::to_string(x) + "," + std::to_string(y); }();

  XClassHint cls;
  ASSERT_TRUE(XGetClassHint(probe, xForm, &cls));
  EXPECT_STREQ(cls.res_name, "win_tests");
  EXPECT_STREQ(cls.res_class, "Win_tests");
  // Both strings are allocated by Xlib and have to be freed one by one; the structure itself is on
  // the stack.
  XFree(cls.res_name);
  XFree(cls.res_class);
  XWMHints* wmh = XGetWMHints(probe, xForm);
  ASSERT_TRUE(wmh);
  // The input hint asks the window manager to give this window the keyboard focus.
  EXPECT_TRUE((wmh->flags & InputHint) && wmh->input);
  XFree(wmh);
  EXPECT_EQ(cardinals(xForm, "_NET_WM_PID"), std::vector<long>{static_cast<long>(::getpid())});
  EXPECT_FALSE(text(xForm, "WM_CLIENT_MACHINE", "STRING").empty());
  const auto type = [&](::Window xw) {
    const std::vector<long> t = cardinals(xw, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (t.empty()) return std::string();
    char* name = XGetAtomName(probe, static_cast<Atom>(t[0]));
    const std::string out = name ? name : "";
    if (name) XFree(name);
    return out;
  };
  EXPECT_EQ(type(xForm), "_NET_WM_WINDOW_TYPE_NORMAL");
  EXPECT_EQ(type(xFixed), "_NET_WM_WINDOW_TYPE_DIALOG") << "an owned dialog frame";

  // The icon: a 16 × 16 red icon becomes ARGB rows.
  std::vector<BYTE> mask(16 * 2, 0);
  std::vector<uint32_t> red(16 * 16, 0x00FF0000);
  HICON icon = CreateIcon(HINSTANCE{}, 16, 16, 1, 32, mask.data(), reinterpret_cast<const BYTE*>(red.data()));
  SendMessageA(form, WM_SETICON, ICON_BIG, static_cast<LPARAM>(icon.value()));
  ASSERT_TRUE(pumpUntil([&] {
    const std::vector<long> p = cardinals(xForm, "_NET_WM_ICON");
    return p.size() >= 2 && p[0] == 16;
  }));
  const std::vector<long> pixels = cardinals(xForm, "_NET_WM_ICON");
  // Width and height come first, then 16 × 16 = 256 pixels, 258 values in all; more may follow for
  // the small icon.
  ASSERT_GE(pixels.size(), 2u + 256u) << "the big icon first (then the small one)";
  EXPECT_EQ(pixels[0], 16);
  EXPECT_EQ(pixels[1], 16);
  // Index 2 is the first pixel: 0x00FF0000 arrives with full alpha as 0xFFFF0000. The mask drops
  // upper bits, which can be set where a 64-bit long holds the value sign-extended.
  EXPECT_EQ(static_cast<unsigned long>(pixels[2]) & 0xFFFFFFFF, 0xFFFF0000ul);
  DestroyWindow(fixed);
  DestroyWindow(form);
  DestroyIcon(icon);
}

TEST_F(X11DisplayTest, TheWindowManagersButtonsReachTheWindow) {
  startDisplay(true);
  log.watched = {WM_SYSCOMMAND, WM_CLOSE, WM_SIZE};
  // Returning true keeps WM_CLOSE from the default handling, which would destroy the window the
  // following steps still need.
  log.hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_CLOSE) return false;
    r = 0;  // keep the window: the test closes it
    return true;
  };
  HWND form = CreateWindowExA(0, "Form", "Botones", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200, HWND{},
                              HMENU{}, HINSTANCE{}, nullptr);
  ::Window xw = 0;
  ASSERT_TRUE(pumpUntil([&] { return (xw = xwindowTitled("Botones")) != 0; }));
  // The extents are set by the window manager, so their presence shows that it has taken charge of
  // the window and will act on requests for it.
  ASSERT_TRUE(pumpUntil([&] { return !cardinals(xw, "_NET_FRAME_EXTENTS").empty(); })) << "framed by openbox";

  askWindowManager(xw, "_NET_CLOSE_WINDOW", CurrentTime, 2);
  ASSERT_TRUE(pumpUntil([&] { return log.count(form, WM_CLOSE) == 1; })) << "the close button";
  EXPECT_EQ(count(form, WM_SYSCOMMAND, SC_CLOSE), 1);

  const Atom maxV = XInternAtom(probe, "_NET_WM_STATE_MAXIMIZED_VERT", False),
             maxH = XInternAtom(probe, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  // 1 adds the states and 0, further down, removes them. Both directions go in one message, so the
  // window is maximised in a single step.
  askWindowManager(xw, "_NET_WM_STATE", 1, static_cast<long>(maxV), static_cast<long>(maxH));
  ASSERT_TRUE(pumpUntil([&] { return IsZoomed(form) != FALSE; })) << "the maximise button";
  EXPECT_EQ(count(form, WM_SYSCOMMAND, SC_MAXIMIZE), 1);
  // Points into the log's vector, where a later entry may move the storage, so it is used before
  // messages are pumped again.
  const Logged* size = log.last(form, WM_SIZE);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->wParam, SIZE_MAXIMIZED);

  askWindowManager(xw, "_NET_WM_STATE", 0, static_cast<long>(maxV), static_cast<long>(maxH));
  ASSERT_TRUE(pumpUntil([&] { return !IsZoomed(form); })) << "restored by the window manager";
  EXPECT_EQ(count(form, WM_SYSCOMMAND, SC_RESTORE), 1);

  // Minimising has its own message, separate from the _NET_WM_STATE request used for maximising.
  askWindowManager(xw, "WM_CHANGE_STATE", IconicState);
  ASSERT_TRUE(pumpUntil([&] { return IsIconic(form) != FALSE; })) << "the minimise button";
  EXPECT_EQ(count(form, WM_SYSCOMMAND, SC_MINIMIZE), 1);
  EXPECT_EQ(log.last(form, WM_SIZE)->wParam, SIZE_MINIMIZED);
  log.hook = nullptr;
  DestroyWindow(form);
}

TEST_F(X11DisplayTest, WithoutAWindowManagerAClickGivesTheKeyboard) {
  startDisplay(false);
  HWND a = CreateWindowExA(0, "Form", "Uno", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
  HWND b = CreateWindowExA(0, "Form", "Dos", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 200, 150, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
  ::Window xa = 0, xb = 0;
  ASSERT_TRUE(pumpUntil([&] { return (xa = xwindowTitled("Uno")) && (xb = xwindowTitled("Dos")); }));
  // The first window comes round again, so the focus has to move in both directions, whichever
  // window had it at the start.
  for (const auto& [hwnd, xw] : {std::pair{a, xa}, std::pair{b, xb}, std::pair{a, xa}}) {
    POINT p{20, 20};
    ClientToScreen(hwnd, &p);
    // -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(probe, -1, p.x, p.y, 0);
    XTestFakeButtonEvent(probe, 1, True, 0);
    XTestFakeButtonEvent(probe, 1, False, 0);
    XFlush(probe);
    // A structured binding cannot be captured by a lambda in C++17, hence the copy.
    const ::Window target = xw;
    ASSERT_TRUE(pumpUntil([&] {
      ::Window focus;
      int revert;
      XGetInputFocus(probe, &focus, &revert);
      return focus == target;
    }));
    // The pointer leaving does not take the keyboard along.
    XTestFakeMotionEvent(probe, -1, 700, 500, 0);
    // The point (700, 500) is outside both windows, the right one ending at x = 500. The sync has
    // the motion handled before the focus is read.
    XSync(probe, False);
    ::Window focus;
    int revert;
    XGetInputFocus(probe, &focus, &revert);
    EXPECT_EQ(focus, target);
  }
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace
}  // namespace wintest
