// Device descriptions: the screen's (from the display backend), and the lookup of a DC.
#pragma once

#include "win/DeviceContext.h"
#include "win/Gdi.h"

namespace win::gdi {

DeviceDescription ScreenDevice();
// A DC of any kind; null for invalid handles.
inline DeviceContext* Dc(HDC hdc) { return DeviceContextOf(hdc); }
// A DC that has pixels to draw on (a surface); null for metafile DCs and invalid handles.
DeviceContext* RasterDc(HDC hdc);

}  // namespace win::gdi
