// The lexical forms of PDF that the writer and the metafile translator append to byte
// buffers: integers, numbers with a fixed count of decimals, names and literal strings.
//
// - Integers: decimal digits, "-" in front of negatives.
// - Fixed numbers: the run time's number writer (NumToText) with the given decimals, without
//   the leading blanks; so rounding matches every other number the run time shows.
// - Names: "/" and the text, every byte 0x00-0x20, "#", "%", "(", ")", "/", "<", ">", "[",
//   "]", "{", "}", 0x7F and 0x80-0xFF written as "#" and two upper-case hexadecimal digits.
// - Literal strings: "(" text ")" where backspace, tab, line feed, form feed and carriage
//   return are written "\b", "\t", "\n", "\f", "\r", and "(", ")", "\" get a backslash in
//   front; every other byte is written as it is.
//
// Nothing here allocates beyond the growth of the buffer it appends to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

void AppendPdfInteger(std::string& out, int64_t value);
// decimals 0-9.
void AppendPdfFixed(std::string& out, double value, unsigned decimals);
// 4 decimals, the form of every coordinate, width and colour component of page content.
inline void AppendPdfNumber(std::string& out, double value) { AppendPdfFixed(out, value, 4); }
// Two numbers separated by one blank.
void AppendPdfPair(std::string& out, double x, double y);
// The name form, "/" included.
void AppendPdfName(std::string& out, std::string_view text);
// The bytes of a literal string without its parentheses.
void AppendPdfStringBody(std::string& out, std::string_view text);
// The literal string form, parentheses included.
inline void AppendPdfString(std::string& out, std::string_view text) {
  out.push_back('(');
  AppendPdfStringBody(out, text);
  out.push_back(')');
}

// The line end of everything the writer writes.
inline constexpr std::string_view kPdfEol = "\r\n";

}  // namespace xb
