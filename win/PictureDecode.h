// Picture decoders: BMP files and DIBs, ICO and CUR files, PNG, JPEG and GIF, and one entry
// point that recognises the format by its first bytes.
//
// Every decoder reads only inside the bytes it is given, refuses headers whose pictures would
// exceed the limits before allocating, and answers either a picture or a short static text
// that says what was wrong (the picture is then empty). Nothing here throws, and nothing
// depends on GDI objects: the result is a neutral Image (win/Image.h).
#pragma once

#include <span>

#include "win/Image.h"

namespace win {

using Bytes = std::span<const uint8_t>;

struct DecodeResult {
  Image image;
  const char* error = nullptr;  // null on success, else what was wrong
  explicit operator bool() const noexcept { return error == nullptr; }
};

// A ".bmp" file: the 14-byte file header, then a DIB.
DecodeResult DecodeBmp(Bytes file, const DecodeLimits& limits = {});
// A DIB in two parts, as CreateDIBitmap and SetDIBits receive it: `info` holds the header
// (BITMAPCOREHEADER, BITMAPINFOHEADER or a later version), the bit-field masks and the colour
// table (RGBQUADs, or RGBTRIPLEs after the core header); `bits` holds the pixel data.
// Depths 1, 4, 8, 16, 24 and 32; BI_RGB, BI_BITFIELDS, BI_RLE8 and BI_RLE4; bottom-up and
// top-down (negative height, uncompressed only). Read by GDI's DIB reader: a run-length
// stream that ends early keeps what it holds (the rest black); uncompressed bits shorter
// than the header promises are refused; 32-bit pixels keep the alpha of an alpha bit field.
DecodeResult DecodeDib(Bytes info, Bytes bits, const DecodeLimits& limits = {});
// A packed DIB (bitmap resources, the clipboard): header, masks, colour table, then the bits.
DecodeResult DecodePackedDib(Bytes dib, const DecodeLimits& limits = {});

// Which image of an icon or cursor file to take: the one of this size (0 × 0: the size of the
// first entry) and, among those, of the highest depth not above `bitCount`.
struct IconWish {
  int width = 0;
  int height = 0;
  int bitCount = 32;
};
// An ".ico" or ".cur" file: the directory, then the chosen image as an icon DIB (colour part
// and 1-bit AND mask, the header's height doubled) or as a PNG stream. Selection: an entry of
// exactly the wished size first, else the smallest larger one, else the largest smaller one;
// ties go to the depth nearest `bitCount` from below, then to the first entry. The result has
// the mask; a cursor has its hot spot.
DecodeResult DecodeIcon(Bytes file, const IconWish& wish = {}, const DecodeLimits& limits = {});
// One image of an icon file as the directory points to it (icon DIB or PNG).
DecodeResult DecodeIconImage(Bytes image, const DecodeLimits& limits = {});

DecodeResult DecodePng(Bytes file, const DecodeLimits& limits = {});
// Baseline and progressive JPEG (grey, YCbCr, RGB, CMYK); a stream that ends before the
// picture is complete is refused.
DecodeResult DecodeJpeg(Bytes file, const DecodeLimits& limits = {});
// The first frame of a GIF on its logical screen; the frame's transparent colour and the
// screen outside the frame are masked.
DecodeResult DecodeGif(Bytes file, const DecodeLimits& limits = {});

enum class PictureFormat : uint8_t { Unknown, Bmp, Ico, Cur, Png, Jpeg, Gif };
PictureFormat SniffPicture(Bytes data) noexcept;
// Any of the formats above, recognised by its first bytes.
DecodeResult DecodePicture(Bytes data, const IconWish& wish = {}, const DecodeLimits& limits = {});

}  // namespace win
