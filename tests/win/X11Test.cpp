// The X11 backend under a private Xvfb server: a window is shown with its painted surface,
// a click and a key injected through the XTest extension reach the window procedure, and a
// message box is a real window answered from the keyboard.
#include "WinTestSupport.h"
#include "XvfbServer.h"

// Xlib after our headers: its macros must not meet them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace wintest {
namespace {

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string binary = XvfbServer::findBinary();
    if (binary.empty()) GTEST_SKIP() << "Xvfb is not installed";
    display = server.start(binary);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("XB_HEADLESS");
    SelectBackend(BackendKind::Automatic);
    ASSERT_STREQ(BackendName(), "x11");
    g_log = &log;
    WNDCLASSA wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LoggingProc;
    wc.hbrBackground = HBRUSH(COLOR_INFOBK + 1);
    wc.lpszClassName = "Form";
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.hbrBackground = HBRUSH(COLOR_HIGHLIGHT + 1);
    wc.lpszClassName = "Pad";
    ASSERT_NE(RegisterClassA(&wc), 0);
    probe = XOpenDisplay(display.c_str());
    ASSERT_TRUE(probe);
  }
  void TearDown() override {
    if (probe) XCloseDisplay(probe);
    log.hook = nullptr;
    ShutdownPlatform();
    g_log = nullptr;
    SelectBackend(BackendKind::Headless);
  }

  // Runs the message loop until done() or the time is up.
  bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      headless::ProcessMessages();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  unsigned long screenPixel(POINT p) {
    XImage* img = XGetImage(probe, DefaultRootWindow(probe), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    const unsigned long v = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return v;
  }

  // Whether a window directly below the root has this name (Latin-1).
  bool hasTopLevelNamed(const char* name) {
    ::Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(probe, DefaultRootWindow(probe), &rootReturn, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        char* n = nullptr;
        if (XFetchName(probe, children[i], &n) && n) {
          found = std::string(n) == name;
          XFree(n);
        }
      }
      if (children) XFree(children);
    }
    return found;
  }

  void fakeKey(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(probe, sym);
    XTestFakeKeyEvent(probe, code, True, 0);
    XTestFakeKeyEvent(probe, code, False, 0);
    XFlush(probe);
  }

  XvfbServer server;
  std::string display;
  Display* probe = nullptr;
  Log log;
};

TEST_F(X11Test, WindowShowsItsPixelsAndReceivesClicksAndKeys) {
  HWND form = CreateWindowExA(0, "Form", "Ventana de prueba", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                              HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  HWND pad = CreateWindowExA(0, "Pad", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 60, form, HMENU(1), HINSTANCE{}, nullptr);
  ASSERT_TRUE(pad);
  const POINT padCenter = [&] {
    RECT r;
    GetWindowRect(pad, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }();
  POINT formPoint{5, 150};
  ClientToScreen(form, &formPoint);
  ASSERT_TRUE(pumpUntil([&] { return screenPixel(padCenter) == 0x0A246A && screenPixel(formPoint) == 0xFFFFE1; }))
      << "the X window shows the surface: " << std::hex << screenPixel(padCenter) << " " << screenPixel(formPoint);

  XTestFakeMotionEvent(probe, DefaultScreen(probe), padCenter.x, padCenter.y, 0);
  XTestFakeButtonEvent(probe, 1, True, 0);
  XTestFakeButtonEvent(probe, 1, False, 0);
  XFlush(probe);
  ASSERT_TRUE(pumpUntil([&] { return log.count(pad, WM_LBUTTONUP) == 1; }));
  EXPECT_EQ(log.count(pad, WM_LBUTTONDOWN), 1);
  POINT expected = padCenter;
  ScreenToClient(pad, &expected);
  EXPECT_EQ(log.last(pad, WM_LBUTTONDOWN)->lParam, PointToLParam(expected));

  SetFocus(pad);
  pumpUntil([] { return false; }, 100);  // let the focus request reach the server
  fakeKey(XK_a);
  ASSERT_TRUE(pumpUntil([&] { return log.count(pad, WM_CHAR) == 1; }));
  EXPECT_EQ(log.last(pad, WM_KEYDOWN)->wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(log.last(pad, WM_CHAR)->wParam, static_cast<WPARAM>('a'));

  SetWindowTextA(form, "T\xEDtulo nuevo");
  EXPECT_TRUE(pumpUntil([&] { return hasTopLevelNamed("T\xEDtulo nuevo"); })) << "the X window's name follows";
  ShowWindow(form, SW_MINIMIZE);
  EXPECT_TRUE(pumpUntil([&] { return screenPixel(padCenter) != 0x0A246A; })) << "a minimised window leaves the screen";
  ShowWindow(form, SW_RESTORE);
  EXPECT_TRUE(pumpUntil([&] { return screenPixel(padCenter) == 0x0A246A; })) << "and comes back restored";
}

Display* g_probe = nullptr;
void PressReturn(HWND, UINT, UINT_PTR, DWORD) {
  const KeyCode code = XKeysymToKeycode(g_probe, XK_Return);
  XTestFakeKeyEvent(g_probe, code, True, 0);
  XTestFakeKeyEvent(g_probe, code, False, 0);
  XFlush(g_probe);
}

TEST_F(X11Test, MessageBoxIsARealWindowAnsweredByTheKeyboard) {
  g_probe = probe;
  const UINT_PTR timer = SetTimer(HWND{}, 0, 250, &PressReturn);  // runs inside the box's loop
  const int answer = MessageBoxA(HWND{}, "\xBFGuardar los cambios?", "Pregunta", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
  KillTimer(HWND{}, timer);
  EXPECT_EQ(answer, IDNO);
}

}  // namespace
}  // namespace wintest
