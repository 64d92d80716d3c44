// Fixture pictures of the picture tests (see PictureFixtures.h).
#include "PictureFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <gif_lib.h>

// After our headers: jpeglib.h defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace pictest {

// Builds the picture tests' input in memory and checks how decoders answer to it. MakeImage turns
// a colour function into opaque pixels, which EncodeJpeg can compress, while EncodeGif works from
// palette indices instead. For formats written by hand, ByteBuilder lays down little-endian fields
// and BmpFile puts the file header in front. PutField damages one field of a finished file, and
// ExpectFieldRefused uses it to check the decoder's error. ColourDistance lets a test compare
// colours with a tolerance, as lossy compression needs.
Image MakeImage(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  Image img;
  win::AllocateImage(img, width, height, {});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.pixels[img.indexOf(x, y)] = 0xFF000000u | colour(x, y);
  return img;
}

// The index moves by 1 per column and by 3 per row, wrapping at `colours`, which must be from 1 to
// 16. With 16 colours, (5, 4) gives 5 + 12 = 17, which wraps to entry 1, 0x800000.
uint32_t PatternColour(int x, int y, int colours) {
  static const uint32_t kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  return kSixteen[(x + 3 * y) % colours];
}

// Keeps the low byte of the value. The wider writers end up here, so they fix the byte order
// themselves: u16 sends the low byte first and u32 the low half first, which turns 0x12345678 into
// 78 56 34 12.
ByteBuilder& ByteBuilder::u8(unsigned v) {
  data_.push_back(static_cast<uint8_t>(v));
  return *this;
}
ByteBuilder& ByteBuilder::u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
ByteBuilder& ByteBuilder::u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
ByteBuilder& ByteBuilder::bytes(std::initializer_list<uint8_t> v) {
  data_.insert(data_.end(), v);
  return *this;
}
ByteBuilder& ByteBuilder::append(const std::vector<uint8_t>& v) {
  data_.insert(data_.end(), v.begin(), v.end());
  return *this;
}

// The header is 2 + 4 + 4 + 4 = 14 bytes. `infoSize` has to cover what precedes the bits in `dib`,
// palette included: a bare 40-byte info header puts the bits at offset 54.
std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& dib, uint32_t infoSize) {
  ByteBuilder b;
  b.u8('B').u8('M').u32(static_cast<uint32_t>(14 + dib.size())).u32(0).u32(14 + infoSize).append(dib);
  return b.data();
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int components, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // A null buffer of size 0 makes the library allocate the output and grow it as needed; the
  // memory then belongs to the caller.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults are derived from in_color_space, so that is set first. The quality comes
  // afterwards because the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * components);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.at(x, y);
      const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      JSAMPLE* out = &row[static_cast<size_t>(x) * components];
      if (components == 1) {
        out[0] = static_cast<JSAMPLE>((r + g + b) / 3);
      } else if (components == 3) {
        out[0] = static_cast<JSAMPLE>(r);
        out[1] = static_cast<JSAMPLE>(g);
        out[2] = static_cast<JSAMPLE>(b);
      } else {  // inverted CMYK as the Adobe marker means it: 255 = no ink
        // The largest channel becomes k and the others are scaled to it. For (200, 100, 50), k is
        // 200 and the samples are 255, 127, 63, 200. Black would divide by zero, so it is written
        // as 255, 255, 255, 0.
        const unsigned k = std::max({r, g, b});
        out[0] = static_cast<JSAMPLE>(k ? r * 255 / k : 255);
        out[1] = static_cast<JSAMPLE>(k ? g * 255 / k : 255);
        out[2] = static_cast<JSAMPLE>(k ? b * 255 / k : 255);
        out[3] = static_cast<JSAMPLE>(k);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffer and size are final once jpeg_finish_compress has flushed. Destroying the compressor
  // does not release the buffer, hence the free after the copy.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {
// The library's output callback: UserData is the vector given to EGifOpen. A return value other
// than `count` would be taken as a write error.
int writeGif(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}
}  // namespace

std::vector<uint8_t> EncodeGif(int screenWidth, int screenHeight, const std::vector<uint32_t>& palette,
                               const std::vector<GifFrame>& frames) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeGif, &error);
  // A GIF colour table holds a power of two of entries, at least 2. Five colours need 3 bits, so
  // the table has 8 entries and the last three stay zero.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  std::vector<GifColorType> colours(size_t{1} << bits);
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                              static_cast<GifByteType>(palette[i])};
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  // The version goes out with the screen descriptor, so it is chosen first; graphics control
  // extensions belong to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, bits, 0, map);
  for (const GifFrame& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // A graphics control extension applies to the image that follows, so it goes before the image
    // descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
    std::vector<int> order;
    // The library writes lines in the order it gets them, so interlacing is done here. For a
    // height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    if (f.interlaced) {
      for (int start : {0, 4, 2, 1})
        for (int y = start; y < f.height; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2) order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      // EGifPutLine takes a pointer to non-const pixels, so it gets a copy of the row and the
      // frame stays untouched.
      std::vector<GifPixelType> line(f.indices.begin() + static_cast<ptrdiff_t>(y) * f.width,
                                     f.indices.begin() + static_cast<ptrdiff_t>(y + 1) * f.width);
      EGifPutLine(gif, line.data(), f.width);
    }
  }
  // Closing writes the trailer, so `out` is complete only from here on. The screen descriptor made
  // its own copy of the map, and ours is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// The field must lie inside `bytes`, and `width` can be 4 at most. The value 0x0102 with width 2
// at offset 4 sets byte 4 to 0x02 and byte 5 to 0x01.
void PutField(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// `file` is taken by value, so a case patches its own copy and the caller can reuse the good file
// for the next one.
void ExpectFieldRefused(std::vector<uint8_t> file, const FieldCase& c, win::DecodeResult (*decode)(win::Bytes)) {
  PutField(file, c.at, c.value, c.width);
  const win::DecodeResult r = decode(AsBytes(file));
  EXPECT_STREQ(r.error, c.error);
  EXPECT_TRUE(r.image.empty());
}

// The loop stops before bit 24, so alpha does not count. 0x102030 and 0x142A2F differ by 4, 10 and
// 1, which gives 10.
int ColourDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

}  // namespace pictest
