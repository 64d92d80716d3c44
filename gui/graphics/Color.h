// Colours of the component library: a value of 0 or more is an RGB colour 0x00BBGGRR; a
// negative value c is the system colour number ~c (so -6 is the window background, system
// colour 5), resolved when a handle or a drawing needs it.
#pragma once

#include <cstdint>

#include "win/SystemMetrics.h"
#include "win/Types.h"

namespace xb::gui {

inline win::COLORREF ResolveColor(int32_t color) {
  return color >= 0 ? static_cast<win::COLORREF>(color) : win::GetSysColor(~color);
}

// Colours the controls use by their system number.
inline constexpr int32_t kColorWindow = ~5;       // -6
inline constexpr int32_t kColorWindowText = ~8;   // -9
inline constexpr int32_t kColorAppWorkspace = ~12;
inline constexpr int32_t kColorBtnFace = ~15;     // -16
inline constexpr int32_t kColorInfoText = ~23;
inline constexpr int32_t kColorInfoBk = ~24;      // -25

}  // namespace xb::gui
