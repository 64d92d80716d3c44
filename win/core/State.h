// The window manager's internal state: windows, classes, queues, timers and the globals of
// focus, activation and capture.
//
// Invariants: every live window is in the handle table and in its parent's child list
// (front of the list = top of the z-order); the desktop window is the parent of every
// top-level window and has no parent itself; a top-level window owns the surface that it and
// its descendants paint into. Pointers to windows are only kept across calls that cannot run
// window procedures; code that sends messages re-finds windows by handle afterwards.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "win/GlobalMemory.h"
#include "win/HandleTable.h"
#include "win/Region.h"
#include "win/Surface.h"
#include "win/User.h"
#include "win/core/Backend.h"

namespace win::core {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance;
  HICON icon;
  HICON iconSmall;
  HCURSOR cursor;
  HBRUSH background;
  std::string menuName;
  bool system = false;
  int windows = 0;  // live windows of the class (a class in use cannot be unregistered)
  std::vector<BYTE> extra;
};

struct ThreadQueue;

// One scroll bar's state (ScrollBar.h).
struct ScrollBarState {
  int min = 0, max = 0;
  UINT page = 0;
  int pos = 0, trackPos = 0;
};

struct Window {
  HWND handle;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  RECT rect;    // window rectangle in the parent's client coordinates (screen for top level)
  RECT client;  // client rectangle relative to the window's top-left corner
  Window* parent = nullptr;
  Window* owner = nullptr;
  std::vector<Window*> children;  // z-order, top first
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance;
  std::vector<BYTE> extra;
  HMENU menu;     // menu bar of a top-level window (children keep their id in `id`)
  HMENU sysMenu;  // the window's own copy of the system menu, made on demand
  HICON iconBig;
  HICON iconSmall;

  ScrollBarState scrollBars[2];  // SB_HORZ, SB_VERT

  Region update;  // client coordinates
  bool erasePending = false;
  bool ncPaintPending = false;
  bool internalPaint = false;

  RECT normalRect;  // restored placement (parent client coordinates)
  POINT minPosition{-1, -1};
  POINT maxPosition{-1, -1};
  bool restoreToMaximized = false;
  bool hiddenByOwner = false;
  WORD uiState = 0;
  bool themeOff = false;  // SetWindowTheme(" ", " "): the window left the visual style  // UISF_HIDEFOCUS / UISF_HIDEACCEL: what keyboard cues the window hides

  bool destroying = false;
  bool created = false;  // WM_CREATE succeeded
  ThreadQueue* queue = nullptr;
  DWORD threadId = 0;

  std::shared_ptr<Surface> surface;  // top-level windows only, the size of the window
  RECT dirty;                        // surface area changed since it was last presented
  void* native = nullptr;            // backend data of a top-level window
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex lock;  // guards `posted`: other threads may post
  std::deque<MSG> posted;
  std::deque<RawInput> input;  // this thread only
  std::optional<MSG> cooked;   // head of `input` already turned into a message
  bool quit = false;
  int quitCode = 0;
  MSG last;  // last message retrieved (GetMessageTime / GetMessagePos)
};

struct Timer {
  HWND hwnd;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
  uint64_t order = 0;  // creation order breaks ties between timers due at the same time
  ThreadQueue* queue = nullptr;
};

// The process's clipboard (Clipboard.cpp). Blocks belong to it until it is emptied.
struct ClipboardState {
  bool open = false;
  HWND openBy;
  HWND owner;
  bool changed = false;  // emptied or written since it was opened
  struct Entry {
    UINT format = 0;
    HGLOBAL block;
    bool synthesized = false;  // converted from another text format on request
  };
  std::vector<Entry> entries;
  ClipboardState() = default;
  ClipboardState(const ClipboardState&) = delete;
  ClipboardState& operator=(const ClipboardState&) = delete;
  ~ClipboardState() {
    for (const Entry& e : entries) GlobalFree(e.block);
  }
};

// The caret of the program (Caret.cpp).
struct CaretState {
  HWND owner;
  int width = 0, height = 0;
  POINT pos;
  int hideLevel = 1;         // created hidden; shows at 0
  bool blinkOn = true;       // the blink phase in which the caret is visible
  bool drawn = false;        // its pixels are inverted on `surface`
  std::shared_ptr<Surface> surface;
  Region drawnArea;          // surface pixels inverted while drawn
  UINT blinkMs = 530;
  std::vector<HDC> windowDcs;  // live DCs on window surfaces: the caret keeps off their pixels
#if XB_ASSERTIONS
  std::vector<uint32_t> drawnPixels;  // what drawing left under drawnArea, to check erasing
#endif
};

struct State {
  HandleTable<Window> windows;
  Window* desktop = nullptr;
  std::vector<std::unique_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  std::vector<std::string> registeredMessages;  // index + 0xC000 is the message number

  HWND focus;
  HWND active;
  HWND capture;
  HWND lastActive;  // for GetLastActivePopup
  HWND losingFocus;  // the window whose WM_KILLFOCUS is being sent
  bool appActive = false;

  std::vector<Timer> timers;
  uint64_t timerOrder = 0;
  UINT_PTR nextThreadTimerId = 1;

  ClipboardState clipboard;
  CaretState caret;

  std::unique_ptr<Backend> backend;
  int cascade = 0;  // CW_USEDEFAULT placement counter
};

// The state, created on first use with the backend chosen by SelectBackend / the environment.
State& S();
bool StateExists();
void DestroyState();
ThreadQueue& CurrentQueue();
Backend& TheBackend();

inline Window* W(HWND h) { return StateExists() ? S().windows.get(h.value()) : nullptr; }
inline Window* W(HWND h, State& s) { return s.windows.get(h.value()); }
inline HWND H(const Window* w) { return w ? w->handle : HWND{}; }

// Sends a message straight to the window procedure.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

inline bool IsTopLevel(const Window* w) { return w && w->parent && !w->parent->parent; }
Window* RootOf(Window* w);  // top-level ancestor (the window itself when top level)
bool VisibleChain(const Window* w);
POINT WindowOriginOnScreen(const Window* w);
POINT ClientOriginOnScreen(const Window* w);
RECT WindowRectOnScreen(const Window* w);
RECT ClientRectOnScreen(const Window* w);
// Offset of the window's top-left corner inside its top-level window's surface.
POINT WindowOriginInRoot(const Window* w);

// Whether the invariants at the top of this file hold for the whole tree: every window under
// the desktop is the live window of its handle and a child of exactly its parent, every live
// window but the desktop is in its parent's list once, and only top-level windows own a
// surface. A walk of every window: for XB_ASSERT where the tree changes.
bool WindowTreeHolds();

// Windows of the tree, pre-order, the window itself first.
template <class F>
void ForEachInTree(Window* w, F&& f) {
  f(w);
  for (size_t i = 0; i < w->children.size(); ++i) ForEachInTree(w->children[i], f);
}

}  // namespace win::core
