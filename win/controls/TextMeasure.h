// Measuring code-page-1252 text in a font, for the layout and hit testing of the controls.
#pragma once

#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win::controls {

struct FontMetrics {
  int height = 0;        // ascent + descent
  int aveCharWidth = 0;
  int digitWidth = 0;    // the widest of "0".."9"
};

// The font a control draws with when it was given none.
HFONT DefaultControlFont();
HFONT FontOrDefault(HFONT font);

FontMetrics MeasureFont(HFONT font);
SIZE MeasureText(HFONT font, std::string_view text);
// out[i] = the advance of the first i characters (out has text.size() + 1 entries).
void MeasureExtents(HFONT font, std::string_view text, std::vector<int>& out);

}  // namespace win::controls
