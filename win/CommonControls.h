// The common-controls part of the interface: the notification header that WM_NOTIFY
// carries and the initialisation that registers the common-control window classes.
#pragma once

#include "win/Types.h"

namespace win {

// What every WM_NOTIFY lParam begins with.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

struct INITCOMMONCONTROLSEX {
  DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
  DWORD dwICC = 0;
};

inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
inline constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
inline constexpr DWORD ICC_HOTKEY_CLASS = 0x00000040;
inline constexpr DWORD ICC_ANIMATE_CLASS = 0x00000080;
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
inline constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
inline constexpr DWORD ICC_USEREX_CLASSES = 0x00000200;
inline constexpr DWORD ICC_COOL_CLASSES = 0x00000400;
inline constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;

// Registers the classes the flags name that this layer has ("SysMonthCal32" for
// ICC_DATE_CLASSES); FALSE for a null record or a wrong dwSize. Registering twice is harmless.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// Registers every common-control class this layer has.
void InitCommonControls();

}  // namespace win
