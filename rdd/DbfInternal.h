// Pieces the files of the DBF driver share: its SuperTable, byte access, record offsets, and
// the slot functions each file contributes to the driver's table.
#pragma once

#include <cstdint>
#include <cstring>

#include "rdd/Dbf.h"

namespace xb {

// The base table as the DBF driver found it (its SuperTable).
const DriverTable& DbfSuper();

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offset of record n (from 1).
inline int64_t DbfRecordOffset(const DbfArea* area, uint32_t n) {
  return int64_t(area->headerLength) + int64_t(n - 1) * area->recordLength;
}
// Number of whole records the file holds after its header.
uint32_t DbfRecordsInFile(DbfArea* area);

// The descriptor's letter of a field type ("U" for none of the five).
char DbfTypeLetter(uint16_t type);

// Runs ForceRel when a parent moved the area and the repositioning is still pending.
inline Status DbfResolve(WorkArea* area) {
  return static_cast<DbfArea*>(area)->pendingRelation ? Ops(area).ForceRel(area) : kRddOk;
}

// Before a change of the current record: resolves a pending relation, reads the record and
// makes the buffer hot. *change is false (and nothing is done) off the table's records.
Status DbfPrepareChange(DbfArea* area, bool* change);

// Mode words of the opens and creates of tables and indexes (OpenFlags): exclusive or shared
// use, plus read-write access unless read-only; a create.
inline constexpr uint16_t kModeExclusive = 0x1090;
inline constexpr uint16_t kModeShared = 0x10C0;
inline constexpr uint16_t kModeReadWrite = 0x0002;
inline constexpr uint16_t kModeCreate = 0x1182;

// Opens (or creates) a file of the area with the retry rule: the error (subcode, the file
// layer's gencode, CANRETRY and CANDEFAULT) is raised through the area while its answer is
// retry. Answers the handle, or kNoFile with the final answer in *status (kRddFailure for the
// default). The name opened is FileOpenSearchName() afterwards.
FileHandle DbfOpenWithRetry(WorkArea* area, const char* name, const char* extension, uint16_t mode, uint16_t subcode,
                            Status* status);

// Header and end of data (DbfTable.cpp).
Status DbfWriteHeader(DbfArea* area);
Status DbfWriteEnd(DbfArea* area);
// A new memo file: block 0 with next free block 1 (DbfMemo.cpp).
Status DbtWriteEmpty(DbfArea* area);
// Memo access (DbfMemo.cpp): the block number a memo field's 10 bytes hold, the memo's length,
// and writing a memo (old block 0: none) answering its block. DbtRead fills `value`, a memo
// string of the length DbtLength measured (an owned string, or the empty one); in shared mode
// it reads under the memo's gate and, when the memo changed since it was measured, gives
// `value` a string of the memo's new length.
uint32_t DbtBlockOf(const uint8_t* field);
Status DbtLength(DbfArea* area, uint32_t block, uint32_t* length);
Status DbtRead(DbfArea* area, uint32_t block, Item& value);
Status DbtWrite(DbfArea* area, uint32_t oldBlock, const char* text, uint32_t length, uint32_t* block);

// Hooks (DbfRecords.cpp).
void DbfTakePendingHooks(DbfArea* area);
void DbfReleaseHooks(DbfArea* area);
// The record window (DbfIo.cpp).
void DbfWindowFree(DbfArea* area);
void DbfWindowDiscard(DbfArea* area);
// Reads / writes record n from or to `bytes` through the window or the file; the number of
// bytes transferred (the record length on success).
int64_t DbfReadRecord(DbfArea* area, uint32_t n, uint8_t* bytes);
int64_t DbfWriteRecord(DbfArea* area, uint32_t n, const uint8_t* bytes);
// Locks (DbfLocks.cpp): whether record n is in the lock list; releases every record lock.
bool DbfHoldsLock(const DbfArea* area, uint32_t n);
bool DbfLockRecordRegion(DbfArea* area, uint32_t n);
void DbfUnlockRecordRegion(DbfArea* area, uint32_t n);
bool DbfAddLock(DbfArea* area, uint32_t n);
void DbfRemoveLock(DbfArea* area, uint32_t n);
void DbfUnlockAllRecords(DbfArea* area);

// Slot functions, by file.
Status DbfStructSize(WorkArea* area, uint32_t* out);
Status DbfSysName(WorkArea* area, char* out);
Status DbfNewArea(WorkArea* area);
Status DbfSetFieldExtent(WorkArea* area, uint16_t count);
Status DbfAddField(WorkArea* area, const FieldDescription& field);
Status DbfRelease(WorkArea* area);
Status DbfOpen(WorkArea* area, const OpenInfo& info);
Status DbfCreate(WorkArea* area, const OpenInfo& info);
Status DbfFlush(WorkArea* area);
Status DbfClose(WorkArea* area);
Status DbfInfo(WorkArea* area, uint16_t code, Item* out);
void DbfFillRecordSlots(DriverTable& t);
void DbfFillValueSlots(DriverTable& t);
void DbfFillLockSlots(DriverTable& t);
void DbfFillMaintenanceSlots(DriverTable& t);

}  // namespace xb
