// Picture objects: a decoded picture turned into the one handle it owns, in a handle table.
#include "win/PictureLoader.h"

#include "win/Cursor.h"
#include "win/GdiObject.h"
#include "win/HandleTable.h"
#include "win/ImageHandles.h"
#include "win/PictureDecode.h"
#include "win/SystemMetrics.h"

namespace win {
namespace {

// `type` tells which of the two handles is set; the other stays empty. The record owns that handle
// until ReleasePicture destroys it.
struct Picture {
  SHORT type = PICTYPE_NONE;
  HBITMAP bitmap;
  HICON icon;
  SIZE size;
};

HandleTable<Picture>& pictures() {
  static HandleTable<Picture> table;
  return table;
}

// The table keeps ownership of the record; callers test for null and fall back to an empty value.
const Picture* pictureOf(HPICTURE h) { return pictures().get(h.value()); }

}  // namespace

HPICTURE OleLoadPicture(const void* data, size_t size, const char** error) {
  // Null data counts as zero bytes, whatever size was passed.
  const Bytes bytes(static_cast<const uint8_t*>(data), data ? size : 0);
  const PictureFormat format = SniffPicture(bytes);
  const bool icon = format == PictureFormat::Ico || format == PictureFormat::Cur;
  // Icon files hold several sizes, so the system icon size guides the choice among them. Other
  // formats pass 0.
  const int iconSize = icon ? GetSystemMetrics(SM_CXICON) : 0;
  const DecodeResult r = DecodePicture(bytes, IconWish{iconSize, iconSize, 32});
  // Written on success as well as on failure, so the caller's old value never survives.
  if (error) *error = r.error;
  if (!r) return HPICTURE{};
  auto p = std::make_unique<Picture>();
  p->size = SIZE{r.image.width, r.image.height};
  if (icon) {
    p->type = PICTYPE_ICON;
    // The flag is false for cursor files, which keeps the hotspot from the file; an icon gets its
    // centre instead.
    p->icon = CreateIconFromDecoded(r.image, format == PictureFormat::Ico);
  } else {
    p->type = PICTYPE_BITMAP;
    p->bitmap = CreateBitmapFromDecoded(r.image);
  }
  return HPICTURE(pictures().add(std::move(p)));
}

SHORT PictureType(HPICTURE picture) {
  const Picture* p = pictureOf(picture);
  return p ? p->type : PICTYPE_NONE;
}

// The bitmap still belongs to the picture: the caller must not delete it, nor use it after
// ReleasePicture.
HBITMAP PictureBitmap(HPICTURE picture) {
  const Picture* p = pictureOf(picture);
  return p ? p->bitmap : HBITMAP{};
}

// Lent on the same terms as the bitmap; empty for pictures that are not icons or cursors.
HICON PictureIcon(HPICTURE picture) {
  const Picture* p = pictureOf(picture);
  return p ? p->icon : HICON{};
}

SIZE PictureSize(HPICTURE picture) {
  const Picture* p = pictureOf(picture);
  return p ? p->size : SIZE{};
}

// The record leaves the table first, so no lookup can reach it while its handle is being
// destroyed.
BOOL ReleasePicture(HPICTURE picture) {
  std::unique_ptr<Picture> p = pictures().remove(picture.value());
  if (!p) return FALSE;
  if (p->bitmap) DeleteGdiObject(p->bitmap);
  if (p->icon) DestroyIcon(p->icon);
  return TRUE;
}

}  // namespace win
