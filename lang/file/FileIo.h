// Byte-level file access for every file user of the run time (tables, memos, indexes,
// pictures, PDF output): create, open, read, write, seek, flush, close and delete.
//
// A FileHandle wraps the POSIX descriptor; fd -1 is the failed handle. Names are code page
// 1252 text (OsPath.h converts them). Access and sharing come from OpenFlags and are enforced
// between all handles, in this process and in others (FileShare.h). No operation raises a
// language error: failures are recorded in FileError (FileError.h).
//
// Offsets and sizes are 64-bit throughout: positions past 4 GB work, and callers that keep
// 32-bit offsets pass them unchanged. Read and write counts are 16-bit for FileRead and
// FileWrite and 32-bit for the Long forms.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

struct FileHandle {
  int fd = -1;
  constexpr bool Valid() const { return fd >= 0; }
  friend constexpr bool operator==(FileHandle, FileHandle) = default;
};
inline constexpr FileHandle kNoFile{};

// OpenFlags of FileOpen and FileOpenSearch.
enum OpenFlags : uint16_t {
  kOpenWrite = 0x0001,        // write access only
  kOpenReadWrite = 0x0002,    // read and write access (without kOpenWrite); neither: read only
  kOpenDenyRead = 0x0010,     // others may not read (they may still write)
  kOpenDenyAll = 0x0020,      // others may neither read nor write
  kOpenDenyWrite = 0x0400,    // others may not write (they may still read)
  kOpenIgnored40 = 0x0040,    // accepted, without effect
  kOpenIgnored80 = 0x0080,    // accepted, without effect
  kOpenCreate = 0x0100,       // FileOpenSearch: create a new, empty file
  kOpenAppend = 0x0200,       // FileOpenSearch: open (or create when missing), positioned at the end
  kOpenForceExtension = 0x0800,  // FileOpenSearch: always use the default extension
  kOpenUseSettings = 0x1000,  // FileOpenSearch: SET PATH and SET DEFAULT apply
};

// Attributes of FileCreate (low three bits; 0 = normal). Read-only clears the write
// permissions of the file; hidden and system have no meaning here.
enum FileAttributes : uint16_t {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
};

// Creates the file anew (truncated when it exists) with read and write access, shared for
// reading and writing.
FileHandle FileCreate(const char* name, uint16_t attributes);
// Opens an existing file with the access and sharing of flags.
FileHandle FileOpen(const char* name, uint16_t flags);
bool FileClose(FileHandle h);

// Bytes read, or 0xFFFF on failure.
uint16_t FileRead(FileHandle h, void* buffer, uint16_t count);
// Bytes read, or -1 on failure.
int64_t FileReadLong(FileHandle h, void* buffer, uint32_t count);
// Bytes written, or 0xFFFF on failure. A full disk is no failure: the bytes that fitted are
// reported. Count 0 truncates the file at the current position (answer 0, or 0xFFFF).
uint16_t FileWrite(FileHandle h, const void* buffer, uint16_t count);
// As FileWrite with a 32-bit count; -1 on failure.
int64_t FileWriteLong(FileHandle h, const void* buffer, uint32_t count);

// Positioned forms: read or write at offset in one system call, leaving the file position
// where it was (a table reading record after record, an index reading a page). Answers as
// the Long forms (a write of 0 bytes truncates the file at offset); a negative offset fails
// with 131.
int64_t FileReadAt(FileHandle h, int64_t offset, void* buffer, uint32_t count);
int64_t FileWriteAt(FileHandle h, int64_t offset, const void* buffer, uint32_t count);

enum SeekMethod : uint16_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };
// The new position, or -1 on failure (a position before the start is error 131).
int64_t FileSeek(FileHandle h, int64_t distance, uint16_t method);

bool FileFlush(FileHandle h);
// Removes the file. Refused while any handle (of any process) has it open, since removing it
// would detach their data from the name. A failure records 0xFFFF.
bool FileDelete(const char* name);
// As FileDelete, recording the reason of a failure (32 while the file is in use, 2, 3, 5 ...).
bool FileRemove(const char* name);
// Gives a file (or folder) a new name. Refused while a handle has the file open (32), and when
// the new name already exists (80): nothing is ever replaced.
bool FileRename(const char* from, const char* to);

}  // namespace xb
