// Device contexts of GDI: memory and device DCs, GetDeviceCaps, SaveDC / RestoreDC and the
// simple attributes (colours, modes, brush origin).
#include <cmath>

#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/Platform.h"
#include "win/SystemMetrics.h"
#include "win/gdi/Devices.h"
#include "win/print/PrintInternal.h"
#include "win/gdi/EmfRecorder.h"
#include "win/gdi/Objects.h"

namespace win::gdi {

// Creates and deletes device contexts, answers capability queries about them and keeps their
// simple drawing attributes. A call first resolves its HDC to a DeviceContext, and a handle that
// does not resolve gives a failure value. The attributes live in the DC's DcState, which SaveDC
// copies onto a stack inside the DC and RestoreDC brings back as a whole; the device description
// and the surface are not part of it. When the DC has a recorder, attribute changes, saves and
// restores are also appended to it as EMF records.
DeviceDescription ScreenDevice() {
  DeviceDescription d;
  d.width = GetSystemMetrics(SM_CXSCREEN);
  d.height = GetSystemMetrics(SM_CYSCREEN);
  d.dpiX = d.dpiY = ScreenDpi();
  return d;
}

DeviceContext* RasterDc(HDC hdc) {
  DeviceContext* dc = DeviceContextOf(hdc);
  return dc && dc->surface ? dc : nullptr;
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

namespace {

// Attribute setters share one shape: store, record, answer the old value.
template <class T>
T setAttribute(HDC hdc, T DcState::*member, T value, DWORD record, T failure) {
  DeviceContext* dc = Dc(hdc);
  // The caller picks the failure value because 0 is a valid colour (black): the colour functions
  // use CLR_INVALID, the mode functions 0.
  if (!dc) return failure;
  const T old = dc->state.*member;
  dc->state.*member = value;
  if (EmfRecorder* r = dc->recorder.get()) r->addValue(record, static_cast<DWORD>(value));
  return old;
}

template <class T>
T getAttribute(HDC hdc, T DcState::*member, T failure) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->state.*member : failure;
}

// Rounds to the nearest millimetre: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508. A dpi of
// zero or less gives 0 instead of a division by zero.
int millimetres(int pixels, int dpi) { return dpi > 0 ? static_cast<int>(std::lround(pixels * 25.4 / dpi)) : 0; }

}  // namespace

// A null hdc is allowed and keeps the default device description, while a non-null handle that
// does not resolve makes the call fail.
HDC CreateCompatibleDC(HDC hdc) {
  auto dc = std::make_unique<DeviceContext>();
  if (DeviceContext* ref = hdc ? DeviceContextOf(hdc) : nullptr) {
    if (ref->kind != DcKind::Metafile) dc->device = ref->device;
  } else if (hdc) {
    return HDC{};
  }
  // Set after the description is copied, so a memory DC made from a printer DC still reports a
  // raster display.
  dc->device.technology = DT_RASDISPLAY;
  dc->kind = DcKind::Memory;
  const HBITMAP stock = StockBitmap();
  BitmapObject* b = GdiObjectAs<BitmapObject>(stock);
  // The surface is shared with the stock bitmap rather than allocated, and mono makes
  // GetDeviceCaps report 1 bit per pixel.
  dc->surface = b->surface;
  dc->mono = true;
  dc->visible = Region(dc->surface->bounds());
  return AddDeviceContext(std::move(dc));
}

HDC CreateDeviceDC(const DeviceDescription& device) {
  if (device.width <= 0 || device.height <= 0 || device.dpiX <= 0 || device.dpiY <= 0) return HDC{};
  // The product is taken in 64 bits so that it cannot overflow before the comparison. The limit is
  // 2^28 pixels: 16384 x 16384 just passes.
  if (static_cast<int64_t>(device.width) * device.height > (int64_t{1} << 28)) return HDC{};
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Device;
  dc->device = device;
  // A physical size of zero means that none was given, so the page is taken to be as large as the
  // drawable area.
  if (!dc->device.physicalWidth) dc->device.physicalWidth = device.width;
  if (!dc->device.physicalHeight) dc->device.physicalHeight = device.height;
  dc->surface = std::make_shared<Surface>(device.width, device.height, 0xFFFFFF);
  dc->visible = Region(dc->surface->bounds());
  return AddDeviceContext(std::move(dc));
}

// The DC keeps its share of the surface; the caller gets a plain pointer that does not extend the
// surface's life.
Surface* SurfaceOfDc(HDC hdc) {
  DeviceContext* dc = RasterDc(hdc);
  return dc ? dc->surface.get() : nullptr;
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = DeviceContextOf(hdc);
  if (!dc) return FALSE;
  if (dc->kind != DcKind::Memory && dc->kind != DcKind::Device && dc->kind != DcKind::Metafile &&
      dc->kind != DcKind::Screen)
    return FALSE;  // window DCs are released with ReleaseDC
  // The bitmap outlives the DC, so its back reference is cleared first; otherwise it would still
  // name a deleted DC as its owner.
  if (BitmapObject* b = GdiObjectAs<BitmapObject>(dc->bitmap)) b->selectedIn = HDC{};
  // Printer DCs are of the metafile kind as well, so the print code is told about each metafile DC
  // that goes away, while the handle is still registered.
  if (dc->kind == DcKind::Metafile) print::ForgetPrinterDc(hdc);
  RemoveDeviceContext(hdc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const DeviceDescription& d = dc->device;
  // Descriptions such as the one from ScreenDevice do not set a physical size, so the plain size
  // stands in for it.
  const int physW = d.physicalWidth ? d.physicalWidth : d.width;
  const int physH = d.physicalHeight ? d.physicalHeight : d.height;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    // A printer DC records its pages but is the printer's.
    case TECHNOLOGY: return dc->kind == DcKind::Metafile && d.technology != DT_RASPRINTER ? DT_METAFILE : d.technology;
    case HORZSIZE: return millimetres(d.width, d.dpiX);
    case VERTSIZE: return millimetres(d.height, d.dpiY);
    case HORZRES: return d.width;
    case VERTRES: return d.height;
    case BITSPIXEL: return dc->mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of a 36 x 36 pixel: the square root of 2592 is about 50.9, rounded to 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return d.dpiX;
    case LOGPIXELSY: return d.dpiY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case RASTERCAPS:
      return RC_BITBLT | RC_SCALING | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    // The physical page and its offsets are reported for printers; other devices answer 0.
    case PHYSICALWIDTH: return d.technology == DT_RASPRINTER ? physW : 0;
    case PHYSICALHEIGHT: return d.technology == DT_RASPRINTER ? physH : 0;
    case PHYSICALOFFSETX: return d.technology == DT_RASPRINTER ? d.offsetX : 0;
    case PHYSICALOFFSETY: return d.technology == DT_RASPRINTER ? d.offsetY : 0;
    default: return 0;
  }
}

int SaveDC(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  constexpr size_t kMaxSaved = 10000;  // a metafile cannot make the stack grow without end
  if (!dc || dc->saved.size() >= kMaxSaved) return 0;
  dc->saved.push_back(dc->state);
  if (EmfRecorder* r = dc->recorder.get()) r->addBytes(EMR_SAVEDC, nullptr, 0);
  // The new depth is also the 1-based level that RestoreDC accepts to return to this state. 0 is
  // left to mean failure.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // With three saved states, -1 gives 3 + (-1) + 1 = 3, the newest, and -3 gives 1, the oldest. A
  // positive value names the level directly.
  const int target = saved < 0 ? depth + saved + 1 : saved;  // 1-based level to bring back
  if (saved == 0 || target < 1 || target > depth) return FALSE;
  // The state is moved out before the stack shrinks, because the resize destroys that entry along
  // with the newer ones. Restoring level 2 of 3 leaves one saved state.
  dc->state = std::move(dc->saved[static_cast<size_t>(target - 1)]);
  dc->saved.resize(static_cast<size_t>(target - 1));
  // The clip region is part of the restored state, so the DC has to be told that it may now be
  // different.
  dc->clipChanged();
  // Records the caller's own argument, not the computed level, so a relative restore stays
  // relative in the metafile.
  if (EmfRecorder* r = dc->recorder.get()) r->addValue(EMR_RESTOREDC, static_cast<DWORD>(saved));
  return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF c) { return setAttribute(hdc, &DcState::textColor, c, EMR_SETTEXTCOLOR, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return getAttribute(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return setAttribute(hdc, &DcState::bkColor, c, EMR_SETBKCOLOR, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return getAttribute(hdc, &DcState::bkColor, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) {
  // Checked before anything is stored or recorded, so a refused mode leaves both the DC and a
  // running recording as they were.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return setAttribute(hdc, &DcState::bkMode, mode, EMR_SETBKMODE, 0);
}
int GetBkMode(HDC hdc) { return getAttribute(hdc, &DcState::bkMode, 0); }
int SetROP2(HDC hdc, int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return setAttribute(hdc, &DcState::rop2, rop, EMR_SETROP2, 0);
}
int GetROP2(HDC hdc) { return getAttribute(hdc, &DcState::rop2, 0); }
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return setAttribute(hdc, &DcState::stretchMode, mode, EMR_SETSTRETCHBLTMODE, 0);
}
int GetStretchBltMode(HDC hdc) { return getAttribute(hdc, &DcState::stretchMode, 0); }
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return setAttribute(hdc, &DcState::polyFillMode, mode, EMR_SETPOLYFILLMODE, 0);
}
int GetPolyFillMode(HDC hdc) { return getAttribute(hdc, &DcState::polyFillMode, 0); }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  // Read before the new origin is stored. The caller may pass null when the old origin is of no
  // interest.
  if (old) *old = dc->state.brushOrg;
  dc->state.brushOrg = POINT{x, y};
  if (EmfRecorder* r = dc->recorder.get()) r->add(EMR_SETBRUSHORGEX, POINTL{x, y});
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* org) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !org) return FALSE;
  *org = dc->state.brushOrg;
  return TRUE;
}

}  // namespace win
