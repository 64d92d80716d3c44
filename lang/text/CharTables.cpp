// The character-class and case tables, built at compile time from their rules.
#include "lang/text/CharTables.h"

#include <array>

namespace xb {
namespace {

constexpr std::array<uint8_t, 256> BuildClass() {
  std::array<uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kClassLetter;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kClassLetter;
  for (int c : {129, 130, 132, 134, 142, 143, 144, 148, 151, 153, 154, 160, 161, 162, 164, 165}) t[c] = kClassLetter;
  for (int c = '0'; c <= '9'; ++c) t[c] = kClassDigit;
  t[' '] = kClassBlank;
  t['\t'] = kClassBlank;
  for (int c : {'S', 'T', 'Y', 's', 't', 'y'}) t[c] |= kClassYes;
  for (int c : {'F', 'N', 'f', 'n'}) t[c] |= kClassNo;
  t['$'] = kClassCurrency;
  return t;
}

// Letters of the upper half pair 0xE0-0xFE with 0xC0-0xDE, except the signs 0xF7/0xD7 and the
// letters 0xF0/0xD0, which keep their codes.
constexpr bool PairedUpperHalf(int small) { return small >= 0xE0 && small <= 0xFE && small != 0xF7 && small != 0xF0; }

constexpr std::array<uint8_t, 256> BuildUpper() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (PairedUpperHalf(c)) t[c] = static_cast<uint8_t>(c - 32);
  return t;
}

constexpr std::array<uint8_t, 256> BuildLower() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c + 32);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (PairedUpperHalf(c)) t[c - 32] = static_cast<uint8_t>(c);
  return t;
}

}  // namespace

namespace char_tables {
constexpr std::array<uint8_t, 256> kClass = BuildClass();
constexpr std::array<uint8_t, 256> kUpper = BuildUpper();
constexpr std::array<uint8_t, 256> kLower = BuildLower();
}  // namespace char_tables

const char* CollationName() { return " - SPANISH Collation"; }
const char* NationName() { return "SPANISH"; }

}  // namespace xb
