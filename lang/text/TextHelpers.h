// Small text routines shared by the run time: recognising and reading names, copying with
// blank padding, and hexadecimal numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

// True when the text, after leading blanks and tabs, is a name followed only by blanks and
// tabs (or a NUL): first "_", "@" or a letter A-Z/a-z, then those or digits.
bool IsIdentifier(const char* text, size_t length);

// Copies the name at the start of the text (first "_" or a letter, then letters, digits and
// "_"), at most 58 characters, into out (which holds 59) with a NUL; returns its length
// (0 when the text does not start with a name).
size_t ReadName(const char* text, size_t length, char* out);

// Copies min(width, length) characters of source into destination and fills the rest of
// the width with blanks; returns the number of characters copied.
size_t CopyPad(char* destination, const char* source, size_t width, size_t length);

// Upper-case hexadecimal digits without leading zeros ("0" for 0) and a NUL into out (at
// least 9 bytes); returns the number of digits.
size_t HexText(uint32_t value, char* out);

}  // namespace xb
