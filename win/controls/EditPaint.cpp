// The look of a single-line field: the background the parent chooses (WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC when read-only or disabled), the text from the first visible character
// clipped to the format rectangle, the selection in the highlight colours while the field
// has the focus (always with ES_NOHIDESEL), grey text when disabled. The frame is the
// window's non-client border; the caret is drawn by the window manager.
#include <algorithm>

#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/controls/ControlPaint.h"
#include "win/controls/Edit.h"
#include "win/controls/TextMeasure.h"

namespace win::controls {

void PaintControl(const Edit& e, HDC dc) {
  const HWND hwnd = e.hwnd();
  const RECT client = ClientRect(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool plain = enabled && !(style & ES_READONLY);
  DcScope scope(dc, FontOrDefault(e.font()));
  const HBRUSH background =
      ParentColors(hwnd, dc, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, plain ? COLOR_WINDOW : COLOR_3DFACE);
  FillRect(dc, &client, background);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));

  const std::string& shown = e.shownText();
  const RECT f = e.formatRect();
  IntersectClipRect(dc, f.left, client.top, f.right, client.bottom);
  const size_t first = e.firstVisible();
  const int top = e.lineTop();
  if (first < shown.size())
    TextOutA(dc, e.xOfIndex(first), top, shown.data() + first, static_cast<int>(shown.size() - first));

  const EditBuffer& b = e.buffer();
  const bool showSelection = b.hasSelection() && (HasFocus(hwnd) || (style & ES_NOHIDESEL));
  if (!showSelection) return;
  const size_t s = std::max(b.selStart(), first), end = b.selEnd();
  if (s >= end) return;
  const RECT band{e.xOfIndex(s), top, e.xOfIndex(end), top + e.lineHeight()};
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  ExtTextOutA(dc, band.left, top, ETO_OPAQUE | ETO_CLIPPED, &band, shown.data() + s, static_cast<UINT>(end - s), nullptr);
}

}  // namespace win::controls
