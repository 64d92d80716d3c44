// Deflating stream data (see PdfCompress.h).
//
// The input is fed in pieces of at most 65535 bytes (zlib's counts are 32-bit, a stream may
// be larger) and the output is collected into one buffer sized by deflateBound, so a stream
// costs one allocation however large it is.
#include "print/pdf/PdfCompress.h"

#include <zlib.h>

#include <algorithm>

namespace xb {

bool PdfDeflate(std::string_view data, std::string& out) {
  constexpr size_t kPiece = 65535;
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  // deflateBound covers a single call; feeding in pieces adds at most a few bytes per piece
  out.resize(deflateBound(&z, static_cast<uLong>(std::min<size_t>(data.size(), ~uLong{0} >> 1))) +
             16 * (data.size() / kPiece + 1));
  auto* in = reinterpret_cast<const Bytef*>(data.data());
  size_t left = data.size(), written = 0;
  int status = Z_OK;
  do {
    const size_t piece = std::min(left, kPiece);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(piece);
    in += piece;
    left -= piece;
    const int flush = left ? Z_NO_FLUSH : Z_FINISH;
    do {
      if (written == out.size()) out.resize(out.size() + kPiece);
      z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
      z.avail_out = static_cast<uInt>(std::min(out.size() - written, kPiece));
      const uInt room = z.avail_out;
      status = deflate(&z, flush);
      written += room - z.avail_out;
      if (status == Z_STREAM_ERROR) break;
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  } while (left && status != Z_STREAM_ERROR);
  deflateEnd(&z);
  if (status != Z_STREAM_END) return false;
  out.resize(written);
  return true;
}

}  // namespace xb
