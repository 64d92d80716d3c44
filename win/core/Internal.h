// Functions the parts of the window manager call on each other (not part of the interface;
// backends use core/Backend.h, the rest of win/ the public headers).
#pragma once

#include <cstdint>

#include "win/core/State.h"

namespace win::core {

// Clock.cpp — monotonic milliseconds, real or virtual (tests).
uint64_t NowMs();
void SetVirtualClock(bool on);
bool VirtualClock();
void AdvanceClock(uint64_t ms);

// NonClient.cpp — frame sizes, client area, hit testing, frame painting.
RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu);
void RecalcClient(HWND hwnd);
LRESULT DefNcCalcSize(Window* w, WPARAM wParam, LPARAM lParam);
int DefHitTest(Window* w, POINT screen);
// active: -1 from the activation state, else how to draw the caption.
void DefNcPaint(Window* w, int active = -1);
// The menu bar's row in window coordinates (empty without a menu bar), and the item drawn
// highlighted while its menu is open.
RECT MenuBarRect(const Window* w);
struct MenuBarHot {
  HWND hwnd;
  int index = -1;
};
inline MenuBarHot g_menuBarHot;
// MenuTracking.cpp — a click on the menu bar at a screen point (HTMENU), or a mnemonic.
void TrackMenuBar(HWND hwnd, POINT screen, int mnemonic);
// Caption buttons of a window in window coordinates (empty when absent).
RECT CaptionButtonRect(const Window* w, int hitTest);

// Paint.cpp — update regions, visible regions and presenting.
void InvalidateWindow(Window* w, const Region* clientArea, UINT rdwFlags);
// Invalidates what lies under `area` (client coordinates of parent) in parent and children.
void InvalidateUnder(Window* parent, const RECT& area);
bool FindPaintWindow(ThreadQueue& q, HWND filter, HWND* out);
// Visible part of the window (or its client area) in its top-level's surface coordinates.
// `limit` (surface coordinates), when given, bounds the result: only the siblings and children
// that reach into it are subtracted, so a paint of a small area of a window with many children
// costs little.
Region VisibleRegion(const Window* w, bool clientOnly, const RECT* limit = nullptr);
void MarkDirty(Window* root, const RECT& surfaceArea);
void PresentDirty();
void SyncSurfaceSize(Window* root);
void SendPaintNow(HWND hwnd);

// Geometry.cpp — positions, z-order, hit windows.
BOOL SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
void MoveInZOrder(Window* w, HWND after);
Window* DeepestChildAt(Window* w, POINT screen, bool skipDisabled);

// Focus.cpp — activation, focus and capture bookkeeping.
void ActivateImpl(HWND hwnd, WORD how);
// Called before a window is hidden or destroyed: moves focus, activation and capture away.
void LeavingVisibility(HWND hwnd, bool destroying);
void ReleaseCaptureOf(HWND hwnd);
// Activates the next visible, enabled top-level window after hwnd (owner first), or none.
void ActivateNext(HWND hwnd);

// Input.cpp — raw input, key state, mouse routing.
bool CookInput(ThreadQueue& q, MSG* out);
void NoteRetrieved(const MSG& msg);
void ResetInputState();
POINT CursorPos();
bool KeyDownAsync(int vk);

// KeyMap.cpp — characters of keys on the standard layout.
int CharOfKey(int vk, bool shift, bool ctrl, bool capsLock);
bool KeyOfChar(int ch, int* vk, bool* shift);

// Timers.cpp
bool TakeDueTimer(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out);
int64_t MsUntilNextTimer(ThreadQueue& q);
void KillTimersOf(HWND hwnd);

// Menu.cpp
void DestroyMenusOf(Window* w);

// Cursor.cpp
HCURSOR SystemCursor(WORD id);
void ResetCursors();

// Caret.cpp — BeginPaint hides the owner's caret (true when it did, for EndPaint to show it
// again); geometry changes and destruction erase or drop it.
bool CaretHideForPaint(HWND hwnd);
void CaretBeforeGeometryChange(HWND hwnd);
void CaretWindowGone(HWND hwnd);
// A DC on a window's surface opens: the caret is erased where the DC may draw (it is redrawn
// when the DC is released), so nobody paints over inverted pixels.
void CaretDcOpened(HDC hdc);
void CaretDcReleased(HDC hdc);

// SystemClassList.cpp
void RegisterSystemClasses();
// SystemMetrics.cpp — the UI state a new top-level window starts with (UISF_ bits).
WORD InitialUiState();

// WindowClass.cpp
WindowClass* FindClass(const char* name, HINSTANCE instance);

// Windows.cpp
void DestroyAllWindows();
// Moves a window under another parent (the desktop for top level), surface and display
// window following.
void Reparent(Window* w, Window* newParent);

// ShowState.cpp — minimised / maximised / restored geometry.
void MinMaximize(HWND hwnd, int cmd);
RECT MaximizedRect(HWND hwnd);
// The window's answer to WM_GETMINMAXINFO, asked with the system's defaults.
MINMAXINFO QueryMinMaxInfo(HWND hwnd);

// State.cpp
ThreadQueue* QueueOfThread(DWORD threadId);
// The queue a window's posted messages go to, kept apart from the window table so that
// PostMessage may look it up from any thread.
void SetRoute(HWND hwnd, ThreadQueue* queue);  // null queue removes the route
ThreadQueue* RouteOf(HWND hwnd);

// Message filter helper shared by PeekMessage and the generators.
bool MatchesFilter(const MSG& msg, HWND filter, UINT min, UINT max);

}  // namespace win::core
