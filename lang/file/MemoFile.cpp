// Whole files as strings: MEMOREAD (the file's contents, "" when it cannot be read) and
// MEMOWRIT (a string written as the whole file, .T. when all of it was written).
//
// MEMOREAD finds a bare name in SET DEFAULT and then along SET PATH; MEMOWRIT writes a bare
// name in SET DEFAULT. Both go through the file layer, so a file another handle holds with a
// sharing mode that excludes them is refused (32), and FERROR reports why a call failed. A
// regular file is read with one read into the result; other files (pipes, devices) are read
// in pieces until their end. A file longer than a string can be is the string-overflow error.
#include <cstring>
#include <sys/stat.h>

#include "lang/builtin/NativeArgs.h"
#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/FileSearch.h"
#include "lang/file/OsError.h"
#include "lang/file/ProgramFiles.h"
#include "vm/Memory.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

enum class ReadResult { Read, Failed, TooLong };

// The rest of a file whose size is unknown, read in pieces, into the ReturnItem.
ReadResult ReadPieces(FileHandle h) {
  constexpr uint32_t kPiece = 1 << 20;
  char* text = nullptr;
  uint64_t length = 0;
  ReadResult result = ReadResult::Read;
  for (;;) {
    text = static_cast<char*>(text ? MemRealloc(text, length + kPiece) : MemAlloc(kPiece));
    const int64_t got = FileReadLong(h, text + length, kPiece);
    if (got < 0) result = ReadResult::Failed;
    if (got <= 0) break;
    length += uint64_t(got);
    if (length > UINT32_MAX) {
      result = ReadResult::TooLong;
      break;
    }
  }
  if (result == ReadResult::Read) RetString(text, static_cast<uint32_t>(length));
  MemFree(text);
  return result;
}

// The contents of an open file into the ReturnItem.
ReadResult ReadWhole(FileHandle h) {
  struct stat st;
  if (fstat(h.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return ReadPieces(h);
  if (uint64_t(st.st_size) > UINT32_MAX) return ReadResult::TooLong;
  const uint32_t size = static_cast<uint32_t>(st.st_size);
  char* out = RetStringAlloc(size);
  const int64_t got = FileReadLong(h, out, size);
  if (got < 0) return ReadResult::Failed;
  if (uint32_t(got) < size) RetString(StringChars(ReturnItem()), uint32_t(got));  // the file shrank meanwhile
  return ReadResult::Read;
}

void MEMOREAD() {
  if (!IsStringArg(1)) return ArgumentError(kSubMemoread);
  NewEmptyString(ReturnItem());
  ProgramFileName name;
  if (!name.From(Arg(1))) return NoteFileError(name.Error());
  const FileHandle h = FileOpenSearch(name.Text(), nullptr, kOpenUseSettings, nullptr, nullptr);
  if (!h.Valid()) return NoteFileError();
  const ReadResult result = ReadWhole(h);
  NoteFileError();
  if (result != ReadResult::Read) NewEmptyString(ReturnItem());
  FileClose(h);
  if (result == ReadResult::TooLong) StringOverflowError(kSubMemoread);
}

void MEMOWRIT() {
  if (!IsStringArg(1) || !IsStringArg(2)) return ArgumentError(kSubMemowrit);
  ProgramFileName name;
  if (!name.FromInDefault(Arg(1))) return NoteFileError(name.Error()), RetLogical(false);
  const FileHandle h = FileCreate(name.Text(), 0);
  if (!h.Valid()) return NoteFileError(), RetLogical(false);
  const Text s = TextArg(2);
  const int64_t written = FileWriteLong(h, s.chars, s.length);
  uint16_t error = written < 0 ? FileLastError() : written < s.length ? uint16_t{kOsDiskFull} : 0;
  if (!FileClose(h) && !error) error = FileLastError();
  NoteFileError(error);
  RetLogical(error == 0);
}

}  // namespace

XB_NATIVE_MODULE(MemoFile, {"MEMOREAD", &MEMOREAD}, {"MEMOWRIT", &MEMOWRIT});

}  // namespace xb
