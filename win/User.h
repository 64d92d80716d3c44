// The window manager: window classes, windows, geometry, focus, capture, the message queue
// and timers.
//
// Strings are code page 1252 (the "A" forms); the unsuffixed names forward to them. Every
// function works on the calling thread's queue; windows belong to the thread that created
// them and are used from it. PostMessage (to a window, not HWND_BROADCAST) and
// PostThreadMessage may be called from any thread; SendMessage calls the procedure directly
// on the calling thread. Failures are reported through the return value as in Win32; there
// are no exceptions.
#pragma once

#include "win/Messages.h"
#include "win/Styles.h"
#include "win/Types.h"

namespace win {

// Declares a Win32-style window API in namespace win. The structs are plain data handed to the
// functions by pointer or, for several of them, through a message's lParam. A program registers a
// class with its window procedure, creates windows by that class name, then loops over
// GetMessageA, TranslateMessage and DispatchMessageA, which hands the message to the procedure;
// what the procedure does not handle goes on to DefWindowProcA. The code here consists of inline
// forwarders: the unsuffixed names pass their arguments to the A functions, and the shorter
// creation and frame helpers supply an extended style of 0.
struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};
using WNDCLASS = WNDCLASSA;

// WNDCLASSA plus cbSize and hIconSm. The initialiser presets cbSize, so a caller must not clear
// the struct with memset after declaring it, or the size is lost.
struct WNDCLASSEXA {
  UINT cbSize = sizeof(WNDCLASSEXA);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
  HICON hIconSm;
};
using WNDCLASSEX = WNDCLASSEXA;

// In Win32 this is what lParam points to during WM_NCCREATE and WM_CREATE; lpCreateParams carries
// the last argument of CreateWindowExA, the usual way to hand an object pointer to a new window.
struct CREATESTRUCTA {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // The geometry runs cy, cx, y, x, the reverse of CreateWindowExA's parameters, so positional
  // initialisation with x first would swap the values without a compile error.
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};
using CREATESTRUCT = CREATESTRUCTA;

// Mirrors the parameters of SetWindowPos. In Win32 the flags say which members count: with
// SWP_NOMOVE x and y are ignored, with SWP_NOSIZE cx and cy.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// For WM_NCCALCSIZE with a nonzero wParam. As in Win32, rgrc[0] comes in as the proposed window
// rectangle and is left holding the client rectangle, so a handler shrinks it in place to make
// room for a frame.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

// A handler of WM_GETMINMAXINFO edits the values it wants to limit and leaves the rest as
// received. The track sizes bound resizing by the user; the max size and position describe the
// maximised window.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// In Win32 a handler of WM_STYLECHANGING may alter styleNew before it takes effect; styleOld is
// there for comparison.
struct STYLESTRUCT {
  DWORD styleOld = 0;
  DWORD styleNew = 0;
};

// WM_HELP lParam.
inline constexpr int HELPINFO_WINDOW = 1;
inline constexpr int HELPINFO_MENUITEM = 2;
// iContextType decides how iCtrlId is read: as a control's id for HELPINFO_WINDOW, the default
// here, or as a menu item's id for HELPINFO_MENUITEM.
struct HELPINFO {
  UINT cbSize = sizeof(HELPINFO);
  int iContextType = HELPINFO_WINDOW;
  int iCtrlId = 0;
  HWND hItemHandle;
  DWORD_PTR dwContextId = 0;
  POINT MousePos;
};

// In Win32 rcNormalPosition holds the restored rectangle even while the window is minimised or
// maximised, so saving this struct instead of GetWindowRect's result keeps the size to return to.
struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// --- window classes
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
// Takes the instance before the class name, the other way round from UnregisterClassA.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out);
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
DWORD GetClassLongA(HWND hwnd, int index);
// Pointer-sized, unlike GetClassLongA with its DWORD result, which cannot hold a handle or
// procedure address in a 64-bit build.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
// Registers a class that every module finds (the built-in control classes). Called from
// the providers listed in win/core/SystemClassList.cpp.
ATOM RegisterSystemClass(const WNDCLASSEXA& wc);

// --- windows
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
// Win32 returns the previous value, which subclassing depends on: keep the old procedure when
// replacing GWLP_WNDPROC and pass unhandled messages to it through CallWindowProcA.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND hwnd);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);

HWND GetParent(HWND hwnd);
// The child window of `dialog` whose id (GWLP_ID) is `id`, or null; the id of a child window.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND GetLastActivePopup(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
DWORD GetCurrentThreadId();

// --- geometry and state
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// Leaves no room for borders that come from extended styles; a window created with such a style
// needs AdjustWindowRectEx, or its client area comes out too small.
inline BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// --- focus, activation, capture and input state
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// In Win32 the top bit of the SHORT means down, so a held key makes the result negative and
// `GetKeyState(vk) < 0` tests it; the low bit is the toggle state of keys such as Caps Lock.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// --- messages
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Belongs before TranslateMessage and DispatchMessageA in the loop; a nonzero result means the
// message has been handled and must not be dispatched again.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
UINT RegisterWindowMessageA(LPCSTR name);
LONG GetMessageTime();
DWORD GetMessagePos();
// Milliseconds in a DWORD, which in Win32 wraps to 0 after about 49.7 days. Compare times by
// unsigned subtraction, which survives the wrap: 5 - 0xFFFFFFFB gives 10.
DWORD GetTickCount();

// --- timers
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Unsuffixed names.
inline ATOM RegisterClass(const WNDCLASSA* wc) { return RegisterClassA(wc); }
// These are inline functions, not macros as in the Windows headers, so the names stay inside
// namespace win and a method elsewhere called GetMessage or SendMessage is not renamed by the
// preprocessor.
inline ATOM RegisterClassEx(const WNDCLASSEXA* wc) { return RegisterClassExA(wc); }
inline BOOL UnregisterClass(LPCSTR n, HINSTANCE i) { return UnregisterClassA(n, i); }
inline BOOL GetClassInfo(HINSTANCE i, LPCSTR n, WNDCLASSA* o) { return GetClassInfoA(i, n, o); }
inline BOOL GetClassInfoEx(HINSTANCE i, LPCSTR n, WNDCLASSEXA* o) { return GetClassInfoExA(i, n, o); }
inline int GetClassName(HWND h, LPSTR b, int s) { return GetClassNameA(h, b, s); }
inline ULONG_PTR GetClassLongPtr(HWND h, int i) { return GetClassLongPtrA(h, i); }
inline ULONG_PTR SetClassLongPtr(HWND h, int i, LONG_PTR v) { return SetClassLongPtrA(h, i, v); }
inline HWND CreateWindowEx(DWORD ex, LPCSTR c, LPCSTR n, DWORD s, int x, int y, int w, int h, HWND p, HMENU m,
                           HINSTANCE i, LPVOID a) {
  return CreateWindowExA(ex, c, n, s, x, y, w, h, p, m, i, a);
}
inline HWND CreateWindow(LPCSTR c, LPCSTR n, DWORD s, int x, int y, int w, int h, HWND p, HMENU m, HINSTANCE i,
                         LPVOID a) {
  return CreateWindowExA(0, c, n, s, x, y, w, h, p, m, i, a);
}
inline LONG GetWindowLong(HWND h, int i) { return GetWindowLongA(h, i); }
inline LONG SetWindowLong(HWND h, int i, LONG v) { return SetWindowLongA(h, i, v); }
inline LONG_PTR GetWindowLongPtr(HWND h, int i) { return GetWindowLongPtrA(h, i); }
inline LONG_PTR SetWindowLongPtr(HWND h, int i, LONG_PTR v) { return SetWindowLongPtrA(h, i, v); }
inline LRESULT CallWindowProc(WNDPROC p, HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcA(p, h, m, w, l); }
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }
inline BOOL SetWindowText(HWND h, LPCSTR t) { return SetWindowTextA(h, t); }
inline int GetWindowText(HWND h, LPSTR b, int s) { return GetWindowTextA(h, b, s); }
inline int GetWindowTextLength(HWND h) { return GetWindowTextLengthA(h); }
inline HWND FindWindow(LPCSTR c, LPCSTR n) { return FindWindowA(c, n); }
inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessageA(h, m, w, l); }
inline BOOL PostThreadMessage(DWORD t, UINT m, WPARAM w, LPARAM l) { return PostThreadMessageA(t, m, w, l); }
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessageA(h, m, w, l); }
// a and b are the lowest and highest message number wanted; in Win32 passing 0 for both turns the
// filter off.
inline BOOL PeekMessage(MSG* m, HWND h, UINT a, UINT b, UINT r) { return PeekMessageA(m, h, a, b, r); }
inline BOOL GetMessage(MSG* m, HWND h, UINT a, UINT b) { return GetMessageA(m, h, a, b); }
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageA(m); }
inline BOOL IsDialogMessage(HWND d, MSG* m) { return IsDialogMessageA(d, m); }
inline UINT RegisterWindowMessage(LPCSTR n) { return RegisterWindowMessageA(n); }

}  // namespace win
