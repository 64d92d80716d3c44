// The built-in visual style: the parts of "Button" and "Edit" drawn flat, with smooth edges,
// at the DC's resolution (sizes below are at 96 dots per inch and scale with it).
//
// Shapes are rounded rectangles and circles whose edge pixels are blended by coverage (the
// distance of the pixel's centre to the outline); straight runs are filled with FillRect, so
// only corners and glyphs are drawn pixel by pixel.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/Cp1252.h"
#include "win/Gdi.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/Text.h"
#include "win/Theme.h"
#include "win/User.h"
#include "win/theme/ThemeData.h"

namespace win {
namespace {

using theme::ThemeClass;

// The style's colours (0x00BBGGRR through RGB).
namespace ink {
constexpr COLORREF kText = RGB(0x2E, 0x34, 0x36), kTextDisabled = RGB(0x9A, 0x99, 0x96);
constexpr COLORREF kAccent = RGB(0x35, 0x84, 0xE4), kAccentHot = RGB(0x4A, 0x90, 0xE9),
                   kAccentPressed = RGB(0x1C, 0x71, 0xD8), kAccentDisabled = RGB(0xB8, 0xCD, 0xEA);
constexpr COLORREF kSurface = RGB(0xFF, 0xFF, 0xFF), kSurfaceHot = RGB(0xF6, 0xF5, 0xF4),
                   kSurfacePressed = RGB(0xDE, 0xDD, 0xDA), kSurfaceDisabled = RGB(0xFA, 0xFA, 0xF9);
constexpr COLORREF kBorder = RGB(0xC0, 0xBF, 0xBC), kBorderHot = RGB(0x9A, 0x99, 0x96),
                   kBorderDisabled = RGB(0xDE, 0xDD, 0xDA), kBoxBorder = RGB(0x8F, 0x8E, 0x8B),
                   kGroupLine = RGB(0xD0, 0xCF, 0xCC);
}  // namespace ink

constexpr int kGlyph = 13;  // check box and radio glyphs, pixels at 96 dpi

double scaleOf(HDC hdc) {
  const int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}
int px(double v) { return std::max(1, static_cast<int>(std::lround(v))); }

COLORREF mix(COLORREF under, COLORREF over, double a) {
  auto ch = [&](int shift) {
    const double u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
    return static_cast<COLORREF>(std::lround(u + (o - u) * a)) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

// Blends colour over the pixel with coverage a (0 leaves it, 1 replaces it).
void blend(HDC dc, int x, int y, COLORREF c, double a) {
  if (a <= 0.0) return;
  if (a >= 1.0) {
    SetPixelV(dc, x, y, c);
    return;
  }
  const COLORREF under = GetPixel(dc, x, y);
  if (under == CLR_INVALID) {
    if (a >= 0.5) SetPixelV(dc, x, y, c);
    return;
  }
  SetPixelV(dc, x, y, mix(under, c, a));
}

double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

// Signed distance from (x, y) to a rounded rectangle (negative inside).
double roundedDistance(double x, double y, double l, double t, double r, double b, double rad) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, hw = (r - l) / 2, hh = (b - t) / 2;
  const double qx = std::abs(x - cx) - (hw - rad), qy = std::abs(y - cy) - (hh - rad);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - rad;
}

void fillSolid(HDC dc, int l, int t, int r, int b, COLORREF c) {
  if (r <= l || b <= t) return;
  const RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

// A rounded rectangle with a border of `width` (and, when `fill` is set, its inside filled):
// straight runs with FillRect, the four corner squares pixel by pixel.
void roundedRect(HDC dc, const RECT& r, double rad, int width, COLORREF border, const COLORREF* fill) {
  rad = std::min({rad, (r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0});
  const int k = static_cast<int>(std::ceil(rad));
  const double innerRad = std::max(rad - width, 0.0);
  // Straight borders and the inside.
  fillSolid(dc, r.left + k, r.top, r.right - k, r.top + width, border);
  fillSolid(dc, r.left + k, r.bottom - width, r.right - k, r.bottom, border);
  fillSolid(dc, r.left, r.top + k, r.left + width, r.bottom - k, border);
  fillSolid(dc, r.right - width, r.top + k, r.right, r.bottom - k, border);
  if (fill) {
    fillSolid(dc, r.left + width, r.top + k, r.right - width, r.bottom - k, *fill);
    fillSolid(dc, r.left + k, r.top + width, r.right - k, r.top + k, *fill);
    fillSolid(dc, r.left + k, r.bottom - k, r.right - k, r.bottom - width, *fill);
  }
  const int xs[2] = {r.left, r.right - k}, ys[2] = {r.top, r.bottom - k};
  for (const int y0 : ys)
    for (const int x0 : xs)
      for (int y = y0; y < y0 + k; ++y)
        for (int x = x0; x < x0 + k; ++x) {
          const double cx = x + 0.5, cy = y + 0.5;
          const double outer = coverage(roundedDistance(cx, cy, r.left, r.top, r.right, r.bottom, rad));
          const double inner = coverage(roundedDistance(cx, cy, r.left + width, r.top + width, r.right - width,
                                                        r.bottom - width, innerRad));
          blend(dc, x, y, border, outer - inner);
          if (fill) blend(dc, x, y, *fill, inner);
        }
}

// A disc of radius rad around (cx, cy).
void disc(HDC dc, double cx, double cy, double rad, COLORREF c) {
  for (int y = static_cast<int>(std::floor(cy - rad)); y <= static_cast<int>(std::ceil(cy + rad)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rad)); x <= static_cast<int>(std::ceil(cx + rad)); ++x)
      blend(dc, x, y, c, coverage(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - rad));
}

// A stroke of width w through the points (in pixels), with round joins.
void stroke(HDC dc, const double (*pts)[2], int n, double w, COLORREF c) {
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  for (int i = 0; i < n; ++i) {
    l = std::min(l, pts[i][0]), r = std::max(r, pts[i][0]);
    t = std::min(t, pts[i][1]), b = std::max(b, pts[i][1]);
  }
  for (int y = static_cast<int>(std::floor(t - w)); y <= static_cast<int>(std::ceil(b + w)); ++y)
    for (int x = static_cast<int>(std::floor(l - w)); x <= static_cast<int>(std::ceil(r + w)); ++x) {
      const double px0 = x + 0.5, py0 = y + 0.5;
      double d = 1e9;
      for (int i = 0; i + 1 < n; ++i) {
        const double ax = pts[i][0], ay = pts[i][1], bx = pts[i + 1][0], by = pts[i + 1][1];
        const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
        const double u = len2 > 0 ? std::clamp(((px0 - ax) * vx + (py0 - ay) * vy) / len2, 0.0, 1.0) : 0.0;
        d = std::min(d, std::hypot(px0 - (ax + u * vx), py0 - (ay + u * vy)));
      }
      blend(dc, x, y, c, coverage(d - w / 2));
    }
}

struct Look {
  COLORREF fill, border, mark;
  bool checked = false, mixed = false;
};

Look pushLook(int state) {
  switch (state) {
    case PBS_HOT: return {ink::kSurfaceHot, ink::kBorderHot, 0};
    case PBS_PRESSED: return {ink::kSurfacePressed, ink::kBorderHot, 0};
    case PBS_DISABLED: return {ink::kSurfaceDisabled, ink::kBorderDisabled, 0};
    case PBS_DEFAULTED: return {ink::kSurface, ink::kAccent, 0};
    default: return {ink::kSurface, ink::kBorder, 0};
  }
}

// Check boxes and radio buttons: states come in fours (normal, hot, pressed, disabled) for
// unchecked, checked and (check boxes) mixed.
Look glyphLook(int state) {
  const int group = (state - 1) / 4, phase = (state - 1) % 4;
  Look l{};
  if (group == 0) {
    static constexpr COLORREF fills[4] = {ink::kSurface, ink::kSurface, ink::kSurfacePressed, ink::kSurfaceDisabled};
    static constexpr COLORREF borders[4] = {ink::kBoxBorder, ink::kBorderHot, ink::kBorderHot, ink::kBorderDisabled};
    l.fill = fills[phase];
    l.border = borders[phase];
  } else {
    static constexpr COLORREF fills[4] = {ink::kAccent, ink::kAccentHot, ink::kAccentPressed, ink::kAccentDisabled};
    l.fill = l.border = fills[phase];
    l.mark = ink::kSurface;
    l.checked = group == 1;
    l.mixed = group == 2;
  }
  return l;
}

bool defined(ThemeClass cls, int part, int state) {
  if (state < 0) return false;
  switch (cls) {
    case ThemeClass::Button:
      switch (part) {
        case BP_PUSHBUTTON: return state <= PBS_DEFAULTED;
        case BP_RADIOBUTTON: return state <= RBS_CHECKEDDISABLED;
        case BP_CHECKBOX: return state <= CBS_MIXEDDISABLED;
        case BP_GROUPBOX: return state <= GBS_DISABLED;
        default: return false;
      }
    case ThemeClass::Edit: return part == EP_EDITTEXT && state <= ETS_READONLY;
    default: return false;
  }
}

void drawCheckBox(HDC dc, const RECT& r, int state, double s) {
  const Look l = glyphLook(state);
  roundedRect(dc, r, 2.5 * s, px(s), l.border, &l.fill);
  const double x = r.left, y = r.top, u = (r.right - r.left) / static_cast<double>(kGlyph);
  if (l.checked) {
    const double mark[3][2] = {{x + 3.2 * u, y + 6.6 * u}, {x + 5.5 * u, y + 9.0 * u}, {x + 9.9 * u, y + 4.0 * u}};
    stroke(dc, mark, 3, 1.7 * u, l.mark);
  } else if (l.mixed) {
    const double bar[2][2] = {{x + 3.5 * u, y + 6.5 * u}, {x + 9.5 * u, y + 6.5 * u}};
    stroke(dc, bar, 2, 2.0 * u, l.mark);
  }
}

void drawRadio(HDC dc, const RECT& r, int state, double s) {
  const Look l = glyphLook(state);
  const double d = std::min(r.right - r.left, r.bottom - r.top), cx = r.left + d / 2, cy = r.top + d / 2;
  disc(dc, cx, cy, d / 2, l.border);
  disc(dc, cx, cy, d / 2 - px(s), l.fill);
  if (l.checked) disc(dc, cx, cy, d * 0.19, l.mark);
}

void drawEditFrame(HDC dc, const RECT& r, int state, double s) {
  COLORREF border = ink::kBorder, fill = ink::kSurface;
  if (state == ETS_HOT) border = ink::kBorderHot;
  if (state == ETS_FOCUSED || state == ETS_SELECTED) border = ink::kAccent;
  if (state == ETS_DISABLED) border = ink::kBorderDisabled, fill = ink::kSurfaceDisabled;
  if (state == ETS_READONLY) fill = ink::kSurfaceHot;
  roundedRect(dc, r, 3.0 * s, px(s), border, &fill);
}

}  // namespace

BOOL IsThemePartDefined(HTHEME theme, int part, int state) {
  const theme::ThemeData* t = theme::DataOf(theme);
  return t && defined(t->cls, part, state == 0 ? 1 : state) ? TRUE : FALSE;
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  const theme::ThemeData* t = theme::DataOf(theme);
  // Rounded corners and glyphs leave the parent's background showing.
  return t && defined(t->cls, part, state) ? TRUE : FALSE;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, const RECT* clip) {
  const theme::ThemeData* t = theme::DataOf(theme);
  if (!t) return E_HANDLE;
  if (!rect || !defined(t->cls, part, state)) return E_INVALIDARG;
  const int saved = SaveDC(hdc);
  if (clip) IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
  const double s = scaleOf(hdc);
  if (t->cls == ThemeClass::Edit) {
    drawEditFrame(hdc, *rect, state, s);
  } else {
    switch (part) {
      case BP_PUSHBUTTON: {
        const Look l = pushLook(state);
        roundedRect(hdc, *rect, 4.0 * s, px(s), l.border, &l.fill);
        break;
      }
      case BP_CHECKBOX: drawCheckBox(hdc, *rect, state, s); break;
      case BP_RADIOBUTTON: drawRadio(hdc, *rect, state, s); break;
      case BP_GROUPBOX:
        roundedRect(hdc, *rect, 4.0 * s, px(s), state == GBS_DISABLED ? ink::kBorderDisabled : ink::kGroupLine,
                    nullptr);
        break;
      default: break;
    }
  }
  RestoreDC(hdc, saved);
  return S_OK;
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color) {
  const theme::ThemeData* t = theme::DataOf(theme);
  if (!t) return E_HANDLE;
  if (!color || !defined(t->cls, part, state == 0 ? 1 : state)) return E_INVALIDARG;
  const bool disabled = (t->cls == ThemeClass::Edit && state == ETS_DISABLED) ||
                        (t->cls == ThemeClass::Button &&
                         ((part == BP_PUSHBUTTON && state == PBS_DISABLED) || (part == BP_GROUPBOX && state == GBS_DISABLED) ||
                          ((part == BP_CHECKBOX || part == BP_RADIOBUTTON) && state % 4 == 0)));
  switch (property) {
    case TMT_TEXTCOLOR: *color = disabled ? ink::kTextDisabled : ink::kText; return S_OK;
    case TMT_FILLCOLOR:
      *color = t->cls == ThemeClass::Button && part == BP_PUSHBUTTON ? pushLook(state).fill
               : t->cls == ThemeClass::Button && part != BP_GROUPBOX ? glyphLook(state).fill
                                                                     : ink::kSurface;
      return S_OK;
    case TMT_BORDERCOLOR:
      *color = t->cls == ThemeClass::Button && part == BP_PUSHBUTTON ? pushLook(state).border
               : t->cls == ThemeClass::Button && part == BP_GROUPBOX ? ink::kGroupLine
               : t->cls == ThemeClass::Button                        ? glyphLook(state).border
                                                                     : ink::kBorder;
      return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT DrawThemeText(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count, DWORD textFlags, DWORD,
                      const RECT* rect) {
  COLORREF color;
  if (const HRESULT hr = GetThemeColor(theme, part, state, TMT_TEXTCOLOR, &color); hr != S_OK) return hr;
  if (!text || !rect) return E_INVALIDARG;
  std::string bytes;
  for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
    const int c = xb::UnicodeToCp1252(text[i]);
    bytes.push_back(c < 0 ? '?' : static_cast<char>(c));
  }
  RECT r = *rect;
  const COLORREF oldColor = SetTextColor(hdc, color);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  DrawTextA(hdc, bytes.data(), static_cast<int>(bytes.size()), &r, textFlags);
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldColor);
  return S_OK;
}

HRESULT GetThemePartSize(HTHEME theme, HDC hdc, int part, int state, const RECT*, THEMESIZE, SIZE* size) {
  const theme::ThemeData* t = theme::DataOf(theme);
  if (!t) return E_HANDLE;
  if (!size || !defined(t->cls, part, state == 0 ? 1 : state)) return E_INVALIDARG;
  const bool glyph = t->cls == ThemeClass::Button && (part == BP_CHECKBOX || part == BP_RADIOBUTTON);
  const int n = glyph ? static_cast<int>(std::lround(kGlyph * scaleOf(hdc))) : 0;
  *size = SIZE{n, n};
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC hdc, int part, int state, const RECT* bounding,
                                      RECT* content) {
  const theme::ThemeData* t = theme::DataOf(theme);
  if (!t) return E_HANDLE;
  if (!bounding || !content || !defined(t->cls, part, state == 0 ? 1 : state)) return E_INVALIDARG;
  const int inset = px(scaleOf(hdc)) + (t->cls == ThemeClass::Button && part == BP_PUSHBUTTON ? px(2 * scaleOf(hdc)) : 0);
  *content = *bounding;
  content->left += inset, content->top += inset, content->right -= inset, content->bottom -= inset;
  return S_OK;
}

HRESULT DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect) {
  const HWND parent = GetParent(child);
  if (!parent) return E_INVALIDARG;
  POINT at{0, 0};
  MapWindowPoints(child, parent, &at, 1);
  const int saved = SaveDC(hdc);
  if (rect) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
  OffsetViewportOrgEx(hdc, -at.x, -at.y, nullptr);
  SendMessageA(parent, WM_ERASEBKGND, static_cast<WPARAM>(hdc.value()), 0);
  SendMessageA(parent, WM_PRINTCLIENT, static_cast<WPARAM>(hdc.value()), PRF_CLIENT);
  RestoreDC(hdc, saved);
  return S_OK;
}

}  // namespace win
