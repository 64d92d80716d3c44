// Drawing helpers the built-in controls share: the DC state kept around a paint, the
// parent's colours for a control (WM_CTLCOLOR...), text placed in a rectangle by alignment,
// and the embossed look of disabled text.
#pragma once

#include <string_view>

#include "win/Gdi.h"
#include "win/Text.h"
#include "win/controls/Button.h"

namespace win::controls {

// Saves the DC's state and selects a font; everything is restored when the scope closes.
class DcScope {
 public:
  DcScope(HDC dc, HFONT font) : dc_(dc), saved_(SaveDC(dc)) {
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~DcScope() { RestoreDC(dc_, saved_); }
  DcScope(const DcScope&) = delete;
  DcScope& operator=(const DcScope&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// Asks the parent for the control's colours with `message` (WM_CTLCOLORSTATIC, ...): the
// parent may set the DC's text colour; the answer is the background brush (`fallback`, a
// system colour index + 1, when the parent gives none).
HBRUSH ParentColors(HWND hwnd, HDC dc, UINT message, int fallbackColor);

// The rectangle `text` needs inside `area` when aligned as asked (word-wrapped to the
// area's width when `wrap`), and the DrawText flags that draw it there. `prefix` is how "&"
// is taken: DT_NOPREFIX (literally), 0 (underlines the next character) or DT_HIDEPREFIX.
RECT PlaceText(HDC dc, std::string_view text, const RECT& area, Align horizontal, Align vertical, bool wrap,
               UINT prefix, UINT* flags);
// A rectangle of `width` × `height` placed inside `area` as asked.
RECT PlaceBox(int width, int height, const RECT& area, Align horizontal, Align vertical);
// How a control's captions take "&": underlined, or hidden until the user presses Alt when
// the window's UI state says so (WM_QUERYUISTATE).
UINT PrefixFlagsOf(HWND hwnd);
// Draws text in the DC's text colour, or embossed grey when disabled.
void DrawLabel(HDC dc, std::string_view text, RECT rect, UINT flags, bool enabled);

std::string WindowText(HWND hwnd);

}  // namespace win::controls
