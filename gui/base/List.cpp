// TList and TStringList.
#include "gui/base/List.h"

#include <cstring>

#include "gui/base/GuiError.h"
#include "gui/base/OwnedText.h"
#include "vm/Memory.h"

namespace xb::gui {

// Implements a growable array of untyped pointers and, on top of it, a list of strings. The plain
// list frees its array but not what the pointers refer to, while the string list allocates a block
// for each string and frees it on removal. Range failures raise an error and leave the list
// unchanged. When the sorted flag is set, adding and searching use a binary search, which relies
// on the entries being in case-insensitive order.
void TList::Init(TObject* owner) {
  TObject::Init(owner);
  nativeName = "TList";
}

void TList::Cleanup() {
  if (items) MemFree(items);
  items = nullptr;
  count = capacity = 0;
  TObject::Cleanup();
}

bool TList::InRange(int32_t index, int32_t limit) const {
  if (index >= 0 && index < limit) return true;
  RaiseGuiError(kErrRange);
  return false;
}

void TList::Grow() {
  int32_t next;
  // Capacity runs 4, 8, 12, 28, 44, 60, 76, 95 and so on. The array may move, so pointers into
  // items do not survive a call.
  if (capacity <= 0) next = 4;
  else if (capacity <= 8) next = capacity + 4;
  else if (capacity <= 64) next = capacity + 16;
  else next = capacity + capacity / 4;
  items = static_cast<void**>(items ? MemRealloc(items, sizeof(void*) * next) : MemAlloc(sizeof(void*) * next));
  capacity = next;
}

int32_t TList::Add(void* item) {
  if (count == capacity) Grow();
  items[count] = item;
  return count++;
}

void TList::Insert(int32_t index, void* item) {
  // The limit is count + 1 because an index equal to count is valid and appends.
  if (!InRange(index, count + 1)) return;
  if (count == capacity) Grow();
  MemMove(items + index + 1, items + index, sizeof(void*) * (count - index));
  items[index] = item;
  ++count;
}

void TList::Delete(int32_t index) {
  if (!InRange(index, count)) return;
  // Lowered first, so count - index is the number of entries behind the removed one: deleting
  // index 1 of 5 moves 3.
  --count;
  MemMove(items + index, items + index + 1, sizeof(void*) * (count - index));
}

void TList::Exchange(int32_t i, int32_t j) {
  if (!InRange(i, count) || !InRange(j, count)) return;
  void* t = items[i];
  items[i] = items[j];
  items[j] = t;
}

void* TList::Get(int32_t index) const { return InRange(index, count) ? items[index] : nullptr; }

int32_t TList::IndexOf(const void* item) const {
  for (int32_t i = 0; i < count; ++i)
    if (items[i] == item) return i;
  return -1;
}

int32_t TList::LastIndexOf(const void* item) const {
  for (int32_t i = count - 1; i >= 0; --i)
    if (items[i] == item) return i;
  return -1;
}

int32_t TList::RemoveUnique(const void* item) {
  // Searching from the end finds a recently added item quickly, which suits owners that destroy
  // their newest component first.
  const int32_t i = LastIndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

int32_t TList::Remove(const void* item) {
  const int32_t i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

void TList::Assign(const TList& other) {
  if (items) MemFree(items);
  items = other.capacity > 0 ? static_cast<void**>(MemAlloc(sizeof(void*) * other.capacity)) : nullptr;
  if (other.count) MemCopy(items, other.items, sizeof(void*) * other.count);
  count = other.count;
  capacity = other.capacity;
}

// ---- TStringList ----------------------------------------------------------------------------
// Each item is a MemAlloc block: the length (u32) followed by the characters and a NUL.

namespace {

char* NewEntry(std::string_view text) {
  char* p = static_cast<char*>(MemAlloc(sizeof(uint32_t) + text.size() + 1));
  const uint32_t n = static_cast<uint32_t>(text.size());
  std::memcpy(p, &n, sizeof n);
  MemCopy(p + sizeof n, text.data(), text.size());
  p[sizeof n + text.size()] = 0;
  return p;
}

// The view points into the block itself and is valid only until that entry is freed.
std::string_view EntryText(const void* entry) {
  uint32_t n;
  std::memcpy(&n, entry, sizeof n);
  return {static_cast<const char*>(entry) + sizeof n, n};
}

}  // namespace

void TStringList::Init(TObject* owner) {
  TList::Init(owner);
  nativeName = "TStringList";
}

void TStringList::Cleanup() {
  // Must come first: the strings can be reached only through the array that TList::Cleanup frees.
  Clear();
  TList::Cleanup();
}

std::string_view TStringList::String(int32_t index) const {
  void* e = Get(index);
  return e ? EntryText(e) : std::string_view{};
}

// Returns the first position whose text is not less than the one sought, which is also where to
// insert it. A match does not end the search: in a, B, b, c, looking for "b" matches at 1, goes on
// to the left and returns 1.
int32_t TStringList::Find(std::string_view text, bool& found) const {
  int32_t low = 0, high = count - 1;
  found = false;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const int c = CompareNoCase(EntryText(items[mid]), text);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) found = true;
    }
  }
  return low;
}

int32_t TStringList::Add(std::string_view text) {
  char* entry = NewEntry(text);
  if (!sorted) return TList::Add(entry);
  bool found;
  const int32_t at = Find(text, found);
  TList::Insert(at, entry);
  return at;
}

void TStringList::Delete(int32_t index) {
  // Checked before the free, so a bad index releases nothing.
  if (!InRange(index, count)) return;
  MemFree(items[index]);
  TList::Delete(index);
}

void TStringList::Clear() {
  for (int32_t i = 0; i < count; ++i) MemFree(items[i]);
  TList::Clear();
}

int32_t TStringList::IndexOf(std::string_view text) const {
  // A sorted list matches without regard to case, an unsorted one exactly: "ANA" finds "Ana" only
  // in the sorted list.
  if (sorted) {
    bool found;
    const int32_t at = Find(text, found);
    return found ? at : -1;
  }
  for (int32_t i = 0; i < count; ++i)
    if (EntryText(items[i]) == text) return i;
  return -1;
}

int32_t TStringList::Remove(std::string_view text) {
  const int32_t i = IndexOf(text);
  if (i >= 0) Delete(i);
  return i;
}

void TStringList::SetSorted(bool on) {
  if (on && !sorted && count > 1) Sort(0, count - 1);
  sorted = on;
}

// Quicksort with the middle element as pivot, case-insensitive.
void TStringList::Sort(int32_t low, int32_t high) {
  while (low < high) {
    int32_t i = low, j = high;
    // The view stays valid during the swaps because they exchange pointers and leave the blocks
    // where they are.
    const std::string_view pivot = EntryText(items[(low + high) / 2]);
    while (i <= j) {
      while (CompareNoCase(EntryText(items[i]), pivot) < 0) ++i;
      while (CompareNoCase(EntryText(items[j]), pivot) > 0) --j;
      if (i <= j) {
        void* t = items[i];
        items[i] = items[j];
        items[j] = t;
        ++i;
        --j;
      }
    }
    // Recurse into the smaller part, loop over the larger one.
    if (j - low < high - i) {
      // Recursing only into the smaller part keeps the stack depth near the base-2 logarithm of
      // the count, even with uneven splits.
      if (low < j) Sort(low, j);
      low = i;
    } else {
      if (i < high) Sort(i, high);
      high = j;
    }
  }
}

}  // namespace xb::gui
