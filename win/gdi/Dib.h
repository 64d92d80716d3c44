// Device-independent bitmaps: reading a BITMAPINFO (or BITMAPCOREHEADER) description and its
// bits into a surface, and writing a surface out in a chosen DIB format.
//
// Everything is bounds-checked against the sizes the caller says are readable, because DIBs
// come from files and metafile records: a header that promises more than is there, sizes
// beyond the limits or unknown formats are refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win/Bitmaps.h"
#include "win/Surface.h"

namespace win::gdi {

struct DibFormat {
  int width = 0, height = 0;  // height positive
  bool topDown = false;
  int bits = 0;
  DWORD compression = BI_RGB;
  uint32_t masks[3] = {};         // red, green, blue bit fields (16 and 32 bits)
  std::vector<uint32_t> palette;  // pixels 0x00RRGGBB
  size_t headerBytes = 0;         // header + masks + colour table
  size_t stride = 0;              // bytes per uncompressed row
  size_t imageBytes() const { return stride * static_cast<size_t>(height); }
};

inline constexpr int kMaxDibSide = 1 << 15;
inline constexpr int64_t kMaxDibPixels = int64_t{1} << 24;

// `palette`: for DIB_PAL_COLORS, the entries the colour-table indexes refer to.
bool ParseDibInfo(const void* info, size_t available, UINT usage, DibFormat* out, const char** error,
                  const std::vector<uint32_t>* palette = nullptr);
// Decodes `rows` stored rows starting at stored row `first` (0 = the first row in the bits)
// into `out` (width × height of the format); rows outside stay untouched.
bool DecodeDib(const DibFormat& f, const void* bits, size_t available, int first, int rows, Surface& out,
               const char** error);
// Writes area of surface as a bottom-up DIB of 1, 4, 8, 24 or 32 bits (for 1, 4 and 8 the
// colour table is made from the colours present, or a fixed one when there are too many).
void EncodeDib(const Surface& s, const RECT& area, int bits, std::vector<uint8_t>& header, std::vector<uint8_t>& data);

}  // namespace win::gdi
