// TList, a growable list of pointers, and TStringList, a list of owned strings that can be
// kept sorted (case-insensitively).
//
// Growth: when the list is full, the capacity becomes 4 (from 0), capacity + 4 (up to 8),
// capacity + 16 (up to 64), then capacity + capacity / 4. An index out of range raises
// error 2 and the operation is abandoned.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/base/Object.h"

namespace xb::gui {

class TList : public TObject {
 public:
  static constexpr const char* kClassName = "TList";
  void Init(TObject* owner) override;
  void Cleanup() override;

  int32_t Add(void* item);  // the new item's index
  void Insert(int32_t index, void* item);  // 0 <= index <= count
  void Delete(int32_t index);              // 0 <= index < count
  void Exchange(int32_t i, int32_t j);
  void* Get(int32_t index) const;
  void* Last() const { return Get(count - 1); }
  int32_t IndexOf(const void* item) const;  // -1 when absent
  int32_t Remove(const void* item);         // the index it had, or -1
  // For lists that hold each item once (owned components, children): searched from the end,
  // where the newest items are, which are the first to leave.
  int32_t LastIndexOf(const void* item) const;
  int32_t RemoveUnique(const void* item);
  void Clear() { count = 0; }
  void Assign(const TList& other);

  int32_t Count() const { return count; }
  void* operator[](int32_t index) const { return items[index]; }  // unchecked

  void** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

 protected:
  bool InRange(int32_t index, int32_t limit) const;
  void Grow();
};

class TStringList : public TList {
 public:
  static constexpr const char* kClassName = "TStringList";
  void Init(TObject* owner) override;
  void Cleanup() override;

  int32_t Add(std::string_view text);
  void Delete(int32_t index);
  void Clear();
  int32_t IndexOf(std::string_view text) const;
  int32_t Remove(std::string_view text);
  void SetSorted(bool on);
  std::string_view String(int32_t index) const;

  int32_t sorted = 0;

 private:
  // Binary search: the position of the first string not below text; `found` when one equals it.
  int32_t Find(std::string_view text, bool& found) const;
  void Sort(int32_t low, int32_t high);
};

}  // namespace xb::gui
