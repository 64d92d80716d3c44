// The system colours while the visual style is active: each COLOR_ index answered by the
// style colour that has its meaning.
#include "win/SystemMetrics.h"
#include "win/theme/FlatStyle.h"

namespace win::theme {
namespace {

using namespace ink;

constexpr COLORREF kPalette[COLOR_COUNT] = {
    kScrollTrack,          // COLOR_SCROLLBAR
    kDesktop,              // COLOR_BACKGROUND
    kCaption,              // COLOR_ACTIVECAPTION
    kCaptionInactive,      // COLOR_INACTIVECAPTION
    kSurface,              // COLOR_MENU
    kSurface,              // COLOR_WINDOW
    kTextDisabled,         // COLOR_WINDOWFRAME
    kText,                 // COLOR_MENUTEXT
    kText,                 // COLOR_WINDOWTEXT
    kText,                 // COLOR_CAPTIONTEXT
    kCaption,              // COLOR_ACTIVEBORDER
    kCaptionInactive,      // COLOR_INACTIVEBORDER
    kBorder,               // COLOR_APPWORKSPACE
    kAccent,               // COLOR_HIGHLIGHT
    kSurface,              // COLOR_HIGHLIGHTTEXT
    kWindowFace,           // COLOR_3DFACE
    kBorder,               // COLOR_3DSHADOW
    kTextDisabled,         // COLOR_GRAYTEXT
    kText,                 // COLOR_BTNTEXT
    kCaptionTextInactive,  // COLOR_INACTIVECAPTIONTEXT
    kSurface,              // COLOR_3DHILIGHT
    kTextSecondary,        // COLOR_3DDKSHADOW
    kSurfaceDisabled,      // COLOR_3DLIGHT
    kText,                 // COLOR_INFOTEXT
    kSurfaceDisabled,      // COLOR_INFOBK
    RGB(0xB5, 0xB5, 0xB5), // 25: no system colour has this number
    kAccentDark,           // COLOR_HOTLIGHT
    kCaption,              // COLOR_GRADIENTACTIVECAPTION
    kCaptionInactive,      // COLOR_GRADIENTINACTIVECAPTION
    kAccent,               // COLOR_MENUHILIGHT
    kWindowFace,           // COLOR_MENUBAR
};

}  // namespace

COLORREF FlatSystemColor(int index) {
  return index >= 0 && index < COLOR_COUNT ? kPalette[index] : 0;
}

}  // namespace win::theme
