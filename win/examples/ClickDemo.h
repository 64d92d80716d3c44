// A small program of the platform layer: a window with a pad that reacts to the mouse and
// the keyboard. A click on the pad focuses it, changes its colour and adds a mark to the row
// of click marks; the arrow keys move the focused pad, Space changes its colour, Escape
// closes the window. It runs unchanged on the headless and the X11 backend.
#pragma once

#include "win/Windows.h"

namespace win::demo {

struct DemoState {
  HWND frame;
  HWND pad;
  int clicks = 0;
  int keys = 0;
  int color = 0;  // index into the pad's colours
};

inline constexpr int kPadColors = 4;
COLORREF PadColor(int index);

// Registers the classes (once) and shows the window; state must outlive the windows.
HWND CreateDemo(DemoState* state);
// The message loop; returns the exit code of PostQuitMessage (the window's close posts 0).
int RunDemo();

}  // namespace win::demo
