// The one-pass bulk build of an NTX tree.
#include "rdd/NtxBuild.h"

#include <cstring>

#include "base/Assert.h"
#include "lang/file/FileError.h"
#include "lang/file/OsError.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// Finished pages are written in runs of this many.
constexpr uint32_t kOutPages = 64;

}  // namespace

bool NtxBuilder::Start(const NtxHeader& header) {
  Release();
  header_ = header;
  keySize_ = header.keySize;
  // The key bytes come first, then the record number, ascending even in a descending order. Equal
  // keys therefore reach AddSorted lowest record first, which is what lets its unique test simply
  // keep the first one. With key size 10 an item is 14 bytes, the record number at offset 10.
  const SortKey keys[2] = {
      {0, keySize_, uint8_t(header.descending ? kSortDescending : 0)},
      {keySize_, 4, kSortSigned32},
  };
  return sorter_.Start(keySize_ + 4u, keys, 2);
}

void NtxBuilder::Release() {
  sorter_.Release();
  MemFree(levels_);
  MemFree(out_);
  levels_ = out_ = nullptr;
  levelCount_ = 0;
}

// The answer is nonzero once a page could not be written; status_ carries the reason past the
// sorter to Finish.
int NtxBuilder::Output(const void* item, void* context) {
  auto* self = static_cast<NtxBuilder*>(context);
  const auto* bytes = static_cast<const uint8_t*>(item);
  self->status_ = self->AddSorted(bytes, GetU32(bytes + self->keySize_));
  return self->status_ != NtxStatus::kOk;
}

// Needs a Start before it, and ends in Release, so another build must begin with Start again. root
// and fileSize are set on failure too and mean something only with kOk.
NtxStatus NtxBuilder::Finish(FileHandle file, uint32_t& root, uint64_t& fileSize) {
  file_ = file;
  levels_ = static_cast<uint8_t*>(MemAlloc(size_t(kNtxBuildLevels) * kNtxPageSize));
  out_ = static_cast<uint8_t*>(MemAlloc(size_t(kOutPages) * kNtxPageSize));
  // Level 0 exists even when no key arrives: an empty table still gets one empty page at 1024 as
  // its root, and a file size of 2048.
  NtxPage{levels_}.Format(header_.maxKeys, header_.itemSize);
  levelCount_ = 1;
  outPages_ = 0;
  outStart_ = nextOffset_ = kNtxPageSize;
  haveLast_ = false;
  status_ = NtxStatus::kOk;

  sorter_.Finish(Output, this);
  // The unfinished page of each level, bottom-up; each points to the one finished below it.
  uint32_t child = 0;
  for (unsigned level = 0; status_ == NtxStatus::kOk && level < levelCount_; ++level) {
    NtxPage p{levels_ + size_t(level) * kNtxPageSize};
    const uint16_t n = p.Count();
    p.SetChild(n, child);
    const bool top = level + 1 == levelCount_;
    // With key size 10 and 51 keys, the first 50 fill the leaf at 1024 and the 51st goes up,
    // leaving level 0 empty. It is skipped, child stays 0, and the root with one key is written at
    // 2048.
    if (n == 0 && (!top || child != 0)) continue;  // nothing in it: its parent points past it
    status_ = Emit(p, child);
  }
  if (status_ == NtxStatus::kOk) status_ = Flush();
  if (status_ == NtxStatus::kOk && FileWriteAt(file_, nextOffset_, out_, 0) != 0) {
    osError_ = FileLastError();
    status_ = NtxStatus::kWriteFailed;
  }
  root = child;
  fileSize = nextOffset_;
  Release();
  return status_;
}

NtxStatus NtxBuilder::AddSorted(const uint8_t* key, uint32_t record) {
  if (header_.unique) {
    // Only equality matters here, so the direction passed is always ascending.
    if (haveLast_ && KeyCompare(lastKey_, key, keySize_, false) == 0) return NtxStatus::kOk;
    std::memcpy(lastKey_, key, keySize_);
    haveLast_ = true;
  }
  uint32_t child = 0;
  for (unsigned level = 0;; ++level) {
    if (level == levelCount_) {
      XB_ASSERT(level < kNtxBuildLevels);  // 3^24 keys exceed any record number
      NtxPage{levels_ + size_t(level) * kNtxPageSize}.Format(header_.maxKeys, header_.itemSize);
      ++levelCount_;
    }
    NtxPage p{levels_ + size_t(level) * kNtxPageSize};
    const uint16_t n = p.Count();
    if (n < header_.maxKeys) {
      uint8_t* item = p.Item(n);
      PutU32(item + kNtxItemChild, child);
      PutU32(item + kNtxItemRecord, record);
      std::memcpy(item + kNtxItemKey, key, keySize_);
      p.SetCount(uint16_t(n + 1));
      return NtxStatus::kOk;
    }
    // Full: the page is finished with this key's child last; the key goes up a level.
    p.SetChild(n, child);
    // Emit copies the page with its last child already set, then changes child to the page's own
    // offset. The next round stores that as the left child of the key going up.
    if (NtxStatus st = Emit(p, child); st != NtxStatus::kOk) return st;
    p.Format(header_.maxKeys, header_.itemSize);
  }
}

NtxStatus NtxBuilder::Emit(NtxPage page, uint32_t& offset) {
  // Child pointers are 32 bits wide, so the file may not grow past what they can address; this is
  // reported as a full disk.
  if (nextOffset_ > UINT32_MAX - kNtxPageSize) {
    osError_ = kOsDiskFull;
    return NtxStatus::kWriteFailed;
  }
  std::memcpy(out_ + size_t(outPages_) * kNtxPageSize, page.bytes, kNtxPageSize);
  offset = nextOffset_;
  nextOffset_ += kNtxPageSize;
  return ++outPages_ == kOutPages ? Flush() : NtxStatus::kOk;
}

NtxStatus NtxBuilder::Flush() {
  const uint32_t bytes = outPages_ * kNtxPageSize;
  if (bytes > 0 && FileWriteAt(file_, outStart_, out_, bytes) != bytes) {
    osError_ = NtxWriteError();
    return NtxStatus::kWriteFailed;
  }
  outStart_ = nextOffset_;
  outPages_ = 0;
  return NtxStatus::kOk;
}

}  // namespace xb
