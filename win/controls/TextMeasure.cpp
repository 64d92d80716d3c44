// Text measurement of the controls through GDI on a memory DC compatible with the screen.
//
// GDI advances are whole pixels per character without kerning, so the advance of a prefix
// is the sum of its characters' widths and text drawn from any character boundary lands on
// the same pixels as the whole run.
#include "win/controls/TextMeasure.h"

#include <algorithm>

#include "win/Gdi.h"
#include "win/Text.h"

namespace win::controls {
namespace {

// A memory DC with a font selected, for the length of one measurement.
class MeasureDc {
 public:
  explicit MeasureDc(HFONT font) : dc_(CreateCompatibleDC(HDC{})) { old_ = SelectObject(dc_, FontOrDefault(font)); }
  ~MeasureDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

HFONT DefaultControlFont() { return HFONT(GetStockObject(DEFAULT_GUI_FONT)); }
HFONT FontOrDefault(HFONT font) { return font ? font : DefaultControlFont(); }

FontMetrics MeasureFont(HFONT font) {
  MeasureDc m(font);
  TEXTMETRICA tm;
  GetTextMetricsA(m.dc(), &tm);
  INT digits[10] = {};
  GetCharWidth32A(m.dc(), '0', '9', digits);
  FontMetrics out;
  out.height = tm.tmHeight;
  out.aveCharWidth = tm.tmAveCharWidth;
  out.digitWidth = *std::max_element(digits, digits + 10);
  return out;
}

SIZE MeasureText(HFONT font, std::string_view text) {
  MeasureDc m(font);
  SIZE s;
  GetTextExtentPoint32A(m.dc(), text.data(), static_cast<int>(text.size()), &s);
  return s;
}

void MeasureExtents(HFONT font, std::string_view text, std::vector<int>& out) {
  MeasureDc m(font);
  INT widths[256] = {};
  GetCharWidth32A(m.dc(), 0, 255, widths);
  out.resize(text.size() + 1);
  out[0] = 0;
  for (size_t i = 0; i < text.size(); ++i) out[i + 1] = out[i] + widths[static_cast<unsigned char>(text[i])];
}

}  // namespace win::controls
