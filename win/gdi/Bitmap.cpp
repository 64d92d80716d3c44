// Device-dependent bitmaps and their conversions from and to DIBs (see Bitmaps.h).
#include <algorithm>
#include <cstring>

#include "win/Bitmaps.h"
#include "win/DeviceContext.h"
#include "win/gdi/Devices.h"
#include "win/gdi/Dib.h"
#include "win/gdi/Objects.h"

namespace win::gdi {

// Creates bitmaps and moves pixels between their surfaces and caller memory, either as DDB rows
// padded to 16 bits or as DIB rows padded to 32 bits. The creating functions all go through
// NewBitmap, which refuses sides that are negative or above kMaxDibSide and answers a zero side
// with the shared stock bitmap. For that reason the functions that write pixels check the stock
// flag first. Surfaces hold one 32-bit pixel per dot, red in the high colour byte, even for
// monochrome bitmaps, whose incoming pixels are reduced through MonoPixel.
HBITMAP NewBitmap(int width, int height, bool mono) {
  if (width < 0 || height < 0 || width > kMaxDibSide || height > kMaxDibSide) return HBITMAP{};
  if (width == 0 || height == 0) return StockBitmap();
  auto b = std::make_unique<BitmapObject>(std::make_shared<Surface>(width, height, 0), mono);
  return HBITMAP(AddGdiObject(std::move(b)));
}

namespace {

// Bytes per row, rounded up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, (72 + 15) / 16
// = 5 words, so 10 bytes.
size_t ddbStride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 15) / 16) * 2; }

// Reads DDB bits (rows padded to 16 bits, top first) of a given depth into a surface.
void readDdb(Surface& s, bool mono, int bits, const uint8_t* p) {
  const size_t stride = ddbStride(s.width(), bits);
  for (int y = 0; y < s.height(); ++y) {
    const uint8_t* src = p + stride * y;
    uint32_t* dst = s.row(y);
    for (int x = 0; x < s.width(); ++x) {
      uint32_t v = 0;
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: v = ((src[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0; break;
        case 16: {
          const uint32_t w = src[2 * x] | (uint32_t{src[2 * x + 1]} << 8);
          // Widens 5 bits to 8 by repeating the top bits below, so 31 becomes 248 | 7 = 255 and
          // full white stays full white.
          auto ch = [](uint32_t c) { return (c << 3) | (c >> 2); };
          v = (ch((w >> 10) & 31) << 16) | (ch((w >> 5) & 31) << 8) | ch(w & 31);
          break;
        }
        case 24: v = src[3 * x] | (uint32_t{src[3 * x + 1]} << 8) | (uint32_t{src[3 * x + 2]} << 16); break;
        // The memcpy avoids an unaligned read, since the caller's buffer need not be aligned for
        // 32-bit access. The mask drops the unused top byte.
        default: std::memcpy(&v, src + 4 * x, 4), v &= 0xFFFFFF; break;
      }
      dst[x] = mono ? MonoPixel(ColorRefFromPixel(v)) : v;
    }
  }
}

// Takes the palette selected into the DC, or the default one when there is no DC or no selection,
// as pixels in surface layout. The result is empty if no palette object is found.
std::vector<uint32_t> paletteOfDc(HDC hdc) {
  std::vector<uint32_t> out;
  DeviceContext* dc = Dc(hdc);
  const PaletteObject* p = GdiObjectAs<PaletteObject>(dc && dc->state.palette ? dc->state.palette : GetStockObject(DEFAULT_PALETTE));
  if (p)
    for (const PALETTEENTRY& e : p->entries) out.push_back((uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue);
  return out;
}

bool parseInfo(HDC hdc, const BITMAPINFO* info, UINT usage, DibFormat* f) {
  if (!info) return false;
  // Only DIB_PAL_COLORS needs the DC's palette, because its colour table holds palette indexes
  // instead of colours.
  const std::vector<uint32_t> pal = usage == DIB_PAL_COLORS ? paletteOfDc(hdc) : std::vector<uint32_t>{};
  // the caller's BITMAPINFO is trusted to hold what its header says
  return ParseDibInfo(info, SIZE_MAX / 4, usage, f, nullptr, &pal);
}

void toMono(Surface& s) {
  for (int y = 0; y < s.height(); ++y)
    for (uint32_t* p = s.row(y), *e = p + s.width(); p != e; ++p) *p = MonoPixel(ColorRefFromPixel(*p));
}

// Only a memory DC marked mono gives a monochrome bitmap. A null or unknown DC counts as colour,
// which matters to CreateDIBitmap, as it does not check the DC itself.
bool compatibleIsMono(HDC hdc) {
  const DeviceContext* dc = hdc ? DeviceContextOf(hdc) : nullptr;
  return dc && dc->kind == DcKind::Memory && dc->mono;
}

}  // namespace

// Decodes DIB rows into a bitmap's surface (converting to black and white for monochrome).
bool WriteDibRows(BitmapObject& b, const DibFormat& f, const void* bits, int first, int rows) {
  Surface tmp(b.surface->width(), b.surface->height());
  // Decoding works on a copy, so a failure leaves the bitmap as it was. The copy starts with the
  // current pixels so that those the DIB rows do not cover survive the copy back.
  tmp.copyFrom(*b.surface, b.surface->bounds(), 0, 0);
  if (!DecodeDib(f, bits, SIZE_MAX / 4, first, rows, tmp, nullptr)) return false;
  if (b.mono) toMono(tmp);
  b.surface->copyFrom(tmp, tmp.bounds(), 0, 0);
  return true;
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
  if (planes != 1 || (bits != 1 && bits != 16 && bits != 24 && bits != 32)) return HBITMAP{};
  const HBITMAP h = NewBitmap(width, height, bits == 1);
  BitmapObject* b = GdiObjectAs<BitmapObject>(h);
  // A zero width or height yields the stock bitmap here, which must not take the caller's pixels.
  if (b && data && !b->stock) readDdb(*b->surface, b->mono, static_cast<int>(bits), static_cast<const uint8_t*>(data));
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : HBITMAP{};
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (!DeviceContextOf(hdc)) return HBITMAP{};
  return NewBitmap(width, height, compatibleIsMono(hdc));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return HBITMAP{};
  int width, height;
  // The size field tells the old core header from the newer one; its width and height are laid out
  // differently, so it must be read through its own type.
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
    width = core->bcWidth, height = core->bcHeight;
  } else {
    width = header->biWidth;
    // A negative height only marks top-down rows, so its size counts. INT32_MIN has no positive
    // counterpart and is taken as 0, which leads to the stock bitmap.
    height = header->biHeight == INT32_MIN ? 0 : std::abs(header->biHeight);
  }
  const HBITMAP h = NewBitmap(width, height, compatibleIsMono(hdc));
  BitmapObject* b = GdiObjectAs<BitmapObject>(h);
  if (!b) return h;
  if ((init & CBM_INIT) && bits && info && !b->stock) {
    DibFormat f;
    if (!parseInfo(hdc, info, usage, &f) || !WriteDibRows(*b, f, bits, 0, f.height)) {
      // The bitmap has not reached the caller yet, so it must be deleted here or it would leak.
      DeleteObject(h);
      return HBITMAP{};
    }
  }
  return h;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObject* b = GdiObjectAs<BitmapObject>(bitmap);
  DibFormat f;
  if (!b || b->stock || !bits || !parseInfo(hdc, info, usage, &f)) return 0;
  if (start >= static_cast<UINT>(f.height)) return 0;
  // The check above keeps this subtraction from wrapping. With a height of 100, start 90 and 20
  // lines, 10 rows are written.
  const int rows = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(f.height) - start));
  return WriteDibRows(*b, f, bits, static_cast<int>(start), rows) ? rows : 0;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  BitmapObject* b = GdiObjectAs<BitmapObject>(bitmap);
  if (!b || !info || !DeviceContextOf(hdc)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  const Surface& s = *b->surface;
  // A bit count of zero asks for a description only: the header is filled in, and neither the
  // colour table nor bits is touched.
  if (h.biBitCount == 0) {  // describe the bitmap itself
    h.biWidth = s.width();
    h.biHeight = s.height();
    h.biPlanes = 1;
    h.biBitCount = b->mono ? 1 : 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(s.width()) * h.biBitCount + 31) / 32) * 4 * s.height());
    h.biClrUsed = 0;
    return s.height();
  }
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (usage != DIB_RGB_COLORS) return 0;
  // The sign of the caller's height selects the row order, so it is read before the height is
  // overwritten.
  const bool topDown = h.biHeight < 0;
  h.biWidth = s.width();
  h.biHeight = topDown ? -s.height() : s.height();
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  std::vector<uint8_t> header, data;
  EncodeDib(s, s.bounds(), bpp, header, data);
  const size_t stride = ((static_cast<size_t>(s.width()) * bpp + 31) / 32) * 4;
  h.biSizeImage = static_cast<DWORD>(stride * s.height());
  // The encoded header is a BITMAPINFOHEADER followed by 4-byte colours: 48 bytes in all mean 2
  // colours. The caller's info must have room for that many after its header.
  const size_t colors = (header.size() - sizeof(BITMAPINFOHEADER)) / 4;
  h.biClrUsed = static_cast<DWORD>(colors);
  std::memcpy(info->bmiColors, header.data() + sizeof(BITMAPINFOHEADER), colors * 4);
  // With no buffer the call still fills in the header and colour table, so a caller can learn
  // biSizeImage before allocating.
  if (!bits) return s.height();
  if (start >= static_cast<UINT>(s.height())) return 0;
  const UINT rows = std::min<UINT>(lines, static_cast<UINT>(s.height()) - start);
  auto* out = static_cast<uint8_t*>(bits);
  for (UINT r = 0; r < rows; ++r) {
    const UINT stored = start + r;  // bottom-up storage row of EncodeDib
    // The encoded rows run bottom-up, so a top-down request counts from the other end: at height
    // 100, row 0 is taken from encoded row 99.
    const UINT encodedRow = topDown ? static_cast<UINT>(s.height()) - 1 - stored : stored;
    std::memcpy(out + stride * r, data.data() + stride * encodedRow, stride);
  }
  return static_cast<int>(rows);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  const BitmapObject* b = GdiObjectAs<BitmapObject>(bitmap);
  if (!b || size < 0) return 0;
  const Surface& s = *b->surface;
  const size_t stride = ddbStride(s.width(), b->mono ? 1 : 32);
  const size_t total = stride * s.height();
  // A null buffer asks for the byte count needed, whatever non-negative size was passed.
  if (!bits) return static_cast<LONG>(total);
  const size_t n = std::min<size_t>(static_cast<size_t>(size), total);
  std::vector<uint8_t> all(total, 0);
  for (int y = 0; y < s.height(); ++y) {
    uint8_t* row = all.data() + stride * y;
    const uint32_t* px = s.row(y);
    if (b->mono) {
      // Packs eight pixels to a byte, highest bit first, matching what readDdb expects, so the
      // bits can go back through SetBitmapBits.
      for (int x = 0; x < s.width(); ++x)
        if (px[x] & 0xFFFFFF) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
    } else {
      for (int x = 0; x < s.width(); ++x) {
        const uint32_t v = px[x] & 0xFFFFFF;
        std::memcpy(row + 4 * x, &v, 4);
      }
    }
  }
  std::memcpy(bits, all.data(), n);
  return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  BitmapObject* b = GdiObjectAs<BitmapObject>(bitmap);
  if (!b || b->stock || !bits) return 0;
  const size_t stride = ddbStride(b->surface->width(), b->mono ? 1 : 32);
  const size_t total = stride * b->surface->height();
  // readDdb reads every row in full, so short input is padded with zero bytes up to the whole
  // bitmap. Input beyond the total is ignored.
  std::vector<uint8_t> all(total, 0);
  const size_t n = std::min<size_t>(size, total);
  std::memcpy(all.data(), bits, n);
  readDdb(*b->surface, b->mono, b->mono ? 1 : 32, all.data());
  return static_cast<LONG>(n);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
  const BitmapObject* b = GdiObjectAs<BitmapObject>(bitmap);
  // This is the separately stored dimension, not the surface's width and height in pixels.
  if (!b || !size) return FALSE;
  *size = b->dimension;
  return TRUE;
}

}  // namespace win
