// The SPANISH collation weights and the comparison rule of the operators.
#include "vm/StringCompare.h"

#include <array>
#include <bit>
#include <cstring>

#include "vm/SetState.h"

namespace xb {
namespace {

constexpr std::array<uint8_t, 256> BuildWeights() {
  std::array<uint8_t, 256> w{};
  for (int c = 0; c <= 78; ++c) w[c] = static_cast<uint8_t>(c);          // up to "N"
  w[209] = 79;                                                            // Ñ
  for (int c = 79; c <= 110; ++c) w[c] = static_cast<uint8_t>(c + 1);    // "O" to "n"
  w[241] = 112;                                                           // ñ
  for (int c = 111; c <= 191; ++c) w[c] = static_cast<uint8_t>(c + 2);
  for (int c = 192; c <= 197; ++c) w[c] = 65;   // accented A
  for (int c = 200; c <= 203; ++c) w[c] = 69;   // E
  for (int c = 204; c <= 207; ++c) w[c] = 73;   // I
  for (int c = 210; c <= 214; ++c) w[c] = 80;   // O
  for (int c = 217; c <= 220; ++c) w[c] = 86;   // U
  w[221] = 90;                                  // Y
  for (int c = 224; c <= 229; ++c) w[c] = 98;   // a
  for (int c = 232; c <= 235; ++c) w[c] = 102;  // e
  for (int c = 236; c <= 239; ++c) w[c] = 106;  // i
  for (int c = 242; c <= 246; ++c) w[c] = 113;  // o
  for (int c = 249; c <= 252; ++c) w[c] = 119;  // u
  w[253] = 123;
  w[255] = 123;                                 // y
  w[198] = 200; w[199] = 201; w[208] = 210; w[215] = 216; w[216] = 217; w[222] = 223;
  w[223] = 224; w[230] = 231; w[231] = 232; w[240] = 241; w[247] = 247; w[248] = 248;
  w[254] = 254;
  return w;
}

constexpr std::array<uint8_t, 256> kWeights = BuildWeights();

// Index of the first byte in which x and y differ within n (n when none). Compares eight
// bytes at a time: keys of one index share long prefixes.
size_t FirstDifference(const uint8_t* x, const uint8_t* y, size_t n) {
  static_assert(std::endian::native == std::endian::little, "the lowest differing byte comes first in memory");
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, x + i, 8);
    std::memcpy(&b, y + i, 8);
    if (a != b) return i + static_cast<size_t>(std::countr_zero(a ^ b) >> 3);
  }
  while (i < n && x[i] == y[i]) ++i;
  return i;
}

int ByteCompare(const char* a, const char* b, size_t length) {
  const auto* x = reinterpret_cast<const uint8_t*>(a);
  const auto* y = reinterpret_cast<const uint8_t*>(b);
  const size_t i = FirstDifference(x, y, length);
  if (i == length) return 0;
  return x[i] > y[i] ? 1 : -1;
}

}  // namespace

uint8_t CollationWeight(uint8_t code) { return kWeights[code]; }

int CollateCompare(const char* a, const char* b, size_t length) {
  const auto* x = reinterpret_cast<const uint8_t*>(a);
  const auto* y = reinterpret_cast<const uint8_t*>(b);
  for (size_t i = FirstDifference(x, y, length); i < length; ++i) {
    const uint8_t wx = kWeights[x[i]], wy = kWeights[y[i]];
    if (wx != wy) return wx > wy ? 1 : -1;
  }
  return 0;
}

int StringCompare(const char* left, size_t n, const char* right, size_t m, unsigned mode) {
  const size_t k = n < m ? n : m;
  if (k == 0) {
    if (n == m) return 0;
    if (mode == kCompareExactEq) return n < m ? -1 : 1;
    return m == 0 ? 0 : -1;
  }
  const int c = mode == kCompareExactEq ? ByteCompare(left, right, k) : CollateCompare(left, right, k);
  if (c != 0) return c;
  if (mode == kCompareExactEq || Settings.exact) return n == m ? 0 : (n < m ? -1 : 1);
  return n < m ? -1 : 0;
}

}  // namespace xb
