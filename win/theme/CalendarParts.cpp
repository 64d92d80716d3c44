// The month calendar's parts in the built-in style: a day's background (a rounded accent
// block when selected, a pale one when selected while the calendar lacks the focus, a grey
// one under the pointer, an accent ring for today) and the title's navigation buttons (a
// chevron, on a rounded surface while hot or pressed).
#include <algorithm>

#include "win/theme/FlatStyle.h"

namespace win::theme {
namespace {

constexpr double kCellRadius = 3.0, kButtonRadius = 4.0;

// A chevron pointing left (direction −1) or right (1), centred in r.
void chevron(HDC dc, const RECT& r, int direction, COLORREF c) {
  const double s = ScaleOf(dc);
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double half = std::max(2.0 * s, std::min(r.right - r.left, r.bottom - r.top) * 0.2);
  const double tip = half * direction * 0.55;  // the point's offset from the centre
  const double points[3][2] = {{cx - tip, cy - half}, {cx + tip, cy}, {cx - tip, cy + half}};
  Stroke(dc, points, 3, 1.6 * s, c);
}

}  // namespace

bool CalendarPartDefined(int part, int state) {
  switch (part) {
    case MC_GRIDCELLBACKGROUND: return state >= MCGCB_SELECTED && state <= MCGCB_TODAYSELECTED;
    case MC_NAVNEXT:
    case MC_NAVPREV: return state >= MCNN_NORMAL && state <= MCNN_DISABLED;
    default: return false;
  }
}

void CalendarPartColors(int part, int state, COLORREF* text, COLORREF* fill, COLORREF* border) {
  *text = ink::kText, *fill = ink::kSurface, *border = ink::kBorder;
  if (part == MC_GRIDCELLBACKGROUND) {
    switch (state) {
      case MCGCB_SELECTED:
      case MCGCB_TODAYSELECTED: *text = ink::kSurface, *fill = *border = ink::kAccent; break;
      case MCGCB_SELECTEDHOT: *text = ink::kSurface, *fill = *border = ink::kAccentHot; break;
      case MCGCB_SELECTEDNOTFOCUSED: *fill = *border = ink::kAccentSoft; break;
      case MCGCB_HOT: *fill = *border = ink::kCellHot; break;
      case MCGCB_TODAY: *border = ink::kAccent; break;
      default: break;
    }
    return;
  }
  // The navigation buttons (MCNN_ and MCNP_ states are the same numbers).
  switch (state) {
    case MCNN_HOT: *fill = ink::kSurfaceHot; break;
    case MCNN_PRESSED: *fill = ink::kSurfacePressed, *border = ink::kBorderHot; break;
    case MCNN_DISABLED: *text = ink::kTextDisabled; break;
    default: break;
  }
}

void DrawCalendarPart(HDC dc, int part, int state, const RECT& r) {
  const double s = ScaleOf(dc);
  const int line = Px(s);
  COLORREF text, fill, border;
  CalendarPartColors(part, state, &text, &fill, &border);
  if (part == MC_GRIDCELLBACKGROUND) {
    const double radius = kCellRadius * s;
    if (state == MCGCB_TODAY) {
      RoundedRect(dc, r, radius, line, border, nullptr);
      return;
    }
    RoundedRect(dc, r, radius, line, border, &fill);
    if (state == MCGCB_TODAYSELECTED) {  // a ring of the text colour inside the block
      const RECT inner{r.left + line, r.top + line, r.right - line, r.bottom - line};
      RoundedRect(dc, inner, radius - line, line, text, nullptr);
    }
    return;
  }
  if (state == MCNN_HOT || state == MCNN_PRESSED) RoundedRect(dc, r, kButtonRadius * s, line, border, &fill);
  chevron(dc, r, part == MC_NAVPREV ? -1 : 1, text);
}

}  // namespace win::theme
