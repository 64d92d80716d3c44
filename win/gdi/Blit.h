// The block-transfer engine under PatBlt, BitBlt, StretchBlt, the DIB blits and icons.
//
// A source is a surface with its kind (monochrome or colour) and, for colour sources, the
// background colour that becomes white when it is copied to a monochrome destination;
// monochrome sources become the destination's text colour (0 bits) and background colour
// (1 bits) on colour destinations. The destination rectangle is in device pixels of the
// destination DC and may be mirrored (negative width or height); the source rectangle is in
// source surface pixels. Shrinking combines source pixels by the stretch mode.
#pragma once

#include "win/DeviceContext.h"
#include "win/Surface.h"
#include "win/gdi/Rop.h"

namespace win::gdi {

struct BlitSource {
  const Surface* surface = nullptr;
  bool mono = false;
  uint32_t bkPixel = 0xFFFFFF;  // colour sources: the pixel that becomes white on monochrome
};

// dst: x, y, width, height in device pixels of the DC (relative to its origin).
void Blit(DeviceContext& dst, int x, int y, int width, int height, const BlitSource* src, int sx, int sy, int swidth,
          int sheight, Rop3 rop);

// Records a blit on a metafile DC: BITBLT when the sizes match, STRETCHBLT otherwise; the
// source area (surface pixels) is stored as a DIB. Logical destination coordinates.
void RecordBlit(DeviceContext& dst, int x, int y, int width, int height, const BlitSource* src, int sx, int sy,
                int swidth, int sheight, DWORD rop, COLORREF srcBk, bool stretch);

}  // namespace win::gdi
