// Input injection, virtual time, pixel read-back and the message-box answer hook.
#include "win/Headless.h"

#include "win/DragDrop.h"
#include "win/Keys.h"
#include "win/Png.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/User.h"
#include "win/core/Internal.h"

namespace win::core {
// Returned by reference so that SetMessageBoxAnswerer can replace the stored callable by assigning
// through it.
headless::MessageBoxAnswerer& HeadlessAnswerer();
}  // namespace win::core

namespace win::headless {
using namespace core;
namespace {

void queueButton(int x, int y, Button b, bool down) {
  RawInput in;
  in.kind = RawInput::Kind::Button;
  in.pt = POINT{x, y};
  in.button = static_cast<int>(b);
  in.down = down;
  QueueInput(in);
}

// `ch` stays -1 for keys that carry no character of their own; TypeText passes a code only with
// VK_PACKET.
void queueKey(int vk, bool down, int ch = -1) {
  RawInput in;
  in.kind = RawInput::Kind::Key;
  in.vk = vk;
  in.down = down;
  // Bit 8 of the scan code marks an extended key and the low byte is the code itself: 0x11D gives
  // scan 0x1D with extended set.
  const int scan = ScanCodeOfKey(vk);
  in.scan = scan & 0xFF;
  in.extended = (scan & 0x100) != 0;
  in.ch = ch;
  QueueInput(in);
}

constexpr struct {
  UINT mod;
  int vk;
} kModifiers[] = {{MOD_SHIFT, VK_SHIFT}, {MOD_CONTROL, VK_CONTROL}, {MOD_ALT, VK_MENU}};

}  // namespace

void UseVirtualTime(bool on) { SetVirtualClock(on); }
void AdvanceTime(unsigned ms) { AdvanceClock(ms); }

void MoveMouse(int x, int y) {
  RawInput in;
  in.kind = RawInput::Kind::Move;
  in.pt = POINT{x, y};
  QueueInput(in);
}

// The move is queued first, so the pointer is already at the point when the press is handled.
void ButtonDown(int x, int y, Button button) {
  MoveMouse(x, y);
  queueButton(x, y, button, true);
}

void ButtonUp(int x, int y, Button button) { queueButton(x, y, button, false); }

void Click(int x, int y, Button button) {
  ButtonDown(x, y, button);
  ButtonUp(x, y, button);
}

// Nothing here marks the second click as a double; it is just two press and release pairs at one
// point, with no clock advance between them.
void DoubleClick(int x, int y, Button button) {
  Click(x, y, button);
  Click(x, y, button);
}

void Drag(POINT from, POINT to, Button button, int steps) {
  ButtonDown(from.x, from.y, button);
  // At least one step avoids dividing by zero below and still moves the pointer to the target
  // before the release.
  steps = steps < 1 ? 1 : steps;
  for (int i = 1; i <= steps; ++i) {
    RawInput in;
    in.kind = RawInput::Kind::Move;
    // Multiplying before dividing keeps the fraction: 0 to 10 in 4 steps gives 2, 5, 7, 10. The
    // last step lands exactly on `to`.
    in.pt = POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    QueueInput(in);
  }
  ButtonUp(to.x, to.y, button);
}

void Wheel(int x, int y, int delta) {
  RawInput in;
  in.kind = RawInput::Kind::Wheel;
  in.pt = POINT{x, y};
  in.delta = delta;
  QueueInput(in);
}

void KeyDown(int vk, UINT modifiers) {
  for (const auto& m : kModifiers)
    if (modifiers & m.mod) queueKey(m.vk, true);
  queueKey(vk, true);
}

void KeyUp(int vk, UINT modifiers) {
  // The key goes up while its modifiers are still held, mirroring KeyDown, which presses them
  // first.
  queueKey(vk, false);
  for (const auto& m : kModifiers)
    if (modifiers & m.mod) queueKey(m.vk, false);
}

void PressKey(int vk, UINT modifiers) {
  KeyDown(vk, modifiers);
  KeyUp(vk, modifiers);
}

void TypeText(const std::string& text) {
  // Unsigned, so bytes from 0x80 up stay positive; as a signed char 0xFF would become -1,
  // queueKey's value for no character.
  for (unsigned char c : text) {
    int vk;
    bool shift;
    if (KeyOfChar(c, &vk, &shift)) {
      PressKey(vk, shift ? MOD_SHIFT : 0);
    } else {
      queueKey(VK_PACKET, true, c);
      queueKey(VK_PACKET, false);
    }
  }
}

bool DropFiles(int x, int y, const std::vector<std::string>& files) { return DeliverDrop(POINT{x, y}, files); }

int ProcessMessages(int limit) {
  MSG msg;
  int n = 0;
  // The limit is tested before the peek, so no message is removed and then left undispatched.
  while (n < limit && PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
    ++n;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the program's own loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return n;
}

std::shared_ptr<Surface> WindowPixels(HWND hwnd, bool clientOnly) {
  Window* w = W(hwnd);
  Window* root = RootOf(w);
  // An empty surface rather than null, so SaveWindowPng can dereference the result.
  if (!root || !root->surface) return std::make_shared<Surface>(0, 0);
  const POINT o = WindowOriginInRoot(w);
  RECT r = clientOnly ? w->client : RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)};
  // Shifts the window-relative rectangle into root coordinates: a 100 × 50 window at (30, 40) in
  // its root crops {30, 40, 130, 90}.
  OffsetRect(&r, o.x, o.y);
  return root->surface->crop(r);
}

std::shared_ptr<Surface> DesktopPixels() {
  State& s = S();
  const SIZE size = s.backend->screenSize();
  auto out = std::make_shared<Surface>(size.cx, size.cy, PixelFromColorRef(GetSysColor(COLOR_DESKTOP)));
  // Walks the children from last to first, so windows earlier in the list are copied later and
  // cover the others.
  for (auto it = s.desktop->children.rbegin(); it != s.desktop->children.rend(); ++it) {
    Window* t = *it;
    if ((t->style & WS_VISIBLE) && t->surface) out->copyFrom(*t->surface, t->surface->bounds(), t->rect.left, t->rect.top);
  }
  return out;
}

bool SaveWindowPng(HWND hwnd, const char* path, bool clientOnly) {
  auto px = WindowPixels(hwnd, clientOnly);
  return SavePng(*px, path);
}

bool SaveDesktopPng(const char* path) { return SavePng(*DesktopPixels(), path); }

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { HeadlessAnswerer() = std::move(answerer); }

}  // namespace win::headless
