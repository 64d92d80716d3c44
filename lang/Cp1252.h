// Code page 1252 <-> Unicode at the boundaries of the run time.
//
// Text inside the run time is single-byte code page 1252; console output, the report file and
// file names handed to the operating system are UTF-8. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control points of the same value, so
// every byte survives a round trip.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

// Most UTF-8 bytes one code page 1252 character needs.
inline constexpr size_t kUtf8MaxPerChar = 3;

// The Unicode code point of a code page 1252 character.
char32_t Cp1252ToUnicode(unsigned char c);
// The code page 1252 character of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t codePoint);

// Encodes one code point below U+10000 as UTF-8 into out (room for 3 bytes); returns the bytes.
size_t Utf8Encode(char32_t codePoint, char* out);

// Writes the UTF-8 form of `length` characters into out, which has room for
// kUtf8MaxPerChar * length bytes; returns the bytes written (no NUL is added).
size_t Cp1252ToUtf8(const char* text, size_t length, char* out);

// Decodes UTF-8 into code page 1252 (out has room for `length` bytes); returns the characters
// written. Malformed sequences and characters outside the code page become '?' and are
// counted in *unconvertible when it is given.
size_t Utf8ToCp1252(const char* text, size_t length, char* out, size_t* unconvertible = nullptr);

// Hands the UTF-8 form of the text to sink(bytes, count) in pieces, without allocating.
template <class Sink>
void Cp1252ToUtf8Pieces(const char* text, size_t length, Sink&& sink) {
  constexpr size_t kChunk = 512;
  char buffer[kChunk * kUtf8MaxPerChar];
  while (length) {
    const size_t n = length < kChunk ? length : kChunk;
    sink(buffer, Cp1252ToUtf8(text, n, buffer));
    text += n;
    length -= n;
  }
}

}  // namespace xb
