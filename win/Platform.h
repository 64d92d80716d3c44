// Choosing and stopping the display backend.
//
// The backend is chosen on first use of the window manager: X11 when DISPLAY is set (unless
// the environment variable XB_HEADLESS is set to anything but "0" or the program asked for
// headless, as the run time's //headless switch does), headless otherwise or when the display
// cannot be opened. The same program runs unchanged on both.
#pragma once

namespace win {

enum class BackendKind { Automatic, Headless, X11 };

// Takes effect at the next start of the window manager (first use, or after
// ShutdownPlatform).
void SelectBackend(BackendKind kind);
// Size and resolution of the headless desktop (default 1024 x 768 at 96 dots per inch).
void SetHeadlessDesktop(int width, int height, int dpi);
// Starts the window manager if needed and names its backend: "headless" or "x11".
const char* BackendName();
// Dots per inch of the display (the headless desktop's setting; 96 on X11).
int ScreenDpi();
// Destroys every window, forgets every class, queue and timer and closes the backend.
void ShutdownPlatform();

}  // namespace win
