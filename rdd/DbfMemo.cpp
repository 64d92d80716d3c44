// DBT memo files: finding a memo's length, reading its text and writing it (in place when it
// still fits its block, else in new blocks at the end). The format is described in Dbf.h.
//
// Shared tables pass a memo's gate (Dbf.h): an in-place rewrite holds a write lock of the gate
// of the memo's first block, a read of the text a read lock of it. A memo written to new
// blocks needs no gate: no record names those blocks before the record is written back.
#include <cstring>

#include "base/Assert.h"
#include "lang/file/FileError.h"
#include "lang/file/OfdLock.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "vm/HeapBox.h"

namespace xb {
namespace {

constexpr uint8_t kMemoEnd[2] = {kDbfEndOfData, kDbfEndOfData};

int64_t BlockOffset(uint32_t block) { return int64_t(block) * kDbtBlockSize; }

// The gate of the memo starting at `block`, held for the life of the object when `wanted`.
// Nothing that may wait (an error block, another lock) runs while it is held.
class MemoGate {
 public:
  MemoGate(const DbfArea* area, uint32_t block, OfdType type, bool wanted)
      : fd_(area->dbt.fd), start_(kDbfGateBase + block), held_(wanted && OfdWait(fd_, type, start_, 1) == 0) {}
  MemoGate(const MemoGate&) = delete;
  MemoGate& operator=(const MemoGate&) = delete;
  ~MemoGate() {
    if (held_) OfdSet(fd_, OfdType::Unlock, start_, 1);
  }

 private:
  int fd_;
  uint64_t start_;
  bool held_;
};

// A reader of a shared table passes the gate unless it holds the current record or the file
// locked: then no other process rewrites the record's memos.
bool ReadGated(const DbfArea* area) {
  return area->shared && !area->fileLocked && !DbfHoldsLock(area, area->recordNumber);
}

// The memo's length: the bytes before its first 0x1A (a memo that runs into the end of the
// file ends there); -1 when a read fails.
int64_t Measure(FileHandle dbt, uint32_t block) {
  uint8_t piece[kDbtBlockSize];
  int64_t length = 0;
  for (int64_t offset = BlockOffset(block);; offset += kDbtBlockSize) {
    const int64_t got = FileReadAt(dbt, offset, piece, kDbtBlockSize);
    if (got < 0) return -1;
    if (const void* end = std::memchr(piece, kDbfEndOfData, static_cast<size_t>(got)))
      return length + (static_cast<const uint8_t*>(end) - piece);
    if (got < kDbtBlockSize || length > 0xFFFFFFFF - 2 * kDbtBlockSize) return length + got;
    length += kDbtBlockSize;
  }
}

// Reads `length` bytes of the memo; a memo cut short by the end of the file is blank-padded.
bool ReadText(FileHandle dbt, uint32_t block, char* text, uint32_t length) {
  const int64_t got = FileReadAt(dbt, BlockOffset(block), text, length);
  if (got < 0) return false;
  if (got < length) std::memset(text + got, ' ', length - static_cast<uint32_t>(got));
  return true;
}

// Under the gate: the memo's text into `value`, which holds a string of the length measured
// before the gate was taken. One read of that length and the byte after it shows whether the
// memo is still that long; when it changed meanwhile it is measured again and `value` gets a
// string of the new length. False when a read fails.
bool ReadGatedText(FileHandle dbt, uint32_t block, Item& value) {
  if (const uint32_t length = StringLength(value)) {
    XB_ASSERT(HeaderOf(ItemBox(value))->kind == kBoxString);  // room for the NUL after the text
    char* chars = StringChars(value);
    const int64_t got = FileReadAt(dbt, BlockOffset(block), chars, length + 1);
    if (got < 0) return false;
    const bool ends = got == int64_t(length) + 1 ? chars[length] == char(kDbfEndOfData) : got == length;
    chars[length] = '\0';
    if (ends && !std::memchr(chars, kDbfEndOfData, length)) return true;
  }
  const int64_t length = Measure(dbt, block);
  if (length < 0) return false;
  if (length == 0) NewEmptyString(value);
  else NewString(value, static_cast<uint32_t>(length));
  value.type = kMemo;
  return length == 0 || ReadText(dbt, block, StringChars(value), static_cast<uint32_t>(length));
}

Status MemoReadError(DbfArea* area) {
  return DbfRaise(area, kSubRead, kGenRead, 0, FileLastError(), area->dbtName);
}

}  // namespace

uint32_t DbtBlockOf(const uint8_t* field) {
  uint64_t block = 0;
  for (uint16_t i = 0; i < kDbfMemoLength; ++i)
    if (field[i] >= '0' && field[i] <= '9') block = block * 10 + (field[i] - '0');
  return block > 0xFFFFFFFF ? 0 : static_cast<uint32_t>(block);
}

Status DbtLength(DbfArea* area, uint32_t block, uint32_t* length) {
  const int64_t measured = Measure(area->dbt, block);
  *length = measured < 0 ? 0 : static_cast<uint32_t>(measured);
  return measured < 0 ? MemoReadError(area) : kRddOk;
}

Status DbtRead(DbfArea* area, uint32_t block, Item& value) {
  if (!ReadGated(area)) {
    const uint32_t length = StringLength(value);
    return length == 0 || ReadText(area->dbt, block, StringChars(value), length) ? kRddOk : MemoReadError(area);
  }
  bool read;
  {
    const MemoGate gate(area, block, OfdType::Read, true);
    read = ReadGatedText(area->dbt, block, value);
  }
  return read ? kRddOk : MemoReadError(area);
}

Status DbtWriteEmpty(DbfArea* area) {
  uint8_t block0[kDbtBlockSize] = {};
  StoreU32(block0, 1);
  if (FileWriteAt(area->dbt, 0, block0, kDbtBlockSize) != kDbtBlockSize || FileWriteAt(area->dbt, kDbtBlockSize, nullptr, 0) != 0) {
    return DbfRaise(area, kSubCreateDbt, kGenCreate, kCanDefault, FileLastError(), area->dbtName);
  }
  area->dbtWritten = 1;
  return kRddOk;
}

Status DbtWrite(DbfArea* area, uint32_t oldBlock, const char* text, uint32_t length, uint32_t* block) {
  if (area->shared) DbfHeaderLock(area->dbt);
  bool written;
  if (oldBlock != 0 && length <= kDbtInPlaceLimit) {
    // In place, text and end in one write, under the memo's gate.
    *block = oldBlock;
    uint8_t image[kDbtBlockSize];
    std::memcpy(image, text, length);
    std::memcpy(image + length, kMemoEnd, 2);
    const MemoGate gate(area, oldBlock, OfdType::Write, area->shared);
    written = FileWriteAt(area->dbt, BlockOffset(oldBlock), image, length + 2) == length + 2;
  } else {
    // New blocks at the end: the next block boundary, or the next free block block 0 names
    // when that lies further (another program may have reserved the blocks before it).
    const int64_t size = FileSeek(area->dbt, 0, kSeekEnd);
    uint8_t head[4] = {};
    FileReadAt(area->dbt, 0, head, 4);
    int64_t first = (size + kDbtBlockSize - 1) / kDbtBlockSize;
    if (first < 1) first = 1;
    if (LoadU32(head) > first) first = LoadU32(head);
    *block = static_cast<uint32_t>(first);
    const int64_t at = BlockOffset(*block);
    written = FileWriteAt(area->dbt, at, text, length) == length && FileWriteAt(area->dbt, at + length, kMemoEnd, 2) == 2;
    if (written) {
      const int64_t end = at + length + 2;
      uint8_t next[4];
      StoreU32(next, static_cast<uint32_t>((end + kDbtBlockSize - 1) / kDbtBlockSize));
      if (LoadU32(next) > LoadU32(head)) written = FileWriteAt(area->dbt, 0, next, 4) == 4;
    }
  }
  // The error is raised after the locks are released: its block may wait for anything.
  const uint16_t oscode = written ? 0 : FileLastError();
  if (area->shared) DbfHeaderUnlock(area->dbt);
  if (!written) return DbfRaise(area, kSubWrite, kGenWrite, 0, oscode, area->dbtName);
  area->dbtWritten = 1;
  return kRddOk;
}

}  // namespace xb
