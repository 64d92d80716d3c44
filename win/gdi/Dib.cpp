// DIB reading and writing (see Dib.h).
#include "win/gdi/Dib.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace win::gdi {
namespace {

// Turns packed DIB bytes into surface pixels of the form 0x00RRGGBB and back. For reading,
// ParseDibInfo must succeed first: it checks the header and fills a DibFormat with masks, palette
// and stride, which DecodeDib then relies on without checking them again. RLE data takes a detour
// through an index buffer before the palette is applied. For writing, EncodeDib clips the area,
// has tableFor build a colour table for up to 8 bits, and packs the rows bottom-up, using nearest
// to map colours to indexes. Multi-byte values are copied with memcpy, since DIB fields need not
// be aligned.
template <class T>
T read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

// Extracts one colour channel and scales it to 0..255. Mask 0x7C00 gives shift 10 and width 5, so
// a raw value of 16 becomes (16 * 255 + 15) / 31 = 132 and 31 becomes 255. Channels wider than 8
// bits lose their low bits instead.
uint32_t maskedChannel(uint32_t v, uint32_t mask) {
  // Besides giving an absent channel the value 0, this keeps the search for the lowest set bit
  // from running forever.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int width = 0;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1)) ++width;
  const uint32_t raw = (v & mask) >> shift;
  if (width >= 8) return raw >> (width - 8);
  return width ? (raw * 255 + ((1u << width) - 1) / 2) / ((1u << width) - 1) : 0;
}

bool fail(const char** error, const char* why) {
  if (error) *error = why;
  return false;
}

// RLE8 / RLE4 into an index buffer (width × height, bottom-up rows as stored)
bool decodeRle(const DibFormat& f, const uint8_t* p, size_t n, std::vector<uint8_t>& idx) {
  // Starting from index 0 gives a defined value to pixels that the data skips or never reaches.
  idx.assign(static_cast<size_t>(f.width) * f.height, 0);
  const bool four = f.compression == BI_RLE4;
  int x = 0, y = 0;
  size_t i = 0;
  auto put = [&](int v) {
    // Pixels beyond the right edge are dropped but still advance x, so an overlong run neither
    // wraps into the next row nor writes outside the buffer.
    if (x < f.width && y < f.height) idx[static_cast<size_t>(y) * f.width + x] = static_cast<uint8_t>(v);
    ++x;
  };
  while (i + 1 < n && y < f.height) {
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count) {
      // In RLE4 the two nibbles of the value alternate, high one first: count 5 with value 0x12
      // gives 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    // A zero count introduces an escape: 0 ends the row, 1 ends the bitmap, 2 moves the position
    // by the next two bytes, and larger values announce that many literal pixels.
    if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (i + 1 >= n) return false;
      x += p[i], y += p[i + 1];
      i += 2;
    } else {
      const size_t bytes = four ? (value + 1u) / 2 : value;
      if (i + bytes > n) return false;
      for (int k = 0; k < value; ++k) put(four ? ((k & 1) ? p[i + k / 2] & 15 : p[i + k / 2] >> 4) : p[i + k]);
      // Literal runs are padded to an even length. Five RLE4 pixels take 3 bytes, so the position
      // moves by 4.
      i += (bytes + 1) & ~size_t{1};
    }
  }
  // Data that stops without an end marker is accepted; the remaining pixels keep index 0.
  return true;
}

uint32_t rgbFromQuad(const uint8_t* q) { return (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]; }

}  // namespace

bool ParseDibInfo(const void* info, size_t n, UINT usage, DibFormat* f, const char** error,
                  const std::vector<uint32_t>* palette) {
  const auto* p = static_cast<const uint8_t*>(info);
  if (!p || n < 12) return fail(error, "bitmap header too short");
  const DWORD size = read<DWORD>(p);
  bool core = false;
  // The 12-byte core header has 16-bit sizes, no compression field and 3-byte colour entries, and
  // its rows are bottom-up.
  if (size == 12) {
    core = true;
    f->width = read<WORD>(p + 4);
    const int h = read<WORD>(p + 6);
    f->height = h, f->topDown = false;
    f->bits = read<WORD>(p + 10);
    f->compression = BI_RGB;
  } else {
    if (size < 40 || n < size) return fail(error, "bitmap header too short");
    f->width = read<LONG>(p + 4);
    const LONG h = read<LONG>(p + 8);
    // This value has no positive counterpart in 32 bits, so it must be refused before the sign is
    // removed below.
    if (h == INT32_MIN) return fail(error, "bitmap height out of range");
    f->topDown = h < 0;
    f->height = h < 0 ? -h : h;
    f->bits = read<WORD>(p + 14);
    f->compression = read<DWORD>(p + 16);
  }
  // Keeps later size calculations small: with both sides at most 32768 the limit on total pixels
  // still applies, and 4096 x 4096 is exactly allowed.
  if (f->width <= 0 || f->height <= 0 || f->width > kMaxDibSide || f->height > kMaxDibSide ||
      int64_t{f->width} * f->height > kMaxDibPixels)
    return fail(error, "bitmap size out of range");
  switch (f->bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return fail(error, "unsupported bits per pixel");
  }
  const bool rleOk = (f->compression == BI_RLE8 && f->bits == 8) || (f->compression == BI_RLE4 && f->bits == 4);
  if (f->compression != BI_RGB && f->compression != BI_BITFIELDS && !rleOk)
    return fail(error, "unsupported bitmap compression");
  if (f->compression == BI_BITFIELDS && f->bits != 16 && f->bits != 32) return fail(error, "bit fields need 16 or 32 bits");
  if (f->topDown && rleOk) return fail(error, "compressed bitmaps cannot be top-down");
  size_t at = size;
  if (f->compression == BI_BITFIELDS) {
    if (size < 52) {  // masks follow the 40-byte header
      if (n < at + 12) return fail(error, "bit field masks missing");
      for (int i = 0; i < 3; ++i) f->masks[i] = read<DWORD>(p + at + 4 * i);
      at += 12;
    } else {
      // Headers of 52 bytes or more contain the masks themselves at offset 40, so the colour table
      // starts right after the header.
      for (int i = 0; i < 3; ++i) f->masks[i] = read<DWORD>(p + 40 + 4 * i);
    }
  } else if (f->bits == 16) {
    // Without explicit masks, 16-bit pixels are 5-5-5 with the top bit unused.
    f->masks[0] = 0x7C00, f->masks[1] = 0x03E0, f->masks[2] = 0x001F;
  } else if (f->bits == 32) {
    f->masks[0] = 0xFF0000, f->masks[1] = 0xFF00, f->masks[2] = 0xFF;
  }
  size_t colors = 0;
  if (f->bits <= 8) {
    const DWORD used = core ? 0 : read<DWORD>(p + 32);
    // A count of zero means a full table, and larger counts are cut to what the pixel bits can
    // address: at 4 bits, 0 and 300 both give 16.
    colors = used ? std::min<size_t>(used, size_t{1} << f->bits) : size_t{1} << f->bits;
  }
  const size_t entry = usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4);
  if (n < at + colors * entry) return fail(error, "colour table missing");
  // The palette gets a slot for each possible index even when the file supplies fewer, so
  // DecodeDib can look up pixels without a range check. Missing entries are black.
  f->palette.resize(size_t{1} << (f->bits <= 8 ? f->bits : 0), 0);
  for (size_t i = 0; i < colors; ++i) {
    const uint8_t* q = p + at + i * entry;
    if (usage == DIB_PAL_COLORS) {
      const WORD index = read<WORD>(q);
      // Here the table holds 16-bit indexes into the caller's palette. An index outside it, or no
      // palette at all, gives black.
      f->palette[i] = palette && index < palette->size() ? (*palette)[index] : 0;
    } else {
      f->palette[i] = rgbFromQuad(q);
    }
  }
  f->headerBytes = at + colors * entry;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32 * 4 gives
  // 32 bytes.
  f->stride = ((static_cast<size_t>(f->width) * f->bits + 31) / 32) * 4;
  return true;
}

bool DecodeDib(const DibFormat& f, const void* bits, size_t n, int first, int rows, Surface& out, const char** error) {
  const auto* p = static_cast<const uint8_t*>(bits);
  if (!p) return fail(error, "no bitmap bits");
  std::vector<uint8_t> rle;
  if (f.compression == BI_RLE8 || f.compression == BI_RLE4) {
    if (!decodeRle(f, p, n, rle)) return fail(error, "compressed bitmap data is damaged");
    // Compressed rows have no fixed place in the data, so the whole picture is decoded and the
    // caller's row range is replaced.
    first = 0, rows = f.height;
  } else if (n < f.stride * static_cast<size_t>(std::max(rows, 0))) {
    return fail(error, "bitmap bits too short");
  }
  const int width = std::min(f.width, out.width());
  for (int r = 0; r < rows; ++r) {
    const int stored = first + r;
    if (stored < 0 || stored >= f.height) continue;
    // Stored row 0 of a bottom-up bitmap is the lowest line: with height 10 it goes to y = 9.
    const int y = f.topDown ? stored : f.height - 1 - stored;
    if (y >= out.height()) continue;
    uint32_t* dst = out.row(y);
    if (!rle.empty()) {
      const uint8_t* src = rle.data() + static_cast<size_t>(stored) * f.width;
      // The palette size is a power of two, so the mask keeps the index inside it.
      for (int x = 0; x < width; ++x) dst[x] = f.palette[src[x] & (f.palette.size() - 1)];
      continue;
    }
    // The bits begin at stored row first, so the source offset counts from r, while the
    // destination follows from stored.
    const uint8_t* src = p + static_cast<size_t>(r) * f.stride;
    switch (f.bits) {
      case 1:
        // The leftmost pixel is in the highest bit: pixel 10 is bit 5 of byte 1.
        for (int x = 0; x < width; ++x) dst[x] = f.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < width; ++x) dst[x] = f.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        for (int x = 0; x < width; ++x) dst[x] = f.palette[src[x]];
        break;
      case 16:
        for (int x = 0; x < width; ++x) {
          const uint32_t v = read<uint16_t>(src + 2 * x);
          dst[x] = (maskedChannel(v, f.masks[0]) << 16) | (maskedChannel(v, f.masks[1]) << 8) | maskedChannel(v, f.masks[2]);
        }
        break;
      case 24:
        for (int x = 0; x < width; ++x) dst[x] = rgbFromQuad(src + 3 * x);
        break;
      case 32:
        // With the usual layout the pixel already has the surface's form, so clearing the top byte
        // replaces three channel extractions.
        if (f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF) {
          for (int x = 0; x < width; ++x) dst[x] = read<uint32_t>(src + 4 * x) & 0xFFFFFF;
        } else {
          for (int x = 0; x < width; ++x) {
            const uint32_t v = read<uint32_t>(src + 4 * x);
            dst[x] = (maskedChannel(v, f.masks[0]) << 16) | (maskedChannel(v, f.masks[1]) << 8) | maskedChannel(v, f.masks[2]);
          }
        }
        break;
    }
  }
  return true;
}

namespace {

// A colour table for an indexed DIB: the colours present when few enough, else a fixed one.
std::vector<uint32_t> tableFor(const Surface& s, const RECT& a, int bits) {
  const size_t limit = size_t{1} << bits;
  std::vector<uint32_t> table;
  std::unordered_map<uint32_t, int> seen;
  for (int y = a.top; y < a.bottom && table.size() <= limit; ++y)
    for (int x = a.left; x < a.right; ++x) {
      const uint32_t c = s.row(y)[x] & 0xFFFFFF;
      if (seen.emplace(c, 0).second) {
        table.push_back(c);
        // One colour over the limit is enough to know that the table will not fit, so the scan
        // ends there.
        if (table.size() > limit) break;
      }
    }
  if (table.size() <= limit) {
    if (bits == 1 && table.size() <= 2) {
      // keep black before white so monochrome bitmaps read back as 0 = black, 1 = white
      std::sort(table.begin(), table.end());
      if (table.size() == 1) {
        const uint32_t only = table[0];
        // A single colour still needs two entries. White is put at index 1 behind black; another
        // colour gets index 0 with white after it.
        table = only == 0xFFFFFF ? std::vector<uint32_t>{0, 0xFFFFFF} : std::vector<uint32_t>{only, 0xFFFFFF};
      }
    }
    table.resize(limit, 0);
    return table;
  }
  table.clear();
  if (bits == 1) return {0, 0xFFFFFF};
  if (bits == 4) {
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  }
  for (uint32_t i = 0; i < 256; ++i) {  // 3-3-2
    // Spreads 3, 3 and 2 bits over 0..255: i = 37 has the parts 1, 1 and 1, giving 36, 36 and 85.
    const uint32_t r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
    table.push_back((r << 16) | (g << 8) | b);
  }
  return table;
}

// Finds the entry with the smallest squared RGB distance. On a tie the lowest index wins, and an
// exact match ends the search, so colours present in the table are kept unchanged.
int nearest(const std::vector<uint32_t>& table, uint32_t c) {
  int best = 0;
  long bestD = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    const long dr = long((table[i] >> 16) & 255) - long((c >> 16) & 255);
    const long dg = long((table[i] >> 8) & 255) - long((c >> 8) & 255);
    const long db = long(table[i] & 255) - long(c & 255);
    const long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = static_cast<int>(i);
    if (d == 0) break;
  }
  return best;
}

}  // namespace

void EncodeDib(const Surface& s, const RECT& area, int bits, std::vector<uint8_t>& header, std::vector<uint8_t>& data) {
  RECT a = area;
  a.left = std::max<LONG>(a.left, 0), a.top = std::max<LONG>(a.top, 0);
  a.right = std::min<LONG>(a.right, s.width()), a.bottom = std::min<LONG>(a.bottom, s.height());
  // An area that lies outside the surface gives a width or height of 0 and no pixel data, not a
  // negative size.
  const int w = std::max<LONG>(a.right - a.left, 0), h = std::max<LONG>(a.bottom - a.top, 0);
  std::vector<uint32_t> table;
  if (bits <= 8) table = tableFor(s, a, bits);
  BITMAPINFOHEADER bih;
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biBitCount = static_cast<WORD>(bits);
  const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  bih.biSizeImage = static_cast<DWORD>(stride * h);
  bih.biClrUsed = static_cast<DWORD>(table.size());
  header.resize(sizeof bih + table.size() * 4);
  std::memcpy(header.data(), &bih, sizeof bih);
  for (size_t i = 0; i < table.size(); ++i) {
    const uint8_t q[4] = {static_cast<uint8_t>(table[i]), static_cast<uint8_t>(table[i] >> 8),
                          static_cast<uint8_t>(table[i] >> 16), 0};
    std::memcpy(header.data() + sizeof bih + 4 * i, q, 4);
  }
  // The zero fill is needed because the 1- and 4-bit cases OR their pixels into the bytes; it also
  // clears the row padding.
  data.assign(stride * h, 0);
  std::unordered_map<uint32_t, int> cache;
  // Remembers the result for each colour, so the table is searched once per distinct colour and
  // not once per pixel.
  auto index = [&](uint32_t c) {
    auto it = cache.find(c);
    if (it != cache.end()) return it->second;
    return cache[c] = nearest(table, c);
  };
  for (int r = 0; r < h; ++r) {
    // Output row 0 is the bottom line of the area, matching the positive height in the header.
    const uint32_t* src = s.row(a.bottom - 1 - r) + a.left;
    uint8_t* dst = data.data() + static_cast<size_t>(r) * stride;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = src[x] & 0xFFFFFF;
      switch (bits) {
        case 1: dst[x >> 3] = static_cast<uint8_t>(dst[x >> 3] | (index(c) << (7 - (x & 7)))); break;
        case 4: dst[x >> 1] = static_cast<uint8_t>(dst[x >> 1] | (index(c) << ((x & 1) ? 0 : 4))); break;
        case 8: dst[x] = static_cast<uint8_t>(index(c)); break;
        case 16: {
          // Keeps the top five bits of each channel: 0xFF8000 becomes 31, 16 and 0, packed as
          // 0x7E00.
          const uint16_t v = static_cast<uint16_t>((((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
          std::memcpy(dst + 2 * x, &v, 2);
          break;
        }
        case 24:
          dst[3 * x] = static_cast<uint8_t>(c), dst[3 * x + 1] = static_cast<uint8_t>(c >> 8),
          dst[3 * x + 2] = static_cast<uint8_t>(c >> 16);
          break;
        default: std::memcpy(dst + 4 * x, &c, 4); break;
      }
    }
  }
}

}  // namespace win::gdi
