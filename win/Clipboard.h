// The clipboard, shared by every window of the process and, on the X11 backend, with other
// programs through the CLIPBOARD selection.
//
// A program opens it (OpenClipboard), empties it to become its owner, puts data in with
// SetClipboardData (the clipboard takes over the block) and closes it; GetClipboardData
// answers a block that stays the clipboard's. Text formats are converted into each other on
// request: CF_TEXT and CF_OEMTEXT are code page 1252, CF_UNICODETEXT is UTF-16, each ending
// with a zero. Delayed rendering (a null block) is not supported.
#pragma once

#include "win/GlobalMemory.h"
#include "win/Types.h"

namespace win {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;
inline constexpr UINT CF_LOCALE = 16;

BOOL OpenClipboard(HWND owner);  // FALSE while it is open elsewhere
BOOL CloseClipboard();
BOOL EmptyClipboard();           // only while open; makes the opener the owner
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);  // 0 starts; 0 at the end
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

}  // namespace win
