// Stand-in measurements until the GDI text functions are merged: 6 pixels per character,
// 13-pixel lines.
#include "win/controls/TextMeasure.h"

namespace win::controls {

HFONT DefaultControlFont() { return HFONT{}; }
HFONT FontOrDefault(HFONT font) { return font ? font : DefaultControlFont(); }

FontMetrics MeasureFont(HFONT) { return FontMetrics{13, 6, 6}; }

SIZE MeasureText(HFONT, std::string_view text) { return SIZE{static_cast<LONG>(6 * text.size()), 13}; }

void MeasureExtents(HFONT, std::string_view text, std::vector<int>& out) {
  out.resize(text.size() + 1);
  for (size_t i = 0; i <= text.size(); ++i) out[i] = static_cast<int>(6 * i);
}

}  // namespace win::controls
