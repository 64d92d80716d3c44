// A growable text in the run time's memory manager: what editing code builds texts in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xb::gui {

// Holds text, length and block size together so that callers can edit in place without handling
// memory; the block appears with the first edit that needs room.
class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::string_view text) { Assign(text); }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  void Assign(std::string_view text);
  void Append(std::string_view text);
  void Append(char c) { Append(std::string_view(&c, 1)); }
  void Insert(size_t at, char c);
  void Erase(size_t at, size_t count);
  // A smaller size cuts the text; only added positions receive the fill.
  void Resize(size_t size, char fill = ' ');
  // Unchecked: i must lie below size().
  char& operator[](size_t i) { return data_[i]; }
  char operator[](size_t i) const { return data_[i]; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* c_str() const { return data_ ? data_ : ""; }
  std::string_view view() const { return {c_str(), size_}; }

 private:
  void Reserve(size_t capacity);
  char* data_ = nullptr;
  size_t size_ = 0;
  // Counts the NUL, so it exceeds size_ whenever a block exists.
  size_t capacity_ = 0;
};

}  // namespace xb::gui
