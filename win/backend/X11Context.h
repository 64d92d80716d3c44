// What the X11 message box needs from the X11 backend. Private to the backend's .cpp files
// (it brings in Xlib and its macros).
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "win/core/Backend.h"

namespace win::core {

struct X11Context {
  Display* dpy = nullptr;
  ::Window root = 0;
  Atom wmProtocols = 0;
  Atom wmDelete = 0;
  std::function<unsigned long(unsigned rgb)> pixel;  // 0xRRGGBB to a pixel value
  std::function<void(::Window, const std::string&)> setTitle;
  std::function<::Window(HWND)> xwinOf;  // the X window of a window's top-level, or 0
  // While a message box is up, events of its window go to its handler.
  ::Window boxWindow = 0;
  std::function<void(XEvent&)> boxHandler;
};

int X11MessageBox(X11Context& x, const MessageBoxRequest& request);

}  // namespace win::core
