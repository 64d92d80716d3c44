// GetSystemMetrics, SystemParametersInfo, the system colours (the classic table, or the visual
// style's palette while it is active) and their brushes.
#include "win/SystemMetrics.h"
#include "win/Theme.h"

#include <cstring>

#include "win/GdiObject.h"
#include "win/Rect.h"
#include "win/core/Internal.h"
#include "win/theme/FlatStyle.h"

namespace win::core {
namespace {

// The classic colour scheme, as 0xRRGGBB.
constexpr uint32_t kClassic[COLOR_COUNT] = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8};

// In milliseconds and never 0: SetDoubleClickTime stores 500 when it is given 0.
UINT g_doubleClickTime = 500;
bool g_animation = true;
// Accelerator underlines shown at all times (otherwise from the first Alt press on), off by
// default as on the Linux desktops.
bool g_keyboardCues = false;

// The fonts of controls and messages are the dialog face (its metric twin, the narrow sans,
// where installed), so layouts designed for it keep their sizes; captions use the desktop's
// own sans.
constexpr const char* kDialogFace = "Tahoma";
constexpr const char* kCaptionFace = "DejaVu Sans";

// Clears the whole structure first, so each field not set here is zero. The negative height asks
// for a character height rather than a cell height: 8 * 96 / 72 = 10.67, rounded to 11. The face
// is copied without a length check, so a new face name must fit lfFaceName with its terminator.
void defaultFont(LOGFONTA& lf, LONG weight, const char* face = kDialogFace) {
  lf = LOGFONTA{};
  lf.lfHeight = -11;  // 8 points at 96 dots per inch
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, face);
}

}  // namespace

// CreateWindowExA takes this for top-level windows, while children copy their parent's state. It
// is read once at creation, so a later change of g_keyboardCues does not reach existing windows
// through here.
WORD InitialUiState() { return g_keyboardCues ? 0 : UISF_HIDEACCEL; }

}  // namespace win::core

namespace win {
using namespace core;

// An index out of range gives 0, which is also black, so callers cannot tell the two apart.
COLORREF GetSysColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  if (IsThemeActive()) return theme::FlatSystemColor(index);
  const uint32_t c = kClassic[index];
  // The table holds red in the high byte while a COLORREF holds it in the low one, so the bytes
  // are taken apart and packed again. Index 1, 0x3A6EA5, becomes 0x00A56E3A.
  return RGB(static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c));
}

// Brushes are made on first request and cached, one row for each palette. A switch of the visual
// style selects the other row, so handles given out earlier keep their colour instead of being
// repainted or replaced.
HBRUSH GetSysColorBrush(int index) {
  static HBRUSH brushes[2][COLOR_COUNT];  // classic, flat
  if (index < 0 || index >= COLOR_COUNT) return HBRUSH{};
  HBRUSH& slot = brushes[IsThemeActive() ? 1 : 0][index];
  if (!slot) {
    // GetSysColor looks at IsThemeActive itself, so the colour belongs to the same palette as the
    // row chosen above.
    auto b = std::make_unique<BrushObject>(BS_SOLID, GetSysColor(index));
    // The cache hands the same handle to later callers, so the brush is marked as a stock object
    // and not as one that the caller owns.
    b->stock = true;
    slot = HBRUSH(AddGdiObject(std::move(b)));
  }
  return slot;
}

UINT GetDoubleClickTime() { return g_doubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  g_doubleClickTime = ms ? ms : 500;
  return TRUE;
}

// Apart from the screen and work area, the answers are constants that do not depend on the visual
// style. An unknown index gives 0, which is also the real answer for the virtual screen's origin.
// Some of the constants are repeated in SystemParametersInfoA and must change together with it.
int GetSystemMetrics(int index) {
  Backend& b = TheBackend();
  const SIZE screen = b.screenSize();
  // The work area asks the display (a round trip on X11): only the metrics that need it read it.
  const auto work = [&b] { return b.workArea(); };
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    // The virtual screen is the one screen, so its origin is fixed and its size above is the
    // screen's.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return RectWidth(work());
    // The 19 is the caption height returned for SM_CYCAPTION. A work area 1040 high gives 1021.
    case SM_CYFULLSCREEN: return RectHeight(work()) - 19;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_CYSMCAPTION: return 16;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 15;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    // The largest tracking size follows the whole screen, while the maximized size below follows
    // the work area: a screen 1920 wide gives 1932 here.
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    case SM_CXMAXIMIZED: return RectWidth(work()) + 8;
    case SM_CYMAXIMIZED: return RectHeight(work()) + 8;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    default: return 0;
  }
}

// Settings are read from and written to this process's variables only, and the fourth argument is
// ignored. FALSE means an unknown action, a null pointer where one is needed, or a structure of
// the wrong size.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pv, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = TheBackend().workArea();
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSA*>(pv);
      if (!m) return FALSE;
      const UINT size = m->cbSize;
      // Two sizes are accepted: the full structure, and the older layout that lacks the last int.
      // The size also limits the copy below, so no other value may pass.
      if (size != sizeof(NONCLIENTMETRICSA) && size != sizeof(NONCLIENTMETRICSA) - sizeof(int)) return FALSE;
      NONCLIENTMETRICSA n;
      // Keeps the caller's own size in the structure, since the copy below overwrites cbSize too.
      n.cbSize = size;
      n.iBorderWidth = 1;
      n.iScrollWidth = n.iScrollHeight = 16;
      n.iCaptionWidth = n.iCaptionHeight = 18;
      defaultFont(n.lfCaptionFont, FW_BOLD, kCaptionFace);
      n.iSmCaptionWidth = 12;
      n.iSmCaptionHeight = 15;
      defaultFont(n.lfSmCaptionFont, FW_BOLD, kCaptionFace);
      n.iMenuWidth = n.iMenuHeight = 18;
      defaultFont(n.lfMenuFont, FW_NORMAL);
      defaultFont(n.lfStatusFont, FW_NORMAL);
      defaultFont(n.lfMessageFont, FW_NORMAL);
      // The result is built in a local and only the caller's size is copied, so a caller with the
      // shorter layout is not written past its end.
      std::memcpy(m, &n, size);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pv) return FALSE;
      defaultFont(*static_cast<LOGFONTA*>(pv), FW_NORMAL);
      return TRUE;
    case SPI_GETANIMATION: {
      auto* a = static_cast<ANIMATIONINFO*>(pv);
      if (!a || a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
      a->iMinAnimate = g_animation ? 1 : 0;
      return TRUE;
    }
    case SPI_SETANIMATION: {
      auto* a = static_cast<ANIMATIONINFO*>(pv);
      if (!a || a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
      g_animation = a->iMinAnimate != 0;
      return TRUE;
    }
    // These three share a UINT result: 3 lines, 400 milliseconds and a border of 1.
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETMENUSHOWDELAY:
    case SPI_GETBORDER:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = action == SPI_GETWHEELSCROLLLINES ? 3 : action == SPI_GETMENUSHOWDELAY ? 400 : 1;
      return TRUE;
    case SPI_GETKEYBOARDCUES:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = g_keyboardCues ? TRUE : FALSE;
      return TRUE;
    case SPI_SETKEYBOARDCUES:  // the value comes in pvParam itself
      // The pointer is only compared with null and never read, so a non-null value turns the cues
      // on. Windows created from now on start with the new setting.
      g_keyboardCues = pv != nullptr;
      return TRUE;
    // These five share a BOOL result: TRUE for full-window dragging and font smoothing, FALSE for
    // the other three.
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETMENUANIMATION:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = action == SPI_GETDRAGFULLWINDOWS || action == SPI_GETFONTSMOOTHING;
      return TRUE;
    default: (void)uiParam; return FALSE;
  }
}

}  // namespace win
