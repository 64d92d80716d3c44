// Raster operations as boolean functions derived from their truth tables.
//
// A ternary operation's index byte holds f(P, S, D) in bit P·4 + S·2 + D (so the index of a
// function is the function applied to P = 0xF0, S = 0xCC, D = 0xAA). It is evaluated on all 32
// bits of a pixel at once as a tree of three-way multiplexers over the eight table entries,
// which needs no per-operation code. Binary operations (SetROP2, codes 1-16: the truth table
// code − 1 over bit P·2 + D) become ternary ones that ignore S.
#pragma once

#include <cstdint>

namespace win::gdi {

class Rop3 {
 public:
  explicit constexpr Rop3(uint8_t index) noexcept : index_(index) {
    for (int i = 0; i < 8; ++i) leaf_[i] = ((index >> i) & 1) ? ~0u : 0u;
  }
  static constexpr Rop3 FromCode(uint32_t rop) noexcept { return Rop3(static_cast<uint8_t>(rop >> 16)); }
  static constexpr Rop3 FromRop2(int code) noexcept {
    const unsigned t = static_cast<unsigned>(code - 1) & 15;  // bit P·2 + D
    uint8_t index = 0;
    for (int i = 0; i < 8; ++i) {
      const int p = (i >> 2) & 1, d = i & 1;
      if ((t >> (p * 2 + d)) & 1) index = static_cast<uint8_t>(index | (1 << i));
    }
    return Rop3(index);
  }

  constexpr uint32_t operator()(uint32_t p, uint32_t s, uint32_t d) const noexcept {
    const uint32_t a0 = mux(d, leaf_[1], leaf_[0]), a1 = mux(d, leaf_[3], leaf_[2]);
    const uint32_t a2 = mux(d, leaf_[5], leaf_[4]), a3 = mux(d, leaf_[7], leaf_[6]);
    return mux(p, mux(s, a3, a2), mux(s, a1, a0));
  }

  constexpr uint8_t index() const noexcept { return index_; }
  constexpr bool usesSource() const noexcept { return (((index_ >> 2) ^ index_) & 0x33) != 0; }
  constexpr bool usesPattern() const noexcept { return (((index_ >> 4) ^ index_) & 0x0F) != 0; }
  constexpr bool usesDest() const noexcept { return (((index_ >> 1) ^ index_) & 0x55) != 0; }

 private:
  // c's 1 bits take x, its 0 bits y
  static constexpr uint32_t mux(uint32_t c, uint32_t x, uint32_t y) noexcept { return y ^ ((x ^ y) & c); }
  uint8_t index_;
  uint32_t leaf_[8]{};
};

}  // namespace win::gdi
