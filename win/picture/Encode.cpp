// BMP, ICO, CUR and PNG writers: byte-exact little-endian headers as the formats define them.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "win/PictureEncode.h"

namespace win {
namespace {

// Bytes per row of an uncompressed DIB (rows are padded to 32 bits).
constexpr uint64_t DibStride(int64_t width, int bitCount) noexcept {
  // A row of 5 pixels at 24 bits has 120 bits, which round up to 4 units of 32 bits, or 16 bytes.
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

// A growing byte buffer that writes numbers low byte first, whatever the host's byte order. Its
// length is also the current file position, which the encoders use to fill in offsets.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void u16(unsigned v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Overwrites four bytes already written; at + 4 must not exceed the current length.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

// The colour table to write: the image's own, cut to what the depth can index, or a grey ramp when
// it has none. At 4 bits the ramp has 16 entries in steps of 17, so entry 1 is 0x111111. A shorter
// table stays short.
std::vector<uint32_t> paletteFor(const Image& image, int bitCount) {
  std::vector<uint32_t> palette = image.colorTable;
  const size_t size = size_t{1} << bitCount;
  if (palette.empty())
    for (size_t i = 0; i < size; ++i) palette.push_back(static_cast<uint32_t>(i * 255 / (size - 1)) * 0x010101u);
  palette.resize(std::min(palette.size(), size));
  return palette;
}

// Picks the entry with the smallest sum of squared channel differences, leaving the top byte out.
// The first of equally near entries wins, and an exact match ends the search. An empty palette
// gives 0.
unsigned nearestIndex(const std::vector<uint32_t>& palette, uint32_t color) {
  unsigned best = 0;
  int bestDistance = INT32_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int c = static_cast<int>((palette[i] >> shift) & 0xFF) - static_cast<int>((color >> shift) & 0xFF);
      d += c * c;
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<unsigned>(i);
    }
    if (d == 0) break;
  }
  return best;
}

// BITMAPINFOHEADER, then masks or the colour table.
void writeInfo(Writer& w, const Image& image, const DibLayout& layout, int64_t height,
               const std::vector<uint32_t>& palette) {
  // Masks are written only for depths without a colour table.
  const bool fields = layout.bitFields && layout.bitCount >= 16;
  w.u32(40);
  w.u32(static_cast<uint32_t>(image.width));
  // A negative height marks rows stored from the top down. The height is a parameter because icons
  // declare twice the image's height.
  w.u32(static_cast<uint32_t>(layout.topDown ? -height : height));
  w.u16(1);
  w.u16(static_cast<unsigned>(layout.bitCount));
  w.u32(fields ? 3 : 0);
  // Counts the colour rows only, even when the declared height is doubled.
  w.u32(static_cast<uint32_t>(DibStride(image.width, layout.bitCount) * image.height));
  w.u32(2835);
  w.u32(2835);
  // The number of entries that follow, which readers need when the table is shorter than the depth
  // allows.
  w.u32(static_cast<uint32_t>(palette.size()));
  w.u32(0);
  if (fields) {
    const bool six = layout.bitCount == 16;
    w.u32(six ? 0xF800 : 0xFF0000);
    w.u32(six ? 0x07E0 : 0x00FF00);
    w.u32(six ? 0x001F : 0x0000FF);
  }
  // The fourth byte of a table entry is reserved, so it is written as zero.
  for (uint32_t c : palette) w.u32(c & 0xFFFFFF);
}

void writeBits(Writer& w, const Image& image, const DibLayout& layout, const std::vector<uint32_t>& palette) {
  const uint64_t stride = DibStride(image.width, layout.bitCount);
  for (int row = 0; row < image.height; ++row) {
    const int y = layout.topDown ? row : image.height - 1 - row;
    const size_t start = w.bytes.size();
    // Zero filling sets the row padding and gives the packed depths below, which only OR bits in,
    // a clean start.
    w.bytes.resize(start + stride, 0);
    uint8_t* out = w.bytes.data() + start;
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.at(x, y);
      const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      switch (layout.bitCount) {
        case 1:
        case 4:
        case 8: {
          const int bits = layout.bitCount, perByte = 8 / bits;
          // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0; at 1 bit, x = 0 shifts by 7.
          out[x / perByte] |= static_cast<uint8_t>(nearestIndex(palette, p) << (8 - bits * (x % perByte + 1)));
          break;
        }
        case 16: {
          // Must agree with the masks in writeInfo: full red is 0xF800 with masks (5-6-5) and
          // 0x7C00 without (5-5-5).
          const unsigned v = layout.bitFields ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                              : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
          out[2 * x] = static_cast<uint8_t>(v);
          out[2 * x + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          out[3 * x] = static_cast<uint8_t>(b);
          out[3 * x + 1] = static_cast<uint8_t>(g);
          out[3 * x + 2] = static_cast<uint8_t>(r);
          break;
        default: std::memcpy(out + 4 * x, &p, 4);
      }
    }
  }
}

bool validLayout(const Image& image, const DibLayout& layout) {
  const int b = layout.bitCount;
  return !image.empty() && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
}

// The DIB form of an icon image: header, colour table, colour rows, then a 1-bit transparency
// mask. Both sets of rows run bottom up.
std::vector<uint8_t> iconDib(const Image& image, int bitCount) {
  const DibLayout layout{bitCount};
  const std::vector<uint32_t> palette = bitCount <= 8 ? paletteFor(image, bitCount) : std::vector<uint32_t>{};
  Writer w;
  // The height is doubled because the colour rows and the mask rows count together.
  writeInfo(w, image, layout, int64_t{image.height} * 2, palette);
  writeBits(w, image, layout, palette);
  const uint64_t stride = DibStride(image.width, 1);
  for (int row = 0; row < image.height; ++row) {
    const int y = image.height - 1 - row;
    const size_t start = w.bytes.size();
    w.bytes.resize(start + stride, 0);
    for (int x = 0; x < image.width; ++x) {
      // The image's own mask decides when there is one; otherwise only pixels with alpha 0 are
      // transparent, and partly transparent ones count as opaque.
      const bool clear = image.mask.empty() ? (image.at(x, y) >> 24) == 0 : image.transparentAt(x, y);
      if (clear) w.bytes[start + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return std::move(w.bytes);
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image, const DibLayout& layout) {
  if (!validLayout(image, layout)) return {};
  const std::vector<uint32_t> palette = layout.bitCount <= 8 ? paletteFor(image, layout.bitCount) : std::vector<uint32_t>{};
  Writer w;
  w.u8('B');
  w.u8('M');
  w.u32(0);  // file size, patched below
  w.u32(0);
  w.u32(0);  // offset of the bits, patched below
  writeInfo(w, image, layout, image.height, palette);
  // Must stand between writeInfo and writeBits, when the length equals the offset of the bits: 54
  // for a plain 24-bit picture, from 14 bytes of file header and 40 of info header.
  w.put32(10, static_cast<uint32_t>(w.bytes.size()));
  writeBits(w, image, layout, palette);
  w.put32(2, static_cast<uint32_t>(w.bytes.size()));
  return std::move(w.bytes);
}

std::vector<uint8_t> EncodeIconFile(const std::vector<IconFileImage>& images, bool cursor) {
  if (images.empty()) return {};
  // All images are encoded first, because the directory ahead of them states their sizes and
  // offsets. One unsupported image makes the whole result empty.
  std::vector<std::vector<uint8_t>> data;
  for (const IconFileImage& e : images) {
    if (!validLayout(e.image, DibLayout{e.bitCount})) return {};
    data.push_back(e.png ? EncodePng(e.image) : iconDib(e.image, e.bitCount));
  }
  Writer w;
  w.u16(0);
  w.u16(cursor ? 2 : 1);
  w.u16(static_cast<unsigned>(images.size()));
  // Image data begins after the 6-byte header and 16 bytes per entry, so at 38 for two images.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const IconFileImage& e = images[i];
    // The field is one byte, so 256 is written as 0.
    w.u8(e.image.width >= 256 ? 0 : static_cast<unsigned>(e.image.width));
    w.u8(e.image.height >= 256 ? 0 : static_cast<unsigned>(e.image.height));
    // 4 bits give 16 colours; from 8 bits on, the count does not fit the byte and 0 is written.
    w.u8(e.bitCount < 8 ? 1u << e.bitCount : 0);
    w.u8(0);
    // Cursors keep the hotspot in the two fields where icons keep planes and depth.
    w.u16(cursor ? static_cast<unsigned>(e.image.hotspot.x) : 1);
    w.u16(cursor ? static_cast<unsigned>(e.image.hotspot.y) : static_cast<unsigned>(e.bitCount));
    w.u32(static_cast<uint32_t>(data[i].size()));
    w.u32(offset);
    offset += static_cast<uint32_t>(data[i].size());
  }
  // The order must match the directory, whose offsets were summed in it.
  for (const std::vector<uint8_t>& d : data) w.bytes.insert(w.bytes.end(), d.begin(), d.end());
  return std::move(w.bytes);
}

std::vector<uint8_t> EncodePng(const Image& image) {
  if (image.empty()) return {};
  std::vector<uint32_t> pixels = image.pixels;
  // Masked pixels get alpha 0 in a copy, since PNG output has no separate mask.
  for (size_t i = 0; i < pixels.size() && !image.mask.empty(); ++i)
    if (image.mask[i]) pixels[i] &= 0x00FFFFFFu;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  std::vector<uint8_t> out;
  // The first call, without a buffer, only reports the size needed; the second writes. A failure
  // in either gives an empty result.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr)) out.clear();
    out.resize(out.empty() ? 0 : size);
  }
  png_image_free(&png);
  return out;
}

}  // namespace win
