// Combining regions by the RGN_ modes (what CombineRgn, ExtSelectClipRgn and metafile
// playback share).
#pragma once

#include "win/Region.h"

namespace win::gdi {

// into := into <mode> with; false for an unknown mode (into unchanged). RGN_COPY takes with.
bool CombineRegion(Region& into, const Region& with, int mode);

}  // namespace win::gdi
