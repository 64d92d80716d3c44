// Small pictures for the picture tests: images with a known pattern, raw little-endian byte
// building for hand-written files, and JPEG and GIF streams written with the libraries.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "win/Image.h"
#include "win/PictureDecode.h"

namespace pictest {

using win::Image;

// An opaque image whose pixel (x, y) is colour(x, y) (0x00RRGGBB).
Image MakeImage(int width, int height, const std::function<uint32_t(int, int)>& colour);

// Sixteen distinct colours laid out so that every row and column differs: the pattern the
// depth tests encode and decode.
uint32_t PatternColour(int x, int y, int colours);

// Bytes of a little-endian record, written field by field.
class ByteBuilder {
 public:
  ByteBuilder& u8(unsigned v);
  ByteBuilder& u16(unsigned v);
  ByteBuilder& u32(uint32_t v);
  ByteBuilder& bytes(std::initializer_list<uint8_t> v);
  ByteBuilder& append(const std::vector<uint8_t>& v);
  const std::vector<uint8_t>& data() const { return data_; }
  size_t size() const { return data_.size(); }

 private:
  std::vector<uint8_t> data_;
};

// A ".bmp" file header followed by `dib` (offset of the bits: header + `infoSize`).
std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& dib, uint32_t infoSize);

// A JPEG stream of `image` (components 1: grey, 3: RGB, 4: CMYK with the Adobe convention).
std::vector<uint8_t> EncodeJpeg(const Image& image, int components = 3, int quality = 95);

// A GIF stream: frames of palette indices placed on a logical screen.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width × height, top-down
  int transparent = -1;          // index, or -1 for none
  bool interlaced = false;
};
std::vector<uint8_t> EncodeGif(int screenWidth, int screenHeight, const std::vector<uint32_t>& palette,
                               const std::vector<GifFrame>& frames);

inline win::Bytes AsBytes(const std::vector<uint8_t>& v) { return win::Bytes(v.data(), v.size()); }

// Overwrites a little-endian field of `width` bytes.
void PutField(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width = 4);

// A header field set to a lying value, and the error the decoder must answer.
struct FieldCase {
  const char* name;
  size_t at;
  uint32_t value;
  int width;
  const char* error;
};
// Patches `file` as the case says, decodes it and expects the error and an empty picture.
void ExpectFieldRefused(std::vector<uint8_t> file, const FieldCase& c, win::DecodeResult (*decode)(win::Bytes));

// Per-channel distance of two colours (the largest of the three).
int ColourDistance(uint32_t a, uint32_t b);

}  // namespace pictest
