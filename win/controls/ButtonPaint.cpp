// The classic look of buttons: a raised 3-D push button (a black frame when it is the
// default, sunken while pressed, its caption one pixel lower right), a check box as a sunken
// white square with a check mark (grey on a dithered square when indeterminate, on the face
// colour while pressed or disabled), a radio button as a sunken white circle with a dot, a
// group box as an etched frame; embossed grey captions and pictures when disabled, "&"
// underlines (hidden until Alt when the window's UI state says so) and a dotted focus
// rectangle around the caption of the focused button. Owner-drawn buttons ask their parent
// with WM_DRAWITEM instead; BS_BITMAP and BS_ICON buttons show their BM_SETIMAGE picture.
#include "win/Bitmaps.h"
#include "win/Rect.h"
#include "win/Resource.h"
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

// The radio circle of kRadioSize pixels: two rings sunk into the face (shadow and dark shadow
// on the upper left, highlight and light on the lower right), the inside in the window colour
// (the face colour while pressed or disabled), and a dot of four pixels across when checked.
// Each pixel's part follows from its distance to the centre.
enum RadioPart : char { kNone, kOuterDark, kOuterLight, kInnerDark, kInnerLight, kInside, kDot };
struct RadioPicture {
  RadioPart part[kRadioSize][kRadioSize];
  constexpr RadioPicture() : part{} {
    constexpr double c = (kRadioSize - 1) / 2.0;
    for (int y = 0; y < kRadioSize; ++y)
      for (int x = 0; x < kRadioSize; ++x) {
        const double dx = x - c, dy = y - c, r2 = dx * dx + dy * dy;
        const bool upperLeft = dx + dy < 0;
        part[y][x] = r2 >= 36.0   ? kNone
                     : r2 >= 25.0 ? (upperLeft ? kOuterDark : kOuterLight)
                     : r2 >= 16.0 ? (upperLeft ? kInnerDark : kInnerLight)
                     : r2 < 4.0   ? kDot
                                  : kInside;
      }
  }
};
constexpr RadioPicture kRadio;

void paintRadio(const Button& b, HDC dc, const ButtonLayout& l, bool enabled) {
  const bool checked = b.check() != BST_UNCHECKED;
  const COLORREF colors[] = {0,
                             GetSysColor(COLOR_3DSHADOW),
                             GetSysColor(COLOR_3DHILIGHT),
                             GetSysColor(COLOR_3DDKSHADOW),
                             GetSysColor(COLOR_3DLIGHT),
                             GetSysColor(b.pushed() || !enabled ? COLOR_3DFACE : COLOR_WINDOW),
                             GetSysColor(!checked ? (b.pushed() || !enabled ? COLOR_3DFACE : COLOR_WINDOW)
                                                  : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)};
  for (int y = 0; y < kRadioSize; ++y)
    for (int x = 0; x < kRadioSize; ++x)
      if (const RadioPart p = kRadio.part[y][x]; p != kNone) SetPixelV(dc, l.box.left + x, l.box.top + y, colors[p]);
}

void paintPushFrame(HDC dc, RECT r, bool isDefault, bool pushed) {
  FillRect(dc, &r, sys(COLOR_3DFACE));
  if (isDefault) {
    FrameRect(dc, &r, sys(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pushed) {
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

void paintOwnerDrawn(const Button& b, HDC dc, const RECT& client, bool enabled, bool focused) {
  const HWND hwnd = b.hwnd();
  const HWND parent = GetParent(hwnd);
  if (!parent) return;
  const LRESULT ui = SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0);
  DRAWITEMSTRUCT di;
  di.CtlType = ODT_BUTTON;
  di.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = (b.pushed() ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) |
                 ((ui & UISF_HIDEACCEL) ? ODS_NOACCEL : 0) | ((ui & UISF_HIDEFOCUS) ? ODS_NOFOCUSRECT : 0);
  di.hwndItem = hwnd;
  di.hDC = dc;
  di.rcItem = client;
  SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), reinterpret_cast<LPARAM>(&di));
}

// The size of a BM_SETIMAGE picture (0 × 0 when there is none or it is gone).
SIZE imageSize(const Button& b) {
  SIZE s{0, 0};
  if (!b.image()) return s;
  if (b.imageType() == IMAGE_BITMAP) {
    BITMAP bm;
    if (GetObjectA(HBITMAP(b.image()), sizeof bm, &bm)) s = SIZE{bm.bmWidth, bm.bmHeight};
  } else if (!GetIconSize(HICON(b.image()), &s)) {
    s = SIZE{0, 0};
  }
  return s;
}

// The themed look: the part of the visual style for each kind and state, on the parent's
// colours; the caption in the style's text colour.
int themedState(ButtonKind kind, const Button& b, bool enabled, bool focused, bool isDefault) {
  if (kind == ButtonKind::Push) {
    return !enabled ? PBS_DISABLED : b.pushed() ? PBS_PRESSED : (focused || isDefault) ? PBS_DEFAULTED : PBS_NORMAL;
  }
  if (kind == ButtonKind::GroupBox) return enabled ? GBS_NORMAL : GBS_DISABLED;
  const int phase = !enabled ? 3 : b.pushed() ? 2 : 0;
  const int group = b.check() == BST_CHECKED ? 1 : b.check() == BST_INDETERMINATE && kind == ButtonKind::CheckBox ? 2 : 0;
  return group * 4 + phase + 1;
}

void paintThemed(const Button& b, HDC dc, HTHEME theme, DWORD style, ButtonKind kind, const RECT& client,
                 bool enabled, bool focused) {
  const HWND hwnd = b.hwnd();
  const bool pushLike = IsPushLikeStyle(style);
  const ButtonKind look = pushLike ? ButtonKind::Push : kind;
  const int part = look == ButtonKind::Push       ? BP_PUSHBUTTON
                   : look == ButtonKind::Radio    ? BP_RADIOBUTTON
                   : look == ButtonKind::GroupBox ? BP_GROUPBOX
                                                  : BP_CHECKBOX;
  int state = themedState(look, b, enabled, focused, IsDefaultPushStyle(style));
  if (pushLike && enabled && b.check() != BST_UNCHECKED) state = PBS_PRESSED;
  const HBRUSH background =
      ParentColors(hwnd, dc, look == ButtonKind::Push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, COLOR_3DFACE);
  FillRect(dc, &client, background);
  SIZE glyph{0, 0};
  if (part == BP_CHECKBOX || part == BP_RADIOBUTTON) GetThemePartSize(theme, dc, part, state, nullptr, TS_DRAW, &glyph);
  const ButtonLayout l = LayoutButton(style, client, glyph.cx);
  const std::string text = WindowText(hwnd);
  const bool picture = (style & (BS_BITMAP | BS_ICON)) && look != ButtonKind::GroupBox && b.image();
  UINT flags = 0;
  RECT at = picture ? PlaceBox(imageSize(b).cx, imageSize(b).cy, l.text, l.horizontal, l.vertical)
                    : PlaceText(dc, text, l.text, l.horizontal, l.vertical, l.wrap, PrefixFlagsOf(hwnd), &flags);
  if (part == BP_PUSHBUTTON) {
    DrawThemeBackground(theme, dc, part, state, &client, nullptr);
  } else if (part == BP_GROUPBOX) {
    RECT frame = client;
    frame.top += RectHeight(at) / 2;
    DrawThemeBackground(theme, dc, part, state, &frame, nullptr);
    RECT gap = at;
    InflateRect(&gap, 2, 0);
    if (!text.empty()) FillRect(dc, &gap, background);
  } else {
    DrawThemeBackground(theme, dc, part, state, &l.box, nullptr);
  }
  if (picture) {
    const UINT type = b.imageType() == IMAGE_BITMAP ? DST_BITMAP : DST_ICON;
    DrawStateA(dc, HBRUSH{}, nullptr, static_cast<LPARAM>(b.image()), 0, at.left, at.top, RectWidth(at),
               RectHeight(at), type | (enabled ? DSS_NORMAL : DSS_DISABLED));
  } else if (!text.empty()) {
    COLORREF color;
    if (GetThemeColor(theme, part, state, TMT_TEXTCOLOR, &color) == S_OK) SetTextColor(dc, color);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &at, flags);
  }
  const bool focusHidden = SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
  if (focused && !focusHidden && part != BP_PUSHBUTTON && part != BP_GROUPBOX && (!text.empty() || picture)) {
    RECT focus = at;
    InflateRect(&focus, 1, 1);
    IntersectRect(&focus, &focus, &client);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace

void PaintControl(const Button& b, HDC dc) {
  const HWND hwnd = b.hwnd();
  const RECT client = ClientRect(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const bool pushLike = IsPushLikeStyle(style);
  const ButtonKind kind = pushLike ? ButtonKind::Push : KindOfButtonStyle(style);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool focused = HasFocus(hwnd);
  DcScope scope(dc, FontOrDefault(b.font()));
  if (kind == ButtonKind::OwnerDraw) {
    paintOwnerDrawn(b, dc, client, enabled, focused);
    return;
  }
  if (const HTHEME theme = b.theme()) {
    paintThemed(b, dc, theme, style, KindOfButtonStyle(style), client, enabled, focused);
    return;
  }
  const std::string text = WindowText(hwnd);
  const ButtonLayout l = LayoutButton(style, client);
  const bool pushed = b.pushed() || (pushLike && b.check() != BST_UNCHECKED);

  if (kind == ButtonKind::Push) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    paintPushFrame(dc, client, IsDefaultPushStyle(style), pushed);
  } else {
    const HBRUSH background = ParentColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_3DFACE);
    FillRect(dc, &client, background);
  }

  const bool picture = (style & (BS_BITMAP | BS_ICON)) && kind != ButtonKind::GroupBox && b.image();
  UINT flags = 0;
  RECT at;
  if (picture) {
    const SIZE s = imageSize(b);
    at = PlaceBox(s.cx, s.cy, l.text, l.horizontal, l.vertical);
  } else {
    at = PlaceText(dc, text, l.text, l.horizontal, l.vertical, l.wrap, PrefixFlagsOf(hwnd), &flags);
  }
  if (kind == ButtonKind::GroupBox) {
    paintGroupBox(dc, client, text, at, MeasureFont(FontOrDefault(b.font())).height);
  } else if (kind == ButtonKind::CheckBox) {
    paintCheckBox(b, dc, l, enabled);
  } else if (kind == ButtonKind::Radio) {
    paintRadio(b, dc, l, enabled);
  }
  if (kind == ButtonKind::Push && pushed) OffsetRect(&at, 1, 1);
  if (picture) {
    const UINT type = b.imageType() == IMAGE_BITMAP ? DST_BITMAP : DST_ICON;
    DrawStateA(dc, HBRUSH{}, nullptr, static_cast<LPARAM>(b.image()), 0, at.left, at.top, RectWidth(at),
               RectHeight(at), type | (enabled ? DSS_NORMAL : DSS_DISABLED));
  } else if (!text.empty()) {
    DrawLabel(dc, text, at, flags, enabled);
  }

  const bool focusHidden = SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
  if (focused && !focusHidden && kind != ButtonKind::GroupBox) {
    RECT focus;
    if (kind == ButtonKind::Push) {
      focus = client;
      InflateRect(&focus, -4, -4);
    } else {
      focus = at;
      InflateRect(&focus, 1, 1);
      IntersectRect(&focus, &focus, &client);
    }
    if (!text.empty() || picture || kind == ButtonKind::Push) DrawFocusRect(dc, &focus);
  }
}

}  // namespace win::controls
