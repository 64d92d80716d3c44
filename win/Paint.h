// Painting: update regions, WM_PAINT, BeginPaint/EndPaint and window device contexts.
//
// A window's update region collects what InvalidateRect marks; when the thread's queue has
// no other message, WM_PAINT is generated for a window with a non-empty region (parents
// before children). BeginPaint clips drawing to that region and empties it.
#pragma once

#include "win/DeviceContext.h"
#include "win/Types.h"

namespace win {

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase = FALSE;  // the background still has to be erased by the window
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);        // client area; a null window gives a DC of the whole screen
HDC GetWindowDC(HWND hwnd);  // whole window, non-client area included
int ReleaseDC(HWND hwnd, HDC hdc);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

}  // namespace win

namespace win {
// Draws a caption's text (code page 1252) inside rect of a window DC. The window manager has
// no text drawing of its own; the GDI layer installs this so captions show their titles.
using CaptionTextPainter = void (*)(HDC hdc, const RECT& rect, const char* text, bool active);
void SetCaptionTextPainter(CaptionTextPainter painter);
}  // namespace win
