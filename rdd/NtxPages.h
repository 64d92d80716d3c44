// The page buffers of NTX indexes: kNtxPageBuffers whole pages shared by every open index of
// the process. A tree is never held in memory beyond these and its descent stack.
//
// A buffer is tagged with the index that read it (its owner number) and the page offset. An
// operation pins the pages it works on (at most kNtxPageBuffers at a time: a split holds the
// old page, the new page and the parent); the buffer taken for another page is the least
// recently used unpinned one. Pages are read and written whole; writes go to the file at
// once, so a buffer never holds changes the file lacks. An owner drops its buffers when it
// closes and when another process changed its file.
#pragma once

#include <cstdint>

#include "lang/file/FileIo.h"
#include "rdd/NtxFormat.h"

namespace xb {

inline constexpr unsigned kNtxPageBuffers = 3;

struct NtxPageBuffer {
  uint32_t owner;   // 0: holds nothing
  uint32_t offset;  // page offset in the owner's file
  uint32_t pins;
  uint64_t lastUse;
  uint8_t* bytes;   // kNtxPageSize bytes
};

// Reference-counted: the first user allocates the buffers, the last one frees them.
void NtxPagesAcquire();
void NtxPagesRelease();
// A fresh owner number (never 0).
uint32_t NtxPagesNewOwner();
// Forgets every buffer of owner.
void NtxPagesForget(uint32_t owner);

// The buffer holding the page, pinned, when one does; else null.
NtxPageBuffer* NtxPagesFind(uint32_t owner, uint32_t offset);
// An unpinned buffer to hold the page (the least recently used), pinned and tagged; its
// bytes are whatever it held before.
NtxPageBuffer* NtxPagesTake(uint32_t owner, uint32_t offset);
inline void NtxPagesUnpin(NtxPageBuffer* b) {
  if (b) --b->pins;
}
// Unpins and forgets (a page that failed to read or to check).
void NtxPagesDrop(NtxPageBuffer* b);

// Holds one pinned buffer for the length of a scope.
class NtxPin {
 public:
  NtxPin() = default;
  explicit NtxPin(NtxPageBuffer* b) : b_(b) {}
  ~NtxPin() { NtxPagesUnpin(b_); }
  NtxPin(const NtxPin&) = delete;
  NtxPin& operator=(const NtxPin&) = delete;
  NtxPin(NtxPin&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
  NtxPin& operator=(NtxPin&& o) noexcept {
    if (this != &o) {
      NtxPagesUnpin(b_);
      b_ = o.b_;
      o.b_ = nullptr;
    }
    return *this;
  }
  void Reset() { *this = NtxPin(); }
  NtxPageBuffer* get() const { return b_; }
  NtxPage page() const { return NtxPage{b_->bytes}; }
  uint32_t offset() const { return b_->offset; }
  explicit operator bool() const { return b_ != nullptr; }

 private:
  NtxPageBuffer* b_ = nullptr;
};

}  // namespace xb
