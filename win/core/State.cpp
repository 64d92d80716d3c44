// Creation and teardown of the window manager's state, backend selection, per-thread queues
// and the coordinate helpers shared by every part.
#include "win/core/State.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "win/Platform.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"
#include "win/gdi/CaptionText.h"

namespace win::core {
namespace {

// These settings outlive DestroyState. They are read when the backend is made, so a change has no
// effect on a state that already exists.
struct Config {
  BackendKind kind = BackendKind::Automatic;
  int width = 1024, height = 768, dpi = 96;
};
Config& config() {
  static Config c;
  return c;
}

std::unique_ptr<State> g_state;
uint64_t g_generation = 1;  // bumps on every DestroyState so thread-local queue pointers go stale
std::mutex g_queuesLock;
std::vector<std::unique_ptr<ThreadQueue>> g_queues;  // every queue ever made in this generation

// This lock guards g_routes alone. DestroyState takes the route lock and the queue lock one after
// the other, never together, so the two have no nesting order to respect.
std::mutex g_routesLock;
std::unordered_map<uintptr_t, ThreadQueue*> g_routes;

// Generation 0 never matches, since g_generation starts at 1, so a fresh thread always gets a new
// queue.
struct QueueRef {
  ThreadQueue* queue = nullptr;
  uint64_t generation = 0;
};
thread_local QueueRef t_queue;

// Any non-empty value except exactly "0" counts as on, so "false" also forces the headless
// desktop.
bool headlessForcedByEnvironment() {
  const char* v = std::getenv("XB_HEADLESS");
  return v && *v && std::strcmp(v, "0") != 0;
}

std::unique_ptr<Backend> makeBackend() {
  const Config& c = config();
  const char* display = std::getenv("DISPLAY");
  // Asking for X11 explicitly ignores the environment switch. If the display cannot be opened, the
  // headless desktop is used in either case.
  const bool wantX11 = c.kind == BackendKind::X11 ||
                       (c.kind == BackendKind::Automatic && display && *display && !headlessForcedByEnvironment());
  if (wantX11) {
    if (auto b = MakeX11Backend()) return b;
    std::fprintf(stderr, "win: cannot open display \"%s\"; using the headless desktop\n", display ? display : "");
  }
  return MakeHeadlessBackend(c.width, c.height, c.dpi);
}

LRESULT desktopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Paint messages for the desktop stop here and never reach DefWindowProcA.
  if (m == WM_ERASEBKGND || m == WM_PAINT || m == WM_NCPAINT) return 0;
  return DefWindowProcA(h, m, w, l);
}

// The desktop is the one window made without a parent, and the coordinate helpers recognise it by
// that. It must have WS_VISIBLE, because VisibleChain climbs all the way to it and would otherwise
// report each window as hidden.
void createDesktop(State& s) {
  auto cls = std::make_unique<WindowClass>();
  cls->name = "#32769";
  cls->atom = 32769;
  cls->proc = desktopProc;
  cls->system = true;
  cls->background = HBRUSH(COLOR_DESKTOP + 1);
  auto w = std::make_unique<Window>();
  w->cls = cls.get();
  w->proc = desktopProc;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  const SIZE size = s.backend->screenSize();
  w->rect = RECT{0, 0, size.cx, size.cy};
  w->client = w->rect;
  w->normalRect = w->rect;
  w->created = true;
  cls->windows = 1;
  Window* raw = w.get();
  raw->handle = HWND(s.windows.add(std::move(w)));
  s.desktop = raw;
  s.classes.push_back(std::move(cls));
}

}  // namespace

bool StateExists() { return g_state != nullptr; }

State& S() {
  if (!g_state) {
    // g_state is set before the remaining steps, so a nested call to S() during set-up gets this
    // state and does not start another.
    g_state = std::make_unique<State>();
    g_state->backend = makeBackend();
    createDesktop(*g_state);
    RegisterSystemClasses();
    gdi::InstallPainters();
  }
  return *g_state;
}

Backend& TheBackend() { return *S().backend; }

// Windows are destroyed while the state, routes and queues still exist. Raising the generation at
// the end keeps threads from using their cached pointers to the deleted queues.
void DestroyState() {
  if (!g_state) return;
  DestroyAllWindows();
  g_state.reset();
  ResetInputState();
  ResetCursors();
  {
    std::lock_guard<std::mutex> guard(g_routesLock);
    g_routes.clear();
  }
  std::lock_guard<std::mutex> guard(g_queuesLock);
  g_queues.clear();
  ++g_generation;
}

// A null queue removes the entry.
void SetRoute(HWND hwnd, ThreadQueue* queue) {
  std::lock_guard<std::mutex> guard(g_routesLock);
  if (queue)
    g_routes[hwnd.value()] = queue;
  else
    g_routes.erase(hwnd.value());
}

// The pointer stays valid after the lock is released, because queues are deleted only in
// DestroyState.
ThreadQueue* RouteOf(HWND hwnd) {
  std::lock_guard<std::mutex> guard(g_routesLock);
  auto it = g_routes.find(hwnd.value());
  return it == g_routes.end() ? nullptr : it->second;
}

// A thread's first call creates its queue, and later calls return the cached pointer without
// locking. The pointer is cached before the move, which leaves `q` empty.
ThreadQueue& CurrentQueue() {
  if (t_queue.queue && t_queue.generation == g_generation) return *t_queue.queue;
  auto q = std::make_unique<ThreadQueue>();
  q->threadId = GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(g_queuesLock);
  t_queue = QueueRef{q.get(), g_generation};
  g_queues.push_back(std::move(q));
  return *t_queue.queue;
}

// A thread that has not yet called CurrentQueue in this generation has no queue and gives null.
ThreadQueue* QueueOfThread(DWORD threadId) {
  std::lock_guard<std::mutex> guard(g_queuesLock);
  for (auto& q : g_queues)
    if (q->threadId == threadId) return q.get();
  return nullptr;
}

// The procedure runs directly on the calling thread. It may destroy the window, so a caller must
// look the handle up again before using an old Window pointer.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = W(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

// Checks that handles, parent links and child lists agree, that a child is listed once and that
// only top-level windows own surfaces. Comparing the two counts also finds windows that are in the
// table but not reachable from the desktop.
bool WindowTreeHolds() {
  State& s = S();
  if (!s.desktop || s.desktop->parent || W(s.desktop->handle, s) != s.desktop) return false;
  size_t reached = 0;
  bool holds = true;
  ForEachInTree(s.desktop, [&](Window* w) {
    ++reached;
    if (W(w->handle, s) != w || (w->surface && !IsTopLevel(w))) holds = false;
    for (const Window* c : w->children)
      if (c->parent != w || std::count(w->children.begin(), w->children.end(), c) != 1) holds = false;
  });
  size_t live = 0;
  s.windows.forEach([&](Window&) { ++live; });
  return holds && reached == live;
}

// The climb stops at the window whose parent is the desktop. The desktop itself and a window
// without a parent give null.
Window* RootOf(Window* w) {
  while (w && w->parent && w->parent->parent) w = w->parent;
  return w && w->parent ? w : nullptr;
}

bool VisibleChain(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// The loop leaves out the desktop, whose origin is the screen's. A child at 10 in a top-level
// window at 100 with client.left 4 is at 10 + 100 + 4 = 114.
POINT WindowOriginOnScreen(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Window* a = w->parent; a && a->parent; a = a->parent) {
    p.x += a->rect.left + a->client.left;
    p.y += a->rect.top + a->client.top;
  }
  return p;
}

POINT ClientOriginOnScreen(const Window* w) {
  if (!w->parent) return POINT{0, 0};
  POINT p = WindowOriginOnScreen(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

RECT WindowRectOnScreen(const Window* w) {
  if (!w->parent) return w->rect;
  POINT p = WindowOriginOnScreen(w);
  return RECT{p.x, p.y, p.x + RectWidth(w->rect), p.y + RectHeight(w->rect)};
}

RECT ClientRectOnScreen(const Window* w) {
  POINT p = ClientOriginOnScreen(w);
  return RECT{p.x, p.y, p.x + RectWidth(w->client), p.y + RectHeight(w->client)};
}

// Unlike the screen version, this leaves out the top-level window's own position, so the same
// child is at 10 + 4 = 14.
POINT WindowOriginInRoot(const Window* w) {
  POINT p{0, 0};
  for (const Window* a = w; a && a->parent && a->parent->parent; a = a->parent) {
    p.x += a->rect.left + a->parent->client.left;
    p.y += a->rect.top + a->parent->client.top;
  }
  return p;
}

}  // namespace win::core

namespace win {

DWORD GetCurrentThreadId() {
  // The kernel is asked once per thread and the answer is kept for that thread's lifetime.
  thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

void SelectBackend(BackendKind kind) { core::config().kind = kind; }

// Each value that is zero or negative falls back to its own default, independently of the others.
void SetHeadlessDesktop(int width, int height, int dpi) {
  core::config().width = width > 0 ? width : 1024;
  core::config().height = height > 0 ? height : 768;
  core::config().dpi = dpi > 0 ? dpi : 96;
}

const char* BackendName() { return core::TheBackend().name(); }

int ScreenDpi() { return core::TheBackend().dpi(); }

void ShutdownPlatform() { core::DestroyState(); }

}  // namespace win
