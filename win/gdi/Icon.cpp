// Icons: made from mask and picture bits, drawn with the mask (SRCAND) and the picture
// (SRCINVERT).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "win/Bitmaps.h"
#include "win/Cursor.h"
#include "win/DeviceContext.h"
#include "win/SystemMetrics.h"
#include "win/gdi/Blit.h"
#include "win/gdi/Devices.h"
#include "win/gdi/Mapping.h"
#include "win/gdi/Objects.h"

namespace win::gdi {

// Converts between raw bits, bitmaps and icon images, and paints the images into a DC. Both
// creating functions fill an IconImage with a mask and a colour surface and pass it to
// CreateIconFromImage. The readers and the drawing code get it back through pictureOf and take the
// icon's size from the mask. Drawing maps the target rectangle to device pixels and, when the DC
// has a recorder, also writes each step as a record.
HBITMAP NewBitmap(int width, int height, bool mono);

namespace {

// The picture of an icon; null for a handle that is no icon or has no picture (every system
// icon carries its drawn picture).
const IconImage* pictureOf(HICON icon) {
  const IconImage* img = IconImageOf(icon);
  return img && img->mask ? img : nullptr;
}

std::shared_ptr<Surface> maskFromBits(int w, int h, const BYTE* bits) {
  auto s = std::make_shared<Surface>(w, h, 0);
  // Mask rows are padded to 16 bits: a width of 17 takes 4 bytes. The leftmost pixel is the top
  // bit of its byte, and a set bit becomes white.
  const size_t stride = ((static_cast<size_t>(w) + 15) / 16) * 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->row(y)[x] = ((bits[stride * y + (x >> 3)] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
  return s;
}

}  // namespace
}  // namespace win::gdi

namespace win {
using namespace gdi;

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bits, const BYTE* andBits, const BYTE* xorBits) {
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || planes != 1 || !andBits || !xorBits) return HICON{};
  const HBITMAP picture = CreateBitmap(width, height, 1, bits, xorBits);
  BitmapObject* b = GdiObjectAs<BitmapObject>(picture);
  if (!b) return HICON{};
  IconImage img;
  img.isIcon = true;
  img.mask = maskFromBits(width, height, andBits);
  // The icon shares ownership of the surface, which therefore outlives the temporary bitmap
  // deleted below.
  img.color = b->surface;
  if (b->mono) {
    // a monochrome picture draws in black and white whatever the DC's colours
    img.color = std::make_shared<Surface>(*b->surface);
  }
  // The hotspot is the centre, 16,16 for a 32 by 32 icon.
  img.hotspot = POINT{width / 2, height / 2};
  DeleteObject(picture);
  return CreateIconFromImage(std::move(img));
}

// The surfaces are copied or cropped, so the caller keeps its bitmaps and may change or delete
// them afterwards. A mask bitmap is required even when there is a colour bitmap.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return HICON{};
  const BitmapObject* mask = GdiObjectAs<BitmapObject>(info->hbmMask);
  if (!mask) return HICON{};
  IconImage img;
  img.isIcon = info->fIcon != FALSE;
  img.hotspot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  if (const BitmapObject* color = GdiObjectAs<BitmapObject>(info->hbmColor)) {
    img.mask = std::make_shared<Surface>(*mask->surface);
    img.color = std::make_shared<Surface>(*color->surface);
  } else {  // a monochrome icon: mask over picture in one bitmap of double height
    // A 32 by 64 bitmap gives a 32 by 32 mask from the upper half and the picture from the lower.
    // With an odd height the last row is dropped, and a height of 1 is refused.
    const int w = mask->surface->width(), h = mask->surface->height() / 2;
    if (h <= 0) return HICON{};
    img.mask = mask->surface->crop(RECT{0, 0, w, h});
    img.color = mask->surface->crop(RECT{0, h, w, 2 * h});
  }
  return CreateIconFromImage(std::move(img));
}

// Hands out new bitmaps filled with copies, which the caller has to delete. When it fails, the
// structure is left as it was.
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  const IconImage* img = pictureOf(icon);
  if (!img || !info) return FALSE;
  info->fIcon = img->isIcon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(img->hotspot.x);
  info->yHotspot = static_cast<DWORD>(img->hotspot.y);
  const int w = img->mask->width(), h = img->mask->height();
  info->hbmMask = NewBitmap(w, h, true);
  GdiObjectAs<BitmapObject>(info->hbmMask)->surface->copyFrom(*img->mask, img->mask->bounds(), 0, 0);
  info->hbmColor = NewBitmap(w, h, false);
  GdiObjectAs<BitmapObject>(info->hbmColor)->surface->copyFrom(*img->color, img->color->bounds(), 0, 0);
  return TRUE;
}

BOOL GetIconSize(HICON icon, SIZE* size) {
  const IconImage* img = pictureOf(icon);
  if (!img || !size) return FALSE;
  *size = SIZE{img->mask->width(), img->mask->height()};
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker, UINT flags) {
  DeviceContext* dc = Dc(hdc);
  const IconImage* img = pictureOf(icon);
  if (!dc || !img) return FALSE;
  const int iw = img->mask->width(), ih = img->mask->height();
  // A width or height of 0 means the system icon size with DI_DEFAULTSIZE, otherwise the icon's
  // own size; each is decided separately.
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : iw;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : ih;
  if (flicker) {
    const RECT r{x, y, x + width, y + height};
    FillRect(hdc, &r, flicker);
  }
  const Mapper m(dc->state);
  // Both corners are mapped and then subtracted, so the size follows the mapping: at a scale of 2,
  // x = 10 and width 32 give 20 and 84, 64 pixels. The sums are made in 64 bits so that they
  // cannot overflow.
  const POINT a = m.point(x, y), b = m.point(int64_t{x} + width, int64_t{y} + height);
  // drawn in black and white: the mask and the picture keep their own colours
  const COLORREF text = dc->state.textColor, bk = dc->state.bkColor;
  dc->state.textColor = 0, dc->state.bkColor = 0xFFFFFF;
  const BlitSource mask{img->mask.get(), true, 0xFFFFFF};
  const BlitSource color{img->color.get(), false, 0xFFFFFF};
  // DI_NORMAL is the mask and image bits together, so both must be set. A white mask pixel keeps
  // the destination, and a black picture pixel then leaves it unchanged; a black mask pixel clears
  // it and the picture replaces it. A part drawn alone is simply copied.
  const bool both = (flags & DI_NORMAL) == DI_NORMAL;
  const DWORD maskRop = both ? SRCAND : SRCCOPY, colorRop = both ? SRCINVERT : SRCCOPY;
  // The mask has to come before the picture, as the exclusive-or relies on the cleared pixels.
  // Records take logical coordinates, Blit takes device ones.
  if (flags & DI_MASK) {
    if (dc->recorder) RecordBlit(*dc, x, y, width, height, &mask, 0, 0, iw, ih, maskRop, 0xFFFFFF, true);
    Blit(*dc, a.x, a.y, b.x - a.x, b.y - a.y, &mask, 0, 0, iw, ih, Rop3::FromCode(maskRop));
  }
  if (flags & DI_IMAGE) {
    if (dc->recorder) RecordBlit(*dc, x, y, width, height, &color, 0, 0, iw, ih, colorRop, 0xFFFFFF, true);
    Blit(*dc, a.x, a.y, b.x - a.x, b.y - a.y, &color, 0, 0, iw, ih, Rop3::FromCode(colorRop));
  }
  // The DC's own colours come back here, so no return may be added between the change and this
  // line.
  dc->state.textColor = text, dc->state.bkColor = bk;
  return TRUE;
}

// The zero sizes together with DI_DEFAULTSIZE select the system icon size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL | DI_DEFAULTSIZE); }

}  // namespace win
