// Checking an NTX file from end to end, independently of the tree code that writes it: the
// header, every page's structure, the shape of the tree, the key order and the free list.
// The checking tool (tools/ntxcheck) runs it and compares the entries with a table; the
// tests run it after every randomized run.
//
// Faults are reported with the offset of the page they were found in (0 for the header):
//   - a header that is not an index header or whose sizes describe no usable page;
//   - a page offset outside the file or not on a page boundary; a short page;
//   - a key count above the maximum; slot offsets outside the item area, off the item grid,
//     or used twice;
//   - a page reached twice (a cycle or a shared subtree) or a tree deeper than the descent
//     stack;
//   - a non-root page without keys;
//   - an entry that does not sort after the one before it (in a unique order: an equal key);
//   - a free page that is also in the tree, outside the file, or met twice on the free list;
//   - a page neither in the tree nor on the free list.
#pragma once

#include <cstdint>

#include "lang/file/FileIo.h"
#include "rdd/NtxFormat.h"

namespace xb {

struct NtxCheckResult {
  NtxHeader header;      // as read (valid only when headerValid)
  bool headerValid = false;
  uint32_t faults = 0;
  uint32_t keys = 0;     // entries met in the tree walk
  uint32_t treePages = 0;
  uint32_t freePages = 0;
  uint32_t depth = 0;    // levels of the deepest leaf
};

struct NtxCheckSink {
  void* context = nullptr;
  // A fault at page offset `page`.
  void (*fault)(void* context, uint32_t page, const char* text) = nullptr;
  // Every entry met in the tree walk, in the order met (null: not wanted).
  void (*entry)(void* context, const uint8_t* key, uint32_t record) = nullptr;
};

// Checks the open file; answers the number of faults (0: sound).
uint32_t NtxCheck(FileHandle file, const NtxCheckSink& sink, NtxCheckResult& result);

}  // namespace xb
