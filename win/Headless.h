// The testing and scripting interface of the window manager: virtual time, input injection,
// reading window pixels and answering message boxes.
//
// Injected input goes through the same path as input from a display: it is queued as raw
// events and becomes messages when the program retrieves them (so capture and focus of that
// moment decide where it goes). Coordinates are screen coordinates. Works on both backends;
// the message-box answer hook only applies to the headless backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/Surface.h"
#include "win/Types.h"

namespace win::headless {

// Virtual time: the clock stands still until advanced; a message loop that waits with a
// timer pending jumps straight to the timer's deadline.
void UseVirtualTime(bool on);
void AdvanceTime(unsigned ms);

enum class Button { Left = 0, Right = 1, Middle = 2 };

void MoveMouse(int x, int y);
void ButtonDown(int x, int y, Button button = Button::Left);
void ButtonUp(int x, int y, Button button = Button::Left);
void Click(int x, int y, Button button = Button::Left);
void DoubleClick(int x, int y, Button button = Button::Left);
// Press at `from`, move in `steps` moves to `to`, release there (moves not yet retrieved
// coalesce, as real pointer motion does).
void Drag(POINT from, POINT to, Button button = Button::Left, int steps = 4);
void Wheel(int x, int y, int delta);
// Keys with MOD_SHIFT / MOD_CONTROL / MOD_ALT held around them.
void KeyDown(int vk, UINT modifiers = 0);
void KeyUp(int vk, UINT modifiers = 0);
void PressKey(int vk, UINT modifiers = 0);
// Types code-page-1252 text: keys of the standard layout where they exist, VK_PACKET else.
void TypeText(const std::string& text);

// Drops files (code page 1252 names) at a screen point; false when no window there accepts
// files.
bool DropFiles(int x, int y, const std::vector<std::string>& files);

// Retrieves and dispatches messages until none is left (at most `limit`); answers how many.
int ProcessMessages(int limit = 100000);

// Copies of the pixels of a window (its whole rectangle, or only its client area) and of the
// whole desktop with every visible top-level window in z-order.
std::shared_ptr<Surface> WindowPixels(HWND hwnd, bool clientOnly = false);
std::shared_ptr<Surface> DesktopPixels();
bool SaveWindowPng(HWND hwnd, const char* path, bool clientOnly = false);
bool SaveDesktopPng(const char* path);

// Answers the headless message boxes; null restores the default (the default button).
using MessageBoxAnswerer =
    std::function<int(const std::string& text, const std::string& caption, UINT type, int defaultId)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

}  // namespace win::headless
