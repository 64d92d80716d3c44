// DBF driver: whole-table operations — removing deleted records (Pack), emptying the table
// (Zap), and copying records into another area (Trans, TransRec).
#include <cstring>

#include "lang/file/FileError.h"
#include "lang/error/Listeners.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "vm/Memory.h"

namespace xb {
namespace {

constexpr uint32_t kPackChunkBytes = 256 * 1024;

Status ExclusiveRequired(DbfArea* area) {
  return DbfRaise(area, kSubExclusiveRequired, kGenExclusiveRequired, 0, 0, nullptr);
}

// Moves the records that are not deleted to the front, in order, a chunk at a time: every
// record is read once and written at most once. The file keeps its size until the header is
// next written (Flush, Close), which cuts it after the last record.
Status Pack(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  if (area->shared) return ExclusiveRequired(area);
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (const Status status = DbfWindowFlush(area)) return status;
  DbfWindowDiscard(area);
  area->headerDirty = 1;
  const uint32_t length = area->recordLength;
  const uint32_t perChunk = kPackChunkBytes / length ? kPackChunkBytes / length : 1;
  uint8_t* chunk = static_cast<uint8_t*>(MemAlloc(size_t(perChunk) * length));
  uint32_t kept = 0;
  Status status = kRddOk;
  for (uint32_t next = 1; next <= area->recordCount && status == kRddOk;) {
    const uint32_t records = area->recordCount - next + 1 < perChunk ? area->recordCount - next + 1 : perChunk;
    const int64_t bytes = int64_t(records) * length;
    if (area->read(area->dbf, DbfRecordOffset(area, next), chunk, static_cast<uint32_t>(bytes)) != bytes) {
      status = DbfRaise(area, kSubRead, kGenRead, 0, FileLastError(), area->dbfName);
      break;
    }
    uint32_t stay = 0;
    for (uint32_t i = 0; i < records; ++i) {
      const uint8_t* record = chunk + size_t(i) * length;
      if (record[0] == kDbfDeleted) continue;
      if (stay != i) std::memmove(chunk + size_t(stay) * length, record, length);
      ++stay;
    }
    const int64_t out = int64_t(stay) * length;
    if (stay && area->write(area->dbf, DbfRecordOffset(area, kept + 1), chunk, static_cast<uint32_t>(out)) != out)
      status = DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbfName);
    kept += stay;
    next += records;
    area->dbfWritten = 1;
    Poll();
  }
  MemFree(chunk);
  if (status != kRddOk) return status;
  area->recordCount = kept;
  return Ops(w).GoTo(w, 1);
}

Status Zap(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  if (area->shared) return ExclusiveRequired(area);
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (const Status status = Ops(w).GoTo(w, 0)) return status;
  DbfWindowDiscard(area);
  area->recordCount = 0;
  area->recordNumber = 1;
  area->headerDirty = 1;
  if (area->hasMemo && area->dbt.Valid()) return DbtWriteEmpty(area);
  return kRddOk;
}

Status Trans(WorkArea* w, TransferInfo& transfer) {
  DbfArea* area = AsDbf(w);
  if (const Status status = DbfResolve(w)) return status;
  if (transfer.flags & kTransferPlainCopy && !area->hasMemo) {
    WorkArea* to = transfer.destination;
    Item answer{};
    uint32_t length = 0;
    Ops(to).Info(to, 7, &answer);
    length = static_cast<uint32_t>(NumberAsInt(answer));
    SetNil(answer);
    if (Ops(to).Info(to, 2, &answer) == kRddOk && answer.type == kLogical && answer.value.logical &&
        length == area->recordLength)
      transfer.flags |= kTransferRecordImage;
  }
  return DbfSuper().Trans(w, transfer);
}

Status TransRec(WorkArea* w, TransferInfo& transfer) {
  if (!(transfer.flags & kTransferRecordImage)) return DbfSuper().TransRec(w, transfer);
  DbfArea* area = AsDbf(w);
  WorkArea* to = transfer.destination;
  if (const Status status = Ops(to).Append(to, true)) return status;
  if (const Status status = DbfReadIfNeeded(area)) return status;
  if (const Status status = Ops(to).PutRec(to, area->buffer)) return status;
  return area->deleted ? Ops(to).DeleteRec(to) : kRddOk;
}

}  // namespace

void DbfFillMaintenanceSlots(DriverTable& t) {
  t.Pack = &Pack;
  t.Zap = &Zap;
  t.Trans = &Trans;
  t.TransRec = &TransRec;
}

}  // namespace xb
