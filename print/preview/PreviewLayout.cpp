// The preview's layout and scrolling arithmetic (see PreviewLayout.h).
#include "print/preview/PreviewLayout.h"

#include <algorithm>

namespace xb::print {
namespace {

constexpr int32_t kMargin = 100;  // the desk around the page: 50 pixels on each side

int32_t Scale(int64_t value, int64_t num, int64_t den) { return den > 0 ? static_cast<int32_t>(value * num / den) : 0; }

// The largest position that still shows the panel's far margin.
int32_t LastPosition(int32_t range, int32_t client) { return std::max(1, range - client + 1); }

}  // namespace

PreviewLayout LayOutPreview(int zoom, int32_t W, int32_t H, int32_t w, int32_t h, int32_t hPos, int32_t vPos) {
  PreviewLayout l;
  const bool landscape = h < w;
  int32_t offsetX = 0, offsetY = 0;
  switch (zoom) {
    case 0: {
      l.shadow = 2;
      // the page's long side first (the width of a landscape page, the height of a portrait
      // one); when the other side then does not fit, that side decides; the panel is centred
      // along the axis with room to spare
      int32_t* along[2] = {&l.panelW, &l.panelH};
      int32_t* offset[2] = {&offsetX, &offsetY};
      const int32_t client[2] = {W, H}, page[2] = {w, h};
      const int first = landscape ? 0 : 1, second = 1 - first;
      *along[first] = client[first] - kMargin;
      *along[second] = Scale(client[first] - kMargin, page[second], page[first]);
      if (*along[second] > client[second] - kMargin) {
        *along[second] = client[second] - kMargin;
        *along[first] = Scale(*along[second], page[first], page[second]);
        *offset[first] = (client[first] - *along[first]) / 2 - 50;
      } else {
        *offset[second] = (client[second] - *along[second]) / 2 - 50;
      }
      break;
    }
    case 1:
      l.shadow = 4;
      l.panelW = W - kMargin;
      l.panelH = Scale(W - kMargin, h, w);
      break;
    default:
      l.shadow = 6;
      l.panelW = landscape ? 2 * (W - kMargin) : (W - kMargin) * 3 / 2;
      l.panelH = Scale(l.panelW, h, w);
      break;
  }
  l.panelW = std::max(l.panelW, 0), l.panelH = std::max(l.panelH, 0);
  l.rangeX = l.panelW + kMargin, l.rangeY = l.panelH + kMargin;
  l.hPos = std::clamp(hPos, 1, LastPosition(l.rangeX, W));
  l.vPos = std::clamp(vPos, 1, LastPosition(l.rangeY, H));
  l.panelX = offsetX - l.hPos + 50;
  l.panelY = offsetY - l.vPos + 50;
  return l;
}

int32_t ScrollPosition(int code, int32_t position, int zoom, int32_t client, int32_t panelEnd, int32_t range,
                       int32_t track) {
  const int32_t step = zoom * 20;
  switch (code) {
    case 0:  // line left / up
      return position >= 2 ? std::max(1, position - step) : position;
    case 1:  // line right / down
      return panelEnd > client - 100 ? std::min(position + step, LastPosition(range, client)) : position;
    case 2:  // page left / up
      return std::max(1, position - client);
    case 3:  // page right / down
      return std::min(position + client, LastPosition(range, client));
    case 5:  // thumb tracking
      return std::clamp(track, 1, LastPosition(range, client));
    default: return position;
  }
}

}  // namespace xb::print
