// Little-endian reads at offsets inside a byte span for the picture decoders. `fits` must be
// asked before reading: the readers themselves do not check bounds. Offsets are 64-bit, so a
// sum of file-supplied 32-bit fields cannot wrap.
#pragma once

#include <cstdint>
#include <span>

namespace win::picture {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) noexcept : data_(data) {}

  uint64_t size() const noexcept { return data_.size(); }
  bool fits(uint64_t offset, uint64_t count) const noexcept {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  uint8_t u8(uint64_t at) const noexcept { return data_[at]; }
  uint16_t u16(uint64_t at) const noexcept {
    return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8));
  }
  uint32_t u32(uint64_t at) const noexcept {
    return static_cast<uint32_t>(data_[at]) | (static_cast<uint32_t>(data_[at + 1]) << 8) |
           (static_cast<uint32_t>(data_[at + 2]) << 16) | (static_cast<uint32_t>(data_[at + 3]) << 24);
  }
  int32_t i32(uint64_t at) const noexcept { return static_cast<int32_t>(u32(at)); }
  std::span<const uint8_t> from(uint64_t offset) const noexcept { return data_.subspan(offset); }
  std::span<const uint8_t> slice(uint64_t offset, uint64_t count) const noexcept {
    return data_.subspan(offset, count);
  }

 private:
  std::span<const uint8_t> data_;
};

}  // namespace win::picture
