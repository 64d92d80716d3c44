// Create, open, read, write, seek, flush, close and delete over POSIX descriptors.
//
// Opening: the OS name is built (OsPath.h), the descriptor opened without truncation, the
// sharing mode claimed (FileShare.h), and only then is a created file truncated, so a create
// that loses against another holder never destroys that holder's data. Write-only access
// opens the descriptor for reading too (never used for reads) because the sharing marks are
// read locks, which a write-only descriptor cannot take.
#include "lang/file/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lang/file/FileError.h"
#include "lang/file/FileShare.h"
#include "lang/file/FileSlots.h"
#include "lang/file/OsError.h"
#include "lang/file/OsPath.h"

namespace xb {
namespace {

constexpr uint16_t kFailed16 = 0xFFFF;
constexpr int64_t kHere = -1;  // ReadAll/WriteAll at the current position

uint8_t AccessOf(uint16_t flags) {
  if (flags & kOpenWrite) return kAccessWrite;
  if (flags & kOpenReadWrite) return kAccessRead | kAccessWrite;
  return kAccessRead;
}

// Read sharing goes with kOpenDenyRead and kOpenDenyAll, write sharing with kOpenDenyAll and
// kOpenDenyWrite.
uint8_t DenyOf(uint16_t flags) {
  uint8_t deny = 0;
  if (flags & (kOpenDenyRead | kOpenDenyAll)) deny |= kAccessRead;
  if (flags & (kOpenDenyAll | kOpenDenyWrite)) deny |= kAccessWrite;
  return deny;
}

FileHandle OpenWith(const char* name, uint8_t access, uint8_t deny, bool create, uint16_t attributes) {
  char path[kOsPathSize];
  if (!OsPathFromName(name, path)) return FileFailed(kOsFilenameTooLong, kNoFile);
  const bool writes = access & kAccessWrite;
  int oflags = O_CLOEXEC | (writes ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0);
  const mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0666;
  int fd;
  do fd = open(path, oflags, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return FileFailed(OsErrorForPath(errno, path), kNoFile);

  uint16_t error = 0;
  struct stat st;
  if (fstat(fd, &st) != 0) error = OsErrorFromErrno(errno);
  else if (S_ISDIR(st.st_mode)) error = kOsAccessDenied;
  if (!error) error = ShareClaim(fd, access, deny);
  if (!error && create && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) error = OsErrorFromErrno(errno);
  if (!error && create && (attributes & kAttrReadOnly) && fchmod(fd, st.st_mode & 07555) != 0) error = OsErrorFromErrno(errno);
  if (error) {
    close(fd);
    return FileFailed(error, kNoFile);
  }
  FileSlotOpen(fd, access, writes);
  return FileHandle{fd};
}

// The slot of h when it was opened with `access`; records the error otherwise.
FileSlot* SlotFor(FileHandle h, uint8_t access) {
  FileSlot* slot = FileSlotFind(h);
  if (!slot) return FileFailed<FileSlot*>(kOsInvalidHandle, nullptr);
  if (!(slot->access & access)) return FileFailed<FileSlot*>(kOsAccessDenied, nullptr);
  return slot;
}

// Reads at the current position (at < 0, moving it) or at offset `at` (leaving it).
int64_t ReadAll(FileHandle h, int64_t at, void* buffer, uint32_t count) {
  FileErrorClear();
  if (!SlotFor(h, kAccessRead)) return -1;
  auto* p = static_cast<char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = at < 0 ? read(h.fd, p + done, count - done) : pread(h.fd, p + done, count - done, at + done);
    if (n == 0) break;  // end of file
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileFailed<int64_t>(OsErrorFromErrno(errno), -1);
    }
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// Writes like ReadAll reads. Count 0 truncates at the position; a full disk ends the write
// without an error.
int64_t WriteAll(FileHandle h, int64_t at, const void* buffer, uint32_t count) {
  FileErrorClear();
  if (!SlotFor(h, kAccessWrite)) return -1;
  if (count == 0) {
    const off_t here = at < 0 ? lseek(h.fd, 0, SEEK_CUR) : at;
    if (here < 0 || ftruncate(h.fd, here) != 0) return FileFailed<int64_t>(OsErrorFromErrno(errno), -1);
    return 0;
  }
  const auto* p = static_cast<const char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = at < 0 ? write(h.fd, p + done, count - done) : pwrite(h.fd, p + done, count - done, at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const uint16_t code = OsErrorFromErrno(errno);
      if (code == kOsDiskFull) break;
      return FileFailed<int64_t>(code, -1);
    }
    done += static_cast<uint32_t>(n);
  }
  return done;
}

uint16_t To16(int64_t n) { return n < 0 ? kFailed16 : static_cast<uint16_t>(n); }

}  // namespace

FileHandle FileCreate(const char* name, uint16_t attributes) {
  FileErrorClear();
  return OpenWith(name, kAccessRead | kAccessWrite, 0, true, attributes);
}

FileHandle FileOpen(const char* name, uint16_t flags) {
  FileErrorClear();
  return OpenWith(name, AccessOf(flags), DenyOf(flags), false, 0);
}

bool FileClose(FileHandle h) {
  FileErrorClear();
  const bool known = FileSlotFind(h) != nullptr;
  FileSlotClose(h.fd);
  if (!known || close(h.fd) != 0) {
    FileError.secondary = kFailed16;
    return false;
  }
  return true;
}

uint16_t FileRead(FileHandle h, void* buffer, uint16_t count) { return To16(ReadAll(h, kHere, buffer, count)); }
int64_t FileReadLong(FileHandle h, void* buffer, uint32_t count) { return ReadAll(h, kHere, buffer, count); }
uint16_t FileWrite(FileHandle h, const void* buffer, uint16_t count) { return To16(WriteAll(h, kHere, buffer, count)); }
int64_t FileWriteLong(FileHandle h, const void* buffer, uint32_t count) { return WriteAll(h, kHere, buffer, count); }

int64_t FileReadAt(FileHandle h, int64_t offset, void* buffer, uint32_t count) {
  if (offset >= 0) return ReadAll(h, offset, buffer, count);
  FileErrorClear();
  return FileFailed<int64_t>(kOsNegativeSeek, -1);
}

int64_t FileWriteAt(FileHandle h, int64_t offset, const void* buffer, uint32_t count) {
  if (offset >= 0) return WriteAll(h, offset, buffer, count);
  FileErrorClear();
  return FileFailed<int64_t>(kOsNegativeSeek, -1);
}

int64_t FileSeek(FileHandle h, int64_t distance, uint16_t method) {
  FileErrorClear();
  if (!FileSlotFind(h)) return FileFailed<int64_t>(kOsInvalidHandle, -1);
  if (method > kSeekEnd) return FileFailed<int64_t>(kOsInvalidParameter, -1);
  const int whence = method == kSeekStart ? SEEK_SET : method == kSeekCurrent ? SEEK_CUR : SEEK_END;
  const off_t position = lseek(h.fd, distance, whence);
  if (position >= 0) return position;
  // EINVAL is a target before the start when moving backwards, else one beyond the limit.
  const uint16_t code = errno == EINVAL && distance < 0 ? uint16_t{kOsNegativeSeek} : OsErrorFromErrno(errno);
  return FileFailed<int64_t>(code, -1);
}

bool FileFlush(FileHandle h) {
  FileErrorClear();
  if (!FileSlotFind(h)) return FileFailed(kOsInvalidHandle, false);
  if (fsync(h.fd) != 0 && errno != EINVAL) return FileFailed(OsErrorFromErrno(errno), false);  // EINVAL: nothing to flush (devices)
  return true;
}

namespace {

// The OS path of `name` when no handle of this layer (in any process) has the file open;
// otherwise the error: removing or renaming an open file would detach its holders' data from
// the name they opened.
uint16_t PathNotInUse(const char* name, char (&path)[kOsPathSize]) {
  if (!OsPathFromName(name, path)) return kOsFilenameTooLong;
  const int probe = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (probe < 0) return 0;  // the operation itself reports what is wrong with the name
  const bool inUse = ShareInUse(probe);
  close(probe);
  return inUse ? uint16_t{kOsSharingViolation} : uint16_t{0};
}

bool Exists(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

}  // namespace

bool FileRemove(const char* name) {
  FileErrorClear();
  char path[kOsPathSize];
  if (const uint16_t error = PathNotInUse(name, path)) return FileFailed(error, false);
  if (unlink(path) != 0) return FileFailed(OsErrorForPath(errno, path), false);
  return true;
}

bool FileDelete(const char* name) {
  if (FileRemove(name)) return true;
  FileError.osError = kFailed16;
  return false;
}

bool FileRename(const char* from, const char* to) {
  FileErrorClear();
  char source[kOsPathSize], target[kOsPathSize];
  if (const uint16_t error = PathNotInUse(from, source)) return FileFailed(error, false);
  if (!OsPathFromName(to, target)) return FileFailed(kOsFilenameTooLong, false);
  if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the no-replace rename: test, then rename.
    if (Exists(target)) return FileFailed(kOsFileExists, false);
    if (rename(source, target) == 0) return true;
  }
  const int error = errno;
  // A missing name is the source's when it is gone, else the target's folder.
  return FileFailed(OsErrorForPath(error, error == ENOENT && Exists(source) ? target : source), false);
}

}  // namespace xb
