// Deflating stream data for FlateDecode: a zlib stream (zlib header, deflate data, Adler-32)
// made by zlib's deflate at the default level, the whole input in one stream with no flush.
#pragma once

#include <string>
#include <string_view>

namespace xb {

// Replaces out with the zlib stream of data; false (out unspecified) when zlib fails.
bool PdfDeflate(std::string_view data, std::string& out);

}  // namespace xb
