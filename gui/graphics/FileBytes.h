// Reading a whole file of outside input into memory (pictures): the run time's file layer,
// a block of the memory manager, and a size limit so a huge file is refused, not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace xb::gui {

class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // False (and empty) when the file cannot be opened or read, or exceeds the limit.
  bool Read(std::string_view name);
  std::span<const uint8_t> bytes() const { return {data_, size_}; }

  static constexpr int64_t kMaxSize = int64_t{1} << 28;  // 256 MiB

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace xb::gui
