// The window manager's text: caption titles drawn with the caption font.
#include "win/gdi/CaptionText.h"

#include "win/Paint.h"
#include "win/SystemMetrics.h"
#include "win/Text.h"

namespace win::gdi {
namespace {

// Draws a caption as one left-aligned, vertically centred line, coloured by whether the window is
// active. InstallPainters registers it as the caption callback. The font is created on the first
// call and kept for later ones, so it is deselected but not deleted.
void paintCaption(HDC hdc, const RECT& rect, const char* text, bool active) {
  static HFONT font = [] {
    NONCLIENTMETRICSA m;
    m.cbSize = sizeof m;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    return CreateFontIndirectA(&m.lfCaptionFont);
  }();
  const HGDIOBJ old = SelectObject(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT r = rect;
  DrawTextA(hdc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  SelectObject(hdc, old);
}

}  // namespace

void InstallPainters() { SetCaptionTextPainter(paintCaption); }

}  // namespace win::gdi
