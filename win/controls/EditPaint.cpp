// The look of a single-line field: the background the parent chooses (WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC when read-only or disabled), the text from the first visible character
// clipped to the format rectangle, the selection in the highlight colours while the field
// has the focus (always with ES_NOHIDESEL), grey text when disabled. The classic frame is the
// window's non-client border; the caret is drawn by the window manager.
//
// Under the visual style the inside takes the style's fill for its state (white; the face
// when read-only; pale when disabled) unless the parent answers with a brush of its own, and
// a bordered field draws the style's rounded frame: in the non-client area (over what the
// parent shows under its rounded corners) and, where its curves reach into the client area,
// there too, so the two halves meet whatever the border's width.
#include <algorithm>

#include "win/Rect.h"
#include "win/SystemMetrics.h"
#include "win/controls/ControlPaint.h"
#include "win/controls/Edit.h"
#include "win/controls/TextMeasure.h"
#include "win/theme/FlatStyle.h"

namespace win::controls {
namespace {

// The colours of the inside: the brush the parent answered and the colour it stands for.
struct Inside {
  HBRUSH brush;
  COLORREF color = 0;
  bool solid = true;
};

Inside insideOf(const Edit& e, HDC dc, HTHEME theme) {
  const bool plain = e.fillState() == ETS_NORMAL;
  const int fallback = plain ? COLOR_WINDOW : COLOR_3DFACE;
  Inside in;
  in.brush = ParentColors(e.hwnd(), dc, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, fallback);
  const bool parentsDefault = in.brush == GetSysColorBrush(fallback) || in.brush == HBRUSH(static_cast<uintptr_t>(fallback + 1));
  if (theme && parentsDefault) {
    GetThemeColor(theme, EP_EDITTEXT, e.fillState(), TMT_FILLCOLOR, &in.color);
    in.brush = HBRUSH{};
    return in;
  }
  in.solid = SolidColorOfBrush(in.brush, &in.color);
  return in;
}

// Whether the field draws the style's frame: themed, with a border and nothing else in its
// non-client area.
bool themedFrame(const Edit& e) {
  if (!e.theme()) return false;
  const HWND hwnd = e.hwnd();
  const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const auto ex = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  if ((style & (WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) || (ex & WS_EX_DLGMODALFRAME)) return false;
  return (style & WS_BORDER) || (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// The window rectangle in client coordinates.
RECT frameInClient(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND{}, hwnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The frame over `frame` with the inside in.color (or, for a patterned brush, only the border
// over what is already there).
void drawFrame(HDC dc, const Edit& e, const RECT& frame, const Inside& in) {
  if (in.solid) {
    theme::DrawEditFrame(dc, frame, e.frameState(), in.color);
    return;
  }
  const double s = theme::ScaleOf(dc);
  COLORREF border;
  GetThemeColor(e.theme(), EP_EDITTEXT, e.frameState(), TMT_BORDERCOLOR, &border);
  theme::RoundedRect(dc, frame, 3.0 * s, theme::Px(s), border, nullptr);
}

}  // namespace

void PaintControl(const Edit& e, HDC dc) {
  const HWND hwnd = e.hwnd();
  const RECT client = ClientRect(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  DcScope scope(dc, FontOrDefault(e.font()));
  const HTHEME theme = e.theme();
  const Inside in = insideOf(e, dc, theme);
  if (in.brush) FillRect(dc, &client, in.brush);
  else theme::FillSolid(dc, client, in.color);
  if (themedFrame(e)) drawFrame(dc, e, frameInClient(hwnd), in);
  if (!enabled) {
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    if (theme) GetThemeColor(theme, EP_EDITTEXT, ETS_DISABLED, TMT_TEXTCOLOR, &grey);
    SetTextColor(dc, grey);
  }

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

bool PaintThemedFrame(const Edit& e) {
  if (!themedFrame(e)) return false;
  const HWND hwnd = e.hwnd();
  const RECT inClient = frameInClient(hwnd);
  const RECT window{0, 0, RectWidth(inClient), RectHeight(inClient)};
  const POINT clientAt{-inClient.left, -inClient.top};  // the client area's origin in the window
  const RECT client = ClientRect(hwnd);
  HDC dc = GetWindowDC(hwnd);
  ExcludeClipRect(dc, clientAt.x, clientAt.y, clientAt.x + client.right, clientAt.y + client.bottom);
  // What the parent shows under the rounded corners, then the frame over it.
  const int corner = static_cast<int>(3.0 * theme::ScaleOf(dc)) + 1;
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, clientAt.x, clientAt.y, nullptr);
  for (const RECT& c : {RECT{0, 0, corner, corner}, RECT{window.right - corner, 0, window.right, corner},
                        RECT{0, window.bottom - corner, corner, window.bottom},
                        RECT{window.right - corner, window.bottom - corner, window.right, window.bottom}}) {
    RECT inClientCoords = c;
    OffsetRect(&inClientCoords, -clientAt.x, -clientAt.y);
    DrawThemeParentBackground(hwnd, dc, &inClientCoords);
  }
  RestoreDC(dc, saved);
  drawFrame(dc, e, window, insideOf(e, dc, e.theme()));
  ReleaseDC(hwnd, dc);
  return true;
}

}  // namespace win::controls
