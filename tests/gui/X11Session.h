// A private X display for a test: Xvfb (and, when asked, openbox as its window manager), a
// probe connection to read windows and their properties, and input sent through XTest as a
// user's pointer and keyboard would send it.
//
// Without Xvfb or openbox a test skips on a developer's machine and fails in CI (XB_CI set
// by .ci/run), where their absence means the machine lacks what scripts/packages installs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/win/XvfbServer.h"

// Xlib last: its macros must not meet the headers above.
#include <X11/Xlib.h>

namespace xb::gui::testing {

class X11Session {
 public:
  ~X11Session();
  // Starts the display (1024 x 768) and optionally the window manager; false when a program
  // is missing (`missing` names it) or did not start.
  bool Start(bool windowManager, std::string& missing);
  const std::string& DisplayName() const { return display_; }
  Display* Probe() const { return probe_; }

  // The first client window (below the root, inside frames) whose WM_NAME begins with prefix.
  ::Window FindWindow(const std::string& prefix, ::Window under = 0);
  std::string Property(::Window w, const char* property, const char* type);
  // A property of 32-bit items (CARDINAL), such as _NET_WM_ICON.
  std::vector<unsigned long> Cardinals(::Window w, const char* property);
  // The window's client origin on the root window.
  void Origin(::Window w, int& x, int& y);
  // Pointer and keyboard through XTest (root coordinates).
  void ClickAt(int x, int y, int button = 1);
  void Key(unsigned long keysym, bool shift = false);
  void Type(const std::string& text);
  // The 32-bit pixels of a rectangle of a window.
  std::vector<uint32_t> Pixels(::Window w, int x, int y, int width, int height);
  // Asks the window to close as its title bar's close button does (WM_DELETE_WINDOW).
  void Close(::Window w);

 private:
  wintest::XvfbServer server_;
  std::string display_;
  Display* probe_ = nullptr;
  pid_t windowManager_ = -1;
};

// Skips (or in CI fails) the running test when the session could not start.
#define XB_START_X11(session, windowManager)                                                    \
  do {                                                                                          \
    std::string missing_;                                                                       \
    if (!(session).Start(windowManager, missing_)) {                                            \
      if (::wintest::XvfbServer::requiredByCi()) FAIL() << missing_ << " (required in CI)";     \
      GTEST_SKIP() << "SKIPPED: " << missing_;                                                  \
    }                                                                                           \
  } while (false)

}  // namespace xb::gui::testing
