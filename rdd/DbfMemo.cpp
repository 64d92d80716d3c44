// DBT memo files: finding a memo's length, reading its text and writing it (in place when it
// still fits its block, else in new blocks at the end). The format is described in Dbf.h.
#include <cstring>

#include "lang/file/FileError.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"

namespace xb {
namespace {

constexpr uint8_t kMemoEnd[2] = {kDbfEndOfData, kDbfEndOfData};

Status MemoWriteError(DbfArea* area) {
  return DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbtName);
}

int64_t BlockOffset(uint32_t block) { return int64_t(block) * kDbtBlockSize; }

}  // namespace

uint32_t DbtBlockOf(const uint8_t* field) {
  uint64_t block = 0;
  for (uint16_t i = 0; i < kDbfMemoLength; ++i)
    if (field[i] >= '0' && field[i] <= '9') block = block * 10 + (field[i] - '0');
  return block > 0xFFFFFFFF ? 0 : static_cast<uint32_t>(block);
}

Status DbtLength(DbfArea* area, uint32_t block, uint32_t* length) {
  *length = 0;
  uint8_t piece[kDbtBlockSize];
  for (int64_t offset = BlockOffset(block);; offset += kDbtBlockSize) {
    const int64_t got = FileReadAt(area->dbt, offset, piece, kDbtBlockSize);
    if (got < 0) return DbfRaise(area, kSubRead, kGenRead, 0, FileLastError(), area->dbtName);
    const void* end = std::memchr(piece, kDbfEndOfData, static_cast<size_t>(got));
    if (end) {
      *length += static_cast<uint32_t>(static_cast<const uint8_t*>(end) - piece);
      return kRddOk;
    }
    // A memo that runs into the end of the file ends there.
    if (got < kDbtBlockSize || *length > 0xFFFFFFFF - kDbtBlockSize) {
      *length += static_cast<uint32_t>(got);
      return kRddOk;
    }
    *length += kDbtBlockSize;
  }
}

Status DbtRead(DbfArea* area, uint32_t block, char* text, uint32_t length) {
  const int64_t got = FileReadAt(area->dbt, BlockOffset(block), text, length);
  if (got < 0) return DbfRaise(area, kSubRead, kGenRead, 0, FileLastError(), area->dbtName);
  if (got < length) std::memset(text + got, ' ', length - static_cast<uint32_t>(got));
  return kRddOk;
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
  Status status = kRddOk;
  if (oldBlock != 0 && length <= kDbtInPlaceLimit) {
    *block = oldBlock;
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
  }
  const int64_t at = BlockOffset(*block);
  if (FileWriteAt(area->dbt, at, text, length) != length || FileWriteAt(area->dbt, at + length, kMemoEnd, 2) != 2) {
    status = MemoWriteError(area);
  } else if (*block != oldBlock || length > kDbtInPlaceLimit) {
    const int64_t end = at + length + 2;
    uint8_t next[4];
    StoreU32(next, static_cast<uint32_t>((end + kDbtBlockSize - 1) / kDbtBlockSize));
    uint8_t head[4] = {};
    FileReadAt(area->dbt, 0, head, 4);
    if (LoadU32(next) > LoadU32(head) && FileWriteAt(area->dbt, 0, next, 4) != 4) status = MemoWriteError(area);
  }
  if (area->shared) DbfHeaderUnlock(area->dbt);
  if (status == kRddOk) area->dbtWritten = 1;
  return status;
}

}  // namespace xb
