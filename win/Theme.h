// The visual-style interface: theme handles for window classes, their parts drawn in the one
// built-in style, and the switches that turn styles on and off.
//
// The style is flat and current-looking (light rounded surfaces with one-pixel borders, an
// accent colour for checked, default, focused and selected states), drawn per pixel with smooth edges and
// scaled by the DC's resolution, so it is crisp at 96 and 192 dots per inch. While styles are
// active the system colours follow the style's palette.
//
// These functions are what the library "uxtheme.dll" exports (LoadLibrary answers with this
// module: see Kernel.h); programs written for it load it by name. Styles are active unless the
// environment variable XB_THEME is "classic", which also makes LoadLibrary("uxtheme.dll") fail,
// as on a system without the library. A window leaves the style with
// SetWindowTheme(hwnd, L" ", L" ") and returns with SetWindowTheme(hwnd, nullptr, nullptr);
// the built-in controls draw themed while styles are active, the program allows controls
// (SetThemeAppProperties) and the window has not left the style.
#pragma once

#include "win/Messages.h"  // WM_THEMECHANGED
#include "win/Types.h"

namespace win {

struct HthemeTag {};
using HTHEME = Handle<HthemeTag>;
using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Parts and states of the classes the style draws.
inline constexpr int BP_PUSHBUTTON = 1;
inline constexpr int BP_RADIOBUTTON = 2;
inline constexpr int BP_CHECKBOX = 3;
inline constexpr int BP_GROUPBOX = 4;
inline constexpr int PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;
inline constexpr int RBS_UNCHECKEDNORMAL = 1, RBS_UNCHECKEDHOT = 2, RBS_UNCHECKEDPRESSED = 3,
                     RBS_UNCHECKEDDISABLED = 4, RBS_CHECKEDNORMAL = 5, RBS_CHECKEDHOT = 6, RBS_CHECKEDPRESSED = 7,
                     RBS_CHECKEDDISABLED = 8;
inline constexpr int CBS_UNCHECKEDNORMAL = 1, CBS_UNCHECKEDHOT = 2, CBS_UNCHECKEDPRESSED = 3,
                     CBS_UNCHECKEDDISABLED = 4, CBS_CHECKEDNORMAL = 5, CBS_CHECKEDHOT = 6, CBS_CHECKEDPRESSED = 7,
                     CBS_CHECKEDDISABLED = 8, CBS_MIXEDNORMAL = 9, CBS_MIXEDHOT = 10, CBS_MIXEDPRESSED = 11,
                     CBS_MIXEDDISABLED = 12;
inline constexpr int GBS_NORMAL = 1, GBS_DISABLED = 2;
inline constexpr int EP_EDITTEXT = 1;
inline constexpr int ETS_NORMAL = 1, ETS_HOT = 2, ETS_SELECTED = 3, ETS_DISABLED = 4, ETS_FOCUSED = 5,
                     ETS_READONLY = 6;
// The month calendar ("SysMonthCal32"): a day's background (selected, under the pointer,
// selected while the calendar lacks the focus, today's mark) and the title's buttons.
inline constexpr int MC_GRIDCELLBACKGROUND = 5;
inline constexpr int MC_NAVNEXT = 10;
inline constexpr int MC_NAVPREV = 11;
inline constexpr int MCGCB_SELECTED = 1, MCGCB_HOT = 2, MCGCB_SELECTEDHOT = 3, MCGCB_SELECTEDNOTFOCUSED = 4,
                     MCGCB_TODAY = 5, MCGCB_TODAYSELECTED = 6;
inline constexpr int MCNN_NORMAL = 1, MCNN_HOT = 2, MCNN_PRESSED = 3, MCNN_DISABLED = 4;
inline constexpr int MCNP_NORMAL = 1, MCNP_HOT = 2, MCNP_PRESSED = 3, MCNP_DISABLED = 4;

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

// Theme properties answered by GetThemeColor.
inline constexpr int TMT_BORDERCOLOR = 3801;
inline constexpr int TMT_FILLCOLOR = 3802;
inline constexpr int TMT_TEXTCOLOR = 3803;

// SetThemeAppProperties: what the program lets the style draw.
inline constexpr DWORD STAP_ALLOW_NONCLIENT = 0x1;
inline constexpr DWORD STAP_ALLOW_CONTROLS = 0x2;
inline constexpr DWORD STAP_ALLOW_WEBCONTENT = 0x4;

// Styles are on (XB_THEME is not "classic").
BOOL IsThemeActive();
// Styles are on and the program lets them draw its controls.
BOOL IsAppThemed();
DWORD GetThemeAppProperties();
void SetThemeAppProperties(DWORD flags);

// A theme for the first class of the ";"-separated list the style knows ("Button", "Edit",
// "SysMonthCal32", "Window"), or null (no style active, no known class, or a window that left
// the style). Every handle is closed with CloseThemeData.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
// " " for both names: the window leaves the style; null for both: it follows it again.
// Answers S_OK and sends the window WM_THEMECHANGED.
HRESULT SetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList);
// Whether the window follows the style (styles active, controls allowed, not left).
bool WindowIsThemed(HWND hwnd);

BOOL IsThemePartDefined(HTHEME theme, int part, int state);
// Draws the part in `rect` (device of hdc), limited to `clip` when given.
HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, const RECT* clip);
// Text in the part's text colour for the state, laid out by DrawText's flags (count −1: up to
// the terminating 0; characters outside code page 1252 are drawn as "?").
HRESULT DrawThemeText(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count, DWORD textFlags,
                      DWORD textFlags2, const RECT* rect);
// The part's size at the DC's resolution (check box and radio glyphs; other parts 0 × 0).
HRESULT GetThemePartSize(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size);
// The area inside the part's border.
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC hdc, int part, int state, const RECT* bounding,
                                      RECT* content);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
// Paints what the parent shows under `rect` of the child (its erase and client painting,
// WM_ERASEBKGND then WM_PRINTCLIENT with PRF_CLIENT, offset to the child's position).
HRESULT DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect);

}  // namespace win
