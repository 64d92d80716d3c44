// DBF driver: the table's life — creating, opening, the header, flushing and closing — and
// the area members and information codes that go with it.
#include <cstdio>
#include <cstring>

#include "lang/date/Dates.h"
#include "lang/file/FileError.h"
#include "lang/file/FileName.h"
#include "lang/file/FileSearch.h"
#include "rdd/Base.h"
#include "rdd/Dbf.h"
#include "rdd/DbfInternal.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/Stack.h"

namespace xb {
namespace {

char* CopyText(const char* text) {
  // The copy includes the terminator. The caller owns it and frees it with MemFree.
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void ReplaceName(char*& slot, const char* text) {
  // The old name is freed before the copy is made, so text must not point into slot.
  MemFree(slot);
  slot = CopyText(text);
}

// The name of the memo file of a table file: the same name with the extension ".dbt".
void MemoNameOf(const char* dbf, char* out, size_t size) {
  char drive[kDriveSize], folder[kFolderSize], name[kNamePartSize];
  SplitFileName(dbf, drive, folder, name, nullptr);
  std::snprintf(out, size, "%s%s%s.dbt", drive, folder, name);
}

Status Corrupt(DbfArea* area, const char* filename) {
  return DbfRaise(area, kSubCorrupt, kGenCorruption, 0, FileLastError(), filename);
}

void CloseFile(FileHandle& h, bool flush) {
  // Skipping a file that is not open lets DbfClose run on an area whose open stopped halfway.
  // Resetting the handle makes a second close harmless.
  if (!h.Valid()) return;
  if (flush) FileFlush(h);
  FileClose(h);
  h = kNoFile;
}

// The descriptor of a field: 32 bytes.
void WriteDescriptor(const FieldRecord& f, uint8_t* d) {
  // Zeroing first pads short names and clears the bytes that are not set below.
  std::memset(d, 0, kDbfDescriptorSize);
  const char* name = SymbolName(f.name);
  std::memcpy(d, name, strnlen(name, kFieldNameLength));
  d[11] = static_cast<uint8_t>(DbfTypeLetter(f.type));
  // Character fields use the decimals byte as the high byte of their length. Length 300 is stored
  // as 44 and 1, since 1 * 256 + 44 = 300.
  if (f.type == kString) {
    d[16] = static_cast<uint8_t>(f.length);
    d[17] = static_cast<uint8_t>(f.length >> 8);
  } else {
    d[16] = static_cast<uint8_t>(f.length);
    d[17] = static_cast<uint8_t>(f.decimals);
  }
}

// Reads the descriptors into fields; 0 or the corruption error's status.
Status ReadDescriptors(DbfArea* area) {
  // The test keeps the unsigned subtraction from wrapping on a header that is too short. A header
  // of 130 bytes gives (130 - 32) / 32 = 3 slots.
  const uint32_t slots = area->headerLength > kDbfHeaderSize ? (area->headerLength - kDbfHeaderSize) / kDbfDescriptorSize : 0;
  uint8_t* bytes = static_cast<uint8_t*>(MemAlloc(slots * kDbfDescriptorSize + 1));
  const int64_t got = FileReadAt(area->dbf, kDbfHeaderSize, bytes, slots * kDbfDescriptorSize);
  uint32_t count = 0;
  bool bad = got != static_cast<int64_t>(slots * kDbfDescriptorSize);
  // The descriptors end at the 0x0D marker (some writers leave room after it).
  while (!bad && count < slots && bytes[count * kDbfDescriptorSize] != kDbfHeaderEnd) ++count;
  if (!bad && count > 0xFFFF) bad = true;
  // This also sets recordLength back to 1, from where AddField sums the field lengths. DbfOpen
  // saves the header's own value beforehand.
  if (!bad) Ops(area).SetFieldExtent(area, static_cast<uint16_t>(count));
  for (uint32_t i = 0; i < count && !bad; ++i) {
    const uint8_t* d = bytes + i * kDbfDescriptorSize;
    // A name that fills its whole space has no terminator in the file, so one is added in a copy.
    char name[kFieldNameLength + 1];
    std::memcpy(name, d, kFieldNameLength);
    name[kFieldNameLength] = '\0';
    FieldDescription field{};
    field.name = name;
    field.length = d[16];
    switch (d[11]) {
      case 'C': field.type = kString; field.length = static_cast<uint16_t>(d[16] | (d[17] << 8)); break;
      case 'N': field.type = kDouble; field.decimals = d[17]; break;
      case 'D': field.type = kDate; break;
      case 'L': field.type = kLogical; break;
      case 'M': field.type = kMemo; break;
      default: bad = true; break;  // an unknown type letter: the table cannot be read safely
    }
    // Date, logical and memo fields may give length 0 because DbfAddField sets their fixed
    // lengths.
    if (bad || name[0] == '\0' || (field.length == 0 && field.type != kDate && field.type != kLogical && field.type != kMemo)) {
      bad = true;
      break;
    }
    if (Ops(area).AddField(area, field) != kRddOk) bad = true;
  }
  MemFree(bytes);
  return bad ? Corrupt(area, area->dbfName) : kRddOk;
}

}  // namespace

// Returns either a valid handle with status 0, or kNoFile with a status that is not 0. The loop
// runs for as long as the error handler answers retry.
FileHandle DbfOpenWithRetry(WorkArea* area, const char* name, const char* extension, uint16_t mode, uint16_t subcode,
                         Status* status) {
  ErrorRecord record = AreaErrorRecord(subcode, 0, kCanRetry | kCanDefault);
  for (;;) {
    FileHandle h = FileOpenSearch(name, extension, mode, nullptr, &record);
    if (h.Valid()) {
      *status = kRddOk;
      return h;
    }
    char filename[1024];
    std::snprintf(filename, sizeof filename, "%s", record.filename ? record.filename : name);
    record.filename = filename;
    *status = Ops(area).Error(area, record);
    if (*status != kRddRetry) {
      if (*status == kRddOk) *status = kRddFailure;  // the default: the open did not happen
      return kNoFile;
    }
  }
}

// ---- header ---------------------------------------------------------------------------------

Status DbfWriteHeader(DbfArea* area) {
  uint8_t* h = area->header;
  h[0] = area->hasMemo ? kDbfVersionMemo : kDbfVersionPlain;
  const DateParts today = DmyFromJulian(Today());
  // The year is stored as an offset from 1900, so 2024 becomes 124. DbfInfo adds the 1900 back.
  h[1] = static_cast<uint8_t>(today.year - 1900);
  h[2] = static_cast<uint8_t>(today.month);
  h[3] = static_cast<uint8_t>(today.day);
  StoreU32(h + 4, area->recordCount);
  StoreU16(h + 8, static_cast<uint16_t>(area->headerLength));
  StoreU16(h + 10, static_cast<uint16_t>(area->recordLength));
  // Bytes 12 to 27 and 30 to 31 are cleared. Bytes 28 and 29 keep what the header held when the
  // table was opened.
  std::memset(h + 12, 0, 16);
  std::memset(h + 30, 0, 2);
  if (FileWriteAt(area->dbf, 0, h, kDbfHeaderSize) != kDbfHeaderSize)
    return DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbfName);
  // Cleared only after a full write, so a failed header stays marked for another try.
  area->headerDirty = 0;
  area->dbfWritten = 1;
  return kRddOk;
}

// Writes 0x1A after the last record and cuts the file there.
Status DbfWriteEnd(DbfArea* area) {
  // The offset of the record after the last one is where the data ends. With a 130-byte header and
  // 10 records of 50 bytes, the mark goes to 630 and the file becomes 631 bytes long.
  const int64_t end = DbfRecordOffset(area, area->recordCount + 1);
  const uint8_t eof = kDbfEndOfData;
  if (FileWriteAt(area->dbf, end, &eof, 1) != 1 || FileWriteAt(area->dbf, end + 1, nullptr, 0) != 0)
    return DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbfName);
  area->dbfWritten = 1;
  return kRddOk;
}

// ---- slots ----------------------------------------------------------------------------------

Status DbfStructSize(WorkArea*, uint32_t* out) {
  *out = sizeof(DbfArea);
  return kRddOk;
}

Status DbfSysName(WorkArea*, char* out) {
  std::strcpy(out, "DBF");
  return kRddOk;
}

Status DbfNewArea(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  if (const Status status = DbfSuper().NewArea(w)) return status;
  // Both handles start as not open, which is what DbfClose and CloseFile test for.
  area->dbf = kNoFile;
  area->dbt = kNoFile;
  // The one byte is the deletion flag in front of the first field.
  area->recordLength = 1;
  area->read = &FileReadAt;
  area->write = &FileWriteAt;
  return kRddOk;
}

Status DbfSetFieldExtent(WorkArea* w, uint16_t count) {
  DbfArea* area = AsDbf(w);
  if (const Status status = DbfSuper().SetFieldExtent(w, count)) return status;
  // Earlier offsets are discarded and the length starts again at the flag byte, so the fields must
  // be added afresh after this call.
  MemFree(area->offsets);
  area->offsets = count ? static_cast<uint16_t*>(MemAllocZero(count * sizeof(uint16_t))) : nullptr;
  area->recordLength = 1;
  return kRddOk;
}

Status DbfAddField(WorkArea* w, const FieldDescription& given) {
  DbfArea* area = AsDbf(w);
  FieldDescription field = given;
  // These types have one fixed size, whatever length the caller or the file gave.
  switch (field.type) {
    case kDate: field.length = 8; field.decimals = 0; break;
    case kLogical: field.length = 1; field.decimals = 0; break;
    case kMemo: field.length = kDbfMemoLength; field.decimals = 0; break;
    default: break;
  }
  // SetFieldExtent must have made room for the field. The record length has to fit the 16 bits it
  // gets in the header.
  if (area->fieldCount >= area->fieldExtent || area->recordLength + field.length > 0xFFFF) return kRddFailure;
  // A field starts where the record ended so far. A 20-character field followed by a date gives
  // offsets 1 and 21 and a record length of 29.
  area->offsets[area->fieldCount] = static_cast<uint16_t>(area->recordLength);
  area->recordLength += field.length;
  return DbfSuper().AddField(w, field);
}

// The offsets and the record buffer outlive DbfClose and are freed here.
Status DbfRelease(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  MemFree(area->offsets);
  area->offsets = nullptr;
  MemFree(area->buffer);
  area->buffer = nullptr;
  return DbfSuper().Release(w);
}

// Allocates the buffer and takes over the pending hooks: the end of a successful open or create.
void DbfReady(DbfArea* area) {
  // recordLength must be final by now, as it sets the buffer's size. Since this runs only after
  // success, a failed open leaves the pending hooks waiting.
  area->buffer = static_cast<uint8_t*>(MemAlloc(area->recordLength));
  std::memset(area->buffer, ' ', area->recordLength);
  DbfTakePendingHooks(area);
}

Status DbfOpen(WorkArea* w, const OpenInfo& info) {
  DbfArea* area = AsDbf(w);
  char alias[kNamePartSize];
  OpenInfo attach = info;
  // Without a given alias the file's base name serves, cut to the longest name allowed. It lives
  // in a local buffer that lasts until the base Open below has run.
  if (!info.alias) {
    SplitFileName(info.table, nullptr, nullptr, alias, nullptr);
    alias[kMaxNameLength] = '\0';
    attach.alias = alias;
  }
  area->shared = info.shared != 0;
  area->readOnly = info.readOnly != 0;
  const uint16_t access = area->readOnly ? 0 : kModeReadWrite;
  Status status = kRddOk;
  area->dbf = DbfOpenWithRetry(area, info.table, ".dbf", static_cast<uint16_t>((area->shared ? kModeShared : kModeExclusive) | access),
                            kSubOpenDbf, &status);
  if (!area->dbf.Valid()) {
    // Close copes with an area that is only partly open, so each failure from here on ends the
    // same way.
    Ops(w).Close(w);
    return status;
  }
  // The name the search settled on is kept now, because opening the memo file starts another
  // search.
  ReplaceName(area->dbfName, FileOpenSearchName());
  // Header.
  if (FileReadAt(area->dbf, 0, area->header, kDbfHeaderSize) != kDbfHeaderSize ||
      (area->header[0] != kDbfVersionPlain && area->header[0] != kDbfVersionMemo)) {
    // The error is raised before Close, which frees dbfName.
    status = Corrupt(area, area->dbfName);
    Ops(w).Close(w);
    return status;
  }
  area->hasMemo = area->header[0] == kDbfVersionMemo;
  area->recordCount = LoadU32(area->header + 4);
  area->headerLength = LoadU16(area->header + 8);
  area->recordLength = LoadU16(area->header + 10);
  // Saved because ReadDescriptors resets recordLength and sums it anew. The two values are
  // compared below.
  const uint32_t declaredLength = area->recordLength;
  if (area->hasMemo) {
    char memo[1024];
    // The memo file is looked for beside the table that was found, which may be in another folder
    // than the name given.
    MemoNameOf(area->dbfName, memo, sizeof memo);
    area->dbt = DbfOpenWithRetry(area, memo, ".dbt", static_cast<uint16_t>((area->shared ? 0x18C0 : 0x1890) | access), kSubOpenDbt, &status);
    if (!area->dbt.Valid()) {
      Ops(w).Close(w);
      return status;
    }
    ReplaceName(area->dbtName, FileOpenSearchName());
  }
  // The fields (AddField sums their lengths into the record length) must lie inside the
  // record the header declares, and their descriptors inside the header.
  if (area->headerLength < kDbfHeaderSize + 1 || declaredLength == 0 || (status = ReadDescriptors(area)) != kRddOk ||
      area->fieldCount == 0 || area->recordLength > declaredLength ||
      area->headerLength < kDbfHeaderSize + kDbfDescriptorSize * area->fieldCount + 1) {
    // ReadDescriptors raises its own error. Only a failed comparison still has to be reported
    // here.
    if (status == kRddOk) status = Corrupt(area, area->dbfName);
    Ops(w).Close(w);
    return status;
  }
  area->recordLength = declaredLength;  // AddField summed the fields; the header's length rules
  // A count beyond what the file holds (a header of a larger table, a file cut short) would
  // make every missing record a read error: count only the records that are there.
  const uint32_t held = DbfRecordsInFile(area);
  // The count is only ever lowered. A header that says 100 with 80 records in the file gives 80,
  // while one that says 80 with 100 in the file stays at 80.
  if (area->recordCount > held) area->recordCount = held;
  if ((status = DbfSuper().Open(w, attach)) != kRddOk) {
    Ops(w).Close(w);
    return status;
  }
  DbfReady(area);
  // The open hook runs before the area is placed on its first record.
  DbfRunHook(area, kHookOpen);
  return Ops(w).GoTop(w);
}

// Checks a field before a table is created with it: a name of 1-10 letters, digits and "_"
// beginning with a letter, a known type, and a length the descriptor can hold. A bad field
// raises the structure error and no file is created.
Status DbfCheckField(DbfArea* area, const FieldRecord& f, const char* table) {
  const char* name = SymbolName(f.name);
  const size_t length = std::strlen(name);
  // Only capital letters pass, and an underscore may also come first.
  bool good = length >= 1 && length <= kFieldNameLength && ((name[0] >= 'A' && name[0] <= 'Z') || name[0] == '_');
  for (size_t i = 0; good && i < length; ++i)
    good = (name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= '0' && name[i] <= '9') || name[i] == '_';
  switch (f.type) {
    case kString: good = good && f.length >= 1; break;
    case kDouble:
      // The length must fit one descriptor byte. Decimals need room for the point and one digit
      // before it: length 10 allows 8 decimals, but not 9.
      good = good && f.length >= 1 && f.length <= 255 && (f.decimals == 0 || f.decimals + 2u <= f.length);
      break;
    case kDate:
    case kLogical:
    case kMemo: break;
    default: good = false; break;
  }
  if (good) return kRddOk;
  ErrorRecord record = AreaErrorRecord(kSubInvalidStructure, 1, kCanDefault);
  record.operation = name;
  record.filename = table;
  const Status status = Ops(area).Error(area, record);
  // A default answer still counts as failure, so DbfCreate stops before it touches the disk.
  return status ? status : kRddFailure;
}

Status DbfCreate(WorkArea* w, const OpenInfo& info) {
  DbfArea* area = AsDbf(w);
  area->shared = info.shared != 0;
  area->readOnly = 0;
  area->hasMemo = 0;
  // The fields must already have been added to the area. Checking them all first means a bad one
  // leaves no file behind.
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    if (const Status status = DbfCheckField(area, area->fields[i], info.table)) return status;
    if (area->fields[i].type == kMemo) area->hasMemo = 1;
  }
  // The two extra bytes are the 0x0D marker and a zero. Three fields give 3 * 32 + 32 + 2 = 130.
  area->headerLength = kDbfDescriptorSize * area->fieldCount + kDbfHeaderSize + 2;
  Status status = kRddOk;
  area->dbf = DbfOpenWithRetry(area, info.table, ".dbf", kModeCreate, kSubCreateDbf, &status);
  if (!area->dbf.Valid()) return status;
  ReplaceName(area->dbfName, FileOpenSearchName());
  // Header, descriptors, 0x0D 0x00 0x1A in one write.
  const uint32_t size = area->headerLength + 1;
  // One byte longer than the header, for the end mark that directly follows it in an empty table.
  uint8_t* image = static_cast<uint8_t*>(MemAllocZero(size));
  std::memset(area->header, 0, kDbfHeaderSize);
  area->recordCount = 0;
  for (uint16_t i = 0; i < area->fieldCount; ++i)
    WriteDescriptor(area->fields[i], image + kDbfHeaderSize + i * kDbfDescriptorSize);
  image[area->headerLength - 2] = kDbfHeaderEnd;
  image[area->headerLength - 1] = 0;
  image[area->headerLength] = kDbfEndOfData;
  // The part after the first 32 bytes is written here. DbfWriteHeader then fills in the start of
  // the file from area->header.
  bool written = FileWriteAt(area->dbf, kDbfHeaderSize, image + kDbfHeaderSize, size - kDbfHeaderSize) ==
                 static_cast<int64_t>(size - kDbfHeaderSize);
  MemFree(image);
  if (written) status = DbfWriteHeader(area);
  else status = DbfRaise(area, kSubWrite, kGenWrite, 0, FileLastError(), area->dbfName);
  const char* lastCreated = area->dbfName;
  if (status == kRddOk && area->hasMemo) {
    char memo[1024];
    MemoNameOf(area->dbfName, memo, sizeof memo);
    area->dbt = DbfOpenWithRetry(area, memo, ".dbt", static_cast<uint16_t>(kModeCreate | 0x0800), kSubCreateDbt, &status);
    if (area->dbt.Valid()) {
      ReplaceName(area->dbtName, FileOpenSearchName());
      lastCreated = area->dbtName;
      status = DbtWriteEmpty(area);
    }
  }
  if (status == kRddOk) status = DbfSuper().Create(w, info);
  if (status != kRddOk) {
    // Close frees the area's names, so the name is copied first. The file can be deleted only once
    // it is closed.
    char created[1024];
    std::snprintf(created, sizeof created, "%s", lastCreated ? lastCreated : "");
    Ops(w).Close(w);
    if (created[0]) FileDelete(created);
    return status;
  }
  DbfReady(area);
  return Ops(w).GoTop(w);
}

Status DbfFlush(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  // The order matters: the record buffer goes first, then the window, then the header, and last
  // the system is told to flush the files. GoCold may itself mark the header dirty.
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (const Status status = DbfWindowFlush(area)) return status;
  Status status = kRddOk;
  if (area->headerDirty) {
    if (area->shared) {
      // Others may have appended since the last count, so it is taken again under the lock before
      // it is written.
      DbfHeaderLock(area->dbf);
      DbfRecount(area);
    } else {
      status = DbfWriteEnd(area);
    }
    if (status == kRddOk) status = DbfWriteHeader(area);
    if (area->shared) DbfHeaderUnlock(area->dbf);
  }
  if (area->dbfWritten) FileFlush(area->dbf);
  if (area->dbtWritten && area->dbt.Valid()) FileFlush(area->dbt);
  area->dbfWritten = area->dbtWritten = 0;
  return status;
}

Status DbfClose(WorkArea* w) {
  DbfArea* area = AsDbf(w);
  // Relations are cleared while the files are still open.
  Ops(w).ClearRel(w);
  Status status = kRddOk;
  if (area->dbf.Valid()) {
    // Changes are written before the locks are given up, so no other process can lock a record
    // while its new content is still held here.
    status = Ops(w).GoCold(w);
    if (status == kRddOk) status = DbfWindowFlush(area);
    Ops(w).Unlock(w, 0);
    if (status == kRddOk && area->headerDirty) {
      if (area->shared) {
        DbfHeaderLock(area->dbf);
        DbfRecount(area);
      }
      status = DbfWriteHeader(area);
      if (status == kRddOk) status = DbfWriteEnd(area);
      if (area->shared) DbfHeaderUnlock(area->dbf);
    }
  }
  // From here on everything is released even if writing failed. The first error is kept and
  // returned at the end.
  CloseFile(area->dbf, area->dbfWritten);
  CloseFile(area->dbt, area->dbtWritten);
  area->dbfWritten = area->dbtWritten = 0;
  MemFree(area->locks);
  area->locks = nullptr;
  area->lockCount = area->lockCapacity = 0;
  DbfWindowFree(area);
  // The close hook runs with the files already closed. An area whose open failed has not taken any
  // hooks, so nothing runs for it.
  DbfRunHook(area, kHookClose);
  DbfReleaseHooks(area);
  MemFree(area->dbfName);
  MemFree(area->dbtName);
  area->dbfName = area->dbtName = nullptr;
  const Status base = DbfSuper().Close(w);
  return status ? status : base;
}

Status DbfInfo(WorkArea* w, uint16_t code, Item* out) {
  DbfArea* area = AsDbf(w);
  switch (code) {
    case 1:
    case 2: SetLogical(*out, true); return kRddOk;
    case 3: SetInteger(*out, static_cast<int32_t>(area->headerLength), 10); return kRddOk;
    case 4: {
      const uint8_t* h = area->header;
      // This is the date in the header as read at opening or last written by DbfWriteHeader, not
      // the file system's date.
      SetDate(*out, JulianFromDmy(h[3], h[2], static_cast<uint16_t>(1900 + h[1])));
      return kRddOk;
    }
    case 7: SetInteger(*out, static_cast<int32_t>(area->recordLength), 10); return kRddOk;
    case 8: {
      // The array has one record number for each lock held, and is empty when there are none.
      Item* elements = NewArray(*out, area->lockCount, area->lockCount);
      for (uint32_t i = 0; i < area->lockCount; ++i) SetInteger(elements[i], static_cast<int32_t>(area->locks[i]), 10);
      return kRddOk;
    }
    case 9: NewStringRef(*out, ".dbf", 4); return kRddOk;
    case 20: SetLogical(*out, area->fileLocked != 0); return kRddOk;
    case 23: SetInteger(*out, area->dbf.fd, 10); return kRddOk;
    case 31: SetInteger(*out, static_cast<int32_t>(area->lockCount), 10); return kRddOk;
    case 32: SetLogical(*out, area->bufferValid != 0); return kRddOk;
    case 36: SetLogical(*out, area->shared != 0); return kRddOk;
    case 101: NewStringRef(*out, "3.19", 4); return kRddOk;
    // Codes not answered here go to the base driver.
    default: return DbfSuper().Info(w, code, out);
  }
}

}  // namespace xb
