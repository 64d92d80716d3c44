// Character classes and case tables of the run time's code page (1252), and the names of the
// national support ("SPANISH").
//
// The tables are fixed: a class byte per character code, and the code page's one upper-case
// and one lower-case image per code (base/Cp1252.h, which says why its pairs are what they
// are). They are read on every case conversion, picture merge and name scan, so the accessors
// are inline table loads.
#pragma once

#include <array>
#include <cstdint>

#include "base/Cp1252.h"

namespace xb {

// Bits of a character's class.
enum CharClassBit : uint8_t {
  kClassLetter = 1,     // the letters of code page 1252 (IsCp1252Letter)
  kClassDigit = 2,      // 0-9
  kClassBlank = 4,      // space and tab
  kClassYes = 8,        // S, T, Y, s, t, y ("yes" answers; also letters)
  kClassNo = 16,        // F, N, f, n ("no" answers; also letters)
  kClassCurrency = 64,  // $
};

namespace char_tables {
extern const std::array<uint8_t, 256> kClass;
}  // namespace char_tables

inline uint8_t CharClass(uint8_t c) { return char_tables::kClass[c]; }
inline uint8_t ToUpper(uint8_t c) { return Cp1252Upper(c); }
inline uint8_t ToLower(uint8_t c) { return Cp1252Lower(c); }
inline char ToUpperChar(char c) { return static_cast<char>(Cp1252Upper(static_cast<uint8_t>(c))); }
inline char ToLowerChar(char c) { return static_cast<char>(Cp1252Lower(static_cast<uint8_t>(c))); }

// " - SPANISH Collation" and "SPANISH".
const char* CollationName();
const char* NationName();

}  // namespace xb
