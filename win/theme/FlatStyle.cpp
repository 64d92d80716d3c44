// The built-in visual style's theme entry points and the parts of "Button" and "Edit" (the
// month calendar's are in CalendarParts.cpp), drawn flat with the primitives of
// FlatStyle.h at the DC's resolution (sizes below are at 96 dots per inch and scale with it).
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
#include "win/theme/FlatStyle.h"
#include "win/theme/ThemeData.h"

namespace win {
namespace {

using theme::ThemeClass;
using namespace theme;

constexpr int kGlyph = 13;  // check box and radio glyphs, pixels at 96 dpi

// The colours for one state of a button part. The mark colour matters only when checked or mixed
// is set, which is why push buttons leave it 0.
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
    // Covers the normal state as well as numbers without a case of their own.
    default: return {ink::kSurface, ink::kBorder, 0};
  }
}

// Check boxes and radio buttons: states come in fours (normal, hot, pressed, disabled) for
// unchecked, checked and (check boxes) mixed.
Look glyphLook(int state) {
  // State 5 gives group 1, phase 0 (checked, normal); state 12 gives group 2, phase 3 (mixed,
  // disabled). The phase picks the colour and the group picks the mark.
  const int group = (state - 1) / 4, phase = (state - 1) % 4;
  Look l{};
  if (group == 0) {
    static constexpr COLORREF fills[4] = {ink::kSurface, ink::kSurface, ink::kSurfacePressed, ink::kSurfaceDisabled};
    static constexpr COLORREF borders[4] = {ink::kBoxBorder, ink::kBorderHot, ink::kBorderHot, ink::kBorderDisabled};
    l.fill = fills[phase];
    l.border = borders[phase];
  } else {
    static constexpr COLORREF fills[4] = {ink::kAccent, ink::kAccentHot, ink::kAccentPressed, ink::kAccentDisabled};
    // Checked and mixed glyphs are solid blocks of accent colour, so the border takes the fill's
    // colour and the mark the surface colour.
    l.fill = l.border = fills[phase];
    l.mark = ink::kSurface;
    l.checked = group == 1;
    l.mixed = group == 2;
  }
  return l;
}

// The gate in front of the drawing and measuring calls: a class, part or state refused here ends
// in E_INVALIDARG there. Each limit is the highest state number of its part, so a new state needs
// its limit raised as well as its colours added.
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
    case ThemeClass::MonthCalendar: return CalendarPartDefined(part, state);
    default: return false;
  }
}

void drawCheckBox(HDC dc, const RECT& r, int state, double s) {
  const Look l = glyphLook(state);
  RoundedRect(dc, r, 2.5 * s, Px(s), l.border, &l.fill);
  // The mark is laid out on a grid of 13 units across the box and follows the rectangle, not the
  // DC's scale. In a box 26 pixels wide a unit is 2 pixels, so the tick starts 6.4 pixels from the
  // left.
  const double x = r.left, y = r.top, u = (r.right - r.left) / static_cast<double>(kGlyph);
  if (l.checked) {
    const double mark[3][2] = {{x + 3.2 * u, y + 6.6 * u}, {x + 5.5 * u, y + 9.0 * u}, {x + 9.9 * u, y + 4.0 * u}};
    Stroke(dc, mark, 3, 1.7 * u, l.mark);
  } else if (l.mixed) {
    // A level bar at 6.5 units, half of the 13, so it sits midway down a square box.
    const double bar[2][2] = {{x + 3.5 * u, y + 6.5 * u}, {x + 9.5 * u, y + 6.5 * u}};
    Stroke(dc, bar, 2, 2.0 * u, l.mark);
  }
}

void drawRadio(HDC dc, const RECT& r, int state, double s) {
  const Look l = glyphLook(state);
  // The circle takes the shorter side as its diameter and sits at the top left of the rectangle,
  // so in a wide rectangle it stays at the left edge.
  const double d = std::min(r.right - r.left, r.bottom - r.top), cx = r.left + d / 2, cy = r.top + d / 2;
  Disc(dc, cx, cy, d / 2, l.border);
  // The ring is made by painting a smaller disc over the border disc, so the border must come
  // first; what remains visible of it is one scaled line wide.
  Disc(dc, cx, cy, d / 2 - Px(s), l.fill);
  if (l.checked) Disc(dc, cx, cy, d * 0.19, l.mark);
}

// Read-only fields share the normal border; they differ in their fill, which EditFill chooses.
COLORREF editBorder(int state) {
  switch (state) {
    case ETS_HOT: return ink::kBorderHot;
    case ETS_FOCUSED:
    case ETS_SELECTED: return ink::kAccent;
    case ETS_DISABLED: return ink::kBorderDisabled;
    default: return ink::kBorder;
  }
}

}  // namespace

BOOL IsThemePartDefined(HTHEME theme, int part, int state) {
  const theme::ThemeData* t = theme::DataOf(theme);
  // State 0 asks about the part as such, so it is checked as state 1, the first real state.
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
  // Taken after the argument checks, so the early returns leave nothing to undo. The restore at
  // the end removes the clip below, which would otherwise restrict the caller's later drawing.
  const int saved = SaveDC(hdc);
  if (clip) IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
  const double s = ScaleOf(hdc);
  if (t->cls == ThemeClass::Edit) {
    // Border and fill are separate arguments: the state chooses the border inside DrawEditFrame,
    // while the fill is settled here.
    DrawEditFrame(hdc, *rect, state, EditFill(state));
  } else if (t->cls == ThemeClass::MonthCalendar) {
    DrawCalendarPart(hdc, part, state, *rect);
  } else {
    switch (part) {
      case BP_PUSHBUTTON: {
        const Look l = pushLook(state);
        RoundedRect(hdc, *rect, 4.0 * s, Px(s), l.border, &l.fill);
        break;
      }
      case BP_CHECKBOX: drawCheckBox(hdc, *rect, state, s); break;
      case BP_RADIOBUTTON: drawRadio(hdc, *rect, state, s); break;
      case BP_GROUPBOX:
        // The null fill draws the outline alone, so what is already painted inside the group box
        // stays visible.
        RoundedRect(hdc, *rect, 4.0 * s, Px(s), state == GBS_DISABLED ? ink::kBorderDisabled : ink::kGroupLine,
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
  if (property != TMT_TEXTCOLOR && property != TMT_FILLCOLOR && property != TMT_BORDERCOLOR) return E_INVALIDARG;
  // Defaults for what a class does not set below: an enabled button's text, for instance, keeps
  // the plain text colour.
  COLORREF text = ink::kText, fill = ink::kSurface, border = ink::kBorder;
  switch (t->cls) {
    case ThemeClass::Button: {
      const bool glyph = part == BP_CHECKBOX || part == BP_RADIOBUTTON;
      const Look l = part == BP_PUSHBUTTON ? pushLook(state) : glyph ? glyphLook(state) : Look{ink::kSurface, ink::kGroupLine, 0};
      // Glyph states run in fours with the disabled one last, so 4, 8 and 12 are the disabled
      // forms of unchecked, checked and mixed.
      const bool disabled = (part == BP_PUSHBUTTON && state == PBS_DISABLED) || (part == BP_GROUPBOX && state == GBS_DISABLED) ||
                            (glyph && state % 4 == 0);
      if (disabled) text = ink::kTextDisabled;
      if (part != BP_GROUPBOX) fill = l.fill;
      border = l.border;
      break;
    }
    case ThemeClass::Edit:
      if (state == ETS_DISABLED) text = ink::kTextDisabled;
      fill = EditFill(state);
      border = editBorder(state);
      break;
    // Replaces all three colours with those the calendar's own drawing uses, so queried and
    // painted colours stay in step.
    case ThemeClass::MonthCalendar: CalendarPartColors(part, state, &text, &fill, &border); break;
    default: break;
  }
  *color = property == TMT_TEXTCOLOR ? text : property == TMT_FILLCOLOR ? fill : border;
  return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count, DWORD textFlags, DWORD,
                      const RECT* rect) {
  COLORREF color;
  // Also checks the theme, part and state, so their errors are returned before any text is
  // converted.
  if (const HRESULT hr = GetThemeColor(theme, part, state, TMT_TEXTCOLOR, &color); hr != S_OK) return hr;
  if (!text || !rect) return E_INVALIDARG;
  std::string bytes;
  // A negative count reads up to the terminating zero; otherwise exactly count units are read, and
  // a zero among them does not stop the loop.
  for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
    const int c = xb::UnicodeToCp1252(text[i]);
    // Each UTF-16 unit yields one byte, with a question mark for what the code page lacks. A
    // character outside the basic plane takes two units and is converted as two.
    bytes.push_back(c < 0 ? '?' : static_cast<char>(c));
  }
  // DrawTextA takes a rectangle it may write to, as with DT_CALCRECT; the copy keeps the caller's
  // const one unchanged.
  RECT r = *rect;
  const COLORREF oldColor = SetTextColor(hdc, color);
  // The transparent mode keeps the part's background, drawn earlier, from being overpainted by
  // character cells. Mode and colour are both put back afterwards.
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
  // At a scale of 1.5 the glyph measures 13 * 1.5 = 19.5, rounded to 20 pixels. Other parts have
  // no size of their own and report 0 by 0.
  const int n = glyph ? static_cast<int>(std::lround(kGlyph * ScaleOf(hdc))) : 0;
  *size = SIZE{n, n};
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC hdc, int part, int state, const RECT* bounding,
                                      RECT* content) {
  const theme::ThemeData* t = theme::DataOf(theme);
  if (!t) return E_HANDLE;
  if (!bounding || !content || !defined(t->cls, part, state == 0 ? 1 : state)) return E_INVALIDARG;
  // The content starts inside the border line; push buttons add a further two scaled pixels of
  // padding on each side.
  const int inset = Px(ScaleOf(hdc)) + (t->cls == ThemeClass::Button && part == BP_PUSHBUTTON ? Px(2 * ScaleOf(hdc)) : 0);
  *content = *bounding;
  // Works on the copy just made, so bounding and content may be the same rectangle.
  content->left += inset, content->top += inset, content->right -= inset, content->bottom -= inset;
  return S_OK;
}

HRESULT DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect) {
  const HWND parent = GetParent(child);
  if (!parent) return E_INVALIDARG;
  POINT at{0, 0};
  // Gives the child's origin in the parent's client coordinates, the distance the drawing has to
  // be shifted.
  MapWindowPoints(child, parent, &at, 1);
  const int saved = SaveDC(hdc);
  // Must come before the origin moves, because rect is in the child's coordinates.
  if (rect) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
  // Lets the parent draw in its own coordinates: for a child at (20, 10) the origin moves by (-20,
  // -10), so the parent's point (20, 10) lands on the child's corner.
  OffsetViewportOrgEx(hdc, -at.x, -at.y, nullptr);
  // The parent erases first and then paints its client content over that; in the reverse order the
  // erase would cover the content. Both messages carry the shifted DC.
  SendMessageA(parent, WM_ERASEBKGND, static_cast<WPARAM>(hdc.value()), 0);
  SendMessageA(parent, WM_PRINTCLIENT, static_cast<WPARAM>(hdc.value()), PRF_CLIENT);
  // Undoes the shifted origin and the clip together, so the child goes on drawing in its own
  // coordinates.
  RestoreDC(hdc, saved);
  return S_OK;
}

namespace theme {

COLORREF EditFill(int state) {
  // Disabled and read-only fields get their own fills; hot, focused and selected ones share the
  // plain surface and stand out by their border.
  return state == ETS_DISABLED ? ink::kSurfaceDisabled : state == ETS_READONLY ? ink::kWindowFace : ink::kSurface;
}

// The fill is passed in and not derived from the state, so a caller can combine any background
// with the border of a given state.
void DrawEditFrame(HDC dc, const RECT& r, int borderState, COLORREF fill) {
  const double s = ScaleOf(dc), radius = 3.0 * s;
  const int line = Px(s);
  RoundedRect(dc, r, radius, line, editBorder(borderState), &fill);
  if (borderState == ETS_FOCUSED || borderState == ETS_SELECTED) {  // a soft ring inside the accent border
    const RECT inner{r.left + line, r.top + line, r.right - line, r.bottom - line};
    // Both the rectangle and the radius shrink by one line, which keeps the ring's corners
    // parallel to the outer border. The null fill preserves the background drawn just before.
    RoundedRect(dc, inner, radius - line, line, ink::kAccentSoft, nullptr);
  }
}

}  // namespace theme

}  // namespace win
