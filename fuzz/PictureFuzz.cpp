// Fuzz target of the picture decoders: arbitrary bytes through every decoder (BMP, packed and
// two-part DIBs, ICO/CUR with a wish taken from the input, icon images, PNG, JPEG, GIF, the
// sniffing entry point) under a small pixel limit. Any input must end in a picture that keeps
// the image invariants or in an error with an empty picture, never in a crash; a decoded
// picture also survives the writers and decodes back to the same pixels.
#include <cstddef>
#include <cstdint>

#include "win/PictureDecode.h"
#include "win/PictureEncode.h"

namespace {

using namespace win;

constexpr DecodeLimits kLimits{int64_t{1} << 20};

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void checkResult(const DecodeResult& r) {
  const Image& img = r.image;
  if (!r) {
    check(img.empty() && img.pixels.empty() && r.error[0] != '\0');
    return;
  }
  check(img.width > 0 && img.height > 0 && int64_t{img.width} * img.height <= kLimits.maxPixels);
  check(img.pixels.size() == static_cast<size_t>(img.width) * img.height);
  check(img.mask.empty() || img.mask.size() == img.pixels.size());
  for (size_t i = 0; i < img.mask.size(); ++i) check(img.mask[i] <= 1);
}

void roundTrip(const Image& img) {
  if (img.empty() || img.pixels.size() > 4096) return;
  const std::vector<uint8_t> bmp = EncodeBmp(img, DibLayout{32});
  const DecodeResult back = DecodeBmp(Bytes(bmp.data(), bmp.size()), kLimits);
  check(static_cast<bool>(back) && back.image.width == img.width && back.image.height == img.height);
  for (size_t i = 0; i < img.pixels.size(); ++i) check((back.image.pixels[i] & 0xFFFFFF) == (img.pixels[i] & 0xFFFFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes bytes(data, size);
  const IconWish wish{size ? 16 * (data[0] % 4) : 0, size ? 16 * (data[0] % 4) : 0, size > 1 ? data[1] % 33 : 32};
  const DecodeResult results[] = {
      DecodeBmp(bytes, kLimits),
      DecodePackedDib(bytes, kLimits),
      DecodeDib(bytes.first(size / 2), bytes.subspan(size / 2), kLimits),
      DecodeIcon(bytes, wish, kLimits),
      DecodeIconImage(bytes, kLimits),
      DecodePng(bytes, kLimits),
      DecodeJpeg(bytes, kLimits),
      DecodeGif(bytes, kLimits),
      DecodePicture(bytes, wish, kLimits),
  };
  for (const DecodeResult& r : results) {
    checkResult(r);
    roundTrip(r.image);
  }
  return 0;
}
