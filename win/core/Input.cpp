// Input: raw mouse and keyboard events from the backends (and from the headless injection
// interface), the key and button state, and the conversion of raw events into messages.
//
// The asynchronous state (GetAsyncKeyState, GetCursorPos) follows events as they arrive; the
// synchronous state (GetKeyState) follows the messages as the program removes them. A raw
// event becomes a message only when it reaches the head of the queue: mouse events go to the
// capture window, or else to the deepest visible window under the point that is not below a
// disabled child (WM_NCHITTEST decides client or non-client and lets HTTRANSPARENT windows
// pass the event to their parent; WM_SETCURSOR precedes each; a click on an inactive window
// asks WM_MOUSEACTIVATE first). A disabled top-level window gets WM_SETCURSOR with HTERROR
// and no mouse message. Keys go to the focus window, or as WM_SYSKEY* to the active window
// when nothing has the focus. A second press of the same button on the same window within the
// double-click time and SM_CXDOUBLECLK × SM_CYDOUBLECLK becomes a double click when the class
// has CS_DBLCLKS (non-client double clicks are always reported).
#include <cstdlib>
#include <cstring>

#include "win/Keys.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

struct InputState {
  BYTE async[256] = {};
  BYTE sync[256] = {};
  POINT cursor{0, 0};
  struct Click {
    HWND hwnd;
    int button = -1;
    uint64_t time = 0;
    POINT pt;
    bool nonClient = false;
  } lastClick;
};
InputState g;

constexpr int kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr WPARAM kButtonMk[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};

void setKey(BYTE* state, int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  if (down && !(state[vk] & 0x80)) state[vk] ^= 0x01;  // toggle on each press
  state[vk] = static_cast<BYTE>(down ? (state[vk] | 0x80) : (state[vk] & ~0x80));
}

// Generic and sided modifier keys move together.
void setKeyWithSides(BYTE* state, int vk, int scan, bool extended, bool down) {
  setKey(state, vk, down);
  switch (vk) {
    case VK_SHIFT: setKey(state, scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down); break;
    case VK_CONTROL: setKey(state, extended ? VK_RCONTROL : VK_LCONTROL, down); break;
    case VK_MENU: setKey(state, extended ? VK_RMENU : VK_LMENU, down); break;
    default: break;
  }
}

WPARAM keyFlags(const BYTE* state) {
  WPARAM mk = 0;
  for (int b = 0; b < 3; ++b)
    if (state[kButtonVk[b]] & 0x80) mk |= kButtonMk[b];
  if (state[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (state[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

Window* windowAt(POINT pt) {
  for (Window* top : S().desktop->children) {
    if (!(top->style & WS_VISIBLE)) continue;
    const RECT r = WindowRectOnScreen(top);
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return DeepestChildAt(top, pt, true);
  }
  return nullptr;
}

bool isDoubleClick(HWND target, int button, bool nonClient, const RawInput& in) {
  const auto& c = g.lastClick;
  return c.button == button && c.hwnd == target && c.nonClient == nonClient &&
         in.time - c.time <= GetDoubleClickTime() &&
         std::abs(in.pt.x - c.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(in.pt.y - c.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

std::optional<MSG> cookMouse(const RawInput& in) {
  State& s = S();
  MSG m;
  m.time = in.time;
  m.pt = in.pt;
  const LPARAM screen = MAKELPARAM(static_cast<WORD>(in.pt.x), static_cast<WORD>(in.pt.y));
  HWND target;
  int ht = HTCLIENT;
  const bool captured = W(s.capture, s) != nullptr;
  if (captured) {
    target = s.capture;
  } else {
    Window* w = windowAt(in.pt);
    if (!w) return std::nullopt;
    target = w->handle;
    for (;;) {
      ht = static_cast<int>(Send(target, WM_NCHITTEST, 0, screen));
      Window* t = W(target, s);
      if (!t) return std::nullopt;
      if (ht != HTTRANSPARENT) break;
      if (!t->parent || !t->parent->parent) return std::nullopt;
      target = t->parent->handle;
    }
    Window* root = RootOf(W(target, s));
    if (root && (root->style & WS_DISABLED)) ht = HTERROR;
  }
  UINT msg;
  const bool client = ht == HTCLIENT;
  switch (in.kind) {
    case RawInput::Kind::Move: msg = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE; break;
    case RawInput::Kind::Wheel: msg = WM_MOUSEWHEEL; break;
    default: {
      const UINT base = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
      msg = base + 3 * static_cast<UINT>(in.button) + (in.down ? 0 : 1);
      break;
    }
  }
  if (!captured && in.kind != RawInput::Kind::Wheel) {
    Send(target, WM_SETCURSOR, static_cast<WPARAM>(target.value()), MAKELPARAM(static_cast<WORD>(ht), msg));
    if (!W(target, s)) return std::nullopt;
  }
  if (ht == HTERROR) return std::nullopt;
  if (in.kind == RawInput::Kind::Button && in.down) {
    if (!captured) {
      Window* root = RootOf(W(target, s));
      if (root && s.active != root->handle) {
        const LRESULT r = Send(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(root->handle.value()),
                               MAKELPARAM(static_cast<WORD>(ht), msg));
        if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT && W(root->handle, s)) ActivateImpl(root->handle, WA_CLICKACTIVE);
        if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || !W(target, s)) return std::nullopt;
      }
    }
    Window* t = W(target, s);
    const bool allowed = !client || (t->cls->style & CS_DBLCLKS);
    if (isDoubleClick(target, in.button, !client, in)) {
      g.lastClick = InputState::Click{};
      if (allowed) msg += 2;
    } else {
      g.lastClick = InputState::Click{target, in.button, in.time, in.pt, !client};
    }
  }
  m.hwnd = target;
  m.message = msg;
  if (in.kind == RawInput::Kind::Wheel) {
    m.wParam = MAKEWPARAM(static_cast<UINT>(in.keyFlags), static_cast<UINT>(static_cast<WORD>(in.delta)));
    m.lParam = screen;
  } else if (client) {
    POINT p = in.pt;
    ScreenToClient(target, &p);
    m.wParam = in.keyFlags;
    m.lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  } else {
    m.wParam = static_cast<WPARAM>(ht);
    m.lParam = screen;
  }
  return m;
}

std::optional<MSG> cookKey(const RawInput& in) {
  State& s = S();
  HWND target = W(s.focus, s) ? s.focus : HWND{};
  bool sys = (in.altDown && !in.ctrlDown) || in.vk == VK_F10 || (in.vk == VK_MENU);
  if (!target) {
    target = W(s.active, s) ? s.active : HWND{};
    sys = true;
  }
  if (!target) return std::nullopt;
  MSG m;
  m.hwnd = target;
  m.time = in.time;
  m.pt = CursorPos();
  m.message = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = static_cast<WPARAM>(in.vk);
  DWORD lp = 1u | (static_cast<DWORD>(in.scan & 0xFF) << 16);
  if (in.extended) lp |= 1u << 24;
  if (in.altDown) lp |= 1u << 29;
  if (!in.down || in.repeat) lp |= 1u << 30;
  if (!in.down) lp |= 1u << 31;
  m.lParam = static_cast<LPARAM>(static_cast<LONG>(lp));
  if (in.down && in.ch >= 0) m.lPrivate = 0x10000u | static_cast<DWORD>(in.ch & 0xFF);
  return m;
}

}  // namespace

void QueueInput(const RawInput& raw) {
  RawInput in = raw;
  if (!in.time) in.time = static_cast<DWORD>(NowMs());
  switch (in.kind) {
    case RawInput::Kind::Move:
    case RawInput::Kind::Wheel: g.cursor = in.pt; break;
    case RawInput::Kind::Button:
      g.cursor = in.pt;
      if (in.button >= 0 && in.button < 3) setKey(g.async, kButtonVk[in.button], in.down);
      break;
    case RawInput::Kind::Key: setKeyWithSides(g.async, in.vk, in.scan, in.extended, in.down); break;
  }
  in.keyFlags = keyFlags(g.async);
  in.altDown = g.async[VK_MENU] & 0x80;
  in.ctrlDown = g.async[VK_CONTROL] & 0x80;
  ThreadQueue& q = CurrentQueue();
  if (in.kind == RawInput::Kind::Move && !q.input.empty() && q.input.back().kind == RawInput::Kind::Move) {
    q.input.back() = in;  // mouse moves coalesce
    return;
  }
  q.input.push_back(in);
}

bool CookInput(ThreadQueue& q, MSG* out) {
  if (q.cooked) {
    *out = *q.cooked;
    return true;
  }
  while (!q.input.empty()) {
    const RawInput in = q.input.front();
    q.input.pop_front();
    std::optional<MSG> m = in.kind == RawInput::Kind::Key ? cookKey(in) : cookMouse(in);
    if (m) {
      q.cooked = m;
      *out = *m;
      return true;
    }
  }
  return false;
}

void NoteRetrieved(const MSG& m) {
  const int scan = static_cast<int>((static_cast<DWORD>(m.lParam) >> 16) & 0xFF);
  const bool extended = (static_cast<DWORD>(m.lParam) >> 24) & 1;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: setKeyWithSides(g.sync, static_cast<int>(m.wParam), scan, extended, true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: setKeyWithSides(g.sync, static_cast<int>(m.wParam), scan, extended, false); break;
    default:
      if ((m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) ||
          (m.message >= WM_NCLBUTTONDOWN && m.message <= WM_NCMBUTTONDBLCLK)) {
        const UINT base = m.message >= WM_LBUTTONDOWN ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
        const UINT off = m.message - base;
        setKey(g.sync, kButtonVk[off / 3], off % 3 != 1);
      }
      break;
  }
}

void ResetInputState() { g = InputState{}; }
POINT CursorPos() { return g.cursor; }
bool KeyDownAsync(int vk) { return vk > 0 && vk < 256 && (g.async[vk] & 0x80); }

}  // namespace win::core

namespace win {
using namespace core;

SHORT GetKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  const BYTE s = g.sync[vk];
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  return static_cast<SHORT>((g.async[vk] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = g.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  RawInput in;
  in.kind = RawInput::Kind::Move;
  in.pt = POINT{x, y};
  QueueInput(in);
  TheBackend().cursorMoved(in.pt);
  return TRUE;
}

}  // namespace win
