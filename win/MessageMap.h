// Message maps of window procedures (internal to win/): each message a procedure handles, with
// the named function that handles it, so that the procedure itself is a thin dispatcher. The
// window classes of win/ (DefWindowProc, the built-in controls) use them.
#pragma once

#include <cstddef>

#include "win/User.h"

namespace win {

// One message as a handler receives it.
struct Message {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// The default handling of a message the handler has looked at.
inline LRESULT DefaultHandling(const Message& m) { return DefWindowProcA(m.hwnd, m.msg, m.wParam, m.lParam); }

// An entry of a map: the message number and its handler.
template <class Handler>
struct MessageEntry {
  UINT msg;
  Handler handler;
};

// The handler of `msg` in the map, or null when the map does not list it.
template <class Handler, size_t N>
constexpr Handler FindHandler(const MessageEntry<Handler> (&map)[N], UINT msg) {
  for (const MessageEntry<Handler>& e : map)
    if (e.msg == msg) return e.handler;
  return nullptr;
}

}  // namespace win
