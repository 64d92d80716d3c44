// Pictures of the standard icons, cursors and bitmaps of the system, drawn by our own code
// when first asked for. Each answers an empty image for a number it does not know.
#pragma once

#include "win/Image.h"

namespace win::picture {

// IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION, IDI_WINLOGO at
// `size` × `size` pixels (drawn at that size, not scaled), with alpha.
Image SystemIconImage(WORD id, int size);

// The IDC_ cursors: 32 × 32, two-coloured with a one-pixel outline, with their hot spots.
Image SystemCursorImage(WORD id);

// The OBM_ bitmaps in the classic colours of GetSysColor (layouts in win/Resource.h).
Image SystemBitmapImage(WORD id);

}  // namespace win::picture
