// Reading and writing the extra bytes of windows and classes (cbWndExtra / cbClsExtra) as
// values of a given width at a byte offset. Offsets beyond the bytes answer 0 and change
// nothing.
#pragma once

#include <cstring>
#include <vector>

#include "win/Types.h"

namespace win::core {

template <class T>
T ReadExtra(const std::vector<BYTE>& bytes, int offset) {
  T v{};
  if (offset >= 0 && static_cast<size_t>(offset) + sizeof(T) <= bytes.size())
    std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// Stores value and answers the previous one.
template <class T>
T WriteExtra(std::vector<BYTE>& bytes, int offset, T value) {
  const T old = ReadExtra<T>(bytes, offset);
  if (offset >= 0 && static_cast<size_t>(offset) + sizeof(T) <= bytes.size())
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  return old;
}

}  // namespace win::core
