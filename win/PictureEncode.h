// Writing pictures as BMP, ICO, CUR and PNG bytes: the resource generator makes the sample
// application's resource files with these, tests make their fixtures, and programs can save.
//
// Paletted depths (1, 4, 8) use the image's colour table, each pixel taking the nearest entry
// (an exact match when there is one); an image without a table gets a grey ramp.
#pragma once

#include <vector>

#include "win/Image.h"

namespace win {

struct DibLayout {
  int bitCount = 24;        // 1, 4, 8, 16 (5-5-5, or 5-6-5 with bitFields), 24 or 32
  bool topDown = false;     // rows top first (negative height)
  bool bitFields = false;   // BI_BITFIELDS with explicit masks (16 and 32 bits)
};

// A ".bmp" file: file header, BITMAPINFOHEADER, masks or colour table, the bits. Empty when
// the image is empty or the layout impossible.
std::vector<uint8_t> EncodeBmp(const Image& image, const DibLayout& layout = {});

// One image of an icon or cursor file: stored as an icon DIB of `bitCount` bits (its AND mask
// from image.mask, else from alpha 0), or as a PNG stream.
struct IconFileImage {
  Image image;
  int bitCount = 32;
  bool png = false;
};
// An ".ico" file, or a ".cur" file (each image's hot spot goes into the directory).
std::vector<uint8_t> EncodeIconFile(const std::vector<IconFileImage>& images, bool cursor = false);

// A PNG stream (8-bit BGRA, with alpha when the image has alpha or a mask).
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace win
