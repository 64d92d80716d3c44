// Drawing helpers of the built-in controls.
#include "win/controls/ControlPaint.h"

#include <string>

#include "win/Rect.h"
#include "win/SystemMetrics.h"

namespace win::controls {

HBRUSH ParentColors(HWND hwnd, HDC dc, UINT message, int fallbackColor) {
  // The defaults go in before the message is sent, so whatever the parent sets on the DC wins and
  // a parent that ignores the message leaves usable colours.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(fallbackColor));
  HBRUSH brush;
  if (const HWND parent = GetParent(hwnd))
    brush = HBRUSH(static_cast<uintptr_t>(SendMessageA(parent, message, static_cast<WPARAM>(dc.value()),
                                                       static_cast<LPARAM>(hwnd.value()))));
  // Brush values from 1 to COLOR_COUNT stand for a system colour index plus 1, not a GDI object,
  // so they must be accepted before GetObjectType is asked.
  const bool systemColor = brush.value() >= 1 && brush.value() <= static_cast<uintptr_t>(COLOR_COUNT);
  if (!brush || (!systemColor && GetObjectType(brush) != OBJ_BRUSH))
    brush = HBRUSH(static_cast<uintptr_t>(fallbackColor + 1));
  return brush;
}

// A box larger than the area is not clipped: centring a 120-wide box in 100 pixels starts it 10 to
// the left, and Align::End pushes it out past the left or top edge.
RECT PlaceBox(int w, int hgt, const RECT& area, Align horizontal, Align vertical) {
  RECT r;
  r.left = horizontal == Align::Start    ? area.left
           : horizontal == Align::Center ? area.left + (RectWidth(area) - w) / 2
                                         : area.right - w;
  r.top = vertical == Align::Start    ? area.top
          : vertical == Align::Center ? area.top + (RectHeight(area) - hgt) / 2
                                      : area.bottom - hgt;
  r.right = r.left + w;
  r.bottom = r.top + hgt;
  return r;
}

RECT PlaceText(HDC dc, std::string_view text, const RECT& area, Align horizontal, Align vertical, bool wrap,
               UINT prefix, UINT* flags) {
  const UINT h = horizontal == Align::Start ? DT_LEFT : horizontal == Align::Center ? DT_CENTER : DT_RIGHT;
  const UINT base = prefix | DT_EXPANDTABS | h | (wrap ? DT_WORDBREAK : DT_SINGLELINE);
  RECT need = area;
  // DT_CALCRECT only measures: nothing is drawn and the needed size comes back in the rectangle.
  // Measuring with the same flags the caller will draw with keeps both results in step.
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &need, base | DT_CALCRECT);
  *flags = base;
  // The width is capped at the area's, but the height is not, so long wrapped text can extend
  // beyond it vertically.
  return PlaceBox(std::min<int>(RectWidth(need), RectWidth(area)), RectHeight(need), area, horizontal, vertical);
}

UINT PrefixFlagsOf(HWND hwnd) {
  return (SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
}

void DrawLabel(HDC dc, std::string_view text, RECT rect, UINT flags, bool enabled) {
  const int n = static_cast<int>(text.size());
  if (enabled) {
    DrawTextA(dc, text.data(), n, &rect, flags);
    return;
  }
  // The highlight copy goes down first, one pixel right and below, and the grey text over it; the
  // reverse order would cover the grey. The previous text colour is put back afterwards.
  const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
  RECT shadow = rect;
  OffsetRect(&shadow, 1, 1);
  DrawTextA(dc, text.data(), n, &shadow, flags);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, text.data(), n, &rect, flags);
  SetTextColor(dc, old);
}

std::string WindowText(HWND hwnd) {
  // The extra byte holds the terminator GetWindowTextA writes; the resize then trims to the count
  // really copied.
  std::string s(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowTextA(hwnd, s.data(), static_cast<int>(s.size()))));
  return s;
}

}  // namespace win::controls
