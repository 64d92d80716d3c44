// Device contexts: where drawing lands.
//
// A DeviceContext names a target surface, the device position of its logical origin on that
// surface, and the part of the surface it may touch (the visible region of its window,
// further limited by the update region for BeginPaint). Window DCs draw into the surface of
// their top-level window; when released, the touched area is handed to the display backend.
// The GDI layer adds its drawing state (selected objects, colours, mapping, clipping, saved
// states) as members here and its memory and screen DCs as further kinds; FillRect below is
// the window manager's own minimal drawing (class backgrounds, frames).
#pragma once

#include <memory>

#include "win/Region.h"
#include "win/Surface.h"
#include "win/Types.h"

namespace win {

enum class DcKind : uint8_t { Client, Window, Paint, Memory, Screen };

class DeviceContext {
 public:
  DcKind kind = DcKind::Client;
  std::shared_ptr<Surface> surface;
  POINT origin;    // surface position of logical (0, 0)
  Region visible;  // surface pixels this DC may change
  HWND window;     // owning window (null for memory and screen DCs)
};

HDC AddDeviceContext(std::unique_ptr<DeviceContext> dc);
DeviceContext* DeviceContextOf(HDC hdc);
std::unique_ptr<DeviceContext> RemoveDeviceContext(HDC hdc);

// Fills a rectangle in logical coordinates with a brush or a system colour index + 1.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// The colour a brush handle fills with (a solid brush's colour, or the system colour of an
// index + 1); false for hollow brushes and invalid handles.
bool SolidColorOfBrush(HBRUSH brush, COLORREF* color);

}  // namespace win
