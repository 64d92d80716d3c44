// Turning decoded pictures (win/Image.h) into the handles GDI and the window manager use:
// icons and cursors, and bitmaps. This is the only place that knows both sides.
#pragma once

#include "win/Cursor.h"
#include "win/Image.h"

namespace win {

// The colour and mask surfaces of an icon or cursor: colour pixels keep their alpha in the
// top byte; mask pixels are 0xFFFFFF where the background shows, 0 elsewhere.
IconImage IconImageFromImage(const Image& image, bool isIcon);
// A new icon or cursor handle (null for an empty image).
HICON CreateIconFromDecoded(const Image& image, bool isIcon);

// A new 32-bit bitmap (CreateBitmap) holding the image's colours (null for an empty image);
// DeleteObject frees it.
HBITMAP CreateBitmapFromDecoded(const Image& image);

}  // namespace win
