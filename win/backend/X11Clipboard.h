// The CLIPBOARD selection of the X11 display, shared between the program's clipboard and
// other X clients. Private to the X11 backend (it brings in Xlib).
//
// Writing: the program's text is offered as UTF8_STRING, STRING (Latin-1) and TEXT from a
// hidden window that owns the selection until another client takes it. Reading: when
// another client owns the selection, its text is converted into a property of the hidden
// window, waiting at most a second for the owner to answer; incremental (INCR) transfers of
// very large texts are not supported.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace win::core {

class X11Clipboard {
 public:
  explicit X11Clipboard(Display* dpy);
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  ::Window window() const { return window_; }
  // Events of window(): selection requests from other clients and the loss of ownership.
  void handle(XEvent& ev);
  // The program's clipboard now holds this text (UTF-8), or none.
  void set(const std::string* utf8);
  // kClipboardOurs, kClipboardForeignText (utf8 filled) or kClipboardForeignOther.
  int current(std::string* utf8);

 private:
  void answer(const XSelectionRequestEvent& req);
  bool fetch(Atom target, std::string* utf8);

  Display* dpy_;
  ::Window window_ = 0;
  Atom clipboard_, targets_, utf8_, text_, property_;
  std::string text_utf8_;
  bool owned_ = false;
  bool lost_ = false;  // another client took the selection after the program's last write
};

}  // namespace win::core
