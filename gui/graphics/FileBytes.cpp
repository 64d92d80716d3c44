// Whole files in memory.
#include "gui/graphics/FileBytes.h"

#include "lang/file/FileIo.h"
#include "vm/Memory.h"

namespace xb::gui {

// Holds one file at a time in a block that the object owns: a new read first frees the block of
// the last one, and a failed read leaves the object empty.
FileBytes::~FileBytes() {
  if (data_) MemFree(data_);
}

bool FileBytes::Read(std::string_view name) {
  if (data_) MemFree(data_);
  data_ = nullptr;
  size_ = 0;
  char path[4096];
  if (name.empty() || name.size() >= sizeof path) return false;
  MemCopy(path, name.data(), name.size());
  path[name.size()] = 0;
  FileHandle f = FileOpen(path, 0);
  if (!f.Valid()) return false;
  const int64_t size = FileSeek(f, 0, kSeekEnd);
  bool ok = size > 0 && size <= kMaxSize && FileSeek(f, 0, kSeekStart) == 0;
  if (ok) {
    data_ = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
    // The size is set only after a full read; a short one frees the block below.
    ok = FileReadLong(f, data_, static_cast<uint32_t>(size)) == size;
    if (ok) size_ = static_cast<size_t>(size);
  }
  FileClose(f);
  if (!ok && data_) {
    MemFree(data_);
    data_ = nullptr;
  }
  return ok;
}

}  // namespace xb::gui
