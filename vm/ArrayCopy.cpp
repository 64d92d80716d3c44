// The deep array copier: a map of the arrays copied so far and a work list of copies to fill.
#include "vm/ArrayCopy.h"

#include "vm/HeapBox.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// Source box -> the Item of its copy, open addressing over a power-of-two table.
class CopyMap {
 public:
  CopyMap() { Allocate(64); }
  ~CopyMap() { MemFree(slots_); }
  CopyMap(const CopyMap&) = delete;
  CopyMap& operator=(const CopyMap&) = delete;

  const Item* Find(const HeapBox* source) const {
    for (size_t i = Home(source);; i = (i + 1) & mask_) {
      if (slots_[i].source == source) return &slots_[i].copy;
      if (!slots_[i].source) return nullptr;
    }
  }
  void Add(const HeapBox* source, const Item& copy) {
    if ((count_ + 1) * 2 > mask_ + 1) Grow();
    Insert(source, copy);
  }

 private:
  struct Slot {
    const HeapBox* source;
    Item copy;
  };
  size_t Home(const HeapBox* p) const {
    return (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ULL >> 20 & mask_;
  }
  void Allocate(size_t size) {
    slots_ = static_cast<Slot*>(MemAllocZero(size * sizeof(Slot)));
    mask_ = size - 1;
    count_ = 0;
  }
  void Insert(const HeapBox* source, const Item& copy) {
    size_t i = Home(source);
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

// Copies still to fill: the source box and its (allocated, reachable) copy, last in first out.
class PendingCopies {
 public:
  PendingCopies() = default;
  ~PendingCopies() { MemFree(entries_); }
  PendingCopies(const PendingCopies&) = delete;
  PendingCopies& operator=(const PendingCopies&) = delete;

  void Push(const HeapBox* source, HeapBox* copy) {
    if (count_ == capacity_) {
      capacity_ = capacity_ ? capacity_ * 2 : 64;
      void* grown = entries_ ? MemRealloc(entries_, capacity_ * sizeof(Entry)) : MemAlloc(capacity_ * sizeof(Entry));
      entries_ = static_cast<Entry*>(grown);
    }
    entries_[count_++] = Entry{source, copy};
  }
  bool Pop(const HeapBox*& source, HeapBox*& copy) {
    if (!count_) return false;
    --count_;
    source = entries_[count_].source;
    copy = entries_[count_].copy;
    return true;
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

bool CopiedAsArray(const Item& v, NestedObjects objects) {
  return IsArray(v) && (objects == NestedObjects::Copy || v.value.box->classHandle == 0);
}

// A new array as long as the source, with its class, stored in the reachable `slot`, registered
// in the map and queued for filling.
void StartCopy(Item& slot, const Item& source, CopyMap& map, PendingCopies& pending) {
  const HeapBox* from = source.value.box;
  NewArray(slot, from->length, from->length);
  slot.value.box->classHandle = from->classHandle;
  SetContextClass(slot, from->classHandle);
  map.Add(from, slot);
  pending.Push(from, slot.value.box);
}

}  // namespace

void ArrayDeepCopy(Item& out, const Item& source, NestedObjects objects) {
  const HeapBox* top = source.value.box;
  const Item* elements = static_cast<const Item*>(top->data);
  bool nested = false;
  for (uint32_t i = 0; i < top->length && !nested; ++i) nested = CopiedAsArray(elements[i], objects);
  if (!nested) {  // the usual case (a new object's variables): one copy, no map
    NewArray(out, top->length, top->length);
    out.value.box->classHandle = top->classHandle;
    SetContextClass(out, top->classHandle);
    MemCopy(out.value.box->data, top->data, top->length * sizeof(Item));
    return;
  }
  CopyMap map;
  PendingCopies pending;
  StartCopy(out, source, map, pending);
  const HeapBox* from;
  HeapBox* to;
  while (pending.Pop(from, to)) {
    // Elements are read by index: StartCopy allocates, but the source arrays never change here.
    for (uint32_t i = 0; i < from->length; ++i) {
      const Item element = static_cast<const Item*>(from->data)[i];
      Item& target = static_cast<Item*>(to->data)[i];
      if (!CopiedAsArray(element, objects)) target = element;
      else if (const Item* done = map.Find(element.value.box)) target = *done;
      else StartCopy(target, element, map, pending);
    }
  }
}

}  // namespace xb
