// The click demonstration (see ClickDemo.h). Painting uses only FillRect: there is no text
// drawing in the window manager itself.
#include "win/examples/ClickDemo.h"

namespace win::demo {
namespace {

// Shows a frame window with one child pad and keeps its click, key and colour counts in a
// DemoState owned by the caller. CreateDemo registers the classes, builds both windows and hangs
// the state on the frame; RunDemo then pumps messages until the quit message. Input handlers in
// PadProc change the state and invalidate windows, and the paint handlers read it back, so nothing
// is drawn outside WM_PAINT.
constexpr const char* kFrameClass = "DemoFrame";
constexpr const char* kPadClass = "DemoPad";
constexpr int kMark = 10, kMarkGap = 4, kStep = 10;

// Going through the root window lets the frame and the pad share one pointer. It is null until
// CreateDemo stores it, and messages already arrive during window creation, so callers test the
// result.
DemoState* stateOf(HWND h) {
  HWND frame = GetAncestor(h, GA_ROOT);
  return reinterpret_cast<DemoState*>(GetWindowLongPtrA(frame, GWLP_USERDATA));
}

void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  // A brush of our own for this fill, alive for the call's duration.
  HGDIOBJ h = AddGdiObject(std::make_unique<BrushObject>(BS_SOLID, c));
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, HBRUSH(h));
  DeleteGdiObject(h);
}

LRESULT paintFrame(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  DemoState* s = stateOf(h);
  RECT c;
  GetClientRect(h, &c);
  for (int i = 0; s && i < s->clicks && i < 20; ++i) {
    // Mark 2 starts at 4 + 2 * 14 = 32 and ends at 42. The row stops growing at 20 marks while the
    // click count goes on.
    const int x = kMarkGap + i * (kMark + kMarkGap);
    fill(dc, x, c.bottom - kMark - kMarkGap, x + kMark, c.bottom - kMarkGap, RGB(0x20, 0x80, 0x20));
  }
  EndPaint(h, &ps);
  return 0;
}

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: return paintFrame(h);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_ACTIVATE:
      if (LOWORD(w) != WA_INACTIVE)
        if (DemoState* s = stateOf(h); s && s->pad) {
          // Keys go to the focused window, so activation hands the focus on to the pad.
          SetFocus(s->pad);
          return 0;
        }
      break;
    default: break;
  }
  return DefWindowProcA(h, m, w, l);
}

LRESULT PadProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  DemoState* s = stateOf(h);
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      GetClientRect(h, &c);
      const bool focused = GetFocus() == h;
      fill(dc, 0, 0, c.right, c.bottom, focused ? RGB(0, 0, 0) : GetSysColor(COLOR_3DSHADOW));
      // Painting over all but the outer 3 pixels leaves the first fill visible as a border that
      // shows the focus.
      fill(dc, 3, 3, c.right - 3, c.bottom - 3, PadColor(s ? s->color : 0));
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(h);
      if (s) {
        ++s->clicks;
        s->color = (s->color + 1) % kPadColors;
        InvalidateRect(h, nullptr, FALSE);
        // The marks belong to the frame, so it needs a repaint of its own.
        InvalidateRect(GetParent(h), nullptr, TRUE);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_KEYDOWN: {
      if (s) ++s->keys;
      RECT r;
      GetWindowRect(h, &r);
      POINT p{r.left, r.top};
      // GetWindowRect gives screen coordinates, but a child is placed in its parent's client
      // coordinates. Without the conversion the pad would jump by the frame's screen position.
      ScreenToClient(GetParent(h), &p);
      switch (w) {
        case VK_LEFT: p.x -= kStep; break;
        case VK_RIGHT: p.x += kStep; break;
        case VK_UP: p.y -= kStep; break;
        case VK_DOWN: p.y += kStep; break;
        // The close can destroy the pad before SendMessageA returns, so h is not used afterwards.
        case VK_ESCAPE: SendMessageA(GetParent(h), WM_CLOSE, 0, 0); return 0;
        default: return 0;
      }
      SetWindowPos(h, HWND{}, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return 0;
    }
    case WM_CHAR:
      if (w == ' ' && s) {
        s->color = (s->color + 1) % kPadColors;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    default: return DefWindowProcA(h, m, w, l);
  }
}

void registerClasses() {
  WNDCLASSA wc;
  if (GetClassInfoA(HINSTANCE{}, kFrameClass, &wc)) return;
  wc = WNDCLASSA{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = FrameProc;
  wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
  wc.lpszClassName = kFrameClass;
  RegisterClassA(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PadProc;
  wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_HAND);
  // No background brush is needed because the pad's WM_PAINT covers its whole client area.
  wc.hbrBackground = HBRUSH{};
  wc.lpszClassName = kPadClass;
  RegisterClassA(&wc);
}

}  // namespace

COLORREF PadColor(int index) {
  static constexpr COLORREF kColors[kPadColors] = {RGB(0x30, 0x60, 0xC0), RGB(0xE0, 0x40, 0x30),
                                                   RGB(0xF0, 0xC0, 0x20), RGB(0x40, 0xB0, 0x60)};
  // The second modulo brings negative indexes into range: -1 gives -1, then 3, so the last colour.
  return kColors[((index % kPadColors) + kPadColors) % kPadColors];
}

HWND CreateDemo(DemoState* state) {
  registerClasses();
  state->frame = CreateWindowExA(0, kFrameClass, "Demostraci\xF3n", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 80, 60,
                                 360, 240, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  SetWindowLongPtrA(state->frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  state->pad = CreateWindowExA(0, kPadClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 20, 20, 160,
                               100, state->frame, HMENU(1), HINSTANCE{}, nullptr);
  // Shown only after the state and the pad exist, so the first activation can focus the pad.
  ShowWindow(state->frame, SW_SHOWNORMAL);
  UpdateWindow(state->frame);
  return state->frame;
}

int RunDemo() {
  MSG msg;
  while (GetMessageA(&msg, HWND{}, 0, 0)) {
    // Produces the WM_CHAR that PadProc needs for Space.
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace win::demo
