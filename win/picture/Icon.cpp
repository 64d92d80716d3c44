// ICO and CUR files: the directory, the choice of one image, and that image as an icon DIB
// (colour bits followed by the 1-bit AND mask, the header's height counting both) or as a
// PNG stream. Directory entries that point outside the file are never chosen.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "win/picture/ByteReader.h"
#include "win/picture/Decoded.h"
#include "win/picture/Dib.h"

namespace win::picture {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(Bytes data) { return data.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, data.begin()); }

// Reads the AND mask rows (bottom-up, 32-bit padded) into out.mask and makes the alpha of
// pixels without alpha of their own follow it.
const char* readAndMask(Bytes bits, bool keepAlpha, Image& out) {
  const uint64_t stride = (static_cast<uint64_t>(out.width) + 31) / 32 * 4;
  if (bits.size() < stride * static_cast<uint64_t>(out.height)) return "truncated icon mask";
  EnsureMask(out);
  for (int row = 0; row < out.height; ++row) {
    const uint8_t* src = bits.data() + stride * row;
    const int y = out.height - 1 - row;
    for (int x = 0; x < out.width; ++x) out.mask[out.indexOf(x, y)] = (src[x / 8] >> (7 - x % 8)) & 1;
  }
  if (!keepAlpha)
    for (size_t i = 0; i < out.pixels.size(); ++i)
      out.pixels[i] = (out.pixels[i] & 0xFFFFFFu) | (out.mask[i] ? 0u : 0xFF000000u);
  return nullptr;
}

const char* decodeIconDib(Bytes data, const DecodeLimits& limits, Image& out) {
  DibHeader h;
  if (const char* e = ParseDibHeader(data, h)) return e;
  gdi::DibFormat& f = h.format;
  if (f.topDown) return "top-down icon image";
  if (f.compression != BI_RGB && f.compression != BI_BITFIELDS) return "compressed icon image";
  f.height /= 2;  // the header counts the colour rows and the mask rows
  if (f.height == 0) return "icon image without pixels";
  const Bytes bits = data.subspan(f.headerBytes);
  if (const char* e = DecodeDibBits(h, bits, limits, f.bits == 32, out)) return e;
  // A 32-bit image whose alpha bytes are all zero has no alpha: the mask decides.
  const bool alpha = out.hasAlpha && std::any_of(out.pixels.begin(), out.pixels.end(),
                                                 [](uint32_t p) { return p >> 24; });
  out.hasAlpha = alpha;
  return readAndMask(bits.subspan(f.imageBytes()), alpha, out);
}

struct Entry {
  int width, height, depth;
  POINT hotspot;
  Bytes data;
};

// The depth an entry really has: its image header's, else what the directory says.
int depthOf(Bytes data, int declared) {
  if (isPng(data)) return 32;
  const ByteReader r(data);
  if (r.fits(0, 16)) return r.u32(0) == 12 ? r.u16(10) : r.u16(14);
  return declared;
}

int64_t sizeScore(const Entry& e, int w, int h) {
  if (e.width == w && e.height == h) return 0;
  const int64_t d = std::max(std::abs(e.width - w), std::abs(e.height - h));
  return e.width >= w && e.height >= h ? 1 + d : 1000000 + d;
}

int depthScore(const Entry& e, int wanted) { return e.depth <= wanted ? wanted - e.depth : 1000 + e.depth; }

}  // namespace
}  // namespace win::picture

namespace win {
using namespace picture;

DecodeResult DecodeIconImage(Bytes data, const DecodeLimits& limits) {
  if (isPng(data)) {
    DecodeResult png = DecodePng(data, limits);
    if (png) {
      Image& img = png.image;
      img.mask.resize(img.pixels.size());
      for (size_t i = 0; i < img.pixels.size(); ++i) img.mask[i] = (img.pixels[i] >> 24) == 0;
    }
    return png;
  }
  Image image;
  const char* error = decodeIconDib(data, limits, image);
  return Decoded(std::move(image), error);
}

DecodeResult DecodeIcon(Bytes file, const IconWish& wish, const DecodeLimits& limits) {
  const ByteReader r(file);
  if (!r.fits(0, 6) || r.u16(0) != 0 || (r.u16(2) != 1 && r.u16(2) != 2)) return Failed("not an icon or cursor file");
  const bool cursor = r.u16(2) == 2;
  const unsigned count = r.u16(4);
  if (count == 0) return Failed("icon file without images");
  if (!r.fits(6, 16ull * count)) return Failed("truncated icon directory");
  std::vector<Entry> entries;
  entries.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const uint64_t at = 6 + 16ull * i;
    const uint64_t size = r.u32(at + 8), offset = r.u32(at + 12);
    if (!r.fits(offset, size) || size == 0) continue;
    const Bytes data = r.slice(offset, size);
    const POINT hotspot{r.u16(at + 4), r.u16(at + 6)};
    entries.push_back(Entry{r.u8(at) ? r.u8(at) : 256, r.u8(at + 1) ? r.u8(at + 1) : 256,
                            depthOf(data, cursor ? 0 : r.u16(at + 6)), cursor ? hotspot : POINT{}, data});
  }
  if (entries.empty()) return Failed("icon directory points outside the file");
  const int w = wish.width > 0 ? wish.width : entries.front().width;
  const int h = wish.height > 0 ? wish.height : entries.front().height;
  const Entry* best = &entries.front();
  for (const Entry& e : entries) {
    const int64_t s = sizeScore(e, w, h), bs = sizeScore(*best, w, h);
    if (s < bs || (s == bs && depthScore(e, wish.bitCount) < depthScore(*best, wish.bitCount))) best = &e;
  }
  DecodeResult result = DecodeIconImage(best->data, limits);
  if (result) result.image.hotspot = best->hotspot;
  return result;
}

}  // namespace win
