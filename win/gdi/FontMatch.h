// Matching a LOGFONT to an installed font through fontconfig.
//
// The face name, weight and slant choose a font file; a face name that fontconfig does not
// know (and the empty name) falls back to a sans-serif of that weight and slant, fixed-pitch
// and roman requests to a monospace and a serif. Answers are cached per request, so a match
// is stable for the process, and each distinct match is logged once on standard error.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "win/LogFont.h"
#include "win/gdi/DcState.h"
#include "win/gdi/FontFace.h"

namespace win::gdi {

std::shared_ptr<const FontSpec> MatchFont(const LOGFONTA& logfont);

// The installed face that stands in for a desktop face name (any case), or null.
const char* SubstituteFaceName(const char* desktopFace);

struct InstalledStyle {
  std::string family, style, path;
  int index = 0;
  int weight = 400;
  bool italic = false, outline = true, fixedPitch = false;
};
// Every installed style (family == "" ) or those of one family, families in name order.
void ListInstalledStyles(const std::string& family, const std::function<bool(const InstalledStyle&)>& each);

}  // namespace win::gdi
