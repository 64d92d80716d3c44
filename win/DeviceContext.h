// Device contexts: where drawing lands.
//
// A DeviceContext names a target surface, the device position of its logical origin on that
// surface, and the part of the surface it may touch (the visible region of its window,
// further limited by the update region for BeginPaint). Window DCs draw into the surface of
// their top-level window; when released, the touched area is handed to the display backend.
// Memory DCs draw into the bitmap selected into them, device DCs into a page of their own,
// metafile DCs have no surface and record what is drawn (recorder). The drawing state lives
// in `state`; SaveDC pushes it onto `saved`. The effective clip (visible region ∩ the
// state's clip region, in surface coordinates) is cached and rebuilt after clipChanged().
#pragma once

#include <memory>
#include <vector>

#include "win/Gdi.h"
#include "win/Region.h"
#include "win/Surface.h"
#include "win/Types.h"
#include "win/gdi/DcState.h"

namespace win {

namespace gdi {
class EmfRecorder;
}

enum class DcKind : uint8_t { Client, Window, Paint, Memory, Screen, Metafile, Device };

class DeviceContext {
 public:
  DeviceContext();
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  DcKind kind = DcKind::Client;
  std::shared_ptr<Surface> surface;
  POINT origin;    // surface position of device (0, 0)
  Region visible;  // surface pixels this DC may change
  HWND window;     // owning window (null for memory and screen DCs)

  gdi::DcState state;
  std::vector<gdi::DcState> saved;
  HBITMAP bitmap;     // memory DCs: the selected bitmap (null: the stock 1 × 1 one)
  bool mono = false;  // the surface holds a monochrome bitmap (pixels 0 or 0xFFFFFF)
  DeviceDescription device;  // what GetDeviceCaps answers
  std::unique_ptr<gdi::EmfRecorder> recorder;

  // Surface pixels drawing may change now.
  const Region& clipRegion();
  void clipChanged() noexcept { clipValid_ = false; }

 private:
  Region effective_;
  bool clipValid_ = false;
};

HDC AddDeviceContext(std::unique_ptr<DeviceContext> dc);
DeviceContext* DeviceContextOf(HDC hdc);
std::unique_ptr<DeviceContext> RemoveDeviceContext(HDC hdc);

}  // namespace win
