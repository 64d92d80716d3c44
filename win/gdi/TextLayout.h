// A font realised on a DC (its face at the DC's scale) and the placement of a run of text:
// what text output, measurement and metrics share.
//
// Device metrics are whole pixels; advances are scaled from font units without hinting and
// rounded per character, so a run measures exactly as it is drawn. Logical values divide by
// the DC's scale.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/DeviceContext.h"
#include "win/gdi/DcState.h"
#include "win/gdi/FontFace.h"

namespace win::gdi {

struct RealFont {
  std::shared_ptr<const FontSpec> attrs;
  FontFace* face = nullptr;  // null when no font is installed at all
  double em = 12;            // device pixels
  double unit = 0;           // device pixels per font unit
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  double scaleX = 1, scaleY = 1;  // device pixels per logical unit
  bool embolden = false, oblique = false;

  int advance(char32_t c) const;  // device pixels
  int toLogicalX(double device) const;
  int toLogicalY(double device) const;
};

RealFont Realize(DeviceContext& dc);

// Device advances of a run: the font's, or the caller's logical ones, plus character extra and
// the DC's justification (spread over the blanks).
void RunAdvances(const DeviceContext& dc, const RealFont& f, const char16_t* text, size_t n, const int* logical,
                 std::vector<int>& out);

std::u16string Utf16FromCp1252(const char* text, size_t n);

}  // namespace win::gdi
