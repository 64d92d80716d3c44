// Device-context and GDI-object handle tables, and the window manager's FillRect.
#include "win/DeviceContext.h"

#include "win/GdiObject.h"
#include "win/HandleTable.h"
#include "win/Rect.h"
#include "win/SystemMetrics.h"

namespace win {
namespace {
HandleTable<DeviceContext>& dcs() {
  static HandleTable<DeviceContext> table;
  return table;
}
HandleTable<GdiObject>& objects() {
  static HandleTable<GdiObject> table;
  return table;
}
}  // namespace

HDC AddDeviceContext(std::unique_ptr<DeviceContext> dc) { return HDC(dcs().add(std::move(dc))); }
DeviceContext* DeviceContextOf(HDC hdc) { return dcs().get(hdc.value()); }
std::unique_ptr<DeviceContext> RemoveDeviceContext(HDC hdc) { return dcs().remove(hdc.value()); }

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object) { return HGDIOBJ(objects().add(std::move(object))); }
GdiObject* GdiObjectOf(HGDIOBJ handle) { return objects().get(handle.value()); }
BOOL DeleteGdiObject(HGDIOBJ handle) {
  GdiObject* o = GdiObjectOf(handle);
  if (!o || o->stock) return FALSE;
  objects().remove(handle.value());
  return TRUE;
}

bool SolidColorOfBrush(HBRUSH brush, COLORREF* color) {
  const uintptr_t v = brush.value();
  if (v >= 1 && v <= static_cast<uintptr_t>(COLOR_COUNT)) {
    *color = GetSysColor(static_cast<int>(v - 1));
    return true;
  }
  const BrushObject* b = GdiObjectAs<BrushObject>(brush);
  if (!b || b->style == BS_NULL) return false;
  *color = b->color;
  return true;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = DeviceContextOf(hdc);
  COLORREF color;
  if (!dc || !rect || !dc->surface || !SolidColorOfBrush(brush, &color)) return 0;
  RECT r = *rect;
  OffsetRect(&r, dc->origin.x, dc->origin.y);
  const uint32_t px = PixelFromColorRef(color);
  for (const RECT& c : dc->visible.rects()) {
    RECT i;
    if (IntersectRect(&i, &r, &c)) dc->surface->fill(i, px);
  }
  return 1;
}

}  // namespace win
