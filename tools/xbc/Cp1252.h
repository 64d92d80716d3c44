// Conversion of UTF-8 source text to the run time's single-byte code page 1252.
#pragma once

#include <string>
#include <string_view>

namespace xb::xbc {

// Converts `utf8` to code page 1252 into `out`. On failure returns false and describes the
// first offending character in `problem` (malformed UTF-8, or a character the code page
// does not have).
bool Utf8ToCp1252(std::string_view utf8, std::string& out, std::string& problem);

}  // namespace xb::xbc
