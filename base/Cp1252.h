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

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

// ---- letters and case -----------------------------------------------------------------------

// The letters of the code page: A-Z, a-z and in the upper half Š Œ Ž š œ ž Ÿ (0x8A, 0x8C,
// 0x8E, 0x9A, 0x9C, 0x9E, 0x9F) and 0xC0-0xFF except the signs × and ÷ (0xD7, 0xF7): the
// letters with case that Unicode sees in the code page, less the florin and micro signs ƒ µ
// (symbols in text of this code page, as they were in the console code page whose letter
// table this one replaced). The ordinal indicators ª º and the accent ˆ are no letters either.
constexpr bool IsCp1252Letter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// The one case table of the run time (UPPER, LOWER, names, index keys, the edit control's
// ES_UPPERCASE and ES_LOWERCASE): a-z <-> A-Z and 0xE0-0xFE <-> 0xC0-0xDE except the signs
// 0xF7/0xD7 and the letters 0xF0/0xD0; every other code is its own upper and lower case, so
// š œ ž ÿ ð keep their codes as ß and µ do. Unicode pairs those five too (Š Œ Ž Ÿ Ð), but
// this table is part of the data: index keys built with UPPER() are stored in NTX files that
// programs using this table share, and a key must come out byte for byte the same whichever
// program builds it; text typed into an upper-case edit field must equal UPPER() of it.
namespace cp1252_case {
constexpr bool Paired(int small) {
  return (small >= 'a' && small <= 'z') || (small >= 0xE0 && small <= 0xFE && small != 0xF7 && small != 0xF0);
}
constexpr std::array<uint8_t, 256> BuildUpper() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(Paired(c) ? c - 32 : c);
  return t;
}
constexpr std::array<uint8_t, 256> BuildLower() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  for (int c = 0; c < 256; ++c)
    if (Paired(c)) t[c - 32] = static_cast<uint8_t>(c);
  return t;
}
inline constexpr std::array<uint8_t, 256> kUpper = BuildUpper();
inline constexpr std::array<uint8_t, 256> kLower = BuildLower();
}  // namespace cp1252_case

inline unsigned char Cp1252Upper(unsigned char c) { return cp1252_case::kUpper[c]; }
inline unsigned char Cp1252Lower(unsigned char c) { return cp1252_case::kLower[c]; }

// ---- Unicode --------------------------------------------------------------------------------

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
