// The descriptor-indexed slot table, grown in steps and released with its last open slot.
#include "lang/file/FileSlots.h"

#include "vm/Memory.h"

namespace xb {
namespace {

FileSlot* table = nullptr;
uint32_t capacity = 0;
uint32_t openCount = 0;

constexpr uint32_t kGrowth = 64;

}  // namespace

FileSlot* FileSlotFind(FileHandle h) {
  // Testing for a negative fd first keeps the cast meaningful. With no table the capacity is 0, so
  // the lookup ends here before table is touched.
  if (h.fd < 0 || static_cast<uint32_t>(h.fd) >= capacity) return nullptr;
  FileSlot* slot = &table[h.fd];
  return slot->open ? slot : nullptr;
}

void FileSlotOpen(int fd, uint8_t access, bool writableFd) {
  const auto index = static_cast<uint32_t>(fd);
  if (index >= capacity) {
    // Rounds up to a multiple of 64 that includes index: descriptor 70 gives 128. Growing may move
    // the table, so slot pointers obtained earlier must not be used afterwards.
    const uint32_t grown = (index / kGrowth + 1) * kGrowth;
    table = static_cast<FileSlot*>(table ? MemRealloc(table, grown * sizeof(FileSlot)) : MemAlloc(grown * sizeof(FileSlot)));
    // Only the added slots are cleared, which marks them as not open.
    MemFill(table + capacity, 0, (grown - capacity) * sizeof(FileSlot));
    capacity = grown;
  }
  table[index] = FileSlot{1, access, static_cast<uint8_t>(writableFd), 0, 0, nullptr, 0};
  ++openCount;
}

void FileSlotClose(int fd) {
  FileSlot* slot = FileSlotFind(FileHandle{fd});
  if (!slot) return;
  MemFree(slot->locks);
  *slot = FileSlot{};
  if (--openCount == 0) {
    MemFree(table);
    table = nullptr;
    capacity = 0;
  }
}

uint32_t FileSlotsOpen() { return openCount; }

}  // namespace xb
