// ACLONE: a deep copy of nested arrays.
//
// Every distinct array reached from the argument is copied once, and every reference to it
// becomes a reference to its copy: an array that contains itself, or one array held in two
// places, gives a copy of the same shape instead of an endless or exploding copy. Objects
// (arrays with a class) and code blocks are shared, not copied. The copy is built without
// recursion, so depth costs no native stack.
//
// Collector safety: the top copy lives in the ReturnItem (a root) before anything else is
// allocated, and each nested copy is stored into its parent's element as soon as it exists,
// so every copy is reachable whenever a new box may start a collection.
#include <cstring>

#include "lang/builtin/NativeArgs.h"
#include "vm/Memory.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

bool IsPlainArray(const Item& v) { return (v.type & kArray) && v.value.box->classHandle == 0; }

// Source box -> copy box, open addressing over a power-of-two table (MemAlloc'd).
class CopyMap {
 public:
  CopyMap() { Allocate(64); }
  ~CopyMap() { MemFree(slots_); }
  CopyMap(const CopyMap&) = delete;
  CopyMap& operator=(const CopyMap&) = delete;

  HeapBox* Find(const HeapBox* source) const {
    for (size_t i = Hash(source);; i = (i + 1) & mask_) {
      if (slots_[i].source == source) return slots_[i].copy;
      if (!slots_[i].source) return nullptr;
    }
  }
  void Add(const HeapBox* source, HeapBox* copy) {
    if ((count_ + 1) * 2 > mask_ + 1) Grow();
    Insert(source, copy);
  }

 private:
  struct Slot {
    const HeapBox* source;
    HeapBox* copy;
  };
  size_t Hash(const HeapBox* p) const { return (reinterpret_cast<uintptr_t>(p) >> 5) * 0x9E3779B97F4A7C15ull >> 20 & mask_; }
  void Allocate(size_t size) {
    slots_ = static_cast<Slot*>(MemAllocZero(size * sizeof(Slot)));
    mask_ = size - 1;
    count_ = 0;
  }
  void Insert(const HeapBox* source, HeapBox* copy) {
    size_t i = Hash(source);
    while (slots_[i].source) i = (i + 1) & mask_;
    slots_[i] = Slot{source, copy};
    ++count_;
  }
  void Grow() {
    Slot* old = slots_;
    const size_t oldSize = mask_ + 1;
    Allocate(oldSize * 2);
    for (size_t i = 0; i < oldSize; ++i)
      if (old[i].source) Insert(old[i].source, old[i].copy);
    MemFree(old);
  }

  Slot* slots_ = nullptr;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// Copies still to fill: the source box and its (already allocated, reachable) copy.
class PendingCopies {
 public:
  PendingCopies() = default;
  ~PendingCopies() {
    if (entries_) MemFree(entries_);
  }
  PendingCopies(const PendingCopies&) = delete;
  PendingCopies& operator=(const PendingCopies&) = delete;
  bool Empty() const { return count_ == 0; }
  void Push(const HeapBox* source, HeapBox* copy) {
    if (count_ == capacity_) {
      capacity_ = capacity_ ? capacity_ * 2 : 64;
      void* grown = entries_ ? MemRealloc(entries_, capacity_ * sizeof(Entry)) : MemAlloc(capacity_ * sizeof(Entry));
      entries_ = static_cast<Entry*>(grown);
    }
    entries_[count_++] = Entry{source, copy};
  }
  void Pop(const HeapBox*& source, HeapBox*& copy) {
    --count_;
    source = entries_[count_].source;
    copy = entries_[count_].copy;
  }

 private:
  struct Entry {
    const HeapBox* source;
    HeapBox* copy;
  };
  Entry* entries_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

// A new array as long as source, stored in `slot` (which must be reachable), registered in
// the map and queued for filling.
HeapBox* StartCopy(Item& slot, const HeapBox* source, CopyMap& map, PendingCopies& pending) {
  Item copy;
  NewArray(copy, source->length, source->length);
  slot = copy;
  map.Add(source, copy.value.box);
  pending.Push(source, copy.value.box);
  return copy.value.box;
}

void ACLONE() {
  if (!IsArrayArg(1)) return ArgumentError(kSubAclone);
  const Item& source = Arg(1);
  if (!IsPlainArray(source)) return RetItem(source);  // an object is shared
  CopyMap map;
  PendingCopies pending;
  StartCopy(ReturnItem(), source.value.box, map, pending);
  while (!pending.Empty()) {
    const HeapBox* from;
    HeapBox* to;
    pending.Pop(from, to);
    // Elements are read by index: StartCopy allocates, but source arrays never change here.
    for (uint32_t i = 0; i < from->length; ++i) {
      const Item element = static_cast<const Item*>(from->data)[i];
      Item& target = static_cast<Item*>(to->data)[i];
      if (!IsPlainArray(element)) {
        target = element;
      } else if (HeapBox* done = map.Find(element.value.box)) {
        target = element;
        target.value.box = done;
      } else {
        StartCopy(target, element.value.box, map, pending);
      }
    }
  }
}

}  // namespace

XB_NATIVE_MODULE(ArrayClone, {"ACLONE", &ACLONE});

}  // namespace xb
