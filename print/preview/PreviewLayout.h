// Where the preview puts its page panel and shadows, and how it scrolls: pure arithmetic on
// the control's client size, the page's size in units, the zoom mode and the scroll
// positions, kept apart from the controls so it is checked on its own.
//
// Modes: 0 whole page (the page fits inside the client less 100 pixels, centred along the
// other axis, shadow 2), 1 page width (width = client width − 100, shadow 4), 2 enlarged
// (twice the width for a landscape page, one and a half for a portrait one, shadow 6). The
// panel's height (or width) follows the page's proportions. The panel sits 50 pixels in from
// the top left corner, moved by the scroll positions; scroll positions run from 1 to the
// panel's size + 100 less the client size.
#pragma once

#include <cstdint>

namespace xb::print {

struct PreviewLayout {
  int32_t panelX = 0, panelY = 0, panelW = 0, panelH = 0;
  int32_t shadow = 0;  // thickness of the shadow strips
  int32_t hPos = 1, vPos = 1;  // the scroll positions after limiting
  // The scroll bars: range 1 … rangeX / rangeY, page = the client size.
  int32_t rangeX = 1, rangeY = 1;
};

// The layout for a client of clientW × clientH pixels and a page of pageW × pageH units.
PreviewLayout LayOutPreview(int zoom, int32_t clientW, int32_t clientH, int32_t pageW, int32_t pageH, int32_t hPos,
                            int32_t vPos);

// The scroll codes of WM_HSCROLL / WM_VSCROLL applied to a position: line steps of
// zoom × 20 pixels, pages of the client size, thumb tracking to `track`. `panelEnd` is the
// panel's far edge along the axis (in client pixels) for the forward line step.
int32_t ScrollPosition(int code, int32_t position, int zoom, int32_t client, int32_t panelEnd, int32_t range,
                       int32_t track);

}  // namespace xb::print
