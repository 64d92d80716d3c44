// DIB headers (core, info and later versions, short OS/2 forms), bit-field masks, colour
// tables and the pixel bits of every depth, uncompressed and run-length encoded; BMP files
// and packed DIBs on top of them.
#include "win/picture/Dib.h"

#include <algorithm>
#include <bit>

#include "win/picture/ByteReader.h"
#include "win/picture/Decoded.h"

namespace win::picture {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// One colour channel of a 16- or 32-bit pixel under a bit-field mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m >> shift) {}
  uint32_t operator()(uint32_t v) const noexcept {
    if (!max) return 0;
    const uint64_t c = (v & mask) >> shift;
    return static_cast<uint32_t>((c * 255 + max / 2) / max);
  }
};

bool validDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

const char* checkCompression(const DibHeader& h, bool os2) {
  switch (h.compression) {
    case kBiRgb: return nullptr;
    case kBiRle8:
    case kBiRle4:
      if (os2 && h.compression == kBiRle4 && h.bitCount == 24) return "unsupported compression";
      if (h.bitCount != (h.compression == kBiRle8 ? 8 : 4)) return "run-length encoding of a wrong depth";
      if (h.topDown) return "top-down bitmaps cannot be compressed";
      return nullptr;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (os2) return "unsupported compression";
      if (h.bitCount != 16 && h.bitCount != 32) return "bit-field masks need 16 or 32 bits per pixel";
      return nullptr;
    default: return "unsupported compression";
  }
}

void readMasks(const ByteReader& r, DibHeader& h, uint64_t at, int count) {
  for (int i = 0; i < count; ++i) h.masks[i] = r.u32(at + 4 * i);
}

void defaultMasks(DibHeader& h) {
  if (h.bitCount == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else {
    h.masks[0] = 0xFF0000;
    h.masks[1] = 0x00FF00;
    h.masks[2] = 0x0000FF;
  }
  h.masks[3] = 0;
}

void decodeIndexedRow(const uint8_t* src, int bits, int width, const uint32_t* lut, uint32_t* dst) {
  if (bits == 8) {
    for (int x = 0; x < width; ++x) dst[x] = lut[src[x]];
    return;
  }
  const int perByte = 8 / bits;
  const unsigned valueMask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - bits * (x % perByte + 1);
    dst[x] = lut[(src[x / perByte] >> shift) & valueMask];
  }
}

// The padding of the last row may be missing: some writers leave it out.
bool enoughBits(const DibHeader& h, Bytes bits) {
  const uint64_t lastRow = (static_cast<uint64_t>(h.width) * h.bitCount + 7) / 8;
  return bits.size() >= DibStride(h.width, h.bitCount) * (static_cast<uint64_t>(h.height) - 1) + lastRow;
}

void decodeUncompressed(const DibHeader& h, Bytes bits, bool keepAlpha, const uint32_t* lut, Image& out) {
  const uint64_t stride = DibStride(h.width, h.bitCount);
  const int w = out.width;
  const bool standard32 = h.bitCount == 32 && h.compression == kBiRgb;
  const Channel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]), a(h.masks[3]);
  for (int row = 0; row < out.height; ++row) {
    const uint8_t* src = bits.data() + stride * row;
    uint32_t* dst = out.pixels.data() + out.indexOf(0, h.topDown ? row : out.height - 1 - row);
    switch (h.bitCount) {
      case 1:
      case 4:
      case 8: decodeIndexedRow(src, h.bitCount, w, lut, dst); break;
      case 24:
        for (int x = 0; x < w; ++x, src += 3)
          dst[x] = kOpaque | src[0] | (src[1] << 8) | (static_cast<uint32_t>(src[2]) << 16);
        break;
      default: {
        const int bytes = h.bitCount / 8;
        for (int x = 0; x < w; ++x, src += bytes) {
          const uint32_t v = bytes == 2 ? static_cast<uint32_t>(src[0] | (src[1] << 8))
                                        : ByteReader(Bytes(src, 4)).u32(0);
          if (standard32)
            dst[x] = keepAlpha ? v : (v | kOpaque);
          else
            dst[x] = (h.masks[3] ? a(v) << 24 : kOpaque) | (r(v) << 16) | (g(v) << 8) | b(v);
        }
      }
    }
  }
}

// Run-length encoded bits (bottom-up): pairs of count and value, escapes for end of line, end
// of bitmap, a jump and literal runs. Pixels the stream never reaches stay black.
const char* decodeRle(const DibHeader& h, Bytes bits, const uint32_t* lut, Image& out) {
  const bool four = h.compression == kBiRle4;
  const int64_t w = out.width, height = out.height;
  int64_t x = 0, row = 0;
  size_t pos = 0;
  auto put = [&](int64_t px, unsigned index) {
    if (px < w && row < height) out.pixels[out.indexOf(static_cast<int>(px), static_cast<int>(height - 1 - row))] = lut[index];
  };
  while (row < height) {
    if (bits.size() - pos < 2) return "truncated run-length data";
    const unsigned count = bits[pos], value = bits[pos + 1];
    pos += 2;
    if (count) {
      const int64_t n = std::min<int64_t>(count, std::max<int64_t>(w - x, 0));
      for (int64_t i = 0; i < n; ++i) put(x + i, four ? (i & 1 ? value & 15 : value >> 4) : value);
      x += count;
      continue;
    }
    if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (bits.size() - pos < 2) return "truncated run-length data";
      x += bits[pos];
      row += bits[pos + 1];
      pos += 2;
    } else {
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t{1};
      if (bits.size() - pos < bytes) return "truncated run-length data";
      for (unsigned i = 0; i < value; ++i) {
        const uint8_t byte = bits[pos + (four ? i / 2 : i)];
        put(x + i, four ? (i & 1 ? byte & 15 : byte >> 4) : byte);
      }
      x += value;
      pos += std::min(padded, bits.size() - pos);
    }
  }
  return nullptr;
}

}  // namespace

const char* ParseDibHeader(Bytes info, DibHeader& h) {
  h = DibHeader{};
  const ByteReader r(info);
  if (!r.fits(0, 4)) return "truncated bitmap header";
  const uint32_t size = h.headerSize = r.u32(0);
  if (size != 12 && (size < 16 || size > 1024)) return "unknown bitmap header";
  if (!r.fits(0, size)) return "truncated bitmap header";
  const bool core = size == 12;
  const bool os2 = size == 64 || (size > 12 && size < 40);
  uint32_t colorsUsed = 0;
  if (core) {
    h.width = r.u16(4);
    h.height = r.u16(6);
    h.bitCount = r.u16(10);
  } else {
    h.width = r.i32(4);
    h.height = r.i32(8);
    h.bitCount = r.u16(14);
    if (size >= 20) h.compression = r.u32(16);
    if (size >= 36) colorsUsed = r.u32(32);
  }
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  if (h.width <= 0 || h.height <= 0) return "bitmap without pixels";
  if (!validDepth(h.bitCount)) return "unsupported bit depth";
  if (const char* e = checkCompression(h, os2)) return e;

  uint64_t at = size;
  if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
    if (size >= 52) {
      readMasks(r, h, 40, size >= 56 ? 4 : 3);
    } else {
      const int count = h.compression == kBiAlphaBitfields ? 4 : 3;
      if (!r.fits(at, 4 * count)) return "truncated colour masks";
      readMasks(r, h, at, count);
      at += 4 * count;
    }
  } else if (h.bitCount >= 16) {
    defaultMasks(h);
  }

  const uint64_t entrySize = core ? 3 : 4;
  uint64_t entries = colorsUsed;
  if (h.bitCount <= 8 && (core || entries == 0)) entries = uint64_t{1} << h.bitCount;
  if (!r.fits(at, entries * entrySize)) return "truncated colour table";
  if (h.bitCount <= 8) {
    h.palette.resize(std::min<uint64_t>(entries, uint64_t{1} << h.bitCount));
    for (size_t i = 0; i < h.palette.size(); ++i) {
      const uint64_t e = at + i * entrySize;
      h.palette[i] = r.u8(e) | (r.u8(e + 1) << 8) | (static_cast<uint32_t>(r.u8(e + 2)) << 16);
    }
  }
  h.infoSize = at + entries * entrySize;
  return nullptr;
}

const char* DecodeDibBits(const DibHeader& h, Bytes bits, const DecodeLimits& limits, bool keepAlpha,
                          Image& out) {
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  // Checked before allocating: a header cannot claim more rows than the data holds.
  if (!rle && !enoughBits(h, bits)) return "truncated pixel data";
  if (!AllocateImage(out, h.width, h.height, limits)) return "picture too large";
  out.bitCount = h.bitCount;
  out.colorTable = h.palette;
  uint32_t lut[256];
  std::fill(std::begin(lut), std::end(lut), kOpaque);
  for (size_t i = 0; i < h.palette.size(); ++i) lut[i] = h.palette[i] | kOpaque;
  if (!rle) {
    decodeUncompressed(h, bits, keepAlpha, lut, out);
  } else if (const char* error = decodeRle(h, bits, lut, out)) {
    out = Image{};
    return error;
  }
  out.hasAlpha = h.bitCount == 32 && (keepAlpha || h.masks[3]);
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
  if (!error) error = DecodeDibBits(h, dib.subspan(h.infoSize), limits, false, image);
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
    const uint64_t packed = 14 + h.infoSize;
    const Bytes bits = offset >= packed && offset < file.size() ? file.subspan(offset) : file.subspan(packed);
    error = DecodeDibBits(h, bits, limits, false, image);
  }
  return Decoded(std::move(image), error);
}

}  // namespace win
