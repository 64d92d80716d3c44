// The B-tree of one NTX file (NtxFormat.h): descent, the position in key order, next and
// previous key, insertion with page and root splits, deletion with the in-order predecessor
// and the free list.
//
// A tree works on an open file handle and a parsed header; it knows nothing of work areas,
// locks or key expressions, so the index driver, the checking tool and the tests drive it
// alike. Pages pass through the shared page buffers (NtxPages.h), whole, and every changed
// page is written at once.
//
// The position is the descent stack: for each level the page offset and the slot position
// in it, the deepest level holding the current key. It stays valid between movements; an
// insertion or removal makes it invalid (Positioned() false) while the current key and record
// are kept, so that the caller can find them again.
//
// Damaged files never crash or loop: every page offset is checked against the file before it
// is read, every page's slot table is checked after it is read, a descent that meets a page
// already on its stack (a page that points to itself or to an ancestor) stops, and the stack
// never grows beyond kNtxMaxDepth levels. Such faults answer kCorrupt with the offending
// page in FaultPage().
#pragma once

#include <cstdint>

#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/OsError.h"
#include "rdd/KeyImage.h"
#include "rdd/NtxFormat.h"
#include "rdd/NtxPages.h"

namespace xb {

enum class NtxStatus : uint8_t {
  kOk,
  kCorrupt,      // a page, an offset or the tree's shape is damaged (FaultPage())
  kStackFault,   // the descent reached kNtxMaxDepth levels
  kReadFailed,   // the system refused a read (OsError())
  kWriteFailed,  // the system refused a write, or wrote less (OsError())
};

inline constexpr unsigned kNtxMaxDepth = 1023;

// The error of a failed or short write: the file layer's, or a full disk when the system
// wrote less without failing.
inline uint16_t NtxWriteError() {
  const uint16_t e = FileLastError();
  return e != 0 ? e : uint16_t(kOsDiskFull);
}

class NtxTree {
 public:
  NtxTree() = default;
  ~NtxTree() { Detach(); }
  NtxTree(const NtxTree&) = delete;
  NtxTree& operator=(const NtxTree&) = delete;

  // Works on file (whose size is fileSize) with the given header; takes the page buffers.
  void Attach(FileHandle file, const NtxHeader& header, uint64_t fileSize);
  // Releases the page buffers; the file is the caller's.
  void Detach();
  bool Attached() const { return owner_ != 0; }

  // Writes a new file's header page and an empty root page at kNtxPageSize; the file is
  // then exactly two pages long.
  NtxStatus CreateEmpty();

  const NtxHeader& Header() const { return header_; }
  FileHandle File() const { return file_; }
  uint16_t KeySize() const { return header_.keySize; }
  bool Descending() const { return header_.descending; }

  // ---- movement: each answers with the reached key as the current one (Record() 0 at
  // either end, Positioned() then false) ----
  NtxStatus First();
  NtxStatus Last();
  // From a valid position.
  NtxStatus Next();
  NtxStatus Prev();
  // The first key that is not below key over its first `length` bytes (length at most the
  // key size); with last, the last key that is not above it. The caller compares the
  // reached key with the search key to know whether it matched.
  NtxStatus Seek(const uint8_t* key, uint16_t length, bool last);
  // The entry (key over the key size, record); found tells whether it is there. Not found,
  // the position is the next entry after it. With walk set and nothing found by descent, the
  // keys equal to key are also walked one by one looking for the record (entries written by
  // a program that ordered equal keys differently).
  NtxStatus SeekEntry(const uint8_t* key, uint32_t record, bool walk, bool& found);

  bool Positioned() const { return depth_ > 0; }
  uint32_t Record() const { return record_; }
  const uint8_t* Key() const { return key_; }
  // Forgets the position (the current key stays).
  void Invalidate() { depth_ = 0; }
  // Sets the current key without a position (to be found again by SeekEntry).
  void SetCurrent(const uint8_t* key, uint32_t record);

  // ---- updates: the position becomes invalid; key never points into Key() ----
  NtxStatus Insert(const uint8_t* key, uint32_t record);
  // Removes the entry when it is there (found tells).
  NtxStatus Remove(const uint8_t* key, uint32_t record, bool& found);

  // ---- the header's changing part ----
  // Whether root or free list changed since the last WriteHeaderUpdate.
  bool HeaderChanged() const { return headerChanged_; }
  // Writes the first kNtxHeaderUpdateSize header bytes (flags, counter, root, free list).
  NtxStatus WriteHeaderUpdate();
  void SetCounter(uint16_t counter) { header_.counter = counter; }
  // Takes the changing part of a header just read (another process changed the file):
  // forgets the page buffers and the position.
  void Reload(const uint8_t* firstBytes, uint64_t fileSize);
  // Takes a new root and an empty free list after a rebuild wrote the pages.
  void Rebuilt(uint32_t root, uint64_t fileSize);

  // Number of keys: the keys of every page reachable from the root.
  NtxStatus CountKeys(uint32_t& count);

  uint32_t FaultPage() const { return faultPage_; }
  uint16_t OsError() const { return osError_; }
  // A page offset that may be read: a whole page inside the file, past the header.
  bool PageInFile(uint32_t offset) const {
    return offset >= kNtxPageSize && offset % kNtxPageSize == 0 && uint64_t(offset) + kNtxPageSize <= fileSize_;
  }

 private:
  struct Level {
    uint32_t page;
    uint16_t pos;
  };

  NtxStatus Load(uint32_t offset, NtxPin& pin);
  NtxStatus Write(const NtxPin& pin);
  NtxStatus Fault(uint32_t page) {
    faultPage_ = page;
    return NtxStatus::kCorrupt;
  }
  NtxStatus Push(uint32_t page, uint16_t pos);
  void TakeCurrent(const NtxPage& page, unsigned slot);
  void ClearCurrent();

  NtxStatus DescendLeftmost(uint32_t page);
  NtxStatus DescendRightmost(uint32_t page);
  NtxStatus Ascend(bool forward);
  // Descends from the root choosing in each page the slot `choose` gives, down to a page
  // whose chosen slot has no child; then the key at that slot (or the next one upward).
  template <class Choose>
  NtxStatus DescendTo(Choose choose);

  NtxStatus InsertAt(unsigned level, const uint8_t* key, uint32_t record, uint32_t left, uint32_t right);
  NtxStatus RemoveAt(unsigned level, unsigned slot);
  NtxStatus AllocatePage(NtxPin& pin);
  NtxStatus FreePage(NtxPin& pin);

  int CompareEntry(const NtxPage& page, unsigned slot, const uint8_t* key, uint32_t record) const;

  FileHandle file_ = kNoFile;
  NtxHeader header_;
  uint32_t owner_ = 0;
  uint64_t fileSize_ = 0;
  uint32_t nextPage_ = 0;  // where a page taken from the end of the file goes
  bool headerChanged_ = false;

  Level stack_[kNtxMaxDepth];
  unsigned depth_ = 0;
  uint32_t record_ = 0;
  uint8_t key_[kMaxKeySize] = {};

  uint32_t faultPage_ = 0;
  uint16_t osError_ = 0;
};

}  // namespace xb
