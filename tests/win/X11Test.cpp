// The X11 backend under a private Xvfb server: a window is shown with its painted surface,
// a click and a key injected through the XTest extension reach the window procedure, a
// message box is a real window answered from the keyboard, and the clipboard is the
// display's CLIPBOARD selection in both directions.
#include "WinTestSupport.h"
#include "XvfbServer.h"

// Xlib after our headers: its macros must not meet them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace wintest {
namespace {

// Drives the program's windows from outside, over a second X connection called `probe`: the tests
// read pixels and names from the server, inject input with XTest and exchange the clipboard with
// another client. The program runs on the test's own thread, so nothing it should do in answer
// happens unless messages are pumped, which is why the checks wait in `pumpUntil` or pass a pump
// along. SetUp starts the server before it selects the backend, and the backend before it
// registers classes.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string binary = XvfbServer::findBinary();
    XB_REQUIRE_XVFB(binary);
    display = server.start(binary);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("XB_HEADLESS");
    // DISPLAY has to name the private server before this point. The next assertion stops the test
    // if another backend was chosen, since `probe` would then look at a screen without the
    // program's windows.
    SelectBackend(BackendKind::Automatic);
    ASSERT_STREQ(BackendName(), "x11");
    g_log = &log;
    WNDCLASSA wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LoggingProc;
    wc.hbrBackground = HBRUSH(COLOR_INFOBK + 1);
    wc.lpszClassName = "Form";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The same structure registers both classes; only brush and name change. The different
    // backgrounds let the pixel checks tell the child from its parent.
    wc.hbrBackground = HBRUSH(COLOR_HIGHLIGHT + 1);
    wc.lpszClassName = "Pad";
    ASSERT_NE(RegisterClassA(&wc), 0);
    probe = XOpenDisplay(display.c_str());
    ASSERT_TRUE(probe);
  }
  void TearDown() override {
    // TearDown also runs after SetUp was skipped or failed, when `probe` can still be null.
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
    // One last look, for a condition that came true during the final sleep or round.
    return done();
  }

  unsigned long screenPixel(POINT p) {
    // Reading the root window includes the visible windows above it, so this is what the screen
    // shows and not what one window holds.
    XImage* img = XGetImage(probe, DefaultRootWindow(probe), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    // Keeps the 24 colour bits and drops whatever the server puts in the upper byte.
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
        // The name is allocated by Xlib and freed here; a window without one is passed over.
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
    // No modifier is held, so XK_a gives the key-down code 'A' but the character 'a'.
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
  // In client coordinates the pad covers x 20 to 120 and y 20 to 80, so (5, 150) shows the form's
  // own background.
  POINT formPoint{5, 150};
  ClientToScreen(form, &formPoint);
  ASSERT_TRUE(pumpUntil([&] { return screenPixel(padCenter) == 0x0A246A && screenPixel(formPoint) == 0xFFFFE1; }))
      << "the X window shows the surface: " << std::hex << screenPixel(padCenter) << " " << screenPixel(formPoint);

  XTestFakeMotionEvent(probe, DefaultScreen(probe), padCenter.x, padCenter.y, 0);
  XTestFakeButtonEvent(probe, 1, True, 0);
  XTestFakeButtonEvent(probe, 1, False, 0);
  XFlush(probe);
  // The release is injected last, so once it is logged the press has been logged too.
  ASSERT_TRUE(pumpUntil([&] { return log.count(pad, WM_LBUTTONUP) == 1; }));
  EXPECT_EQ(log.count(pad, WM_LBUTTONDOWN), 1);
  // Mouse messages carry client coordinates: for the 100 by 60 pad without a border, the centre is
  // (50, 30).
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

// A timer procedure is a plain function without a user pointer, so it gets the connection through
// this global, set before the timer starts.
Display* g_probe = nullptr;
void PressReturn(HWND, UINT, UINT_PTR, DWORD) {
  const KeyCode code = XKeysymToKeycode(g_probe, XK_Return);
  XTestFakeKeyEvent(g_probe, code, True, 0);
  XTestFakeKeyEvent(g_probe, code, False, 0);
  XFlush(g_probe);
}

TEST_F(X11Test, MessageBoxIsARealWindowAnsweredByTheKeyboard) {
  g_probe = probe;
  // MessageBoxA does not return until answered, so the key has to come from a timer. It repeats
  // every 250 ms, so a Return pressed too early is followed by another.
  const UINT_PTR timer = SetTimer(HWND{}, 0, 250, &PressReturn);  // runs inside the box's loop
  // MB_DEFBUTTON2 makes No the default button. Return therefore gives IDNO, which shows that the
  // default was honoured and not just the first button taken.
  const int answer = MessageBoxA(HWND{}, "\xBFGuardar los cambios?", "Pregunta", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
  KillTimer(HWND{}, timer);
  EXPECT_EQ(answer, IDNO);
}

// Another X client: owns the CLIPBOARD with `text` and answers requests for UTF8_STRING
// on its own connection and thread until stopped.
class OtherClient {
 public:
  OtherClient(const std::string& display, std::string text) : text_(std::move(text)) {
    dpy_ = XOpenDisplay(display.c_str());
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
    // Waits until the server has handled the ownership request, so a paste right after
    // construction finds this client. From the next line until the join, only the thread uses the
    // connection.
    XSync(dpy_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~OtherClient() {
    stop_ = true;
    // The thread has to end before its connection is closed. Closing also destroys the owner
    // window, which leaves the CLIPBOARD without an owner.
    thread_.join();
    XCloseDisplay(dpy_);
  }
  // Asks the owner of the CLIPBOARD for UTF8_STRING, pumping `pump` while it waits.
  static std::string request(Display* dpy, const std::function<void()>& pump) {
    const ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom prop = XInternAtom(dpy, "PROBE", False);
    XConvertSelection(dpy, clipboard, utf8, prop, w, CurrentTime);
    XFlush(dpy);
    // The result tells three cases apart: no reply within 500 rounds of 5 ms (about 2.5 seconds),
    // a refusal, or the text itself.
    std::string out = "<no answer>";
    XEvent ev;
    for (int i = 0; i < 500; ++i) {
      // The owner may be the program on this very thread; without pumping it would never see the
      // request.
      pump();
      if (XCheckTypedWindowEvent(dpy, w, SelectionNotify, &ev)) {
        out = "<refused>";
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        // A reply without a property is a refusal. The length limit counts 32-bit units, so 1 <<
        // 20 allows 4 MiB, and True deletes the property once it is read.
        if (ev.xselection.property &&
            XGetWindowProperty(dpy, w, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after, &data) ==
                Success &&
            data)
          out.assign(reinterpret_cast<char*>(data), n);
        if (data) XFree(data);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XDestroyWindow(dpy, w);
    return out;
  }

 private:
  void serve() {
    while (!stop_) {
      while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type != SelectionRequest) continue;
        const XSelectionRequestEvent& r = ev.xselectionrequest;
        // Zeroed, so `property` stays None unless the text is delivered below; for other targets
        // that tells the requestor no.
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        if (r.target == utf8_) {
          XChangeProperty(dpy_, r.requestor, r.property, utf8_, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
          reply.property = r.property;
        }
        XSendEvent(dpy_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy_);
      }
      // XPending does not block, so the loop sees `stop_` within a few milliseconds; waiting in
      // XNextEvent could hold up the join for good.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  Display* dpy_;
  ::Window win_;
  Atom clipboard_, utf8_;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(X11Test, TheClipboardIsTheDisplaysInBothDirections) {
  HWND form = CreateWindowExA(0, "Form", "Portapapeles", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 120, HWND{},
                              HMENU{}, HINSTANCE{}, nullptr);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "el a\xF1o 1967", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10,
                              10, 200, 21, form, HMENU(1), HINSTANCE{}, nullptr);
  // Selects from character 3 to the end, "año 1967". The ñ is the single byte F1 in the control
  // and C3 B1 in UTF-8.
  SendMessageA(edit, EM_SETSEL, 3, -1);
  SendMessageA(edit, WM_COPY, 0, 0);
  EXPECT_EQ(OtherClient::request(probe, [] { headless::ProcessMessages(); }), "a\xC3\xB1o 1967")
      << "another client reads the program's copy as UTF-8";

  {
    OtherClient other(display, "pegado \xE2\x82\xAC");
    // With everything selected the paste replaces the old text. The euro sign arrives as E2 82 AC
    // and becomes the single byte 80.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_PASTE, 0, 0);
    char text[64];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "pegado \x80") << "the program pastes another client's text in code page 1252";
  }
  ASSERT_TRUE(OpenClipboard(HWND{}));
  EXPECT_FALSE(GetClipboardData(CF_TEXT)) << "the other client left: its text went with it";
  CloseClipboard();
}

}  // namespace
}  // namespace wintest
