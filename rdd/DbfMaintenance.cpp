// DBF driver: whole-table operations — removing deleted records (Pack), emptying the table
// (Zap), copying records into another area (Trans, TransRec) and sorting them into one (Sort).
#include <cstring>
#include <vector>

#include "lang/error/Listeners.h"
#include "lang/file/FileError.h"
#include "lang/text/CharTables.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "rdd/KeyImage.h"
#include "rdd/RecordSorter.h"
#include "vm/Hooks.h"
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

// Whether records of `from` can be copied into `to` as whole images: the same fields in the
// same order (the caller's plain copy), no memo blocks that would point into the wrong file,
// a destination that takes record images (Info 2), and records of the same length.
bool ImageCopyPossible(DbfArea* from, WorkArea* to) {
  if (from->hasMemo) return false;
  Item answer{};
  Ops(to).Info(to, 7, &answer);
  const uint32_t length = static_cast<uint32_t>(NumberAsInt(answer));
  SetNil(answer);
  return Ops(to).Info(to, 2, &answer) == kRddOk && answer.type == kLogical && answer.value.logical &&
         length == from->recordLength;
}

Status Trans(WorkArea* w, TransferInfo& transfer) {
  DbfArea* area = AsDbf(w);
  if (const Status status = DbfResolve(w)) return status;
  if (transfer.flags & kTransferPlainCopy && ImageCopyPossible(area, transfer.destination))
    transfer.flags |= kTransferRecordImage;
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

// ---- Sort ------------------------------------------------------------------------------------

struct SortRun {
  DbfArea* area;
  const SortInfo* sort;
  RecordSorter sorter;
  uint8_t* item;              // the item being built: the key images, then the record number
  uint32_t keyBytes;          // where the record number goes
  TransferInfo transfer;
  Status status;
};

// Adds the current record to the sorter: each key field's bytes made comparable (numbers
// sortable, letters upper-cased for /C), then the record number.
Status AddToSorter(WorkArea* w, void* context) {
  SortRun& run = *static_cast<SortRun*>(context);
  DbfArea* area = AsDbf(w);
  if (DbfReadIfNeeded(area) != kRddOk) InternalError(1280);
  uint8_t* at = run.item;
  for (uint16_t k = 0; k < run.sort->fieldCount; ++k) {
    const SortField& key = run.sort->fields[k];
    const FieldRecord& f = w->fields[key.field];
    std::memcpy(at, DbfFieldBytes(area, key.field), f.length);
    if (f.type == kDouble) SortableNumber(reinterpret_cast<char*>(at), f.length);
    if (key.flags & kSortFieldCaseless)
      for (uint16_t i = 0; i < f.length; ++i) at[i] = ToUpper(at[i]);
    at += f.length;
  }
  const int32_t record = static_cast<int32_t>(area->recordNumber);
  std::memcpy(at, &record, sizeof record);
  if (!run.sorter.Add(run.item)) InternalError(4412);
  return kRddOk;
}

// The output routine: the record of each sorted item is copied into the destination.
int WriteSorted(const void* item, void* context) {
  SortRun& run = *static_cast<SortRun*>(context);
  int32_t record;
  std::memcpy(&record, static_cast<const uint8_t*>(item) + run.keyBytes, sizeof record);
  WorkArea* w = run.area;
  run.status = Ops(w).GoTo(w, static_cast<uint32_t>(record));
  if (run.status == kRddOk) run.status = Ops(w).TransRec(w, run.transfer);
  return run.status != kRddOk;
}

// Sorts the scope's records into the destination (records with equal keys keep their order).
Status Sort(WorkArea* w, const SortInfo& sort) {
  DbfArea* area = AsDbf(w);
  SortRun run{};
  run.area = area;
  run.sort = &sort;
  SortKey keys[kMaxSortKeys];
  uint32_t offset = 0;
  if (sort.fieldCount + 1u > kMaxSortKeys) InternalError(4110);
  for (uint16_t k = 0; k < sort.fieldCount; ++k) {
    const FieldRecord& f = w->fields[sort.fields[k].field];
    keys[k] = SortKey{static_cast<uint16_t>(offset), f.length,
                      static_cast<uint8_t>(sort.fields[k].flags & kSortFieldDescending ? kSortDescending : 0)};
    offset += f.length;
  }
  run.keyBytes = offset;
  keys[sort.fieldCount] = SortKey{static_cast<uint16_t>(offset), 4, kSortSigned32};
  if (offset + 4 > 0xFFFF || !run.sorter.Start(offset + 4, keys, sort.fieldCount + 1u)) InternalError(4110);
  run.item = static_cast<uint8_t*>(MemAlloc(offset + 4));
  Notify(kLengthyStart, 0);
  Status status = ScopeLoop(w, sort.scope, &AddToSorter, &run);
  Notify(kLengthyEnd, 0);
  MemFree(run.item);
  if (status != kRddOk) return status;
  run.transfer.source = w;
  run.transfer.destination = sort.destination;
  run.transfer.flags = ImageCopyPossible(area, sort.destination) ? kTransferPlainCopy | kTransferRecordImage : kTransferPlainCopy;
  std::vector<TransferField> pairs;
  for (uint16_t i = 0; i < w->fieldCount; ++i) pairs.push_back(TransferField{i, i});
  run.transfer.fieldCount = w->fieldCount;
  run.transfer.fields = pairs.data();
  run.sorter.Finish(&WriteSorted, &run);
  return run.status;
}

}  // namespace

void DbfFillMaintenanceSlots(DriverTable& t) {
  t.Pack = &Pack;
  t.Zap = &Zap;
  t.Trans = &Trans;
  t.TransRec = &TransRec;
  t.Sort = &Sort;
}

}  // namespace xb
