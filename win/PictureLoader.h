// The picture loader the JPEG and GIF picture classes stand on (and any picture file): load
// from a memory stream, hand out a bitmap (or icon) handle and its size, release.
//
// A picture owns its handle: ReleasePicture frees it. Deleting the bitmap first with
// DeleteObject is allowed; the release then finds it gone and frees only the picture. Stale
// picture handles are refused everywhere (null, 0 × 0, FALSE).
#pragma once

#include <cstddef>

#include "win/Types.h"

namespace win {

struct PictureTag {};
using HPICTURE = Handle<PictureTag>;

inline constexpr SHORT PICTYPE_NONE = 0;
inline constexpr SHORT PICTYPE_BITMAP = 1;
inline constexpr SHORT PICTYPE_ICON = 3;

// Decodes BMP, JPEG, GIF and PNG pictures into a bitmap, ICO and CUR files into an icon of the
// system icon size. Null when the bytes are no picture or a broken one; `error` (optional)
// then says why.
HPICTURE OleLoadPicture(const void* data, size_t size, const char** error = nullptr);

SHORT PictureType(HPICTURE picture);
HBITMAP PictureBitmap(HPICTURE picture);  // null for icon pictures
HICON PictureIcon(HPICTURE picture);      // null for bitmap pictures
SIZE PictureSize(HPICTURE picture);       // in pixels
BOOL ReleasePicture(HPICTURE picture);

}  // namespace win
