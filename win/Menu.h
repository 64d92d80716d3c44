// Menus: menu handles with items, the system menu of a window and the menu bar of a
// top-level window.
//
// Menus are kept as data (items with flags, identifiers, texts and sub-menus). A window's
// menu bar is drawn with its items' texts (mnemonic underlines as the window's UI state
// says); a click on one opens its pop-up or sends its command. TrackPopupMenu shows a pop-up
// menu and tracks it until the user chooses or dismisses (see core/MenuTracking.cpp);
// MF_OWNERDRAW items are measured and drawn by the owner (WM_MEASUREITEM / WM_DRAWITEM with
// ODT_MENU, itemData the value given in place of the text).
#pragma once

#include "win/Messages.h"

namespace win {

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a sub-menu too
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a sub-menu alive
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for pop-ups and missing items
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// Shows the menu at the screen point (aligned by the TPM_ flags, kept on the work area) and
// tracks it. With TPM_RETURNCMD answers the chosen command (0 when dismissed); otherwise
// posts WM_COMMAND with it to the owner (unless TPM_NONOTIFY) and answers TRUE. The owner gets
// WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT and WM_EXITMENULOOP on the way. TPM_RIGHTBUTTON:
// the right button chooses too. On the headless display a menu without pending input to read
// is dismissed.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reserved2);
// The screen rectangle of a menu-bar item of the window's menu.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect);
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR i, LPCSTR t) { return AppendMenuA(m, f, i, t); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return InsertMenuA(m, p, f, i, t); }

}  // namespace win
