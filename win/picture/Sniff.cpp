// Recognising a picture format by its first bytes, and the one decoding entry point over it.
#include <algorithm>
#include <cstring>

#include "win/picture/Decoded.h"

namespace win {
using namespace picture;

namespace {
// Chooses a decoder from the leading bytes of the data alone. SniffPicture tries each signature in
// turn, and DecodePicture switches on its answer and hands the same bytes and limits to the
// matching decoder. Data shorter than a signature fails the size test before memcmp reads it, so
// empty or truncated input ends as Unknown and a failed result.
bool startsWith(Bytes data, const char* magic, size_t n) {
  return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
}
}  // namespace

PictureFormat SniffPicture(Bytes data) noexcept {
  if (startsWith(data, "BM", 2)) return PictureFormat::Bmp;
  // Lengths are passed explicitly because these signatures begin with zero bytes, where strlen
  // would stop at 0.
  if (startsWith(data, "\0\0\1\0", 4)) return PictureFormat::Ico;
  if (startsWith(data, "\0\0\2\0", 4)) return PictureFormat::Cur;
  if (startsWith(data, "\x89PNG\r\n\x1A\n", 8)) return PictureFormat::Png;
  if (startsWith(data, "\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
  if (startsWith(data, "GIF87a", 6) || startsWith(data, "GIF89a", 6)) return PictureFormat::Gif;
  return PictureFormat::Unknown;
}

DecodeResult DecodePicture(Bytes data, const IconWish& wish, const DecodeLimits& limits) {
  switch (SniffPicture(data)) {
    case PictureFormat::Bmp: return DecodeBmp(data, limits);
    case PictureFormat::Ico:
    case PictureFormat::Cur: return DecodeIcon(data, wish, limits);
    case PictureFormat::Png: return DecodePng(data, limits);
    case PictureFormat::Jpeg: return DecodeJpeg(data, limits);
    case PictureFormat::Gif: return DecodeGif(data, limits);
    case PictureFormat::Unknown: break;
  }
  return Failed("unknown picture format");
}

}  // namespace win
