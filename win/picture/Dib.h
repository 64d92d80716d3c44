// The parts of DIB reading that the BMP, icon and packed-DIB decoders share: the header with
// its masks and colour table, and the pixel bits of a header's rows.
#pragma once

#include <cstdint>
#include <vector>

#include "win/PictureDecode.h"

namespace win::picture {

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;
inline constexpr uint32_t kBiAlphaBitfields = 6;

struct DibHeader {
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // rows, always positive
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[4] = {};  // red, green, blue, alpha (16 and 32 bits per pixel)
  std::vector<uint32_t> palette;  // 0x00RRGGBB, at most 1 << bitCount entries
  uint64_t infoSize = 0;  // header, masks and colour table: where a packed DIB's bits begin
};

// Reads the header, masks and colour table from the start of `info`; null or what was wrong.
const char* ParseDibHeader(Bytes info, DibHeader& out);

// Decodes `header.height` rows of pixel bits into `out`. With `keepAlpha`, the fourth byte of
// 32-bit BI_RGB pixels is kept as alpha (icons); otherwise such pixels are opaque.
const char* DecodeDibBits(const DibHeader& header, Bytes bits, const DecodeLimits& limits,
                          bool keepAlpha, Image& out);

// Bytes per row of an uncompressed DIB (rows are padded to 32 bits).
constexpr uint64_t DibStride(int64_t width, int bitCount) noexcept {
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

}  // namespace win::picture
