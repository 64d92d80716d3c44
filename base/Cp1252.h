// Code page 1252, the run time's single-byte text, and its conversions to Unicode at the
// boundaries of the system: console output, the report file, file names handed to the operating
// system, window text, drawn text, the keyboard and string literals of source files.
//
// This is the one home of the code page: every folder (vm, lang, win, tools) converts through
// it. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control points of the same value, so every byte survives a round trip.
//
// UTF-8 is decoded strictly: overlong forms, surrogates and code points past U+10FFFF are
// malformed, and a malformed sequence counts as its longest well-formed start (at least one byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

// Most UTF-8 bytes one code page 1252 character needs.
inline constexpr size_t kUtf8MaxPerChar = 3;

// The Unicode code point of a code page 1252 character.
char32_t Cp1252ToUnicode(unsigned char c);
// The code page 1252 character of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t codePoint);

// Encodes one code point (at most U+10FFFF) as UTF-8 into out (room for 4 bytes); returns the
// bytes written.
size_t Utf8Encode(char32_t codePoint, char* out);

// Decodes the UTF-8 sequence at the start of text (length > 0). Returns the bytes it takes with
// the code point in *codePoint, or 0 for a malformed sequence with *taken set to the bytes of
// its longest well-formed start (at least 1).
size_t Utf8Decode(const char* text, size_t length, char32_t* codePoint, size_t* taken);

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

// String forms for the places where text is not on a hot path (window text, message boxes).
void AppendUtf8(std::string& out, char32_t codePoint);
std::string Utf8FromCp1252(std::string_view text);
std::string Cp1252FromUtf8(std::string_view text);
// UTF-16 (keyboard and selection input) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace xb
