// The NTX file checker: a walk of the header, the tree in key order and the free list.
#include "rdd/NtxCheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rdd/KeyImage.h"
#include "rdd/NtxTree.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// One mark for each page of the file, indexed by offset / kNtxPageSize. The marks reveal pages
// reached twice, end cycles, and show at the end which pages nothing leads to.
enum PageMark : uint8_t { kUnseen = 0, kInTree = 1, kFree = 2 };

// Made for a single Run: marks, counts and the previous entry are not reset. The sink and the
// result are held by reference and must outlive it.
class Checker {
 public:
  Checker(FileHandle file, const NtxCheckSink& sink, NtxCheckResult& result) : file_(file), sink_(sink), r_(result) {}
  ~Checker() {
    MemFree(marks_);
    MemFree(pages_);
  }

  uint32_t Run() {
    const int64_t size = FileSeek(file_, 0, kSeekEnd);
    // A failed seek counts as size 0, which makes Readable refuse every page offset.
    size_ = size < 0 ? 0 : uint64_t(size);
    uint8_t header[kNtxHeaderReadSize];
    if (FileReadAt(file_, 0, header, kNtxHeaderReadSize) != kNtxHeaderReadSize) {
      Fault(0, "the header is shorter than %u bytes", kNtxHeaderReadSize);
      return r_.faults;
    }
    // The messages take their numbers from the raw bytes because NtxParseHeader leaves r_.header
    // unfilled on a fault.
    switch (NtxParseHeader(header, r_.header)) {
      case NtxHeaderFault::kNotAnIndex: Fault(0, "not an index header (flags %04X)", GetU16(header)); return r_.faults;
      case NtxHeaderFault::kGeometry:
        Fault(0, "key size %u, item size %u, %u keys a page (half %u) describe no usable page", GetU16(header + kNtxHdrKeySize),
              GetU16(header + kNtxHdrItemSize), GetU16(header + kNtxHdrMaxKeys), GetU16(header + kNtxHdrHalfKeys));
        return r_.faults;
      case NtxHeaderFault::kNone: break;
    }
    r_.headerValid = true;
    h_ = r_.header;
    if (size_ % kNtxPageSize != 0) Fault(0, "the file size %llu is not a whole number of pages", (unsigned long long)size_);
    // A partial page at the end is not counted: 2500 bytes give two pages. Readable refuses such a
    // page too, so an accepted offset always has a mark.
    pageCount_ = uint32_t(size_ / kNtxPageSize);
    marks_ = static_cast<uint8_t*>(MemAllocZero(pageCount_ + 1));
    pages_ = static_cast<uint8_t*>(MemAlloc(size_t(kNtxMaxDepth) * kNtxPageSize));
    // The tree goes first so that the free list walk can recognize a page already in the tree. The
    // sweep for unseen pages needs both walks done, and a walk cut short by a fault leaves the
    // pages behind it to be reported there as well.
    WalkTree();
    WalkFreeList();
    for (uint32_t p = 1; p < pageCount_; ++p)
      if (marks_[p] == kUnseen) Fault(p * kNtxPageSize, "the page is neither in the tree nor on the free list");
    return r_.faults;
  }

 private:
  struct Level {
    uint32_t page;
    uint32_t step;  // 2k: child k next; 2k + 1: item k next
  };

  // Faults are counted even when nobody listens. The format is argument 3 for the attribute
  // because the hidden this pointer is argument 1.
  void Fault(uint32_t page, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    ++r_.faults;
    if (!sink_.fault) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    sink_.fault(sink_.context, page, text);
  }

  // The fault is charged to `from`, the page holding the bad link. The sum is made in 64 bits
  // because 0xFFFFFC00 plus a page would wrap to 0 in 32.
  bool Readable(uint32_t offset, const char* what, uint32_t from) {
    if (offset < kNtxPageSize || offset % kNtxPageSize != 0 || uint64_t(offset) + kNtxPageSize > size_) {
      Fault(from, "%s %u is not a page of the file", what, offset);
      return false;
    }
    return true;
  }

  bool ReadPage(uint32_t offset, uint8_t* page) {
    if (FileReadAt(file_, offset, page, kNtxPageSize) != kNtxPageSize) {
      Fault(offset, "the page cannot be read whole");
      return false;
    }
    return true;
  }

  // The key count and the slot table: every slot offset on the item grid, inside the page,
  // and no two alike.
  bool PageStructureSound(uint32_t offset, const uint8_t* page) {
    const uint16_t n = GetU16(page);
    if (n > h_.maxKeys) {
      Fault(offset, "%u keys, more than the maximum %u", n, h_.maxKeys);
      return false;
    }
    // Room for the smallest item, 9 bytes for a key of one byte, which gives the most slots.
    bool used[kNtxPageSize / 9 + 2] = {};
    const uint32_t first = NtxFirstItem(h_.maxKeys);
    // Slots past the key count are checked too, since they name the items later keys will use.
    // With key size 10 the valid offsets run 104, 122, up to 1004, whose item ends at 1022.
    for (unsigned s = 0; s <= h_.maxKeys; ++s) {
      const uint16_t o = GetU16(page + 2 + 2 * s);
      if (o < first || o + h_.itemSize > kNtxPageSize || (o - first) % h_.itemSize != 0) {
        Fault(offset, "slot %u has the offset %u, outside the item slots", s, o);
        return false;
      }
      const unsigned index = (o - first) / h_.itemSize;
      if (used[index]) {
        Fault(offset, "slot %u has the offset %u of another slot", s, o);
        return false;
      }
      used[index] = true;
    }
    return true;
  }

  // Visits the page at `offset` as the next level: answers false when it cannot be descended.
  bool Enter(uint32_t offset, uint32_t from, unsigned depth) {
    if (!Readable(offset, depth == 0 ? "the root" : "the child", from)) return false;
    if (marks_[offset / kNtxPageSize] != kUnseen) {
      Fault(from, "the child %u is reached a second time", offset);
      return false;
    }
    // Depth indexes both pages_ and the stack of WalkTree, so this limit also keeps them from
    // overrunning.
    if (depth >= kNtxMaxDepth) {
      Fault(from, "the tree is deeper than %u levels", kNtxMaxDepth);
      return false;
    }
    // Marked before reading, so a page that proves unreadable or malformed is not reported again
    // as unreachable.
    marks_[offset / kNtxPageSize] = kInTree;
    uint8_t* page = pages_ + size_t(depth) * kNtxPageSize;
    if (!ReadPage(offset, page) || !PageStructureSound(offset, page)) return false;
    ++r_.treePages;
    const NtxPage p{page};
    const uint16_t n = p.Count();
    if (n == 0 && depth > 0) Fault(offset, "a page below the root without keys");
    r_.keys += n;
    bool leaf = true;
    // One child is enough to make an inner page, as some of its slots may hold 0. Only leaves
    // count towards the depth.
    for (unsigned s = 0; s <= n; ++s) leaf = leaf && p.Child(s) == 0;
    if (leaf && depth + 1 > r_.depth) r_.depth = depth + 1;
    return true;
  }

  // Comparing neighbours is enough, because the walk delivers the entries in tree order. For equal
  // keys in an order that is not unique, record 7 followed by 9 passes, while 7 followed by 7 or 5
  // is a fault.
  void CheckOrder(uint32_t offset, const uint8_t* key, uint32_t record) {
    if (havePrevious_) {
      const int c = KeyCompare(previousKey_, key, h_.keySize, h_.descending);
      if (c > 0 || (c == 0 && (h_.unique || previousRecord_ >= record)))
        Fault(offset, c == 0 && h_.unique ? "record %u repeats the key of record %u in a unique order"
                                          : "record %u sorts before record %u, the entry in front of it",
              record, previousRecord_);
    }
    // The entry is remembered even after a fault, so one misplaced key is not charged to all that
    // follow: in 1, 9, 3, 4 only the 3 is reported.
    std::memcpy(previousKey_, key, h_.keySize);
    previousRecord_ = record;
    havePrevious_ = true;
    if (sink_.entry) sink_.entry(sink_.context, key, record);
  }

  // An in-order walk with its own stack. The page of stack entry i stays in buffer i of pages_, so
  // a parent is still in memory when its child is done. For a page of two keys, steps 0 to 4 are
  // child 0, item 0, child 1, item 1, child 2.
  void WalkTree() {
    Level stack[kNtxMaxDepth];
    unsigned depth = 0;
    if (!Enter(h_.root, 0, 0)) return;
    stack[depth++] = Level{h_.root, 0};
    while (depth > 0) {
      Level& t = stack[depth - 1];
      const NtxPage p{pages_ + size_t(depth - 1) * kNtxPageSize};
      const uint32_t n = p.Count();
      if (t.step > 2 * n) {
        --depth;
        continue;
      }
      const uint32_t slot = t.step / 2;
      const bool item = t.step % 2 == 1;
      // Advanced before descending, so the parent resumes behind this child. A child that Enter
      // refuses is passed over and the rest of the page is still checked.
      ++t.step;
      if (item) {
        CheckOrder(t.page, p.Key(slot), p.Record(slot));
      } else if (const uint32_t child = p.Child(slot); child != 0 && Enter(child, t.page, depth)) {
        stack[depth++] = Level{child, 0};
      }
    }
  }

  // Stops at the first fault, since the link onward can no longer be followed. The marks end a
  // list that runs in a circle.
  void WalkFreeList() {
    uint32_t from = 0;
    for (uint32_t offset = h_.freeList; offset != 0;) {
      if (!Readable(offset, from == 0 ? "the first free page" : "the next free page", from)) return;
      uint8_t& mark = marks_[offset / kNtxPageSize];
      if (mark != kUnseen) {
        Fault(from, mark == kFree ? "the free list meets page %u a second time" : "the free page %u is in the tree", offset);
        return;
      }
      mark = kFree;
      ++r_.freePages;
      uint8_t page[kNtxPageSize];
      if (!ReadPage(offset, page)) return;
      const uint16_t slot0 = GetU16(page + 2);
      // Only slot 0 matters on a free page, and only the 4 bytes of its link must fit; the key
      // count and other slots go unchecked.
      if (slot0 < NtxFirstItem(h_.maxKeys) || slot0 + 4u > kNtxPageSize) {
        Fault(offset, "the free page's slot 0 has the offset %u", slot0);
        return;
      }
      from = offset;
      offset = GetU32(page + slot0);
    }
  }

  FileHandle file_;
  const NtxCheckSink& sink_;
  NtxCheckResult& r_;
  NtxHeader h_;
  uint64_t size_ = 0;
  uint32_t pageCount_ = 0;
  uint8_t* marks_ = nullptr;
  uint8_t* pages_ = nullptr;  // one page per level of the walk
  uint8_t previousKey_[kMaxKeySize] = {};
  uint32_t previousRecord_ = 0;
  bool havePrevious_ = false;
};

}  // namespace

uint32_t NtxCheck(FileHandle file, const NtxCheckSink& sink, NtxCheckResult& result) {
  result = NtxCheckResult{};
  Checker checker(file, sink, result);
  return checker.Run();
}

}  // namespace xb
