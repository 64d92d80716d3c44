// The character-class table, built at compile time from its rules.
#include "lang/text/CharTables.h"

#include <array>

#include "base/Cp1252.h"

namespace xb {
namespace {

// Starts from 256 zero bytes and lets each rule mark its codes, so a code that no rule names keeps
// class 0.
constexpr std::array<uint8_t, 256> BuildClass() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    if (IsCp1252Letter(static_cast<unsigned char>(c))) t[c] = kClassLetter;
  for (int c = '0'; c <= '9'; ++c) t[c] = kClassDigit;
  t[' '] = kClassBlank;
  t['\t'] = kClassBlank;
  // Must follow the letter pass, which assigns whole bytes: OR keeps the letter bit, so 'S' ends
  // as 1 | 8 = 9 and 'N' as 1 | 16 = 17.
  for (int c : {'S', 'T', 'Y', 's', 't', 'y'}) t[c] |= kClassYes;
  for (int c : {'F', 'N', 'f', 'n'}) t[c] |= kClassNo;
  t['$'] = kClassCurrency;
  return t;
}

}  // namespace

namespace char_tables {
// The extern declaration in the header gives this constexpr array external linkage; without it the
// inline CharClass in other sources would not link.
constexpr std::array<uint8_t, 256> kClass = BuildClass();
}  // namespace char_tables

const char* CollationName() { return " - SPANISH Collation"; }
const char* NationName() { return "SPANISH"; }

}  // namespace xb
