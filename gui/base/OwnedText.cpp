// Owned texts and the case-insensitive order.
#include "gui/base/OwnedText.h"

#include <algorithm>

#include "lang/text/CharTables.h"
#include "vm/Memory.h"

namespace xb::gui {

// Keeps a NUL-terminated copy of a text and compares texts without regard to case. Even an empty
// text gets a one-byte block here, so isNull turns false while empty stays true.
void OwnedText::Set(std::string_view text) {
  Clear();
  text_ = static_cast<char*>(MemAlloc(text.size() + 1));
  MemCopy(text_, text.data(), text.size());
  text_[text.size()] = 0;
  length_ = static_cast<uint32_t>(text.size());
}

void OwnedText::Clear() {
  if (text_) MemFree(text_);
  text_ = nullptr;
  length_ = 0;
}

char* OwnedText::Release() {
  char* t = text_;
  text_ = nullptr;
  length_ = 0;
  return t;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = ToUpper(static_cast<uint8_t>(a[i])), cb = ToUpper(static_cast<uint8_t>(b[i]));
    if (ca != cb) return ca - cb;
  }
  // With equal leading characters the shorter text sorts first: "ab" against "ABC" gives -1.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace xb::gui
