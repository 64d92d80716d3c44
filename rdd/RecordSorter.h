// The in-memory record sorter: fixed-size items ordered by up to kMaxSortKeys keys, each a
// (offset, length, flags) slice of the item. It builds indexes in one pass (every key and
// record number of a table) and serves the sort of a table.
//
// A caller that must keep every item (a table sort keeps records with equal keys) makes the
// record number its last key, which also keeps equal keys in record order.
//
// Ordering: keys are compared in the order given; a key compares with the collating
// comparison of the run time (CollateCompare) unless its flags say raw bytes or signed 32-bit
// integers; kSortDescending inverts that one key. Items that are equal on every key are kept
// once (the first one added). Finish hands the items to an output routine in order; a
// non-zero answer of the routine ends the walk.
//
// How it sorts: each key is turned into an order-preserving byte image (collation weights,
// big-endian integers with the sign bit flipped, raw bytes; complemented when descending), so
// that comparing two items on all their keys is one memcmp of their images. Items are staged
// with their images in buffers of kSorterBufferSize bytes; Finish sorts references that carry
// the first eight image bytes (most comparisons end there) and walks them. Nothing is
// allocated per item: buffers and the reference array grow in large steps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

enum SortKeyFlag : uint8_t {
  kSortDescending = 0x04,  // this key sorts from high to low
  kSortRawBytes = 0x20,    // compare bytes as unsigned values instead of by collation
  kSortSigned32 = 0x80,    // the key is a little-endian signed 32-bit integer (length 4)
};

struct SortKey {
  uint16_t offset;  // of the key inside the item
  uint16_t length;  // bytes (4 for kSortSigned32)
  uint8_t flags;    // SortKeyFlag bits
};

inline constexpr unsigned kMaxSortKeys = 32;
// The staging unit: items are gathered in buffers of this size (an item larger than a buffer
// gets a buffer of its own size).
inline constexpr size_t kSorterBufferSize = 16384;

class RecordSorter {
 public:
  // Answers non-zero to end the walk early; the answer becomes Finish's.
  using Output = int (*)(const void* item, void* context);

  RecordSorter() = default;
  ~RecordSorter() { Release(); }
  RecordSorter(const RecordSorter&) = delete;
  RecordSorter& operator=(const RecordSorter&) = delete;

  // Sets the sorter up for items of itemSize bytes; false when it cannot be (no keys, too
  // many, a key outside the item, an integer key not 4 bytes long, an empty item).
  bool Start(uint32_t itemSize, const SortKey* keys, unsigned keyCount);
  // Copies one item in. False when the sorter is full (2^32 - 1 items) or not started.
  bool Add(const void* item);
  // Items added so far (duplicates included).
  uint32_t Count() const { return count_; }
  // Hands every distinct item to output in order and answers output's first non-zero answer
  // (0 when the walk ran to the end). The sorter is empty afterwards, ready for Start.
  int Finish(Output output, void* context);
  // Drops everything (also done by the destructor).
  void Release();

 private:
  struct Ref {
    uint64_t prefix;  // the first eight image bytes, big-endian (zero-padded)
    uint32_t serial;  // order of arrival: the entry's place in the buffers, and the tie-break
  };

  void BuildImage(const uint8_t* item, uint8_t* image) const;
  const uint8_t* Entry(uint32_t serial) const {
    return buffers_[serial / perBuffer_] + size_t(serial % perBuffer_) * entrySize_;
  }
  bool Less(const Ref& a, const Ref& b) const;

  SortKey keys_[kMaxSortKeys]{};
  unsigned keyCount_ = 0;
  uint32_t itemSize_ = 0;
  uint32_t imageLength_ = 0;
  uint32_t entrySize_ = 0;     // imageLength_ + itemSize_
  uint32_t perBuffer_ = 0;     // entries in one buffer
  uint8_t** buffers_ = nullptr;
  uint32_t bufferCount_ = 0;
  uint32_t bufferCapacity_ = 0;
  Ref* refs_ = nullptr;        // one per entry, in arrival order until Finish sorts them
  uint32_t refCapacity_ = 0;
  uint32_t count_ = 0;
  bool started_ = false;
};

}  // namespace xb
