// The X11 backend: every top-level window with a client area is an X window showing that
// client area (the display's window manager draws its own frame around it; our non-client
// area exists for geometry and headless pictures). Title, position, size, stacking and
// visibility follow the window manager's state; exposure is answered from the window's
// surface without asking the program; pointer, keyboard, focus and close requests become
// input and window messages. Message boxes are real X windows drawn with a core font.
//
// Xlib's macros (None, Bool, Status, KeyPress ...) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Cp1252.h"
#include "win/Cursor.h"
#include "win/Keys.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/backend/X11Clipboard.h"
#include "win/backend/X11Context.h"
#include "win/core/Backend.h"
#include "win/core/State.h"

namespace win::core {

namespace {

// Connects the window manager core to an X display. X11Backend keeps a Native record for a
// top-level window, pushes title, geometry, state and pixels out through Xlib, and turns X events
// into queued input, activation and system commands. pollEvents reads the events and dispatch
// routes them to the clipboard, an open message box or the window found in byX_. Because the
// server reports the backend's own requests back, fields such as requested, wmMaximized and
// echoFocus_ record what was asked, so that echoes are not taken for user actions. X errors are
// printed and survived, where Xlib's default handler would end the process.
int ignoreXErrors(Display* dpy, XErrorEvent* e) {
  char text[128];
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  std::fprintf(stderr, "win/x11: %s (request %d)\n", text, e->request_code);
  return 0;
}

// X state of one window, held through Window::native: allocated in windowCreated, deleted in
// windowDestroyed.
struct Native {
  ::Window xwin = 0;
  bool mapped = false;    // we asked for it to be mapped
  bool viewable = false;  // the server says it is
  // Moves and resizes sent by windowChanged whose ConfigureNotify is still awaited; onConfigure
  // counts them down.
  int pendingConfigures = 0;
  RECT requested{};  // client rectangle on screen last asked for
  bool wmMaximized = false;  // what the window manager was last told or reported
};

// Virtual key of an unshifted key symbol (the key's identity, whatever the modifiers).
int vkOfKeysym(KeySym k, bool* extended) {
  *extended = false;
  // Both letter cases name the same key: XK_c and XK_C give 'C'.
  if (k >= XK_a && k <= XK_z) return static_cast<int>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<int>(k);
  if (k >= XK_0 && k <= XK_9) return static_cast<int>(k);
  // Function keys are consecutive in both numberings, so an offset is enough: XK_F5 gives VK_F1 +
  // 4. The keypad digits below work the same way.
  if (k >= XK_F1 && k <= XK_F24) return VK_F1 + static_cast<int>(k - XK_F1);
  if (k >= XK_KP_0 && k <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(k - XK_KP_0);
  // ext becomes the extended-key flag, which separates keys that share a virtual key: XK_Home is
  // VK_HOME with the flag, XK_KP_Home is VK_HOME without it. Enter is the other way round, with
  // the keypad's one extended.
  struct Map {
    KeySym sym;
    int vk;
    bool ext;
  };
  static constexpr Map kMap[] = {
      {XK_Return, VK_RETURN, false},     {XK_KP_Enter, VK_RETURN, true},   {XK_Tab, VK_TAB, false},
      {XK_ISO_Left_Tab, VK_TAB, false},  {XK_Escape, VK_ESCAPE, false},    {XK_BackSpace, VK_BACK, false},
      {XK_Delete, VK_DELETE, true},      {XK_Insert, VK_INSERT, true},     {XK_Home, VK_HOME, true},
      {XK_End, VK_END, true},            {XK_Prior, VK_PRIOR, true},       {XK_Next, VK_NEXT, true},
      {XK_Left, VK_LEFT, true},          {XK_Up, VK_UP, true},             {XK_Right, VK_RIGHT, true},
      {XK_Down, VK_DOWN, true},          {XK_space, VK_SPACE, false},      {XK_Shift_L, VK_SHIFT, false},
      {XK_Shift_R, VK_SHIFT, false},     {XK_Control_L, VK_CONTROL, false}, {XK_Control_R, VK_CONTROL, true},
      {XK_Alt_L, VK_MENU, false},        {XK_Alt_R, VK_MENU, true},        {XK_Meta_L, VK_MENU, false},
      {XK_ISO_Level3_Shift, VK_MENU, true}, {XK_Caps_Lock, VK_CAPITAL, false}, {XK_Num_Lock, VK_NUMLOCK, false},
      {XK_Scroll_Lock, VK_SCROLL, false}, {XK_Pause, VK_PAUSE, false},     {XK_Print, VK_SNAPSHOT, true},
      {XK_Menu, VK_APPS, true},          {XK_Super_L, VK_LWIN, true},      {XK_Super_R, VK_RWIN, true},
      {XK_KP_Add, VK_ADD, false},        {XK_KP_Subtract, VK_SUBTRACT, false}, {XK_KP_Multiply, VK_MULTIPLY, false},
      {XK_KP_Divide, VK_DIVIDE, true},   {XK_KP_Decimal, VK_DECIMAL, false}, {XK_KP_Separator, VK_DECIMAL, false},
      {XK_KP_Home, VK_HOME, false},      {XK_KP_End, VK_END, false},       {XK_KP_Left, VK_LEFT, false},
      {XK_KP_Right, VK_RIGHT, false},    {XK_KP_Up, VK_UP, false},         {XK_KP_Down, VK_DOWN, false},
      {XK_KP_Prior, VK_PRIOR, false},    {XK_KP_Next, VK_NEXT, false},     {XK_KP_Insert, VK_INSERT, false},
      {XK_KP_Delete, VK_DELETE, false},  {XK_minus, VK_OEM_MINUS, false},  {XK_equal, VK_OEM_PLUS, false},
      {XK_bracketleft, VK_OEM_4, false}, {XK_bracketright, VK_OEM_6, false}, {XK_semicolon, VK_OEM_1, false},
      {XK_apostrophe, VK_OEM_7, false},  {XK_grave, VK_OEM_3, false},      {XK_backslash, VK_OEM_5, false},
      {XK_comma, VK_OEM_COMMA, false},   {XK_period, VK_OEM_PERIOD, false}, {XK_slash, VK_OEM_2, false},
      {XK_less, VK_OEM_102, false},      {XK_ntilde, VK_OEM_3, false},     {XK_plus, VK_OEM_PLUS, false},
  };
  for (const Map& m : kMap)
    if (m.sym == k) {
      *extended = m.ext;
      return m.vk;
    }
  // Stands for a symbol without a mapping; onKey takes it as the sign to try again with the symbol
  // the modifiers produce.
  return VK_PACKET;
}

// Ids without a case get the plain arrow, including the 0 that cursorChanged passes when the
// cursor has no image.
unsigned cursorShape(WORD id) {
  switch (id) {
    case 32513: return XC_xterm;
    case 32514: return XC_watch;
    case 32515: return XC_crosshair;
    case 32516: return XC_sb_up_arrow;
    case 32640:
    case 32646: return XC_fleur;
    case 32642: return XC_bottom_right_corner;
    case 32643: return XC_bottom_left_corner;
    case 32644: return XC_sb_h_double_arrow;
    case 32645: return XC_sb_v_double_arrow;
    case 32648: return XC_X_cursor;
    case 32649: return XC_hand2;
    case 32650: return XC_watch;
    case 32651: return XC_question_arrow;
    default: return XC_left_ptr;
  }
}

}  // namespace

// Takes no locks, so its methods belong to one thread. wake is the exception: it writes to a pipe
// and touches no Xlib state, so another thread can call it.
class X11Backend final : public Backend {
 public:
  // dpy must be an open connection; the object takes it over and closes it in the destructor.
  explicit X11Backend(Display* dpy) : dpy_(dpy) {
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    // True when a 0xRRGGBB surface pixel already has the layout the server expects, so present can
    // send surface memory as it is. With another depth, mask or byte order the pixels go through
    // pixelOf one at a time.
    fastPixels_ = depth_ >= 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
                  visual_->blue_mask == 0xFF && ImageByteOrder(dpy_) == LSBFirst;
    // Interned once and kept, since XInternAtom can cost a round trip to the server. False means
    // that an atom the server does not know yet is created.
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    netWorkarea_ = XInternAtom(dpy_, "_NET_WORKAREA", False);
    netWmPid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
    netWmIcon_ = XInternAtom(dpy_, "_NET_WM_ICON", False);
    netWmType_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False);
    netTypeNormal_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    netTypeDialog_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    netTypeUtility_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    netWmState_ = XInternAtom(dpy_, "_NET_WM_STATE", False);
    netStateMaxV_ = XInternAtom(dpy_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    netStateMaxH_ = XInternAtom(dpy_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    netStateHidden_ = XInternAtom(dpy_, "_NET_WM_STATE_HIDDEN", False);
    netStateModal_ = XInternAtom(dpy_, "_NET_WM_STATE_MODAL", False);
    // The handler is global to the process, not tied to this display.
    XSetErrorHandler(ignoreXErrors);
    ctx_.dpy = dpy_;
    ctx_.root = root_;
    ctx_.wmProtocols = wmProtocols_;
    ctx_.wmDelete = wmDelete_;
    // Multiplying by 257 spreads an 8-bit channel over XColor's 16 bits: 0xFF becomes 0xFFFF and
    // 0x80 becomes 0x8080. pixelOf gets the same 8 bits back by shifting right by 8.
    ctx_.pixel = [this](unsigned rgb) {
      XColor c{};
      c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
      c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
      c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
      return pixelOf(c);
    };
    ctx_.setTitle = [this](::Window xwin, const std::string& t) { setUtf8Title(xwin, t); };
    // The X window hangs on the root of a window tree, so a child's handle is resolved to its root
    // first. 0 means there is no such window or it has no native part.
    ctx_.xwinOf = [](HWND h) -> ::Window {
      Window* w = W(h);
      Window* root = w ? RootOf(w) : nullptr;
      return root && root->native ? static_cast<Native*>(root->native)->xwin : 0;
    };
    // The pipe ends poll in waitEvents. Both ends are non-blocking: a full pipe must not stall the
    // thread calling wake, and drainWake relies on read failing once the pipe is empty.
    if (::pipe(wake_) == 0) {
      ::fcntl(wake_[0], F_SETFL, O_NONBLOCK);
      ::fcntl(wake_[1], F_SETFL, O_NONBLOCK);
    }
  }
  ~X11Backend() override {
    for (auto& [id, c] : cursors_) XFreeCursor(dpy_, c);
    if (gc_) XFreeGC(dpy_, gc_);
    // Built on dpy_, so it has to go before XCloseDisplay; left to normal member destruction it
    // would outlive the connection.
    clipboard_.reset();
    XCloseDisplay(dpy_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  const char* name() const override { return "x11"; }
  SIZE screenSize() const override { return SIZE{DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)}; }
  // Falls back to the whole screen when _NET_WORKAREA is missing or has an unexpected form.
  RECT workArea() const override {
    RECT full{0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, netWorkarea_, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count >= 4) {
      // Xlib returns 32-bit property items as an array of long, even where long has 64 bits. The
      // values are x, y, width and height, so 0, 30, 1920, 1050 becomes the rectangle 0, 30, 1920,
      // 1080.
      const long* v = reinterpret_cast<const long*>(data);
      full = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                  static_cast<LONG>(v[1] + v[3])};
    }
    if (data) XFree(data);
    return full;
  }
  int dpi() const override { return 96; }

  // The X window starts unmapped; windowChanged maps it once the window is showable. w.native is
  // set early because setTitle and setIcon read it.
  void windowCreated(Window& w) override {
    auto* n = new Native;
    w.native = n;
    XSetWindowAttributes a{};
    // Without a background the server does not paint over the window before Expose is answered,
    // and north-west gravity keeps the existing pixels in place when the size changes.
    a.background_pixmap = 0;
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = isOverrideRedirect(w) ? True : False;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask;
    const RECT c = ClientRectOnScreen(&w);
    // X rejects a window with zero width or height, hence the minimum of 1.
    n->xwin = XCreateWindow(dpy_, root_, c.left, c.top, static_cast<unsigned>(std::max<LONG>(RectWidth(c), 1)),
                            static_cast<unsigned>(std::max<LONG>(RectHeight(c), 1)), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &a);
    // Recorded as already asked for, so windowChanged does not send the same geometry again.
    n->requested = c;
    XSetWMProtocols(dpy_, n->xwin, &wmDelete_, 1);
    setSizeHints(w, *n);
    setIdentity(n->xwin);
    setWindowType(w, *n);
    if (Window* owner = w.owner; owner && owner->native)
      XSetTransientForHint(dpy_, n->xwin, static_cast<Native*>(owner->native)->xwin);
    byX_[n->xwin] = w.handle;
    setTitle(w);
    setIcon(w);
    applyCursor(n->xwin);
    XFlush(dpy_);
  }

  void windowDestroyed(Window& w) override {
    auto* n = static_cast<Native*>(w.native);
    if (!n) return;
    // Taken out of the map first: events still queued for this X window then find no handle, and
    // dispatch drops them.
    byX_.erase(n->xwin);
    XDestroyWindow(dpy_, n->xwin);
    XFlush(dpy_);
    delete n;
    w.native = nullptr;
  }

  // The bits in what select the properties to refresh, but rectangle and visibility are compared
  // on each call with what X was last asked for. Size hints go out before the resize, so a
  // fixed-size window's new size agrees with its minimum and maximum.
  void windowChanged(Window& w, unsigned what) override {
    auto* n = static_cast<Native*>(w.native);
    if (!n) return;
    if (what & kChangedText) setTitle(w);
    if (what & kChangedIcon) setIcon(w);
    if (what & (kChangedGeometry | kChangedStyle)) setSizeHints(w, *n);
    if (what & kChangedStyle) setWindowType(w, *n);
    if (what & kChangedState) tellMaximized(w, *n);
    const RECT c = ClientRectOnScreen(&w);
    const bool showable = (w.style & WS_VISIBLE) && !(w.style & WS_MINIMIZE) && RectWidth(c) > 0 && RectHeight(c) > 0;
    if (showable && c != n->requested) {  // the client area may also move without a geometry change (frame)
      n->requested = c;
      ++n->pendingConfigures;
      XMoveResizeWindow(dpy_, n->xwin, c.left, c.top, static_cast<unsigned>(RectWidth(c)),
                        static_cast<unsigned>(RectHeight(c)));
    }
    if (showable && !n->mapped) {
      n->mapped = true;
      XMapWindow(dpy_, n->xwin);
      // Needs mapped to be set already, or present returns without drawing. If the server does not
      // show the window yet, the Expose that follows draws it.
      present(w, w.client);
    } else if (!showable && n->mapped) {
      // Cleared before the request goes out, so that dispatch does not read the resulting
      // UnmapNotify as the window manager iconifying the window.
      n->mapped = false;
      // A minimised window stays with the window manager (task bar) when there is one.
      if ((w.style & WS_MINIMIZE) && (w.style & WS_VISIBLE) && windowManagerRunning())
        XIconifyWindow(dpy_, n->xwin, screen_);
      else
        XUnmapWindow(dpy_, n->xwin);
    }
    if (what & kChangedZOrder) restack();
    XFlush(dpy_);
  }

  // area is in window coordinates, frame included, and is clipped to the client area. The surface
  // covers the whole window but the X window shows the client part: with w.client.left 4 and
  // r.left 10, pixels are read from column 10 and drawn at column 6.
  void present(Window& w, const RECT& area) override {
    auto* n = static_cast<Native*>(w.native);
    if (!n || !n->mapped || !w.surface) return;
    RECT r;
    if (!IntersectRect(&r, &area, &w.client)) return;
    Surface& s = *w.surface;
    // Made from the first window presented and reused for the others, which is possible because
    // they all take their depth from the root window.
    if (!gc_) gc_ = XCreateGC(dpy_, n->xwin, 0, nullptr);
    const int width = RectWidth(r), height = RectHeight(r);
    XImage* img;
    std::vector<uint32_t> converted;
    if (fastPixels_) {
      // Wraps the surface memory without copying it; the last argument is the row length in bytes,
      // at four bytes a pixel.
      img = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, reinterpret_cast<char*>(s.data()),
                         static_cast<unsigned>(s.width()), static_cast<unsigned>(s.height()), 32, s.stride() * 4);
      if (!img) return;
      XPutImage(dpy_, n->xwin, gc_, img, r.left, r.top, r.left - w.client.left, r.top - w.client.top,
                static_cast<unsigned>(width), static_cast<unsigned>(height));
    } else {
      // Holds just the clipped area, so the image is sent from 0, 0 here and not from r.left,
      // r.top.
      converted.resize(static_cast<size_t>(width) * height);
      img = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                         reinterpret_cast<char*>(converted.data()), static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 32, width * 4);
      if (!img) return;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint32_t p = s.pixel(r.left + x, r.top + y);
          XColor c{};
          c.red = static_cast<unsigned short>(((p >> 16) & 0xFF) * 257);
          c.green = static_cast<unsigned short>(((p >> 8) & 0xFF) * 257);
          c.blue = static_cast<unsigned short>((p & 0xFF) * 257);
          XPutPixel(img, x, y, pixelOf(c));
        }
      XPutImage(dpy_, n->xwin, gc_, img, 0, 0, r.left - w.client.left, r.top - w.client.top,
                static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    // XDestroyImage frees the data pointer too, and on the slow path that memory is the vector's.
    img->data = nullptr;  // the pixels belong to the surface
    XDestroyImage(img);
    XFlush(dpy_);
  }

  void activated(Window* w) override {
    // echoFocus_ is set while a FocusIn from X is being passed on; setting the X focus again at
    // that point would send it in a circle.
    if (!w || !w->native || echoFocus_) return;
    auto* n = static_cast<Native*>(w->native);
    XRaiseWindow(dpy_, n->xwin);
    // Focusing a window that is not viewable is an X error, so mapped is not enough here; viewable
    // waits for MapNotify.
    if (n->viewable) XSetInputFocus(dpy_, n->xwin, RevertToParent, CurrentTime);
    XFlush(dpy_);
  }

  // currentShape_ outlives the call, so windows created later pick up the same shape in
  // applyCursor.
  void cursorChanged(HCURSOR cursor) override {
    const IconImage* img = IconImageOf(cursor);
    currentShape_ = cursorShape(img ? img->systemId : 0);
    for (auto& [xwin, h] : byX_) applyCursor(xwin);
    XFlush(dpy_);
  }

  void cursorMoved(POINT p) override {
    XWarpPointer(dpy_, 0, root_, 0, 0, 0, 0, p.x, p.y);
    XFlush(dpy_);
  }

  void pollEvents() override {
    drainWake();
    // XPending also flushes requests and reads the socket, so the loop takes in events that arrive
    // while earlier ones are dispatched.
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      dispatch(ev);
    }
  }

  void waitEvents(int timeoutMs) override {
    // Events that Xlib has already read no longer make the socket readable, so poll could sleep
    // with work waiting. The call also flushes requests before the wait.
    if (XPending(dpy_)) return;
    // A negative timeoutMs makes poll wait without limit. X events are left unread here for
    // pollEvents.
    pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    ::poll(fds, 2, timeoutMs);
    drainWake();
  }

  void wake() override {
    const char b = 1;
    // A failed write on a full pipe does no harm: the bytes already in it make poll return.
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &b, 1);
  }

  int messageBox(const MessageBoxRequest& request) override { return X11MessageBox(ctx_, request); }

  void clipboardChanged(const std::string* utf8) override { clipboard_->set(utf8); }
  int displayClipboard(std::string* utf8) override { return clipboard_->current(utf8); }

 private:
  // Popups without a full caption bypass the window manager. WS_CAPTION consists of two bits, one
  // of them WS_BORDER, so the whole mask is compared: WS_POPUP | WS_BORDER counts as having no
  // caption.
  static bool isOverrideRedirect(const Window& w) {
    return (w.style & WS_POPUP) && (w.style & WS_CAPTION) != WS_CAPTION;
  }

  // Takes c by value because XAllocColor overwrites it with the colour granted. Off the fast path
  // each call is a server round trip, which makes converting large areas slow.
  unsigned long pixelOf(XColor c) {
    if (fastPixels_) return (static_cast<unsigned long>(c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
    XAllocColor(dpy_, DefaultColormap(dpy_, screen_), &c);
    return c.pixel;
  }
  // Sets the title twice: _NET_WM_NAME in UTF-8, and the older WM_NAME in single bytes for window
  // managers that do not read the first.
  void setUtf8Title(::Window xwin, const std::string& utf8) {
    XChangeProperty(dpy_, xwin, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    const std::string latin = xb::Cp1252FromUtf8(utf8);
    XStoreName(dpy_, xwin, latin.c_str());
  }

  // By X convention a window manager owns the selection named after its screen, WM_S0 for screen
  // 0. The server is asked on each call, so a manager that starts or exits later is noticed.
  bool windowManagerRunning() const {
    char name[16];
    std::snprintf(name, sizeof name, "WM_S%d", screen_);
    return XGetSelectionOwner(dpy_, XInternAtom(dpy_, name, False)) != 0;
  }

  void setTitle(Window& w) { setUtf8Title(static_cast<Native*>(w.native)->xwin, xb::Utf8FromCp1252(w.text)); }

  // A font cursor is created once per shape and stays in cursors_ until the destructor frees it.
  void applyCursor(::Window xwin) {
    auto it = cursors_.find(currentShape_);
    if (it == cursors_.end()) it = cursors_.emplace(currentShape_, XCreateFontCursor(dpy_, currentShape_)).first;
    XDefineCursor(dpy_, xwin, it->second);
  }

  // XRestackWindows takes its list from top to bottom, so this relies on the desktop's children
  // being in that order.
  void restack() {
    std::vector<::Window> order;
    for (Window* t : S().desktop->children)
      if (auto* n = static_cast<Native*>(t->native); n && n->mapped) order.push_back(n->xwin);
    if (order.size() > 1) XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
  }

  void drainWake() {
    char buf[64];
    while (::read(wake_[0], buf, sizeof buf) > 0) {
    }
  }

  HWND hwndOf(::Window xwin) {
    auto it = byX_.find(xwin);
    return it == byX_.end() ? HWND{} : it->second;
  }

  // The clipboard's and the message box's windows are tested before the lookup in byX_. An event
  // for a window that is no longer known is dropped.
  void dispatch(XEvent& ev) {
    if (ev.xany.window == clipboard_->window()) {
      clipboard_->handle(ev);
      return;
    }
    if (ctx_.boxWindow && ev.xany.window == ctx_.boxWindow) {
      if (ctx_.boxHandler) ctx_.boxHandler(ev);
      return;
    }
    const HWND h = hwndOf(ev.xany.window);
    Window* w = W(h);
    if (!w) return;
    auto* n = static_cast<Native*>(w->native);
    switch (ev.type) {
      case Expose: {
        RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
        // Expose counts from the X window's corner, which is the client origin; present wants
        // window coordinates.
        OffsetRect(&r, w->client.left, w->client.top);
        present(*w, r);
        break;
      }
      case MapNotify:
        n->viewable = true;
        if (w->style & WS_MINIMIZE) ShowWindow(h, SW_RESTORE);  // the window manager brought it back
        break;
      case UnmapNotify:
        n->viewable = false;
        // windowChanged clears mapped before it unmaps, so a flag still set means the unmapping
        // came from outside. Clearing it before Send keeps windowChanged from iconifying the
        // window a second time.
        if (n->mapped && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) {
          n->mapped = false;  // the window manager iconified it: the window is told as by its own button
          Send(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
        break;
      case PropertyNotify:
        if (ev.xproperty.atom == netWmState_) onWmState(*w);
        break;
      case ConfigureNotify: onConfigure(*w, ev.xconfigure); break;
      case MotionNotify: {
        // Later motion events overwrite ev, so a burst of moves is queued as one input with the
        // last position.
        while (XCheckTypedWindowEvent(dpy_, ev.xany.window, MotionNotify, &ev)) {
        }
        RawInput in;
        in.kind = RawInput::Kind::Move;
        in.pt = POINT{ev.xmotion.x_root, ev.xmotion.y_root};
        QueueInput(in);
        break;
      }
      case ButtonPress:
      case ButtonRelease: onButton(ev.xbutton, ev.type == ButtonPress); break;
      case KeyPress:
      case KeyRelease: onKey(ev.xkey, ev.type == KeyPress); break;
      case FocusIn:
        // NotifyPointer and NotifyInferior report focus that depends on the pointer or moves
        // within the window's own subtree, not a change of active window.
        if (ev.xfocus.detail != NotifyPointer && ev.xfocus.detail != NotifyInferior && S().active != h) {
          echoFocus_ = true;
          ActivateFromNative(h);
          echoFocus_ = false;
        }
        break;
      case FocusOut:
        if (ev.xfocus.detail != NotifyInferior && ev.xfocus.detail != NotifyPointer && ev.xfocus.mode == NotifyNormal) {
          XEvent next;
          if (XCheckTypedEvent(dpy_, FocusIn, &next)) {  // focus moves to another X window: ours?
            // Put back so that it is dispatched in its turn. When it is for one of our windows,
            // that FocusIn does the activation and the program is not deactivated in between.
            XPutBackEvent(dpy_, &next);
            if (hwndOf(next.xany.window)) break;
          }
          DeactivateFromNative();
        }
        break;
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols_ && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_)
          Send(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      default: break;
    }
  }

  // The window manager maximised or restored the window (its maximise button, a double click
  // on its title): the window gets the system command its own caption button would send.
  void onWmState(Window& w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool maxV = false, maxH = false;
    auto* n = static_cast<Native*>(w.native);
    if (XGetWindowProperty(dpy_, n->xwin, netWmState_, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        maxV |= atoms[i] == netStateMaxV_;
        maxH |= atoms[i] == netStateMaxH_;
      }
    }
    if (data) XFree(data);
    // Both directions must be set: a window stretched just vertically does not count as maximised.
    const bool maximized = maxV && maxH, zoomed = (w.style & WS_MAXIMIZE) != 0;
    if (maximized == n->wmMaximized) return;  // nothing new from the window manager
    // Stored before Send, so that tellMaximized finds the window manager already in agreement and
    // sends it nothing while the command is carried out.
    n->wmMaximized = maximized;
    if (maximized && !zoomed) Send(w.handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (!maximized && zoomed) Send(w.handle, WM_SYSCOMMAND, SC_RESTORE, 0);
  }

  // Asks the window manager to show the window maximised or not, as the window now is.
  void tellMaximized(Window& w, Native& n) {
    const bool zoomed = (w.style & WS_MAXIMIZE) != 0;
    if (zoomed == n.wmMaximized || !windowManagerRunning()) return;
    // Remembered before the answer arrives, so the PropertyNotify that follows ends early in
    // onWmState.
    n.wmMaximized = zoomed;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = n.xwin;
    e.xclient.message_type = netWmState_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = zoomed ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    e.xclient.data.l[1] = static_cast<long>(netStateMaxV_);
    e.xclient.data.l[2] = static_cast<long>(netStateMaxH_);
    e.xclient.data.l[3] = 1;
    // The state of a mapped window is changed by a request to the root window, not by writing the
    // property; these two masks are what bring it to the window manager.
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

  // Size and position hints: the client's own position (static gravity, so a window manager
  // puts its frame around the client where the program placed it) and size; a window without
  // a sizing border cannot be resized.
  void setSizeHints(Window& w, Native& n) {
    const RECT c = ClientRectOnScreen(&w);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    hints.x = c.left;
    hints.y = c.top;
    hints.width = std::max<LONG>(RectWidth(c), 1);
    hints.height = std::max<LONG>(RectHeight(c), 1);
    hints.win_gravity = StaticGravity;
    if (!(w.style & WS_THICKFRAME) && !(w.style & (WS_MINIMIZE | WS_MAXIMIZE))) {
      hints.flags |= PMinSize | PMaxSize;
      // Equal minimum and maximum is how X expresses a fixed size. Minimised and maximised windows
      // are exempt, since their current size is not the one to hold them to.
      hints.min_width = hints.max_width = hints.width;
      hints.min_height = hints.max_height = hints.height;
    }
    XSetWMNormalHints(dpy_, n.xwin, &hints);
  }

  // WM_CLASS (the executable's name), WM_HINTS, WM_CLIENT_MACHINE and _NET_WM_PID.
  void setIdentity(::Window xwin) {
    // Worked out once per process. readlink writes no terminator, so the length is passed along.
    // /usr/bin/demo gives demo; without a slash npos + 1 wraps to 0 and the whole string is kept.
    static const std::string program = [] {
      char path[4096];
      const ssize_t len = ::readlink("/proc/self/exe", path, sizeof path - 1);
      std::string p = len > 0 ? std::string(path, static_cast<size_t>(len)) : std::string("xbase");
      return p.substr(p.find_last_of('/') + 1);
    }();
    std::string cls = program;
    // The class is the program name with an ASCII capital in front: demo becomes Demo.
    if (!cls.empty() && cls[0] >= 'a' && cls[0] <= 'z') cls[0] = static_cast<char>(cls[0] - 32);
    XClassHint ch;
    ch.res_name = const_cast<char*>(program.c_str());
    ch.res_class = const_cast<char*>(cls.c_str());
    XSetClassHint(dpy_, xwin, &ch);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(dpy_, xwin, &wm);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) {
      XTextProperty tp;
      char* list[] = {host};
      if (XStringListToTextProperty(list, 1, &tp)) {
        XSetWMClientMachine(dpy_, xwin, &tp);
        XFree(tp.value);
      }
    }
    // A long and not pid_t, because Xlib reads the data of a 32-bit property as an array of long.
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(dpy_, xwin, netWmPid_, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid),
                    1);
  }

  // Dialog frames of owned windows make dialogs; tool windows utilities; the rest normal.
  void setWindowType(Window& w, Native& n) {
    const bool dialogFrame = (w.exStyle & WS_EX_DLGMODALFRAME) || (w.style & DS_MODALFRAME);
    // The tool window bit wins over a dialog frame, and a dialog frame without an owner stays a
    // normal window.
    const Atom type = (w.exStyle & WS_EX_TOOLWINDOW) ? netTypeUtility_
                      : (dialogFrame && w.owner)    ? netTypeDialog_
                                                    : netTypeNormal_;
    XChangeProperty(dpy_, n.xwin, netWmType_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&type),
                    1);
  }

  // _NET_WM_ICON: the window's big and small icons (the class's when it has none of its own),
  // as width, height and ARGB rows each.
  void setIcon(Window& w) {
    auto* n = static_cast<Native*>(w.native);
    // Elements are long for Xlib's 32-bit property format, although each carries just 32 bits.
    std::vector<long> data;
    for (const HICON icon : {w.iconBig ? w.iconBig : w.cls->icon, w.iconSmall ? w.iconSmall : w.cls->iconSmall}) {
      const IconImage* img = icon ? IconImageOf(icon) : nullptr;
      // An icon without colour or mask is skipped; if neither is usable the property is deleted,
      // so an earlier icon does not linger.
      if (!img || !img->color || !img->mask) continue;
      const int iw = img->color->width(), ih = img->color->height();
      data.push_back(iw);
      data.push_back(ih);
      for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
          const uint32_t p = img->color->pixel(x, y);
          uint32_t alpha = p >> 24;
          // For images without alpha the mask decides: colour 0x00FF0000 over a black mask pixel
          // becomes 0xFFFF0000. The next line lets a non-black mask pixel override any alpha the
          // image has.
          if (alpha == 0 && (img->mask->pixel(x, y) & 0xFFFFFF) == 0) alpha = 0xFF;  // opaque where the mask says
          if ((img->mask->pixel(x, y) & 0xFFFFFF) != 0) alpha = 0;
          data.push_back(static_cast<long>((alpha << 24) | (p & 0xFFFFFF)));
        }
    }
    if (data.empty())
      XDeleteProperty(dpy_, n->xwin, netWmIcon_);
    else
      XChangeProperty(dpy_, n->xwin, netWmIcon_, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  }

  void onConfigure(Window& w, const XConfigureEvent& ce) {
    auto* n = static_cast<Native*>(w.native);
    // Skips reports older than the last request. With two outstanding, the first lowers the count
    // to 1 and is ignored; the second reaches 0 and is examined. Events sent by the window manager
    // (send_event) are not answers from the server and leave the count alone.
    if (!ce.send_event && n->pendingConfigures > 0 && --n->pendingConfigures > 0) return;
    int x = ce.x, y = ce.y;
    ::Window child;
    // ce.x and ce.y are relative to the parent, which may be the window manager's frame, so the
    // position is asked for in root coordinates.
    XTranslateCoordinates(dpy_, n->xwin, root_, 0, 0, &x, &y, &child);
    const RECT c{x, y, x + ce.width, y + ce.height};
    if (c == n->requested || (w.style & WS_MINIMIZE)) return;
    // Stored first, so a windowChanged with this same rectangle does not send the geometry back to
    // X.
    n->requested = c;
    // Widths of our own frame on the four sides, added around the new client area. In a window 200
    // wide with its client from 4 to 196, both sides are 4, so a client at 100 to 292 gives a
    // window at 96 to 296.
    const RECT frame{w.client.left, w.client.top, RectWidth(w.rect) - w.client.right, RectHeight(w.rect) - w.client.bottom};
    ApplyNativeGeometry(w.handle, RECT{c.left - frame.left, c.top - frame.top, c.right + frame.right, c.bottom + frame.bottom});
  }

  void onButton(const XButtonEvent& be, bool down) {
    // Without a window manager nobody gives the clicked window the keyboard (it would follow
    // the pointer): the click does, as a window manager would.
    if (down && !windowManagerRunning()) XSetInputFocus(dpy_, be.window, RevertToParent, be.time);
    RawInput in;
    in.pt = POINT{be.x_root, be.y_root};
    if (be.button == Button4 || be.button == Button5) {
      // A wheel notch arrives as a press and a release of button 4 or 5; counting the press alone
      // gives one step per notch.
      if (!down) return;
      in.kind = RawInput::Kind::Wheel;
      in.delta = be.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    } else if (be.button >= Button1 && be.button <= Button3) {
      in.kind = RawInput::Kind::Button;
      // X numbers the middle button 2 and the right one 3, whereas the input uses 0 for left, 1
      // for right and 2 for middle.
      in.button = be.button == Button1 ? 0 : be.button == Button3 ? 1 : 2;
      in.down = down;
    } else {
      return;
    }
    QueueInput(in);
  }

  void onKey(XKeyEvent& ke, bool down) {
    bool repeat = false;
    // While a key is held, X sends pairs of release and press with the same time. Such a release
    // is dropped, so the program sees repeated presses. The count is checked first because
    // XPeekEvent blocks on an empty queue.
    if (!down && XEventsQueued(dpy_, QueuedAfterReading)) {
      XEvent next;
      XPeekEvent(dpy_, &next);
      if (next.type == KeyPress && next.xkey.keycode == ke.keycode && next.xkey.time == ke.time) return;  // auto-repeat
    }
    // keyHeld_ is still set when the release was dropped above, which marks this press as a
    // repeat; after a real release it is false.
    if (down && ke.keycode == lastPressed_) repeat = keyHeld_;
    if (down) {
      lastPressed_ = ke.keycode;
      keyHeld_ = true;
    } else if (ke.keycode == lastPressed_) {
      keyHeld_ = false;
    }
    char buf[8] = {};
    KeySym sym = 0;
    const int len = XLookupString(&ke, buf, sizeof buf, &sym, nullptr);
    // Index 0 is the symbol without modifiers, so Shift+1 is still the key '1' and not '!'.
    const KeySym base = XLookupKeysym(&ke, 0);
    bool extended = false;
    int vk = vkOfKeysym(base, &extended);
    if (vk == VK_PACKET) vk = vkOfKeysym(sym, &extended);
    RawInput in;
    in.kind = RawInput::Kind::Key;
    in.vk = vk;
    in.down = down;
    in.repeat = repeat;
    in.extended = extended;
    // Both Shift keys have the same virtual key and no extended flag, so the scan code is what
    // tells the right one apart.
    in.scan = (base == XK_Shift_R) ? 0x36 : ScanCodeOfKey(vk) & 0xFF;
    // XLookupString gives 0x7F for Delete, which is not to arrive as a character.
    if (down && vk != VK_DELETE) {
      // Finds the Unicode value: the single byte from XLookupString, which has Ctrl applied, then
      // Latin-1 symbols, whose values equal their code points, then symbols of the form 0x01000000
      // + code point, such as 0x010020AC for 0x20AC. The euro also has a symbol of its own outside
      // these ranges.
      char32_t uc = 0;
      if (len == 1)
        uc = static_cast<unsigned char>(buf[0]);
      else if (sym >= 0x20 && sym <= 0xFF)
        uc = static_cast<char32_t>(sym);
      else if ((sym & 0xFF000000) == 0x01000000)
        uc = static_cast<char32_t>(sym & 0xFFFFFF);
      else if (sym == XK_EuroSign)
        uc = 0x20AC;
      // Rejects DEL and the control range 0x80 to 0x9F, but lets low control characters through,
      // so Ctrl+A still gives 1.
      if (uc && uc != 0x7F && !(uc >= 0x80 && uc < 0xA0)) in.ch = xb::UnicodeToCp1252(uc);
    }
    QueueInput(in);
  }

  Display* dpy_;
  int screen_;
  ::Window root_;
  Visual* visual_;
  int depth_;
  bool fastPixels_;
  GC gc_ = nullptr;
  Atom wmProtocols_, wmDelete_, netWmName_, utf8_, netWorkarea_, netWmPid_, netWmIcon_, netWmType_, netTypeNormal_,
      netTypeDialog_, netTypeUtility_, netWmState_, netStateMaxV_, netStateMaxH_, netStateHidden_, netStateModal_;
  int wake_[2] = {-1, -1};
  // Maps X windows back to handles, not pointers, so dispatch looks the window up anew through W
  // and copes with one that has gone.
  std::unordered_map<::Window, HWND> byX_;
  std::map<unsigned, Cursor> cursors_;
  unsigned currentShape_ = XC_left_ptr;
  bool echoFocus_ = false;
  // Keycode of the latest press, paired with keyHeld_; one key is enough because X repeats the one
  // pressed last.
  unsigned lastPressed_ = 0;
  bool keyHeld_ = false;
  X11Context ctx_;
  // Its initialiser uses dpy_, which must therefore stay declared above it.
  std::unique_ptr<X11Clipboard> clipboard_ = std::make_unique<X11Clipboard>(dpy_);  // before the display closes
};

// Returns null when no display can be opened, so the caller has to check. XOpenDisplay(nullptr)
// takes the display's name from the DISPLAY environment variable.
std::unique_ptr<Backend> MakeX11Backend() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  return std::make_unique<X11Backend>(dpy);
}

}  // namespace win::core
