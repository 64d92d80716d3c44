// Growable texts.
#include "gui/base/TextBuffer.h"

#include "vm/Memory.h"

namespace xb::gui {

// Keeps a text in one block that grows by doubling and ends in a NUL after each edit.
TextBuffer::~TextBuffer() {
  if (data_) MemFree(data_);
}

void TextBuffer::Reserve(size_t capacity) {
  // The extra byte holds the NUL: with 32 bytes allocated, 31 characters fit and a 32nd grows the
  // block to 64.
  if (capacity + 1 <= capacity_) return;
  size_t next = capacity_ ? capacity_ * 2 : 32;
  while (next < capacity + 1) next *= 2;
  data_ = static_cast<char*>(data_ ? MemRealloc(data_, next) : MemAlloc(next));
  capacity_ = next;
}

void TextBuffer::Assign(std::string_view text) {
  Reserve(text.size());
  MemMove(data_, text.data(), text.size());
  size_ = text.size();
  data_[size_] = 0;
}

void TextBuffer::Append(std::string_view text) {
  Reserve(size_ + text.size());
  MemMove(data_ + size_, text.data(), text.size());
  size_ += text.size();
  data_[size_] = 0;
}

void TextBuffer::Insert(size_t at, char c) {
  if (at > size_) at = size_;
  Reserve(size_ + 1);
  // The old NUL is not moved; the last line writes a new one.
  MemMove(data_ + at + 1, data_ + at, size_ - at);
  data_[at] = c;
  data_[++size_] = 0;
}

void TextBuffer::Erase(size_t at, size_t count) {
  if (at >= size_) return;
  // Comparing with the remainder avoids overflow in at + count when count is huge.
  if (count > size_ - at) count = size_ - at;
  MemMove(data_ + at, data_ + at + count, size_ - at - count);
  size_ -= count;
  data_[size_] = 0;
}

void TextBuffer::Resize(size_t size, char fill) {
  Reserve(size);
  for (size_t i = size_; i < size; ++i) data_[i] = fill;
  size_ = size;
  data_[size_] = 0;
}

}  // namespace xb::gui
