// The low-level file functions of the language: FOPEN, FCREATE, FCLOSE, FREAD, FREADSTR,
// FWRITE, FSEEK, FERROR, FERASE, FRENAME.
//
// They work on handles of the run time's file layer (FileIo.h), so a program's files share
// the sharing modes and locks of every other file user, and FERROR reports the layer's Win32-
// style error numbers. Only handles the program opened itself are accepted: a number that
// happens to be a table's or an index's handle is an invalid handle (6) here, so a program
// cannot close or write the database layer's files behind its back.
//
// Names: a bare name is opened in SET DEFAULT and then along SET PATH (FOPEN), or created,
// removed and renamed in SET DEFAULT (FCREATE, FERASE, FRENAME); a name with a folder is used
// as given (FileSearch.h). Names are converted to the operating system's form at the edge.
//
// A buffer read into is never written beyond its length: FREAD reads at most LEN(buffer)
// bytes and builds the new contents as a new string, so other copies of the old string (it
// may be a literal of the program) stay as they were.
#include <cstring>

#include "lang/builtin/NativeArgs.h"
#include "lang/file/FileError.h"
#include "lang/file/FileIo.h"
#include "lang/file/FileSearch.h"
#include "lang/file/FileSlots.h"
#include "lang/file/OsError.h"
#include "lang/file/ProgramFiles.h"
#include "vm/Memory.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

// FOPEN's mode: access in the low two bits, sharing in bits 4-6.
enum FopenMode : int64_t {
  kModeRead = 0, kModeWrite = 1, kModeReadWrite = 2,
  kShareCompatible = 0x00, kShareExclusive = 0x10, kShareDenyWrite = 0x20, kShareDenyRead = 0x30, kShareDenyNone = 0x40,
};

constexpr int64_t kFailedHandle = -1;

void Done() { NoteFileError(); }
void Failed(uint16_t code) { NoteFileError(code); }

// The program's own open handle given as argument n, or kNoFile (the error recorded).
FileHandle HandleArg(uint16_t n) {
  int64_t number;
  if (!IntegerArg(n, number)) return kNoFile;
  const FileHandle h{static_cast<int>(number)};
  const FileSlot* slot = FileSlotFind(h);
  if (!slot || !slot->openedByProgram) return Failed(kOsInvalidHandle), kNoFile;
  return h;
}

// Marks a handle just opened as the program's.
FileHandle Adopt(FileHandle h) {
  if (FileSlot* slot = FileSlotFind(h)) slot->openedByProgram = 1;
  return h;
}

void RetHandleNumber(FileHandle h) { RetCount(h.Valid() ? h.fd : kFailedHandle); }

// Layer flags of FOPEN's mode; false for a mode that names no access or sharing.
bool OpenFlagsOf(int64_t mode, uint16_t& flags) {
  const int64_t access = mode & 3, sharing = mode & 0x70;
  if (access == 3 || (mode & ~int64_t(0x73))) return false;
  flags = access == kModeWrite ? kOpenWrite : access == kModeReadWrite ? kOpenReadWrite : 0;
  switch (sharing) {
    case kShareCompatible: case kShareDenyNone: break;
    case kShareExclusive: flags |= kOpenDenyAll; break;
    case kShareDenyWrite: flags |= kOpenDenyWrite; break;
    case kShareDenyRead: flags |= kOpenDenyRead; break;
    default: return false;
  }
  return true;
}

void FOPEN() {
  int64_t mode;
  if (!IsStringArg(1) || !OptionalIntegerArg(2, kModeRead, mode)) return ArgumentError(kSubFopen);
  uint16_t flags;
  ProgramFileName name;
  if (!OpenFlagsOf(mode, flags)) return Failed(kOsInvalidParameter), RetHandleNumber(kNoFile);
  if (!name.From(Arg(1))) return Failed(name.Error()), RetHandleNumber(kNoFile);
  const FileHandle h = Adopt(FileOpenSearch(name.Text(), nullptr, flags | kOpenUseSettings, nullptr, nullptr));
  Done();
  RetHandleNumber(h);
}

void FCREATE() {
  int64_t attributes;
  if (!IsStringArg(1) || !OptionalIntegerArg(2, 0, attributes, 0, 7)) return ArgumentError(kSubFcreate);
  ProgramFileName name;
  if (!name.FromInDefault(Arg(1))) return Failed(name.Error()), RetHandleNumber(kNoFile);
  const FileHandle h = Adopt(FileCreate(name.Text(), static_cast<uint16_t>(attributes)));
  Done();
  RetHandleNumber(h);
}

void FCLOSE() {
  if (!IsNumeric(Arg(1))) return ArgumentError(kSubFclose);
  const FileHandle h = HandleArg(1);
  if (!h.Valid()) return RetLogical(false);
  const bool closed = FileClose(h);
  Done();
  RetLogical(closed);
}

// FREAD(h, @buffer, n): at most n bytes and at most LEN(buffer), into the buffer's first bytes.
void FREAD() {
  int64_t count;
  if (!IsNumeric(Arg(1)) || !IsStringArg(2) || !IntegerArg(3, count, INT64_MIN / 2, INT64_MAX / 2))
    return ArgumentError(kSubFread);
  const FileHandle h = HandleArg(1);
  if (!h.Valid()) return RetCount(0);
  const uint32_t size = StringLength(Arg(2));
  const uint32_t wanted = count <= 0 ? 0 : count < size ? uint32_t(count) : size;
  Item* filled = PushSlot();  // the new contents, alive on the stack until stored
  SetNil(*filled);
  char* chars = NewString(*filled, size);
  std::memcpy(chars, StringChars(Arg(2)), size);
  const int64_t got = FileReadLong(h, chars, wanted);
  Done();
  StoreParFromTop(2);
  RetCount(got < 0 ? 0 : got);
}

// FREADSTR(h, n): up to n bytes, ending before the first CHR(0); the file is left just past
// that CHR(0) (or past the bytes read).
void FREADSTR() {
  int64_t count;
  if (!IsNumeric(Arg(1)) || !IntegerArg(2, count, INT64_MIN / 2, INT64_MAX / 2)) return ArgumentError(kSubFreadstr);
  const FileHandle h = HandleArg(1);
  if (!h.Valid() || count <= 0) return NewEmptyString(ReturnItem());
  constexpr uint32_t kChunk = 65536;
  const uint64_t wanted = uint64_t(count) < UINT32_MAX ? uint64_t(count) : UINT32_MAX;
  char* text = nullptr;
  uint64_t length = 0;
  bool ended = false;
  while (length < wanted && !ended) {
    const uint32_t piece = wanted - length < kChunk ? uint32_t(wanted - length) : kChunk;
    text = static_cast<char*>(text ? MemRealloc(text, length + piece) : MemAlloc(piece));
    const int64_t got = FileReadLong(h, text + length, piece);
    if (got <= 0) break;
    if (const void* nul = std::memchr(text + length, 0, size_t(got))) {
      const uint64_t kept = uint64_t(static_cast<const char*>(nul) - text);
      FileSeek(h, int64_t(kept + 1) - int64_t(length + uint64_t(got)), kSeekCurrent);
      length = kept;
      ended = true;
    } else {
      length += uint64_t(got);
      ended = uint64_t(got) < piece;
    }
  }
  Done();
  RetString(text ? text : "", static_cast<uint32_t>(length));
  if (text) MemFree(text);
}

// FWRITE(h, s [, n]): the first n characters of s (all of them by default); 0 bytes truncates
// the file at the current position.
void FWRITE() {
  int64_t count;
  if (!IsNumeric(Arg(1)) || !IsStringArg(2) || !OptionalIntegerArg(3, INT64_MAX / 2, count, INT64_MIN / 2, INT64_MAX / 2))
    return ArgumentError(kSubFwrite);
  const FileHandle h = HandleArg(1);
  if (!h.Valid()) return RetCount(0);
  const Text s = TextArg(2);
  const uint32_t n = count <= 0 ? 0 : count < s.length ? uint32_t(count) : s.length;
  const int64_t written = FileWriteLong(h, s.chars, n);
  Done();
  RetCount(written < 0 ? 0 : written);
}

void FSEEK() {
  int64_t offset, whence;
  if (!IsNumeric(Arg(1)) || !IntegerArg(2, offset, INT64_MIN / 2, INT64_MAX / 2) || !OptionalIntegerArg(3, kSeekStart, whence))
    return ArgumentError(kSubFseek);
  const FileHandle h = HandleArg(1);
  if (!h.Valid()) return RetCount(-1);
  if (whence < kSeekStart || whence > kSeekEnd) return Failed(kOsInvalidParameter), RetCount(-1);
  const int64_t position = FileSeek(h, offset, static_cast<uint16_t>(whence));
  Done();
  RetCount(position);
}

void FERROR() { RetCount(ProgramFileError()); }

void FERASE() {
  if (!IsStringArg(1)) return ArgumentError(kSubFerase);
  ProgramFileName name;
  if (!name.FromInDefault(Arg(1))) return Failed(name.Error()), RetCount(-1);
  const bool removed = FileRemove(name.Text());
  Done();
  RetCount(removed ? 0 : -1);
}

void FRENAME() {
  if (!IsStringArg(1) || !IsStringArg(2)) return ArgumentError(kSubFrename);
  ProgramFileName from, to;
  if (!from.FromInDefault(Arg(1))) return Failed(from.Error()), RetCount(-1);
  if (!to.FromInDefault(Arg(2))) return Failed(to.Error()), RetCount(-1);
  const bool renamed = FileRename(from.Text(), to.Text());
  Done();
  RetCount(renamed ? 0 : -1);
}

}  // namespace

XB_NATIVE_MODULE(FileFunctions, {"FOPEN", &FOPEN}, {"FCREATE", &FCREATE}, {"FCLOSE", &FCLOSE}, {"FREAD", &FREAD},
                 {"FREADSTR", &FREADSTR}, {"FWRITE", &FWRITE}, {"FSEEK", &FSEEK}, {"FERROR", &FERROR},
                 {"FERASE", &FERASE}, {"FRENAME", &FRENAME});

}  // namespace xb
