// Building an NTX tree in one pass: every (key, record number) of a table goes through the
// record sorter, and the sorted entries are written as pages bottom-up, each page once, in
// file order.
//
// Leaf pages are filled to the maximum and written one after another from the first page
// after the header; when a page is full the next key goes up to the page of the level above
// (made on demand) and a new page starts below. At the end the unfinished pages are written
// level by level, each level's last page pointing (slot n) to the last page of the level
// below, and the top page becomes the root. An unfinished page that holds no key is not
// written: its parent points past it. With the unique flag, of equal keys only the first
// (the lowest record number) is kept.
#pragma once

#include <cstdint>

#include "lang/file/FileIo.h"
#include "rdd/NtxFormat.h"
#include "rdd/NtxTree.h"
#include "rdd/RecordSorter.h"

namespace xb {

// Levels a bulk build can make: enough for 2^32 keys at two keys per page.
inline constexpr unsigned kNtxBuildLevels = 24;

class NtxBuilder {
 public:
  NtxBuilder() = default;
  ~NtxBuilder() { Release(); }
  NtxBuilder(const NtxBuilder&) = delete;
  NtxBuilder& operator=(const NtxBuilder&) = delete;

  // Sets up for the order the header describes; false when the sorter cannot be set up.
  bool Start(const NtxHeader& header);
  // One entry, in any order. False when the sorter is full.
  bool Add(const uint8_t* key, uint32_t record) {
    std::memcpy(item_, key, keySize_);
    PutU32(item_ + keySize_, record);
    return sorter_.Add(item_);
  }
  // Writes the pages from kNtxPageSize on, cuts the file after them and answers the root
  // and the file's new size. The header page is the caller's.
  NtxStatus Finish(FileHandle file, uint32_t& root, uint64_t& fileSize);
  void Release();

  uint16_t OsError() const { return osError_; }

 private:
  static int Output(const void* item, void* context);
  NtxStatus AddSorted(const uint8_t* key, uint32_t record);
  NtxStatus Emit(NtxPage page, uint32_t& offset);
  NtxStatus Flush();

  NtxHeader header_;
  uint16_t keySize_ = 0;
  RecordSorter sorter_;
  uint8_t item_[kMaxKeySize + 4] = {};

  // Writing.
  FileHandle file_ = kNoFile;
  uint8_t* levels_ = nullptr;  // kNtxBuildLevels pages under construction
  unsigned levelCount_ = 0;
  uint8_t* out_ = nullptr;     // pages waiting to be written, in file order
  uint32_t outPages_ = 0;
  uint32_t outStart_ = 0;      // file offset of the first waiting page
  uint32_t nextOffset_ = 0;
  uint8_t lastKey_[kMaxKeySize] = {};
  bool haveLast_ = false;
  NtxStatus status_ = NtxStatus::kOk;
  uint16_t osError_ = 0;
};

}  // namespace xb
