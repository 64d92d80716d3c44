// The program's resource tables, lookup by name or number, and LoadBitmap / LoadImage over
// resources, files and system pictures. Registering the first table installs the loader that
// LoadIcon and LoadCursor use for the program's own icons and cursors.
#include "win/Resource.h"

#include <cctype>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "win/ImageHandles.h"
#include "win/PictureDecode.h"
#include "win/Surface.h"
#include "win/SystemMetrics.h"
#include "win/picture/SystemImages.h"

namespace win {
namespace {

// 268,435,456 bytes; readFile checks this before it allocates.
constexpr std::streamoff kMaxFileBytes = std::streamoff{1} << 28;

// Only points at the caller's array, which must stay in place until UnregisterResources. The
// array's address also serves as the table's identity.
struct Table {
  const ResourceEntry* entries;
  size_t count;
};

std::vector<Table>& tables() {
  static std::vector<Table> list;
  return list;
}

// Shared icons and cursors by what they were loaded from: the entry (null for the system's),
// the number of a system picture, the type and the size.
using SharedKey = std::tuple<const ResourceEntry*, WORD, UINT, int, int>;
std::map<SharedKey, HICON>& sharedIcons() {
  static std::map<SharedKey, HICON> map;
  return map;
}

// Compares without regard to case. The loop stops at the end of the shorter name, so the last test
// is true only when both ended: "ab" against "abc" compares the terminator with 'c'. The casts
// matter because toupper is undefined for negative char values.
bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// "#123" names the number 123.
bool numberOfName(const char* name, WORD& id) {
  if (name[0] != '#' || !name[1]) return false;
  unsigned v = 0;
  // The limit is checked after every digit, so `v` can't overflow however long the name is.
  // "#65535" passes; "#65536" and "#12a" are refused and leave `id` untouched.
  for (const char* p = name + 1; *p; ++p)
    if (*p < '0' || *p > '9' || (v = v * 10 + static_cast<unsigned>(*p - '0')) > 0xFFFF) return false;
  id = static_cast<WORD>(v);
  return true;
}

// Opens at the end of the file so that tellg gives its size, then rewinds. True means that every
// byte was read.
bool readFile(const char* path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxFileBytes) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// The loader that RegisterResources installs. The zero sizes with LR_DEFAULTSIZE become the system
// metric, and LR_SHARED makes repeated loads return the same handle.
HICON loadIconResource(HINSTANCE instance, ResName name, bool isIcon) {
  return HICON(LoadImageA(instance, name, isIcon ? IMAGE_ICON : IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED).value());
}

// Anything that is neither bitmap nor icon counts as a cursor; LoadImageA has already refused
// types beyond IMAGE_CURSOR.
ResourceKind kindOf(UINT type) {
  return type == IMAGE_BITMAP ? ResourceKind::Bitmap : type == IMAGE_ICON ? ResourceKind::Icon : ResourceKind::Cursor;
}

// The error text is dropped, and the caller recognises failure by the empty image. A bitmap that
// doesn't begin as a BMP file is read as a packed DIB. cx and cy steer only the choice of an icon
// image; LoadImageA does the scaling.
Image decode(Bytes bytes, UINT type, int cx, int cy) {
  if (type != IMAGE_BITMAP) return DecodeIcon(bytes, IconWish{cx, cy, 32}).image;
  return (SniffPicture(bytes) == PictureFormat::Bmp ? DecodeBmp(bytes) : DecodePackedDib(bytes)).image;
}

// Applies `f` to the colour alone; each pixel keeps its alpha.
template <class F>
void mapPixels(Image& image, F&& f) {
  for (uint32_t& p : image.pixels) p = (p & 0xFF000000u) | (f(p & 0xFFFFFFu) & 0xFFFFFFu);
}

// Needs a non-empty image, since it reads pixels[0]. The steps run in order, each on the result of
// the one before, so the reduction to black and white comes last.
void adjustColours(Image& image, UINT type, UINT flags) {
  if (type == IMAGE_BITMAP && (flags & LR_LOADTRANSPARENT)) {
    const uint32_t first = image.pixels[0] & 0xFFFFFF, window = PixelFromColorRef(GetSysColor(COLOR_WINDOW));
    mapPixels(image, [&](uint32_t c) { return c == first ? window : c; });
  }
  if (type == IMAGE_BITMAP && (flags & LR_LOADMAP3DCOLORS)) {
    const uint32_t shadow = PixelFromColorRef(GetSysColor(COLOR_3DSHADOW));
    const uint32_t face = PixelFromColorRef(GetSysColor(COLOR_3DFACE));
    const uint32_t light = PixelFromColorRef(GetSysColor(COLOR_3DLIGHT));
    mapPixels(image, [&](uint32_t c) {
      // Each pixel is matched once by its old colour, so a shade just put in is not replaced again
      // even if it equals another of the three greys.
      return c == 0x808080 ? shadow : c == 0xC0C0C0 ? face : c == 0xDFDFDF ? light : c;
    });
  }
  if (flags & LR_MONOCHROME) {
    mapPixels(image, [](uint32_t c) {
      // The weights add up to 100, so luma stays within 0 to 255. Pure green gives 150 and turns
      // white; pure red gives 76 and turns black.
      const unsigned luma = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
      return luma >= 128 ? 0xFFFFFFu : 0u;
    });
    image.bitCount = 1;
    image.colorTable = {0x000000, 0xFFFFFF};
  }
}

}  // namespace

// Tables are searched in the order they were registered, so for equal names the earlier table
// wins.
void RegisterResources(const ResourceEntry* entries, size_t count) {
  tables().push_back(Table{entries, count});
  SetIconResourceLoader(loadIconResource);
}

// Frees the shared icons made from this table as well, because their keys point into its entries.
// Icons of the system have a null entry and are kept.
void UnregisterResources(const ResourceEntry* entries) {
  std::vector<Table>& list = tables();
  for (auto t = list.begin(); t != list.end(); ++t) {
    if (t->entries != entries) continue;
    std::map<SharedKey, HICON>& icons = sharedIcons();
    for (auto it = icons.begin(); it != icons.end();) {
      const ResourceEntry* e = std::get<0>(it->first);
      if (e && e >= entries && e < entries + t->count) {
        FreeSharedIcon(it->second);
        it = icons.erase(it);
      } else {
        ++it;
      }
    }
    // Comes after the icon loop, which still reads t->count. Erasing invalidates `t`, hence the
    // immediate return.
    list.erase(t);
    return;
  }
}

// "#5" and the number 5 find the same entry. A number matches only entries without a name, and a
// text only entries with one. The result points into the registered table, so it is valid only as
// long as that array.
const ResourceEntry* FindResourceEntry(ResName name, ResourceKind kind) {
  WORD id = name.isId() ? name.id() : 0;
  const bool byNumber = name.isId() || numberOfName(name.name(), id);
  for (const Table& t : tables())
    for (size_t i = 0; i < t.count; ++i) {
      const ResourceEntry& e = t.entries[i];
      if (e.kind != kind) continue;
      if (byNumber ? (!e.name && e.id == id) : (e.name && sameName(e.name, name.name()))) return &e;
    }
  return nullptr;
}

HBITMAP LoadBitmapA(HINSTANCE instance, ResName name) {
  return HBITMAP(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0).value());
}

// Takes the picture from a file, a registered table or the system's own set, then scales it,
// adjusts its colours and wraps it in a handle. Every failure returns an empty handle.
HANDLE LoadImageA(HINSTANCE instance, ResName name, UINT type, int cx, int cy, UINT flags) {
  if (type > IMAGE_CURSOR || cx < 0 || cy < 0) return {};
  const bool bitmap = type == IMAGE_BITMAP, fromFile = flags & LR_LOADFROMFILE;
  // One metric serves for width and height. For bitmaps it is 0, so LR_DEFAULTSIZE leaves their
  // size alone.
  const int metric = bitmap ? 0 : GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
  if (flags & LR_DEFAULTSIZE) {
    if (!cx) cx = metric;
    if (!cy) cy = metric;
  }
  // A file needs a text name and a system picture needs a number; a program resource may have
  // either.
  if (fromFile ? name.isId() : !instance && !name.isId()) return {};
  const ResourceEntry* entry = nullptr;
  if (!fromFile && instance && !(entry = FindResourceEntry(name, kindOf(type)))) return {};
  const bool system = !fromFile && !instance;
  // The system's icons and cursors at their own size are the window manager's handles.
  if (system && !bitmap && cx == metric && cy == metric && !(flags & LR_MONOCHROME))
    return HANDLE((type == IMAGE_ICON ? LoadIconA(HINSTANCE{}, name) : LoadCursorA(HINSTANCE{}, name)).value());
  const bool share = !bitmap && !fromFile && (flags & LR_SHARED);
  // Built after the default sizes are filled in, so a request for 0 with LR_DEFAULTSIZE and one
  // for the metric itself share an icon.
  const SharedKey key{entry, entry ? 0 : name.id(), type, cx, cy};
  if (share)
    if (auto it = sharedIcons().find(key); it != sharedIcons().end()) return HANDLE(it->second.value());

  Image image;
  if (fromFile) {
    std::vector<uint8_t> bytes;
    if (readFile(name.name(), bytes)) image = decode(Bytes(bytes.data(), bytes.size()), type, cx, cy);
  } else if (entry) {
    image = decode(Bytes(entry->data, entry->size), type, cx, cy);
  } else {
    image = bitmap                ? picture::SystemBitmapImage(name.id())
            : type == IMAGE_ICON ? picture::SystemIconImage(name.id(), cx ? cx : metric)
                                  : picture::SystemCursorImage(name.id());
  }
  if (image.empty()) return {};
  // A size still 0 means the picture's own: a 32 × 32 image with cx 16 and cy 0 becomes 16 × 32.
  const int w = cx ? cx : image.width, h = cy ? cy : image.height;
  if (w != image.width || h != image.height) image = ScaleImage(image, w, h);
  // Exact colour matches still work after scaling, because nearest-neighbour sampling creates no
  // new colours.
  adjustColours(image, type, flags);
  if (bitmap) return HANDLE(CreateBitmapFromDecoded(image).value());
  IconImage icon = IconImageFromImage(image, type == IMAGE_ICON);
  icon.shared = share;
  const HICON handle = CreateIconFromImage(std::move(icon));
  // Kept for later calls with the same key; UnregisterResources removes those that came from its
  // table.
  if (share) sharedIcons()[key] = handle;
  return HANDLE(handle.value());
}

}  // namespace win
