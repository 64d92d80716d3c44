// Window scroll bars: the state each window keeps for its two bars (see ScrollBar.h).
#include <algorithm>

#include "win/ScrollBar.h"
#include "win/core/State.h"

namespace win {
namespace {

using core::ScrollBarState;
using core::W;
using core::Window;

// The bar number is also the array index, so anything but SB_HORZ (0) and SB_VERT (1) is refused
// before it is used.
ScrollBarState* BarOf(HWND hwnd, int bar) {
  Window* w = W(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return &w->scrollBars[bar];
}

// The last position leaves one full page in view: range 0 to 100 with page 10 stops at 100 - 9 =
// 91. A page larger than the range pins the position to min. The 64-bit sums cannot overflow at
// the ends of int.
void Limit(ScrollBarState& s) {
  const int64_t last = std::max<int64_t>(s.min, int64_t{s.max} - std::max<int64_t>(int64_t{s.page} - 1, 0));
  s.pos = static_cast<int>(std::clamp<int64_t>(s.pos, s.min, last));
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
  ScrollBarState* s = BarOf(hwnd, bar);
  if (!s || !info) return 0;
  // A maximum below the minimum is raised to it, because std::clamp in Limit needs ordered bounds.
  if (info->fMask & SIF_RANGE) s->min = info->nMin, s->max = std::max(info->nMin, info->nMax);
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  if (info->fMask & SIF_TRACKPOS) s->trackPos = info->nTrackPos;
  // This runs for any mask, since a new range or page can leave the old position out of bounds.
  Limit(*s);
  return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  const ScrollBarState* s = BarOf(hwnd, bar);
  if (!s || !info) return FALSE;
  if (info->fMask & SIF_RANGE) info->nMin = s->min, info->nMax = s->max;
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL) {
  ScrollBarState* s = BarOf(hwnd, bar);
  if (!s) return 0;
  const int previous = s->pos;
  s->pos = position;
  Limit(*s);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  const ScrollBarState* s = BarOf(hwnd, bar);
  return s ? s->pos : 0;
}

}  // namespace win
