// The record sorter: staging buffers, order-preserving key images and the sorted walk.
#include "rdd/RecordSorter.h"

#include <algorithm>
#include <cstring>

#include "vm/Memory.h"
#include "vm/StringCompare.h"

namespace xb {
namespace {

// Sorts fixed-size items by comparing byte images of their keys, so no key rules are needed once
// an item is stored. Start fixes the layout, Add stores each image with a copy of its item and
// notes a reference to it, and Finish sorts the references, hands the items out and releases the
// buffers. A serial number is the only link from reference to entry, so the layout must not change
// between the first Add and Finish.
uint64_t BigEndianPrefix(const uint8_t* image, uint32_t length) {
  uint64_t prefix = 0;
  const uint32_t n = length < 8 ? length : 8;
  // The first image byte takes the top bits, so comparing prefixes as integers agrees with memcmp:
  // bytes 41 42 (hex) give 0x4142000000000000.
  for (uint32_t i = 0; i < n; ++i) prefix |= uint64_t(image[i]) << (56 - 8 * i);
  return prefix;
}

}  // namespace

bool RecordSorter::Start(uint32_t itemSize, const SortKey* keys, unsigned keyCount) {
  // Items of an earlier run are dropped even if the new arguments are refused, and Add then
  // answers false.
  Release();
  if (itemSize == 0 || keyCount == 0 || keyCount > kMaxSortKeys) return false;
  uint32_t imageLength = 0;
  for (unsigned k = 0; k < keyCount; ++k) {
    const SortKey& key = keys[k];
    if (key.length == 0 || uint32_t(key.offset) + key.length > itemSize) return false;
    if ((key.flags & kSortSigned32) && key.length != 4) return false;
    keys_[k] = key;
    imageLength += key.length;
  }
  keyCount_ = keyCount;
  itemSize_ = itemSize;
  imageLength_ = imageLength;
  entrySize_ = imageLength + itemSize;
  // An image of 10 bytes with an item of 14 makes entries of 24, so 16384 / 24 = 682 fit; an entry
  // above 16384 bytes would give 0, hence the minimum of 1.
  perBuffer_ = std::max<uint32_t>(1, uint32_t(kSorterBufferSize / entrySize_));
  started_ = true;
  return true;
}

// The image of every key, in key order. Comparing two images with memcmp orders the items
// exactly as comparing them key by key would.
void RecordSorter::BuildImage(const uint8_t* item, uint8_t* image) const {
  for (unsigned k = 0; k < keyCount_; ++k) {
    const SortKey& key = keys_[k];
    const uint8_t* source = item + key.offset;
    if (key.flags & kSortSigned32) {
      uint32_t v;
      std::memcpy(&v, source, 4);
      // Flipping the sign bit puts negative values first: -1 becomes 7FFFFFFF and 0 becomes
      // 80000000.
      v ^= 0x8000'0000u;
      image[0] = uint8_t(v >> 24);
      image[1] = uint8_t(v >> 16);
      image[2] = uint8_t(v >> 8);
      image[3] = uint8_t(v);
    } else if (key.flags & kSortRawBytes) {
      std::memcpy(image, source, key.length);
    } else {
      for (uint16_t i = 0; i < key.length; ++i) image[i] = CollationWeight(source[i]);
    }
    // Complementing the finished image reverses the order of this key alone, whatever its
    // encoding.
    if (key.flags & kSortDescending)
      for (uint16_t i = 0; i < key.length; ++i) image[i] = uint8_t(~image[i]);
    image += key.length;
  }
}

bool RecordSorter::Add(const void* item) {
  if (!started_ || count_ == UINT32_MAX) return false;
  const uint32_t slot = count_ % perBuffer_;
  // Slot 0 means that the buffers so far are full, or that there is none yet.
  if (slot == 0) {
    if (bufferCount_ == bufferCapacity_) {
      bufferCapacity_ = bufferCapacity_ ? bufferCapacity_ * 2 : 64;
      buffers_ = static_cast<uint8_t**>(buffers_ ? MemRealloc(buffers_, bufferCapacity_ * sizeof *buffers_)
                                                 : MemAlloc(bufferCapacity_ * sizeof *buffers_));
    }
    buffers_[bufferCount_++] = static_cast<uint8_t*>(MemAlloc(size_t(perBuffer_) * entrySize_));
  }
  if (count_ == refCapacity_) {
    // Doubling stops at UINT32_MAX, so the capacity cannot wrap to a small number.
    refCapacity_ = refCapacity_ ? (refCapacity_ > UINT32_MAX / 2 ? UINT32_MAX : refCapacity_ * 2) : perBuffer_ * 16;
    refs_ = static_cast<Ref*>(refs_ ? MemRealloc(refs_, size_t(refCapacity_) * sizeof *refs_)
                                    : MemAlloc(size_t(refCapacity_) * sizeof *refs_));
  }
  uint8_t* entry = buffers_[bufferCount_ - 1] + size_t(slot) * entrySize_;
  BuildImage(static_cast<const uint8_t*>(item), entry);
  std::memcpy(entry + imageLength_, item, itemSize_);
  refs_[count_] = Ref{BigEndianPrefix(entry, imageLength_), count_};
  ++count_;
  return true;
}

bool RecordSorter::Less(const Ref& a, const Ref& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  // Up to 8 bytes the prefixes have already compared the whole image.
  if (imageLength_ > 8) {
    const int c = std::memcmp(Entry(a.serial) + 8, Entry(b.serial) + 8, imageLength_ - 8);
    if (c != 0) return c < 0;
  }
  // std::sort is not stable, so the serial decides between equal images, and Finish then meets the
  // first arrival first.
  return a.serial < b.serial;
}

int RecordSorter::Finish(Output output, void* context) {
  int answer = 0;
  if (started_ && count_ > 0) {
    std::sort(refs_, refs_ + count_, [this](const Ref& a, const Ref& b) { return Less(a, b); });
    const uint8_t* previous = nullptr;
    for (uint32_t i = 0; i < count_; ++i) {
      const uint8_t* entry = Entry(refs_[i].serial);
      // Equal images sort together, the first arrival first; the others are dropped.
      if (previous && std::memcmp(previous, entry, imageLength_) == 0) continue;
      previous = entry;
      answer = output(entry + imageLength_, context);
      if (answer != 0) break;
    }
  }
  // Items given to output point into the buffers and are invalid from here on.
  Release();
  return answer;
}

void RecordSorter::Release() {
  for (uint32_t b = 0; b < bufferCount_; ++b) MemFree(buffers_[b]);
  MemFree(buffers_);
  MemFree(refs_);
  buffers_ = nullptr;
  refs_ = nullptr;
  bufferCount_ = bufferCapacity_ = refCapacity_ = 0;
  count_ = 0;
  keyCount_ = 0;
  started_ = false;
}

}  // namespace xb
