// The display backend interface: what the window manager needs from a display, and the
// window manager's functions a backend calls back.
//
// The window manager keeps every window, its geometry and its pixels itself; a backend only
// mirrors top-level windows on a display, feeds native input and native changes back through
// the functions at the end of this file, and shows message boxes. Backends are called on the
// thread of the message loop; wake() may be called from any thread. A backend reads the
// windows themselves through State.h and needs nothing else of the window manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/Types.h"

namespace win::core {

struct Window;

struct MessageBoxButton {
  int id;
  const char* label;  // UTF-8
};

struct MessageBoxRequest {
  HWND owner;
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  UINT type = 0;
  std::vector<MessageBoxButton> buttons;
  int defaultId = 0;  // id of the default button
  int cancelId = 0;   // answer for Escape / closing the box (0: cannot be cancelled)
};

// What changed about a top-level window (bits of windowChanged's second argument).
inline constexpr unsigned kChangedGeometry = 1;
inline constexpr unsigned kChangedVisibility = 2;
inline constexpr unsigned kChangedText = 4;
inline constexpr unsigned kChangedZOrder = 8;
inline constexpr unsigned kChangedState = 16;  // minimised / maximised / restored
inline constexpr unsigned kChangedIcon = 32;   // WM_SETICON
inline constexpr unsigned kChangedStyle = 64;  // GWL_STYLE / GWL_EXSTYLE

inline constexpr int kClipboardOurs = 0;
inline constexpr int kClipboardForeignText = 1;
inline constexpr int kClipboardForeignOther = 2;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual SIZE screenSize() const = 0;
  virtual RECT workArea() const = 0;
  virtual int dpi() const = 0;

  virtual void windowCreated(Window& topLevel) {}
  virtual void windowDestroyed(Window& topLevel) {}
  virtual void windowChanged(Window& topLevel, unsigned what) {}
  // The pixels of area (window coordinates) of the top-level's surface changed.
  virtual void present(Window& topLevel, const RECT& area) {}
  virtual void activated(Window* topLevel) {}
  virtual void cursorChanged(HCURSOR cursor) {}
  virtual void cursorMoved(POINT screen) {}

  // Turns pending native events into input and window changes; never blocks.
  virtual void pollEvents() = 0;
  // Blocks until a native event arrives, wake() is called or timeoutMs passes (-1: no limit).
  virtual void waitEvents(int timeoutMs) = 0;
  virtual void wake() = 0;
  // Shows a message box and answers the id of the button chosen.
  virtual int messageBox(const MessageBoxRequest& request) = 0;

  // The display's clipboard. The program's clipboard changed: it now holds this text
  // (UTF-8), or no text (null).
  virtual void clipboardChanged(const std::string* utf8) {}
  // Whether another program has taken the display's clipboard since: kClipboardOurs (the
  // program's own clipboard is current), kClipboardForeignText (with the text in UTF-8) or
  // kClipboardForeignOther (something the program cannot read, or nothing).
  virtual int displayClipboard(std::string* utf8) { return kClipboardOurs; }
};

// One hardware-like input event waiting to become a message.
struct RawInput {
  enum class Kind : uint8_t { Move, Button, Wheel, Key } kind = Kind::Move;
  POINT pt;           // screen position (mouse events)
  int button = 0;     // 0 left, 1 right, 2 middle
  bool down = false;  // buttons and keys
  int delta = 0;      // wheel
  int vk = 0;
  int scan = 0;
  bool extended = false;
  bool repeat = false;
  int ch = -1;  // code-page-1252 character the key produced, -1 none
  DWORD time = 0;
  WPARAM keyFlags = 0;   // MK_ flags right after the event (set when queued)
  bool altDown = false;  // Alt and Ctrl right after the event (set when queued)
  bool ctrlDown = false;
};

// ---- what a backend calls back --------------------------------------------------------

// Input.cpp — queues a native input event for the thread's message loop.
void QueueInput(const RawInput& in);
// Geometry.cpp — applies a top-level geometry the display reported (window rectangle on
// screen); BackendEcho is true while it runs, so backends skip their own echo.
void ApplyNativeGeometry(HWND hwnd, const RECT& rect);
bool BackendEcho();
// Focus.cpp — the display activated one of the program's windows, or none of them.
void ActivateFromNative(HWND hwnd);
void DeactivateFromNative();
// KeyMap.cpp — the scan code of a virtual key on the standard layout.
int ScanCodeOfKey(int vk);

std::unique_ptr<Backend> MakeHeadlessBackend(int width, int height, int dpi);
// Null when no display can be opened.
std::unique_ptr<Backend> MakeX11Backend();

}  // namespace win::core
