// Device-context and GDI-object handle tables, and the DC's cached effective clip.
#include "win/DeviceContext.h"

#include "win/GdiObject.h"
#include "win/HandleTable.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfRecorder.h"

namespace win {
namespace {
// Two separate tables, each built on first use, own the device contexts and GDI objects handed to
// them and turn handles back into pointers. Removing a device context returns ownership to the
// caller, whereas deleting a GDI object destroys it.
HandleTable<DeviceContext>& dcs() {
  static HandleTable<DeviceContext> table;
  return table;
}
HandleTable<GdiObject>& objects() {
  static HandleTable<GdiObject> table;
  return table;
}
}  // namespace

DeviceContext::DeviceContext() : device(gdi::ScreenDevice()) {}
DeviceContext::~DeviceContext() = default;

const Region& DeviceContext::clipRegion() {
  // Changes to visible, origin or state.clip go unnoticed here until clipChanged() is called.
  if (!clipValid_) {
    effective_ = visible;
    if (state.clip) {
      // Shifts a copy, so the stored clip stays in device coordinates; with origin (10, 20), its
      // point (0, 0) lands on surface pixel (10, 20).
      Region c = *state.clip;
      c.offset(origin.x, origin.y);
      effective_.intersect(c);
    }
    clipValid_ = true;
  }
  return effective_;
}

HDC AddDeviceContext(std::unique_ptr<DeviceContext> dc) { return HDC(dcs().add(std::move(dc))); }
DeviceContext* DeviceContextOf(HDC hdc) { return dcs().get(hdc.value()); }
std::unique_ptr<DeviceContext> RemoveDeviceContext(HDC hdc) { return dcs().remove(hdc.value()); }

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object) { return HGDIOBJ(objects().add(std::move(object))); }
GdiObject* GdiObjectOf(HGDIOBJ handle) { return objects().get(handle.value()); }
BOOL DeleteGdiObject(HGDIOBJ handle) {
  GdiObject* o = GdiObjectOf(handle);
  // Stock objects are refused and stay in the table.
  if (!o || o->stock) return FALSE;
  objects().remove(handle.value());
  return TRUE;
}

}  // namespace win
