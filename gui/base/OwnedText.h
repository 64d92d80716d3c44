// A text owned by a native object: a NUL-terminated copy in the run time's memory manager,
// or nothing (which reads as "").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xb::gui {

class OwnedText {
 public:
  OwnedText() = default;
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  ~OwnedText() { Clear(); }

  void Set(std::string_view text);
  void Clear();
  // Hands the copy over (null when empty) and leaves this text empty.
  char* Release();

  const char* c_str() const { return text_ ? text_ : ""; }
  uint32_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool isNull() const { return text_ == nullptr; }
  std::string_view view() const { return {c_str(), length_}; }

 private:
  char* text_ = nullptr;
  uint32_t length_ = 0;
};

// Case-insensitive comparison of two texts by the run time's case table (negative, 0,
// positive), the order the sorted lists and the shared-font table use.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace xb::gui
