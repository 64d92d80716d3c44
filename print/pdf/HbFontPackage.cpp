// The font-subsetting provider over HarfBuzz's subsetter (see FontPackage.h).
//
// The source bytes are wrapped in a blob without copying, the subset keeps the characters of
// the keep list (HarfBuzz adds the notdef glyph and the components of composite glyphs), and
// the resulting file is copied into a block from the caller's allocator, as the interface
// hands the package's ownership to the caller.
#include <hb-subset.h>

#include <cstring>

#include "print/pdf/FontPackage.h"

namespace xb {

uint32_t HbCreateFontPackage(const unsigned char* source, uint32_t sourceSize, unsigned char** package,
                             uint32_t* packageSize, uint32_t* bytesWritten, uint16_t flags, uint16_t ttcIndex,
                             uint16_t subsetFormat, uint16_t, uint16_t platform, uint16_t encoding,
                             const uint16_t* keepList, uint16_t keepCount, FontPackageAlloc allocate,
                             FontPackageRealloc, FontPackageFree, void*) {
  if (!source || !sourceSize || !package || !packageSize || !bytesWritten || !allocate) return ERR_PARAMETER0;
  if (!(flags & TTFCFP_FLAGS_SUBSET) || (flags & (TTFCFP_FLAGS_COMPRESS | TTFCFP_FLAGS_GLYPHLIST)) ||
      subsetFormat != TTFCFP_SUBSET || ttcIndex != 0 || platform != TTFCFP_MS_PLATFORMID ||
      encoding != TTFCFP_UNICODE_CHAR_SET || (keepCount && !keepList))
    return ERR_PARAMETER0;
  *package = nullptr;
  *packageSize = *bytesWritten = 0;

  hb_blob_t* blob = hb_blob_create_or_fail(reinterpret_cast<const char*>(source), sourceSize,
                                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  if (!blob) return ERR_MEM;
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) {
    hb_face_destroy(face);
    return ERR_MEM;
  }
  hb_set_t* unicodes = hb_subset_input_unicode_set(input);
  for (uint16_t i = 0; i < keepCount; ++i) hb_set_add(unicodes, keepList[i]);

  uint32_t answer = ERR_GENERIC;
  if (hb_face_get_glyph_count(face) > 0) {
    if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
      hb_blob_t* result = hb_face_reference_blob(subset);
      unsigned int length = 0;
      const char* bytes = hb_blob_get_data(result, &length);
      if (bytes && length) {
        if (auto* block = static_cast<unsigned char*>(allocate(length))) {
          std::memcpy(block, bytes, length);
          *package = block;
          *packageSize = *bytesWritten = length;
          answer = 0;
        } else {
          answer = ERR_MEM;
        }
      }
      hb_blob_destroy(result);
      hb_face_destroy(subset);
    }
  } else {
    answer = ERR_READOUTOFBOUNDS;  // not a font file HarfBuzz can read
  }
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  return answer;
}

}  // namespace xb
