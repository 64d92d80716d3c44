// BMP files, packed DIBs and two-part DIBs as pictures, over GDI's DIB reader: the picture
// gets GDI's colours, plus the alpha GDI bitmaps do not keep, the source's depth and colour
// table. Pixel data shorter than the header promises is refused before anything is made.
#include "win/picture/Dib.h"

#include <algorithm>
#include <bit>

#include "win/Surface.h"
#include "win/picture/ByteReader.h"
#include "win/picture/Decoded.h"

namespace win::picture {
namespace {

// Alpha of 32-bit pixels: the fourth byte, or the bits of an alpha mask scaled to 0..255.
void readAlpha(const gdi::DibFormat& f, Bytes bits, uint32_t mask, Image& out) {
  const int shift = mask ? std::countr_zero(mask) : 24;
  const uint64_t max = mask ? mask >> shift : 0xFF;
  for (int row = 0; row < out.height; ++row) {
    const ByteReader r(bits.subspan(f.stride * static_cast<size_t>(row), f.stride));
    uint32_t* dst = out.pixels.data() + out.indexOf(0, f.topDown ? row : out.height - 1 - row);
    for (int x = 0; x < out.width; ++x) {
      const uint64_t a = ((r.u32(4 * static_cast<uint64_t>(x)) & (mask ? mask : 0xFF000000u)) >> shift) * 255;
      dst[x] = (dst[x] & 0xFFFFFFu) | (static_cast<uint32_t>((a + max / 2) / max) << 24);
    }
  }
}

}  // namespace

const char* ParseDibHeader(Bytes info, DibHeader& h) {
  h = DibHeader{};
  const char* error = "bitmap header too short";
  if (!gdi::ParseDibInfo(info.data(), info.size(), DIB_RGB_COLORS, &h.format, &error)) return error;
  const ByteReader r(info);
  h.headerSize = r.u32(0);
  const gdi::DibFormat& f = h.format;
  if (f.bits == 32 && f.compression == BI_BITFIELDS && h.headerSize >= 56) h.alphaMask = r.u32(52);
  if (f.bits <= 8) {
    const uint32_t used = h.headerSize >= 40 ? r.u32(32) : 0;
    h.colours = used ? std::min<size_t>(used, f.palette.size()) : f.palette.size();
  }
  return nullptr;
}

const char* DecodeDibBits(const DibHeader& h, Bytes bits, const DecodeLimits& limits, bool keepAlpha, Image& out) {
  const gdi::DibFormat& f = h.format;
  const bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
  if (!rle && bits.size() < f.imageBytes()) return "truncated pixel data";
  if (!AllocateImage(out, f.width, f.height, limits)) return "picture too large";
  Surface surface(f.width, f.height, 0);
  const char* error = "damaged pixel data";
  if (!gdi::DecodeDib(f, bits.data(), bits.size(), 0, f.height, surface, &error)) {
    out = Image{};
    return error;
  }
  for (int y = 0; y < out.height; ++y)
    std::transform(surface.row(y), surface.row(y) + out.width, out.pixels.data() + out.indexOf(0, y),
                   [](uint32_t p) { return p | 0xFF000000u; });
  const bool alpha = f.bits == 32 && ((keepAlpha && f.compression == BI_RGB) || h.alphaMask);
  if (alpha) readAlpha(f, bits, h.alphaMask, out);
  out.hasAlpha = alpha;
  out.bitCount = f.bits;
  out.colorTable.assign(f.palette.begin(), f.palette.begin() + static_cast<ptrdiff_t>(h.colours));
  return nullptr;
}

}  // namespace win::picture

namespace win {
using namespace picture;

DecodeResult DecodeDib(Bytes info, Bytes bits, const DecodeLimits& limits) {
  DibHeader h;
  Image image;
  const char* error = ParseDibHeader(info, h);
  if (!error) error = DecodeDibBits(h, bits, limits, false, image);
  return Decoded(std::move(image), error);
}

DecodeResult DecodePackedDib(Bytes dib, const DecodeLimits& limits) {
  DibHeader h;
  Image image;
  const char* error = ParseDibHeader(dib, h);
  if (!error) error = DecodeDibBits(h, dib.subspan(h.format.headerBytes), limits, false, image);
  return Decoded(std::move(image), error);
}

DecodeResult DecodeBmp(Bytes file, const DecodeLimits& limits) {
  const ByteReader r(file);
  if (!r.fits(0, 14) || r.u8(0) != 'B' || r.u8(1) != 'M') return Failed("not a bitmap file");
  const Bytes dib = file.subspan(14);
  DibHeader h;
  Image image;
  const char* error = ParseDibHeader(dib, h);
  if (!error) {
    // The pixel offset of the file header, when it points past the colour table and inside
    // the file; otherwise the bits follow the colour table (some writers get the offset wrong).
    const uint64_t offset = r.u32(10);
    const uint64_t packed = 14 + h.format.headerBytes;
    const Bytes bits = offset >= packed && offset < file.size() ? file.subspan(offset) : file.subspan(packed);
    error = DecodeDibBits(h, bits, limits, false, image);
  }
  return Decoded(std::move(image), error);
}

}  // namespace win
