// Stand-in painting until the GDI drawing functions are merged: each control fills its
// client area with its background colour.
#include "win/DeviceContext.h"
#include "win/SystemMetrics.h"
#include "win/controls/Button.h"
#include "win/controls/Edit.h"
#include "win/controls/MonthCalendar.h"

namespace win::controls {

void PaintButton(const Button& b, HDC dc) {
  const RECT r = ClientRect(b.hwnd());
  FillRect(dc, &r, HBRUSH(COLOR_BTNFACE + 1));
}

void PaintEdit(const Edit& e, HDC dc) {
  const RECT r = ClientRect(e.hwnd());
  FillRect(dc, &r, HBRUSH(COLOR_WINDOW + 1));
}

void PaintMonthCalendar(const MonthCalendar& c, HDC dc) {
  const RECT r = ClientRect(c.hwnd());
  FillRect(dc, &r, HBRUSH(COLOR_WINDOW + 1));
}

HFONT MakeTitleFont(HFONT font) { return font; }
void DeleteTitleFont(HFONT, HFONT) {}

}  // namespace win::controls
