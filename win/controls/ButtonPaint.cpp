// The classic look of buttons: a raised 3-D push button (a black frame when it is the
// default, sunken while pressed, its caption one pixel lower right), a check box as a sunken
// white square with a check mark (grey on a dithered square when indeterminate, on the face
// colour while pressed or disabled), a group box as an etched frame; embossed grey captions
// when disabled and a dotted focus rectangle around the caption of the focused button.
#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/controls/ControlPaint.h"
#include "win/controls/TextMeasure.h"

namespace win::controls {
namespace {

HBRUSH sys(int color) { return HBRUSH(static_cast<uintptr_t>(color + 1)); }

// The check mark: seven columns of three pixels forming a tick, in a 7 x 7 square.
void drawCheckMark(HDC dc, int x, int y, COLORREF color) {
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  const HBRUSH brush = CreateSolidBrush(color);
  for (int i = 0; i < 7; ++i) {
    const RECT r{x + i, y + kTop[i], x + i + 1, y + kTop[i] + 3};
    FillRect(dc, &r, brush);
  }
  DeleteObject(brush);
}

void drawDither(HDC dc, const RECT& r) {
  FillRect(dc, &r, sys(COLOR_3DFACE));
  const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) SetPixelV(dc, x, y, light);
}

void paintCheckBox(const Button& b, HDC dc, const ButtonLayout& l, bool enabled) {
  RECT box = l.box;
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  const UINT check = b.check();
  if (check == BST_INDETERMINATE && !b.pushed())
    drawDither(dc, box);
  else
    FillRect(dc, &box, sys(b.pushed() || !enabled ? COLOR_3DFACE : COLOR_WINDOW));
  if (check == BST_CHECKED || check == BST_INDETERMINATE) {
    const int color = !enabled ? COLOR_GRAYTEXT : check == BST_INDETERMINATE ? COLOR_3DSHADOW : COLOR_WINDOWTEXT;
    drawCheckMark(dc, box.left + 1, box.top + 1, GetSysColor(color));
  }
}

void paintPushFrame(const Button& b, HDC dc, RECT r, bool isDefault) {
  FillRect(dc, &r, sys(COLOR_3DFACE));
  if (isDefault) {
    FrameRect(dc, &r, sys(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (b.pushed()) {
    if (isDefault) {
      FrameRect(dc, &r, sys(COLOR_3DSHADOW));
    } else {
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_SOFT);
    }
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
}

void paintGroupBox(HDC dc, const RECT& client, const std::string& text, const RECT& textRect, int lineHeight) {
  RECT frame = client;
  frame.top += lineHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (text.empty()) return;
  RECT gap = textRect;
  InflateRect(&gap, 2, 0);
  FillRect(dc, &gap, sys(COLOR_3DFACE));
}

}  // namespace

void PaintControl(const Button& b, HDC dc) {
  const HWND hwnd = b.hwnd();
  const RECT client = ClientRect(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const ButtonKind kind = KindOfButtonStyle(style);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool focused = HasFocus(hwnd);
  const std::string text = WindowText(hwnd);
  DcScope scope(dc, FontOrDefault(b.font()));
  const ButtonLayout l = LayoutButton(style, client);

  if (kind == ButtonKind::Push) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    paintPushFrame(b, dc, client, IsDefaultPushStyle(style));
  } else {
    const HBRUSH background = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_3DFACE);
    FillRect(dc, &client, background);
  }

  UINT flags = 0;
  RECT at = PlaceText(dc, text, l.text, l.horizontal, l.vertical, l.wrap, &flags);
  if (kind == ButtonKind::GroupBox) {
    paintGroupBox(dc, client, text, at, MeasureFont(FontOrDefault(b.font())).height);
  } else if (kind == ButtonKind::CheckBox) {
    paintCheckBox(b, dc, l, enabled);
  }
  if (kind == ButtonKind::Push && b.pushed()) OffsetRect(&at, 1, 1);
  if (!text.empty()) DrawLabel(dc, text, at, flags, enabled);

  if (focused && kind != ButtonKind::GroupBox) {
    RECT focus;
    if (kind == ButtonKind::Push) {
      focus = client;
      InflateRect(&focus, -4, -4);
    } else {
      focus = at;
      InflateRect(&focus, 1, 1);
      IntersectRect(&focus, &focus, &client);
    }
    if (!text.empty() || kind == ButtonKind::Push) DrawFocusRect(dc, &focus);
  }
}

}  // namespace win::controls
