// Global memory blocks: a locked handle table of byte arrays.
//
// Invariant: a block's bytes never move (the vector is sized once), so an address answered
// by GlobalLock stays valid until GlobalFree.
#include "win/GlobalMemory.h"

#include <mutex>
#include <new>
#include <vector>

#include "win/HandleTable.h"

namespace win {
namespace {

constexpr size_t kMaxBlock = 0x7FFFFFFF;  // what a block's 32-bit size field can hold

struct Block {
  std::vector<BYTE> bytes;
  int locks = 0;
};

struct Blocks {
  std::mutex lock;
  HandleTable<Block> table;
};

Blocks& blocks() {
  static Blocks b;
  return b;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  if (bytes > kMaxBlock) return HGLOBAL{};
  auto b = std::make_unique<Block>();
  try {
    b->bytes.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    return HGLOBAL{};
  }
  Blocks& all = blocks();
  std::lock_guard<std::mutex> guard(all.lock);
  return HGLOBAL(all.table.add(std::move(b)));
}

HGLOBAL GlobalFree(HGLOBAL block) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> guard(all.lock);
  return all.table.remove(block.value()) ? HGLOBAL{} : block;
}

LPVOID GlobalLock(HGLOBAL block) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> guard(all.lock);
  Block* b = all.table.get(block.value());
  if (!b) return nullptr;
  ++b->locks;
  static BYTE empty = 0;  // a zero-size block still answers an address
  return b->bytes.empty() ? &empty : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> guard(all.lock);
  Block* b = all.table.get(block.value());
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

size_t GlobalSize(HGLOBAL block) {
  Blocks& all = blocks();
  std::lock_guard<std::mutex> guard(all.lock);
  Block* b = all.table.get(block.value());
  return b ? b->bytes.size() : 0;
}

}  // namespace win
