// JPEG streams through libjpeg-turbo. libjpeg reports fatal errors by calling back, so the
// decoding step runs between setjmp and longjmp with its state outside its own frame and no
// object with a destructor inside it. A stream that ends early is refused (libjpeg would pad
// it with grey), as are more scans than any real picture has (a slow-decoding trap) and
// headers beyond the limits; libjpeg's memory is capped in proportion to the limits.
#include <csetjmp>
#include <cstdio>

#include "win/picture/Decoded.h"

// After our headers: jpeglib.h defines TRUE and FALSE as macros.
#include <jpeglib.h>
#include <jerror.h>

namespace win::picture {
namespace {

constexpr int kMaxScans = 500;
constexpr int kMaxWarnings = 100;

struct JpegState {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  const char* reason = nullptr;
  int warnings = 0;
};

[[noreturn]] void fail(j_common_ptr c, const char* reason) {
  JpegState* s = static_cast<JpegState*>(c->client_data);
  s->reason = reason;
  std::longjmp(s->jump, 1);
}

void onError(j_common_ptr c) { fail(c, "damaged JPEG stream"); }

void onMessage(j_common_ptr c, int level) {
  if (level >= 0) return;  // trace messages
  JpegState* s = static_cast<JpegState*>(c->client_data);
  if (c->err->msg_code == JWRN_JPEG_EOF) fail(c, "truncated JPEG stream");
  if (++s->warnings > kMaxWarnings) fail(c, "damaged JPEG stream");
}

void onProgress(j_common_ptr c) {
  if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxScans) fail(c, "too many JPEG scans");
}

void cmykToBgra(uint8_t* row, JDIMENSION width, bool adobeInverted) {
  for (JDIMENSION x = 0; x < width; ++x, row += 4) {
    unsigned c = row[0], m = row[1], y = row[2], k = row[3];
    if (!adobeInverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = static_cast<uint8_t>(y * k / 255);
    row[1] = static_cast<uint8_t>(m * k / 255);
    row[2] = static_cast<uint8_t>(c * k / 255);
    row[3] = 0xFF;
  }
}

// Decodes into `out`; every fatal error of libjpeg lands back at the setjmp below.
const char* decode(JpegState& s, Bytes file, const DecodeLimits& limits, Image& out) {
  jpeg_decompress_struct& info = s.info;
  info.err = jpeg_std_error(&s.errors);
  s.errors.error_exit = onError;
  s.errors.emit_message = onMessage;
  info.client_data = &s;
  if (setjmp(s.jump)) {
    jpeg_destroy_decompress(&info);
    out = Image{};
    return s.reason;
  }
  jpeg_create_decompress(&info);
  info.client_data = &s;
  s.progress.progress_monitor = onProgress;
  info.progress = &s.progress;
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) fail(reinterpret_cast<j_common_ptr>(&info), "not a JPEG stream");
  if (!AllocateImage(out, info.image_width, info.image_height, limits))
    fail(reinterpret_cast<j_common_ptr>(&info), "picture too large");
  info.mem->max_memory_to_use = static_cast<long>(limits.maxPixels * 16);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  out.bitCount = info.num_components == 1 ? 8 : 24;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  if (info.output_width != static_cast<JDIMENSION>(out.width) || info.output_height != static_cast<JDIMENSION>(out.height))
    fail(reinterpret_cast<j_common_ptr>(&info), "damaged JPEG stream");
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out.pixels.data() + out.indexOf(0, static_cast<int>(info.output_scanline)));
    if (jpeg_read_scanlines(&info, &row, 1) != 1) fail(reinterpret_cast<j_common_ptr>(&info), "truncated JPEG stream");
    if (cmyk) cmykToBgra(row, info.output_width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return nullptr;
}

}  // namespace
}  // namespace win::picture

namespace win {
using namespace picture;

DecodeResult DecodeJpeg(Bytes file, const DecodeLimits& limits) {
  JpegState state{};
  Image image;
  const char* error = decode(state, file, limits, image);
  return Decoded(std::move(image), error);
}

}  // namespace win
