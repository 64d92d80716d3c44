// The DIB reading that the BMP, icon and packed-DIB decoders share. The formats themselves
// (headers, colour tables, bit fields, run-length encoding) are GDI's DIB reader's
// (gdi/Dib.h); pictures add the alpha of 32-bit DIBs, the source's depth and colour table,
// and the caller's limits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/PictureDecode.h"
#include "win/gdi/Dib.h"

namespace win::picture {

struct DibHeader {
  gdi::DibFormat format;
  uint32_t headerSize = 0;
  uint32_t alphaMask = 0;  // the alpha bit field of later headers (32 bits per pixel)
  size_t colours = 0;      // entries of the colour table
};

// Reads the header, masks and colour table from the start of `info`; null or what was wrong.
const char* ParseDibHeader(Bytes info, DibHeader& out);

// Decodes the header's rows of pixel bits into `out`. With `keepAlpha`, the fourth byte of
// 32-bit BI_RGB pixels is kept as alpha (icons); otherwise only an alpha bit field gives alpha.
const char* DecodeDibBits(const DibHeader& header, Bytes bits, const DecodeLimits& limits,
                          bool keepAlpha, Image& out);

}  // namespace win::picture
