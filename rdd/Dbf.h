// The DBF driver: tables in ".dbf" files with memo texts in ".dbt" files, shared between
// processes through byte-range locks. It is the parent of DBFNTX, which inherits everything here.
//
// ---- DBF file (little-endian) ----------------------------------------------------------------
//
// Header, 32 bytes at offset 0:
//   0  u8   version: 0x03 without memo fields, 0x83 with (no other value is accepted)
//   1  u8   year of the last update - 1900     2  u8  month (1-12)     3  u8  day
//   4  u32  number of records
//   8  u16  header length = 32 + 32 x fields + 2
//   10 u16  record length = 1 + sum of the field lengths
//   12 16 bytes zero;  28 2 bytes kept as found when the header is rewritten;  30 2 bytes zero
// Field descriptors, 32 bytes each, from offset 32:
//   0  11 bytes name, upper case, at most 10 characters, NUL-padded
//   11 u8   type letter: C character, N numeric, D date, L logical, M memo
//   12 4 bytes zero
//   16 u8   length (character fields: low byte of a 16-bit length)
//   17 u8   decimals (character fields: high byte of the length)
//   18 14 bytes zero
// Then 0x0D and 0x00; records start at the header length. Record n (from 1) starts at
// header length + (n - 1) x record length. After the last record one 0x1A ends the data; a new
// table is header, descriptors, 0x0D, 0x00, 0x1A.
//
// Record: byte 0 is the deletion flag (" " present, "*" deleted); the fields follow in
// descriptor order. Character: the text blank-padded. Numeric: right-aligned decimal text of
// the field's width and decimals ("*" fill when the value does not fit). Date: yyyymmdd, 8
// blanks for the empty date. Logical: "T"/"F" (read as true for T, t, Y, y). Memo: the block
// number as right-aligned digits, 10 blanks for none.
//
// ---- DBT file -----------------------------------------------------------------------------------
//
// Blocks of 512 bytes. Block 0: u32 number of the next free block, the rest zero (a new memo
// file is exactly this block with the value 1). A memo starts at a block boundary: its text,
// then 0x1A 0x1A. Its length is the number of bytes before the first 0x1A. A memo rewritten
// with at most 510 characters stays in its block; a longer one goes to new blocks at the end.
//
// ---- Locks (byte ranges far beyond any data; base B = 1,000,000,000) ---------------------------
//   header (append) lock   B        1 byte   (also taken on the DBT while a memo is written shared)
//   record n               B + n    1 byte
//   file lock              B + 1    1,000,000,000 bytes
// and, far beyond those, the gate of record n at G + n (G = 3,000,000,000; 1 byte): in shared
// mode a record is written back under a write lock of its gate and read under a read lock of
// it, because the system does not copy a write into the file in one piece (a record spanning
// two pages is copied in two steps, and a read does not wait for a write): without the gate a
// reader could see half of an old and half of a new record. A record or file lock this area
// holds makes the read gate unnecessary (no other process writes the record).
// The DBT has the same gates, one per memo at G + its first block: a memo rewritten in place
// is written under a write lock of its gate, and a shared reader measures it before and reads
// it under a read lock (without the gate a reader could take the length of the old text and
// the characters of the new one). A memo written to new blocks needs no gate.
//
// ---- What a derived driver (DBFNTX) may rely on --------------------------------------------------
//   - its area derives from DbfArea (StructSize answers sizeof of the derived area);
//   - the record buffer holds the current record after DbfReadIfNeeded; `hot` is set from
//     GoHot (the first change of the record) until GoCold wrote it back; `appended` marks a
//     record appended and not yet written: GoCold of a derived driver sees these flags before
//     it calls the DBF GoCold through its SuperTable (key updates go there), and GoHot after;
//   - GoTo, GoTop, GoBottom, Skip and SkipRaw call the other movements through the area's
//     table, so replacing GoTo/SkipRaw/GoTop/GoBottom changes the order the area follows;
//   - Pack and Zap leave the table positioned by GoTo through the table; Close and Flush of a
//     derived driver run their own work and then the DBF operation;
//   - Sort runs with whatever order the area follows (DBFNTX suspends its order around it).
#pragma once

#include <cstdint>

#include "lang/file/FileIo.h"
#include "rdd/WorkArea.h"

namespace xb {

inline constexpr uint8_t kDbfVersionPlain = 0x03;
inline constexpr uint8_t kDbfVersionMemo = 0x83;
inline constexpr uint32_t kDbfHeaderSize = 32;
inline constexpr uint32_t kDbfDescriptorSize = 32;
inline constexpr uint8_t kDbfHeaderEnd = 0x0D;
inline constexpr uint8_t kDbfEndOfData = 0x1A;
inline constexpr uint8_t kDbfPresent = ' ';
inline constexpr uint8_t kDbfDeleted = '*';
inline constexpr uint32_t kDbtBlockSize = 512;
inline constexpr uint32_t kDbtInPlaceLimit = 510;  // a memo this long still fits its block with both 0x1A
inline constexpr uint16_t kDbfMemoLength = 10;
inline constexpr uint64_t kDbfLockBase = 1'000'000'000;
inline constexpr uint64_t kDbfFileLockLength = 1'000'000'000;
inline constexpr uint64_t kDbfGateBase = 3'000'000'000;

inline constexpr int kAreaHookCount = 8;
// AreaHooks: code blocks evaluated (no argument, result ignored) at these points.
enum AreaHook : uint8_t {
  kHookOpen = 0,      // end of a successful open, before the first GoTop
  kHookClose = 1,     // at close, after the files are closed
  kHookAppend = 2,    // end of Append
  kHookWriteBack = 3, // GoCold after the buffer was written, unless freshly appended or deleted
  kHookDelete = 4,    // after DeleteRec marked the record
  kHookRead = 5,      // after a record was read into the buffer
  kHookWrite = 6,     // after the buffer was written to the file
  kHookGoTo = 7,      // end of every GoTo, before the children are synchronised
};

// Reads and writes at an offset of a file (FileReadAt / FileWriteAt of the file layer).
using FileReadRoutine = int64_t (*)(FileHandle, int64_t offset, void* buffer, uint32_t count);
using FileWriteRoutine = int64_t (*)(FileHandle, int64_t offset, const void* buffer, uint32_t count);

// Exclusive tables read and write records through a window of consecutive records, so a
// sequential pass costs one system call per window instead of one per record (DbfIo.cpp). Records of the
// window that were changed are written back in one call when the window moves, and before
// anything else reads or sizes the file (Flush, Close, Pack, Zap, the header write). Shared
// tables never use it: every read and write of a record goes straight to the file.
struct RecordWindow {
  uint8_t* bytes;         // capacity x record length, allocated on first use
  uint32_t capacity;      // records the window holds
  uint32_t first;         // record number of bytes[0]; 0 = the window holds nothing
  uint32_t count;         // records held (read from the file, or written into the window)
  uint32_t dirtyFirst;    // changed records, as a range of window positions; dirtyEnd = 0: none
  uint32_t dirtyEnd;
  uint32_t lastRead;      // last record read: a read of lastRead + 1 fills the window
  uint32_t fill;          // records the next fill reads (doubles while reads stay sequential)
};

struct DbfArea : WorkArea {
  uint8_t header[kDbfHeaderSize];  // as last read or written
  uint16_t* offsets;               // offset of each field inside the record
  uint32_t headerLength;
  uint32_t recordLength;
  uint32_t recordCount;
  uint32_t recordNumber;           // current record
  FileHandle dbf;
  uint32_t hasMemo;
  FileHandle dbt;
  uint32_t shared;
  uint32_t readOnly;
  uint32_t positioned;             // the current record number is a record of the file
  uint32_t deleted;                // deletion flag of the current record
  uint32_t fileLocked;
  uint32_t* locks;                 // records this area holds locked, in locking order
  uint32_t lockCount;
  uint32_t lockCapacity;
  uint32_t headerDirty;            // the header must be rewritten
  uint32_t hot;                    // the buffer differs from the file
  uint32_t appended;               // the buffer is an appended record not yet written back
  uint8_t* buffer;                 // recordLength bytes
  uint32_t bufferValid;
  RelationRecord* pendingRelation; // deferred repositioning by a parent
  uint32_t dbfWritten;             // the OS buffers must be flushed
  uint32_t dbtWritten;
  FileReadRoutine read;
  FileWriteRoutine write;
  Item* hooks[kAreaHookCount];     // held blocks, or null
  // Additions: the names of the files (for error messages), the record window.
  char* dbfName;
  char* dbtName;
  RecordWindow window;
};

inline DbfArea* AsDbf(WorkArea* area) { return static_cast<DbfArea*>(area); }

// The slots the DBF driver replaces (overlaid on the base table by its GETFUNCTABLE).
const DriverTable& DbfSlots();

// ---- helpers for the DBF operations and for derived drivers -----------------------------------

// Reads the current record into the buffer when it is not valid (read error 1010 on failure).
Status DbfReadIfNeeded(DbfArea* area);
// Writes the buffer to the current record (write error 1011 on failure).
Status DbfWriteBuffer(DbfArea* area);
// Shared tables: record count = (file size - header length) / record length.
void DbfRecount(DbfArea* area);
// Takes / releases the header lock of a DBF or DBT file (retrying with the idle step).
void DbfHeaderLock(FileHandle file);
void DbfHeaderUnlock(FileHandle file);
// Evaluates hook `hook` when the area has one.
void DbfRunHook(DbfArea* area, AreaHook hook);
// Raises a DBF error through the area's Error slot: severity 2, the subcode, gencode, flags,
// OS code and file name (null: none). Answers the launcher's answer, except that a default
// answer (0) becomes kRddFailure: the operation that raised did not happen, and its caller
// must not go on as if it had (read a buffer that was not read, change a record it may not).
Status DbfRaise(DbfArea* area, uint16_t subcode, uint16_t gencode, uint16_t flags, uint16_t oscode,
                const char* filename);
// The bytes of field i (0-based) in the record buffer.
inline uint8_t* DbfFieldBytes(DbfArea* area, uint16_t i) { return area->buffer + area->offsets[i]; }
// Writes changed window records to the file (exclusive tables); 0 or the write error's status.
Status DbfWindowFlush(DbfArea* area);

// Blocks the next table opened takes over as its AreaHooks (the hook-setting native);
// each may be null.
void DbfPendingHooksSet(const Item* const* blocks, int count);

// Error subcodes of the driver.
enum DbfSubcode : uint16_t {
  kSubOpenDbf = 1001,
  kSubOpenDbt = 1002,
  kSubCreateDbf = 1004,
  kSubCreateDbt = 1005,
  kSubRead = 1010,
  kSubWrite = 1011,
  kSubCorrupt = 1012,
  kSubDataType = 1020,
  kSubDataWidth = 1021,
  kSubLockRequired = 1022,
  kSubExclusiveRequired = 1023,
  kSubAppendLock = 1024,
  kSubReadOnly = 1025,
};

// Generic codes.
enum DbfGencode : uint16_t {
  kGenSyntax = 7,
  kGenCreate = 20,
  kGenOpen = 21,
  kGenRead = 23,
  kGenWrite = 24,
  kGenUnsupported = 30,
  kGenCorruption = 32,
  kGenDataType = 33,
  kGenDataWidth = 34,
  kGenNoWorkArea = 35,
  kGenExclusiveRequired = 37,
  kGenLockRequired = 38,
  kGenReadOnly = 39,
  kGenAppendLock = 40,
};

}  // namespace xb
