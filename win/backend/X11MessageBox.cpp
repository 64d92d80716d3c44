// Message boxes on X11: a real window with the text, an icon and the buttons, drawn with a
// core font. While it is up the program's other messages keep flowing (painting, timers),
// while its own windows are disabled by the modality the window manager core applied.
// Enter or Space chooses the focused button (first the default one), Tab and the arrow keys
// move the focus, Escape and the close request answer the cancel button when the box has one.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "win/MessageBox.h"
#include "win/User.h"
#include "win/backend/X11Context.h"

namespace win::core {
namespace {

// Runs a modal box by nesting a message loop inside the call. The constructor loads a font and
// splits the text, run creates the window and pumps messages, and X events reach handle through
// the context's boxHandler. handle changes focus_ and pressed_ and repaints, or stores a button id
// in answer_, which ends the loop. Layout is computed once in create and shared by drawing and hit
// testing, so both agree on where the buttons are.
constexpr int kMargin = 12, kButtonW = 75, kButtonH = 23, kGap = 6, kIcon = 32;
constexpr unsigned kFace = 0xD4D0C8, kLight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x404040, kText = 0x000000;

// The lead byte gives the length and 0x7F >> len strips its marker bits: for E2 82 AC, len is 3,
// the mask 0x0F leaves 2, and the two following bytes build 0x20AC. A sequence cut short by the
// end of the string yields the bits read so far.
std::vector<char32_t> decode(const std::string& utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    char32_t c = len == 1 ? b : (b & (0x7F >> len));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(len);
  }
  return out;
}

class Box {
 public:
  Box(X11Context& x, const MessageBoxRequest& r) : x_(x), r_(r) {
    // The ISO 10646 font takes 16-bit characters; the fallback is drawn with 8-bit Latin-1 text.
    // wide_ records which of the two calls measuring and drawing must use.
    font_ = XLoadQueryFont(x_.dpy, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1");
    wide_ = font_ != nullptr;
    if (!font_) font_ = XLoadQueryFont(x_.dpy, "fixed");
    std::string line;
    for (char c : r_.text) {
      // Dropping the carriage return makes "a\r\nb" two lines. Splitting bytes before decoding is
      // sound because a newline byte can't occur inside a multibyte UTF-8 sequence.
      if (c == '\r') continue;
      if (c == '\n') {
        lines_.push_back(decode(line));
        line.clear();
      } else {
        line += c;
      }
    }
    // Pushed even when empty, so lines_ has at least one entry and the text height is not zero.
    lines_.push_back(decode(line));
    // If no button has the default id, focus_ stays at the first one.
    for (size_t i = 0; i < r_.buttons.size(); ++i)
      if (r_.buttons[i].id == r_.defaultId) focus_ = static_cast<int>(i);
  }
  // Each resource is tested because create may not have run and both font loads may have failed.
  // The flush makes the window disappear at once instead of when the caller next talks to the
  // server.
  ~Box() {
    if (win_) XDestroyWindow(x_.dpy, win_);
    if (gc_) XFreeGC(x_.dpy, gc_);
    if (font_) XFreeFont(x_.dpy, font_);
    XFlush(x_.dpy);
  }

  int run() {
    create();
    x_.boxWindow = win_;
    // The handler captures this, so run clears it before returning and before the box is
    // destroyed.
    x_.boxHandler = [this](XEvent& ev) { handle(ev); };
    bool quit = false;
    int quitCode = 0;
    MSG m;
    while (!answer_) {
      if (PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has taken the quit message off the queue, but the box still needs an answer.
        // The exit code is kept and posted again after the loop, so the caller's own message loop
        // sees the quit.
        if (m.message == WM_QUIT) {
          quit = true;
          quitCode = static_cast<int>(m.wParam);
          continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
      } else {
        WaitMessage();
      }
    }
    x_.boxWindow = 0;
    x_.boxHandler = nullptr;
    if (quit) PostQuitMessage(quitCode);
    return answer_;
  }

 private:
  // Must measure with the same conversion drawText uses, or centred labels would shift. With no
  // font it assumes 7 pixels a character, so 10 characters count as 70.
  int textWidth(const std::vector<char32_t>& s) const {
    if (!font_) return static_cast<int>(s.size()) * 7;
    if (wide_) {
      std::vector<XChar2b> w = wideOf(s);
      return XTextWidth16(font_, w.data(), static_cast<int>(w.size()));
    }
    std::string l = latinOf(s);
    return XTextWidth(font_, l.data(), static_cast<int>(l.size()));
  }
  static std::vector<XChar2b> wideOf(const std::vector<char32_t>& s) {
    std::vector<XChar2b> out;
    for (char32_t c : s) {
      // XChar2b holds two bytes, high one first: 0x20AC becomes {0x20, 0xAC}. Code points beyond
      // 16 bits don't fit and turn into '?'.
      if (c > 0xFFFF) c = '?';
      out.push_back(XChar2b{static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)});
    }
    return out;
  }
  static std::string latinOf(const std::vector<char32_t>& s) {
    std::string out;
    for (char32_t c : s) out += c < 0x100 ? static_cast<char>(c) : '?';
    return out;
  }
  void drawText(int x, int y, const std::vector<char32_t>& s) {
    if (!font_) return;
    if (wide_) {
      std::vector<XChar2b> w = wideOf(s);
      XDrawString16(x_.dpy, win_, gc_, x, y, w.data(), static_cast<int>(w.size()));
    } else {
      std::string l = latinOf(s);
      XDrawString(x_.dpy, win_, gc_, x, y, l.data(), static_cast<int>(l.size()));
    }
  }
  int lineHeight() const { return font_ ? font_->ascent + font_->descent + 2 : 15; }
  bool hasIcon() const { return (r_.type & MB_ICONMASK) != 0; }

  void create() {
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, textWidth(l));
    const int textH = static_cast<int>(lines_.size()) * lineHeight();
    const int n = static_cast<int>(r_.buttons.size());
    const int buttonsW = n * kButtonW + (n - 1) * kGap;
    // The widest of text row, button row and 220 wins. Two buttons need 2 * 75 + 6 = 156, or 180
    // with margins, so with short text the width is 220 and the buttons start at (220 - 156) / 2 =
    // 32.
    width_ = std::max({kMargin * 2 + (hasIcon() ? kIcon + kMargin : 0) + textW, kMargin * 2 + buttonsW, 220});
    // Three margins: above the text, between text and buttons, and below them. One short line
    // beside an icon gives 36 + 32 + 23 = 91, which puts the buttons at 56.
    height_ = kMargin * 3 + std::max(textH, hasIcon() ? kIcon : 0) + kButtonH;
    buttonsTop_ = height_ - kMargin - kButtonH;
    buttonsLeft_ = (width_ - buttonsW) / 2;
    int cx = DisplayWidth(x_.dpy, DefaultScreen(x_.dpy)) / 2, cy = DisplayHeight(x_.dpy, DefaultScreen(x_.dpy)) / 2;
    const ::Window owner = r_.owner ? x_.xwinOf(r_.owner) : 0;
    if (owner) {
      XWindowAttributes a;
      ::Window child;
      // Centres the box on a visible owner by translating the owner's midpoint to root
      // coordinates. Otherwise cx and cy keep the middle of the screen.
      if (XGetWindowAttributes(x_.dpy, owner, &a) && a.map_state == IsViewable) {
        XTranslateCoordinates(x_.dpy, owner, x_.root, a.width / 2, a.height / 2, &cx, &cy, &child);
      }
    }
    win_ = XCreateSimpleWindow(x_.dpy, x_.root, cx - width_ / 2, cy - height_ / 2, static_cast<unsigned>(width_),
                               static_cast<unsigned>(height_), 0, 0, x_.pixel(kFace));
    // Selected before mapping, so the first Expose and MapNotify are not missed.
    XSelectInput(x_.dpy, win_, ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask);
    Atom del = x_.wmDelete;
    // Makes the window manager send a ClientMessage on close instead of cutting the client's
    // connection.
    XSetWMProtocols(x_.dpy, win_, &del, 1);
    if (owner) XSetTransientForHint(x_.dpy, win_, owner);
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = cx - width_ / 2;
    hints.y = cy - height_ / 2;
    // Equal minimum and maximum sizes ask the window manager for a fixed size, which the layout
    // relies on because it is not recomputed.
    hints.min_width = hints.max_width = width_;
    hints.min_height = hints.max_height = height_;
    XSetWMNormalHints(x_.dpy, win_, &hints);
    const Atom type = XInternAtom(x_.dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(x_.dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(x_.dpy, win_, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    x_.setTitle(win_, r_.caption);
    gc_ = XCreateGC(x_.dpy, win_, 0, nullptr);
    if (font_) XSetFont(x_.dpy, gc_, font_->fid);
    XMapRaised(x_.dpy, win_);
    XFlush(x_.dpy);
  }

  // Right and bottom are exclusive. With buttonsLeft_ at 32, button 0 spans 32 to 106 and button 1
  // starts at 32 + 81 = 113.
  RECT buttonRect(int i) const {
    const int x = buttonsLeft_ + i * (kButtonW + kGap);
    return RECT{x, buttonsTop_, x + kButtonW, buttonsTop_ + kButtonH};
  }

  void color(unsigned rgb) { XSetForeground(x_.dpy, gc_, x_.pixel(rgb)); }
  void fill(int x, int y, int w, int h, unsigned rgb) {
    color(rgb);
    XFillRectangle(x_.dpy, win_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  }

  void drawIcon() {
    const UINT icon = r_.type & MB_ICONMASK;
    const int x = kMargin, y = kMargin;
    // Any icon type other than error, question and warning gets the "i".
    const char* glyph = icon == MB_ICONERROR ? "X" : icon == MB_ICONQUESTION ? "?" : icon == MB_ICONWARNING ? "!" : "i";
    if (icon == MB_ICONWARNING) {
      XPoint tri[3] = {{static_cast<short>(x + kIcon / 2), static_cast<short>(y)},
                       {static_cast<short>(x + kIcon), static_cast<short>(y + kIcon)},
                       {static_cast<short>(x), static_cast<short>(y + kIcon)}};
      color(0xFFD700);
      XFillPolygon(x_.dpy, win_, gc_, tri, 3, Convex, CoordModeOrigin);
    } else {
      color(icon == MB_ICONERROR ? 0xD01010 : 0x1050D0);
      // Arc angles are in 64ths of a degree, so this is a full circle.
      XFillArc(x_.dpy, win_, gc_, x, y, kIcon, kIcon, 0, 360 * 64);
    }
    color(icon == MB_ICONWARNING ? kText : 0xFFFFFF);
    const std::vector<char32_t> g = decode(glyph);
    // The y passed on is the baseline, so half the ascent below the middle centres the glyph: an
    // ascent of 11 gives y + 16 + 5.
    drawText(x + (kIcon - textWidth(g)) / 2, y + kIcon / 2 + (font_ ? font_->ascent / 2 : 5), g);
  }

  void redraw() {
    fill(0, 0, width_, height_, kFace);
    if (hasIcon()) drawIcon();
    const int textX = kMargin + (hasIcon() ? kIcon + kMargin : 0);
    // X draws text from its baseline, so the first line starts one ascent below the margin.
    int y = kMargin + (font_ ? font_->ascent : 12);
    color(kText);
    for (const auto& l : lines_) {
      drawText(textX, y, l);
      y += lineHeight();
    }
    for (size_t i = 0; i < r_.buttons.size(); ++i) {
      const RECT b = buttonRect(static_cast<int>(i));
      const bool down = pressed_ == static_cast<int>(i);
      fill(b.left, b.top, kButtonW, kButtonH, kFace);
      // Light above and left with dark below and right looks raised; a pressed button swaps the
      // two.
      color(down ? kDark : kLight);
      XDrawLine(x_.dpy, win_, gc_, b.left, b.top, b.right - 1, b.top);
      XDrawLine(x_.dpy, win_, gc_, b.left, b.top, b.left, b.bottom - 1);
      color(down ? kLight : kDark);
      XDrawLine(x_.dpy, win_, gc_, b.left, b.bottom - 1, b.right - 1, b.bottom - 1);
      XDrawLine(x_.dpy, win_, gc_, b.right - 1, b.top, b.right - 1, b.bottom - 1);
      if (static_cast<int>(i) == focus_) {
        color(kShadow);
        // XDrawRectangle covers one pixel more than the given size, so 75 - 7 = 68 draws 69
        // columns and leaves 3 free on both sides.
        XDrawRectangle(x_.dpy, win_, gc_, b.left + 3, b.top + 3, kButtonW - 7, kButtonH - 7);
      }
      color(kText);
      const std::vector<char32_t> label = decode(r_.buttons[i].label);
      drawText(b.left + (kButtonW - textWidth(label)) / 2, b.top + 16, label);
    }
    XFlush(x_.dpy);
  }

  // Returns -1 for the gaps and everything outside the buttons.
  int buttonAt(int x, int y) const {
    for (size_t i = 0; i < r_.buttons.size(); ++i) {
      const RECT b = buttonRect(static_cast<int>(i));
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return static_cast<int>(i);
    }
    return -1;
  }

  void handle(XEvent& ev) {
    const int n = static_cast<int>(r_.buttons.size());
    switch (ev.type) {
      case Expose:
        // Expose events come in series; count 0 marks the last one, and one full repaint then
        // covers them all.
        if (ev.xexpose.count == 0) redraw();
        break;
      // Waits for the mapping because X reports an error when focus is given to a window that
      // isn't viewable.
      case MapNotify: XSetInputFocus(x_.dpy, win_, RevertToParent, CurrentTime); break;
      case ButtonPress:
        if (ev.xbutton.button == Button1) {
          pressed_ = buttonAt(ev.xbutton.x, ev.xbutton.y);
          if (pressed_ >= 0) focus_ = pressed_;
          redraw();
        }
        break;
      case ButtonRelease:
        if (ev.xbutton.button == Button1) {
          const int at = buttonAt(ev.xbutton.x, ev.xbutton.y);
          // Press and release must hit the same button, so dragging off before letting go cancels
          // the click. The test for at >= 0 keeps two misses, both -1, from matching.
          if (at >= 0 && at == pressed_) answer_ = r_.buttons[static_cast<size_t>(at)].id;
          pressed_ = -1;
          redraw();
        }
        break;
      case KeyPress: {
        const KeySym k = XLookupKeysym(&ev.xkey, 0);
        if (k == XK_Return || k == XK_KP_Enter || k == XK_space) {
          answer_ = r_.buttons[static_cast<size_t>(focus_)].id;
        } else if (k == XK_Escape) {
          // A cancelId of 0 means the box can't be cancelled, so Escape is ignored, as is the
          // close request below.
          if (r_.cancelId) answer_ = r_.cancelId;
        } else if (k == XK_Tab || k == XK_Right || k == XK_Down) {
          focus_ = (focus_ + 1) % n;
          redraw();
        } else if (k == XK_ISO_Left_Tab || k == XK_Left || k == XK_Up) {
          // Adding n first keeps the value from going negative: with three buttons, focus 0 moves
          // to (0 + 3 - 1) % 3 = 2.
          focus_ = (focus_ + n - 1) % n;
          redraw();
        }
        break;
      }
      case ClientMessage:
        if (static_cast<Atom>(ev.xclient.data.l[0]) == x_.wmDelete && r_.cancelId) answer_ = r_.cancelId;
        break;
      default: break;
    }
  }

  X11Context& x_;
  // Held by reference, so the request must outlive the box; run blocks the caller, which keeps it
  // alive.
  const MessageBoxRequest& r_;
  XFontStruct* font_ = nullptr;
  bool wide_ = false;
  std::vector<std::vector<char32_t>> lines_;
  ::Window win_ = 0;
  GC gc_ = nullptr;
  int width_ = 0, height_ = 0, buttonsTop_ = 0, buttonsLeft_ = 0;
  int focus_ = 0, pressed_ = -1;
  // Zero means no answer yet and keeps run looping, so button ids must be nonzero.
  int answer_ = 0;
};

}  // namespace

// The result is copied out before the box's destructor takes the window down.
int X11MessageBox(X11Context& x, const MessageBoxRequest& request) {
  Box box(x, request);
  return box.run();
}

}  // namespace win::core
