// How the decoders hand back their answer: the picture, or the reason and an empty picture.
#pragma once

#include <utility>

#include "win/PictureDecode.h"

namespace win::picture {

inline DecodeResult Decoded(Image&& image, const char* error) {
  DecodeResult result;
  if (error)
    result.error = error;
  else
    result.image = std::move(image);
  return result;
}

inline DecodeResult Failed(const char* error) { return Decoded(Image{}, error); }

}  // namespace win::picture
