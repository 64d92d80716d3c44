// DBF driver: moving records between the file and the area's buffer, the record window of
// exclusive tables, recounting, and raising the driver's errors.
//
// Shared tables read and write each record with a positioned system call, so every read sees
// what other processes wrote, through the record's gate (Dbf.h).
// Exclusive tables have the file to themselves and go through a window of consecutive
// records (Dbf.h, RecordWindow): a sequential read fills the window
// with one call (growing from 16 records to 64 KB while the reads stay sequential), writes
// land in the window when they fall inside it or extend it, and the changed part is written
// back with one call when the window moves or before the file is sized, cut or closed.
#include <cstring>

#include "lang/file/FileError.h"
#include "lang/file/OfdLock.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "vm/Memory.h"

namespace xb {
namespace {

constexpr uint32_t kWindowBytes = 64 * 1024;
constexpr uint32_t kFirstFill = 16;  // records read by the first sequential refill

bool WindowUsable(const DbfArea* area) { return !area->shared && area->recordLength * 2 <= kWindowBytes; }

void EnsureWindow(DbfArea* area) {
  RecordWindow& w = area->window;
  if (w.bytes) return;
  w.capacity = kWindowBytes / area->recordLength;
  w.bytes = static_cast<uint8_t*>(MemAlloc(size_t(w.capacity) * area->recordLength));
  w.fill = kFirstFill;
}

bool InWindow(const RecordWindow& w, uint32_t n) { return w.first && n >= w.first && n - w.first < w.count; }

void MarkDirty(RecordWindow& w, uint32_t position) {
  if (w.dirtyEnd == 0) {
    w.dirtyFirst = position;
    w.dirtyEnd = position + 1;
    return;
  }
  if (position < w.dirtyFirst) w.dirtyFirst = position;
  if (position + 1 > w.dirtyEnd) w.dirtyEnd = position + 1;
}

// Writes the changed records; false on a failed write (the error is in FileError).
bool WriteBack(DbfArea* area) {
  RecordWindow& w = area->window;
  if (w.dirtyEnd == 0) return true;
  const uint32_t length = area->recordLength;
  const uint32_t bytes = (w.dirtyEnd - w.dirtyFirst) * length;
  const int64_t wrote = area->write(area->dbf, DbfRecordOffset(area, w.first + w.dirtyFirst),
                                    w.bytes + size_t(w.dirtyFirst) * length, bytes);
  if (wrote != static_cast<int64_t>(bytes)) return false;
  w.dirtyFirst = w.dirtyEnd = 0;
  area->dbfWritten = 1;
  return true;
}

}  // namespace

// ---- the window -------------------------------------------------------------------------------

// Records of a shared table pass their gate (Dbf.h): a read under a read lock of it unless
// this area holds the record or the file locked, a write under a write lock.
static int64_t ReadShared(DbfArea* area, uint32_t n, uint8_t* bytes) {
  const int64_t offset = DbfRecordOffset(area, n);
  const bool gated = area->shared && !area->fileLocked && !DbfHoldsLock(area, n) &&
                     OfdWait(area->dbf.fd, OfdType::Read, kDbfGateBase + n, 1) == 0;
  const int64_t got = area->read(area->dbf, offset, bytes, area->recordLength);
  if (gated) OfdSet(area->dbf.fd, OfdType::Unlock, kDbfGateBase + n, 1);
  return got;
}

static int64_t WriteShared(DbfArea* area, uint32_t n, const uint8_t* bytes) {
  const bool gated = area->shared && OfdWait(area->dbf.fd, OfdType::Write, kDbfGateBase + n, 1) == 0;
  const int64_t wrote = area->write(area->dbf, DbfRecordOffset(area, n), bytes, area->recordLength);
  if (gated) OfdSet(area->dbf.fd, OfdType::Unlock, kDbfGateBase + n, 1);
  return wrote;
}

int64_t DbfReadRecord(DbfArea* area, uint32_t n, uint8_t* bytes) {
  const uint32_t length = area->recordLength;
  if (!WindowUsable(area)) return ReadShared(area, n, bytes);
  RecordWindow& w = area->window;
  if (InWindow(w, n)) {
    std::memcpy(bytes, w.bytes + size_t(n - w.first) * length, length);
    w.lastRead = n;
    return length;
  }
  const bool sequential = n == w.lastRead + 1;
  w.lastRead = n;
  if (!sequential) {
    w.fill = kFirstFill;
    return area->read(area->dbf, DbfRecordOffset(area, n), bytes, length);
  }
  if (!WriteBack(area)) return -1;
  EnsureWindow(area);
  const uint32_t records = w.fill < w.capacity ? w.fill : w.capacity;
  if (w.fill < w.capacity) w.fill *= 2;
  const int64_t got = area->read(area->dbf, DbfRecordOffset(area, n), w.bytes, records * length);
  w.first = 0;
  w.count = 0;
  if (got < static_cast<int64_t>(length)) return area->read(area->dbf, DbfRecordOffset(area, n), bytes, length);
  w.first = n;
  w.count = static_cast<uint32_t>(got / length);
  std::memcpy(bytes, w.bytes, length);
  return length;
}

int64_t DbfWriteRecord(DbfArea* area, uint32_t n, const uint8_t* bytes) {
  const uint32_t length = area->recordLength;
  if (!WindowUsable(area)) return WriteShared(area, n, bytes);
  RecordWindow& w = area->window;
  if (!InWindow(w, n)) {
    if (w.first && n == w.first + w.count && w.count < w.capacity) {
      ++w.count;  // extends the window: an appended record, or the next one of a pass
    } else {
      if (!WriteBack(area)) return -1;
      EnsureWindow(area);
      w.first = n;
      w.count = 1;
    }
  }
  const uint32_t position = n - w.first;
  std::memcpy(w.bytes + size_t(position) * length, bytes, length);
  MarkDirty(w, position);
  return length;
}

Status DbfWindowFlush(DbfArea* area) {
  if (WriteBack(area)) return kRddOk;
  return DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbfName);
}

void DbfWindowDiscard(DbfArea* area) {
  RecordWindow& w = area->window;
  w.first = w.count = w.dirtyFirst = w.dirtyEnd = w.lastRead = 0;
  w.fill = kFirstFill;
}

void DbfWindowFree(DbfArea* area) {
  MemFree(area->window.bytes);
  area->window = RecordWindow{};
}

// ---- records and the buffer ---------------------------------------------------------------

Status DbfReadIfNeeded(DbfArea* area) {
  if (area->bufferValid) return kRddOk;
  if (DbfReadRecord(area, area->recordNumber, area->buffer) != static_cast<int64_t>(area->recordLength))
    return DbfRaise(area, kSubRead, kGenRead, 0, FileLastError(), area->dbfName);
  area->positioned = 1;
  area->bufferValid = 1;
  area->deleted = area->buffer[0] == kDbfDeleted;
  DbfRunHook(area, kHookRead);
  return kRddOk;
}

Status DbfWriteBuffer(DbfArea* area) {
  if (DbfWriteRecord(area, area->recordNumber, area->buffer) != static_cast<int64_t>(area->recordLength))
    return DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbfName);
  area->dbfWritten = 1;
  DbfRunHook(area, kHookWrite);
  return kRddOk;
}

uint32_t DbfRecordsInFile(DbfArea* area) {
  const int64_t size = FileSeek(area->dbf, 0, kSeekEnd);
  if (size <= static_cast<int64_t>(area->headerLength)) return 0;
  const int64_t records = (size - area->headerLength) / area->recordLength;
  return records > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(records);
}

void DbfRecount(DbfArea* area) { area->recordCount = DbfRecordsInFile(area); }

Status DbfRaise(DbfArea* area, uint16_t subcode, uint16_t gencode, uint16_t flags, uint16_t oscode, const char* filename) {
  ErrorRecord record = AreaErrorRecord(subcode, gencode, flags);
  record.oscode = oscode;
  record.filename = filename;
  const Status answer = Ops(area).Error(area, record);
  return answer == kRddOk ? kRddFailure : answer;
}

}  // namespace xb
