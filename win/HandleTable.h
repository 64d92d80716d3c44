// A table that owns objects and names them by handle numbers.
//
// A handle number is 0x10000 + slot index in the low 24 bits and a 7-bit generation above
// them: it stays below 2^31 (so it survives being kept as a 32-bit number), never collides
// with the small pseudo-handles of the interface (colour indexes + 1, HWND_BOTTOM, 0xFFFF),
// and a handle whose object is gone is recognised as stale until its slot has been reused
// 127 times. Freed slots are reused oldest first to make that rare.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace win {

template <class T>
class HandleTable {
 public:
  uintptr_t add(std::unique_ptr<T> object) {
    uint32_t index;
    if (free_.size() > kMinFree) {
      index = free_.front();
      free_.pop_front();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.object = std::move(object);
    return encode(index, s.generation);
  }

  T* get(uintptr_t handle) const noexcept {
    const Slot* s = slotOf(handle);
    return s ? s->object.get() : nullptr;
  }

  std::unique_ptr<T> remove(uintptr_t handle) {
    Slot* s = const_cast<Slot*>(slotOf(handle));
    if (!s) return nullptr;
    std::unique_ptr<T> out = std::move(s->object);
    s->generation = static_cast<uint8_t>(s->generation % 127 + 1);
    free_.push_back(static_cast<uint32_t>(s - slots_.data()));
    return out;
  }

  template <class F>
  void forEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.object) f(*s.object);
  }

  size_t size() const noexcept { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    std::unique_ptr<T> object;
    uint8_t generation = 1;
  };
  static constexpr size_t kMinFree = 64;  // keep this many freed slots unused before reuse
  static constexpr uintptr_t kBase = 0x10000;

  static uintptr_t encode(uint32_t index, uint8_t generation) {
    return (static_cast<uintptr_t>(generation) << 24) | (kBase + index);
  }
  const Slot* slotOf(uintptr_t handle) const noexcept {
    const uintptr_t low = handle & 0xFFFFFF;
    if (low < kBase || handle >> 31) return nullptr;
    const size_t index = low - kBase;
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    if (!s.object || s.generation != (handle >> 24)) return nullptr;
    return &s;
  }

  std::vector<Slot> slots_;
  std::deque<uint32_t> free_;
};

}  // namespace win
