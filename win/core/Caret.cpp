// The caret: created, moved, shown and hidden by its owner, drawn by inverting its
// rectangle on the owner's top-level surface, blinking through a timer of the owner.
//
// Invariants: `drawn` is true exactly while the pixels of `drawnArea` on `surface` are
// inverted; the caret is drawn only while it exists, is not hidden (hideLevel 0) and is in
// the visible phase of its blink. Erasing inverts the same pixels again, so anything that is
// about to move or repaint the owner's pixels erases the caret first (BeginPaint, geometry
// changes, destruction), and no window DC that may draw over those pixels is open while the
// caret is drawn: opening one erases the caret, releasing the last one draws it again.
#include "win/Caret.h"

#include "base/Assert.h"
#include <algorithm>

#include "win/DeviceContext.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

constexpr UINT_PTR kBlinkTimer = 0x7FFFCA7E;  // a timer id programs do not use

CaretState& C() { return S().caret; }

void invert(Surface& s, const Region& area) {
  for (const RECT& r : area.rects())
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = s.row(y);
      for (int x = r.left; x < r.right; ++x) row[x] ^= 0x00FFFFFF;
    }
}

#if XB_ASSERTIONS
std::vector<uint32_t> pixelsUnder(const Surface& s, const Region& area) {
  std::vector<uint32_t> out;
  for (const RECT& r : area.rects())
    for (int y = r.top; y < r.bottom; ++y) out.insert(out.end(), s.row(y) + r.left, s.row(y) + r.right);
  return out;
}
#endif

// The caret is drawn exactly while it holds a surface and a non-empty inverted area; while
// drawn, nobody else has changed those pixels (else erasing would not restore the picture).
[[maybe_unused]] bool caretConsistent(const CaretState& c) {
  if (c.drawn != (c.surface != nullptr) || c.drawn == c.drawnArea.empty()) return false;
#if XB_ASSERTIONS
  if (c.drawn && pixelsUnder(*c.surface, c.drawnArea) != c.drawnPixels) return false;
#endif
  return true;
}

// Whether a live window DC may draw over `area` of `surface`.
bool coveredByDc(const CaretState& c, const Surface* surface, const Region& area) {
  for (HDC h : c.windowDcs) {
    const DeviceContext* dc = DeviceContextOf(h);
    if (!dc || dc->surface.get() != surface) continue;
    for (const RECT& r : area.rects())
      if (dc->visible.intersects(r)) return true;
  }
  return false;
}

void markDirty(const CaretState& c) {
  Window* w = W(c.owner);
  Window* root = w ? RootOf(w) : nullptr;
  if (root && root->surface == c.surface) MarkDirty(root, c.drawnArea.bounds());
}

void erase() {
  CaretState& c = C();
  XB_ASSERT(caretConsistent(c));
  if (!c.drawn) return;
  if (c.surface) invert(*c.surface, c.drawnArea);
  markDirty(c);
  c.drawn = false;
  c.surface.reset();
  c.drawnArea.clear();
}

void draw() {
  CaretState& c = C();
  XB_ASSERT(caretConsistent(c));
  if (c.drawn || !c.owner || c.hideLevel > 0 || !c.blinkOn) return;
  Window* w = W(c.owner);
  Window* root = w ? RootOf(w) : nullptr;
  if (!root || !root->surface || !VisibleChain(w)) return;
  const POINT o = WindowOriginInRoot(w);
  RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
  OffsetRect(&r, o.x + w->client.left, o.y + w->client.top);
  Region area = VisibleRegion(w, true);
  area.intersect(r);
  if (area.empty() || coveredByDc(c, root->surface.get(), area)) return;
  invert(*root->surface, area);
  c.drawn = true;
  c.surface = root->surface;
  c.drawnArea = std::move(area);
#if XB_ASSERTIONS
  c.drawnPixels = pixelsUnder(*c.surface, c.drawnArea);
#endif
  markDirty(c);
}

void blink(HWND hwnd, UINT, UINT_PTR, DWORD) {
  CaretState& c = C();
  if (c.owner != hwnd) return;
  c.blinkOn = !c.blinkOn;
  if (c.blinkOn) draw(); else erase();
}

// Starts the blink over in its visible phase (after a move or a show, as the user expects).
void restartBlink() {
  CaretState& c = C();
  c.blinkOn = true;
  if (c.owner && c.blinkMs) SetTimer(c.owner, kBlinkTimer, c.blinkMs, blink);
}

bool ownsCaretInTree(HWND tree) {
  const HWND o = C().owner;
  return o && (o == tree || IsChild(tree, o));
}

}  // namespace

bool CaretHideForPaint(HWND hwnd) {
  if (!StateExists() || C().owner != hwnd) return false;
  HideCaret(hwnd);
  return true;
}

void CaretBeforeGeometryChange(HWND hwnd) {
  if (StateExists() && ownsCaretInTree(hwnd)) erase();
}

void CaretWindowGone(HWND hwnd) {
  if (StateExists() && C().owner == hwnd) DestroyCaret();
}

void CaretDcOpened(HDC hdc) {
  CaretState& c = C();
  c.windowDcs.push_back(hdc);
  if (c.drawn && coveredByDc(c, c.surface.get(), c.drawnArea)) erase();
}

void CaretDcReleased(HDC hdc) {
  CaretState& c = C();
  auto it = std::find(c.windowDcs.begin(), c.windowDcs.end(), hdc);
  if (it == c.windowDcs.end()) return;
  c.windowDcs.erase(it);
  draw();
}

}  // namespace win::core

namespace win {
using namespace core;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!W(hwnd)) return FALSE;
  DestroyCaret();
  CaretState& c = C();
  c.owner = hwnd;
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.pos = POINT{};
  c.hideLevel = 1;
  restartBlink();
  return TRUE;
}

BOOL DestroyCaret() {
  CaretState& c = C();
  if (!c.owner) return FALSE;
  erase();
  if (W(c.owner)) KillTimer(c.owner, kBlinkTimer);
  c.owner = HWND{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  CaretState& c = C();
  if (!c.owner || (hwnd && hwnd != c.owner) || c.hideLevel == 0) return FALSE;
  if (--c.hideLevel == 0) {
    restartBlink();
    draw();
  }
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  CaretState& c = C();
  if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
  if (c.hideLevel++ == 0) erase();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  CaretState& c = C();
  if (!c.owner) return FALSE;
  if (c.pos.x == x && c.pos.y == y) return TRUE;
  erase();
  c.pos = POINT{x, y};
  restartBlink();
  draw();
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  if (!point) return FALSE;
  *point = C().owner ? C().pos : POINT{};
  return TRUE;
}

UINT GetCaretBlinkTime() { return C().blinkMs; }

BOOL SetCaretBlinkTime(UINT ms) {
  CaretState& c = C();
  c.blinkMs = ms;
  if (!c.owner) return TRUE;
  if (ms)
    restartBlink();
  else
    KillTimer(c.owner, kBlinkTimer);  // 0: a steady caret
  draw();
  return TRUE;
}

}  // namespace win
