// The test display.
#include "tests/gui/X11Session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace xb::gui::testing {
namespace {

// Runs a private X server for a test and plays the user on it through one display connection,
// probe_. Start brings up the server, opens the connection and, if asked, starts openbox and waits
// until it manages the screen. The other methods use probe_ without checking it, so they may be
// called only after Start has returned true. Input goes out as XTest events, while titles,
// properties and pixels are read back from the server. FindProgram returns the first executable
// match along PATH, then /usr/bin and /bin, or an empty string.
std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path ? path : "") + ":/usr/bin:/bin";
  size_t start = 0;
  while (start < dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// XSync only shows that the server has handled the events. This pause gives the receiving program
// a moment to react, but guarantees nothing, so tests still wait for the result they expect.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

}  // namespace

// Runs before the members are destroyed, so the connection is closed and the window manager ended
// and reaped while server_ still exists. The test for a positive pid matters: kill with -1 would
// signal every process it may reach.
X11Session::~X11Session() {
  if (probe_) XCloseDisplay(probe_);
  if (windowManager_ > 0) {
    ::kill(windowManager_, SIGTERM);
    ::waitpid(windowManager_, nullptr, 0);
  }
}

// On failure returns false with the reason in missing. What was already started stays in the
// members for the destructor to clean up.
bool X11Session::Start(bool windowManager, std::string& missing) {
  const std::string xvfb = wintest::XvfbServer::findBinary();
  if (xvfb.empty()) {
    missing = "Xvfb is not installed";
    return false;
  }
  display_ = server_.start(xvfb);
  if (display_.empty() || !(probe_ = XOpenDisplay(display_.c_str()))) {
    missing = "Xvfb did not start";
    return false;
  }
  if (!windowManager) return true;
  const std::string openbox = FindProgram("openbox");
  if (openbox.empty()) {
    missing = "openbox is not installed";
    return false;
  }
  windowManager_ = ::fork();
  // The child either becomes openbox or leaves through _exit, so it never runs the test's own
  // cleanup. If exec fails, the parent notices only when the wait below runs out.
  if (windowManager_ == 0) {
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // By convention a window manager owns the selection WM_S0 while it manages screen 0, so an owner
  // means that it is up.
  const Atom owner = XInternAtom(probe_, "WM_S0", False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!XGetSelectionOwner(probe_, owner) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!XGetSelectionOwner(probe_, owner)) {
    missing = "openbox did not start";
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it takes its settings
  return true;
}

::Window X11Session::FindWindow(const std::string& prefix, ::Window under) {
  // Zero stands for the root window, where a search normally begins.
  if (!under) under = DefaultRootWindow(probe_);
  ::Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (XQueryTree(probe_, under, &rootReturn, &parent, &children, &count)) {
    // Depth first: a child's own title is tested before its descendants. The descent is needed
    // because a window manager may put a program's window inside a frame of its own. The first
    // match ends the search, and 0 means none.
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(probe_, children[i], &name) && name) {
        if (std::string(name).rfind(prefix, 0) == 0) found = children[i];
        XFree(name);
      }
      if (!found) found = FindWindow(prefix, children[i]);
    }
    if (children) XFree(children);
  }
  return found;
}

// The count is in items, which equal bytes only for 8-bit properties such as UTF8_STRING. A
// missing property gives an empty string.
std::string X11Session::Property(::Window w, const char* property, const char* type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(probe_, w, XInternAtom(probe_, property, False), 0, 1 << 16, False,
                         XInternAtom(probe_, type, False), &actual, &format, &count, &after, &data) == Success &&
      data)
    out.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return out;
}

std::vector<unsigned long> X11Session::Cardinals(::Window w, const char* property) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // The length limit is in 32-bit units, so 1 << 20 allows 4 MiB. The format check protects the
  // cast below.
  if (XGetWindowProperty(probe_, w, XInternAtom(probe_, property, False), 0, 1 << 20, False, XA_CARDINAL, &actual,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

// Translates the window's corner to root coordinates, which stays right when the window sits
// inside a frame.
void X11Session::Origin(::Window w, int& x, int& y) {
  ::Window child;
  XTranslateCoordinates(probe_, w, DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
}

// Takes root coordinates. The pointer has to move first, because a button event carries no
// position of its own.
void X11Session::ClickAt(int x, int y, int button) {
  XTestFakeMotionEvent(probe_, DefaultScreen(probe_), x, y, 0);
  XTestFakeButtonEvent(probe_, button, True, 0);
  XTestFakeButtonEvent(probe_, button, False, 0);
  XSync(probe_, False);
  Settle();
}

// Shift is not worked out from the keysym: a and A share a key, so a capital needs shift set to
// true.
void X11Session::Key(unsigned long keysym, bool shift) {
  const KeyCode shiftCode = XKeysymToKeycode(probe_, XK_Shift_L);
  const KeyCode code = XKeysymToKeycode(probe_, keysym);
  if (shift) XTestFakeKeyEvent(probe_, shiftCode, True, 0);
  XTestFakeKeyEvent(probe_, code, True, 0);
  XTestFakeKeyEvent(probe_, code, False, 0);
  if (shift) XTestFakeKeyEvent(probe_, shiftCode, False, 0);
  XSync(probe_, False);
}

void X11Session::Type(const std::string& text) {
  // Latin-1 keysyms equal their character codes, so h is simply 0x68. The cast keeps codes above
  // 127 from turning negative.
  for (char c : text) Key(static_cast<unsigned char>(c));
  Settle();
}

// Returns the pixels row by row, so (i, j) is at j * width + i. The top byte is masked off so that
// unused bits can't make equal pictures differ. A failed read gives an empty vector.
std::vector<uint32_t> X11Session::Pixels(::Window w, int x, int y, int width, int height) {
  std::vector<uint32_t> out;
  XImage* image = XGetImage(probe_, w, x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint32_t>(XGetPixel(image, i, j)) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

// Sends the request a title bar's close button makes. The program decides how to answer, so the
// caller has to wait for the window to go.
void X11Session::Close(::Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(probe_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(probe_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(probe_, w, False, NoEventMask, &e);
  XSync(probe_, False);
}

}  // namespace xb::gui::testing
