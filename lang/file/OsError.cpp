// errno -> Win32 error numbers, in one table.
#include "lang/file/OsError.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace xb {
namespace {

struct Mapping {
  int error;
  uint16_t code;
};

// Scanned from the top with the first match winning, so an errno value belongs here once. Codes
// may repeat: EACCES, EPERM and EISDIR all become 5, so a code cannot be turned back into its
// errno.
constexpr Mapping kTable[] = {
    {ENOENT, kOsFileNotFound},
    {ENOTDIR, kOsPathNotFound},
    {EMFILE, kOsTooManyOpenFiles},
    {ENFILE, kOsTooManyOpenFiles},
    {EACCES, kOsAccessDenied},
    {EPERM, kOsAccessDenied},
    {EISDIR, kOsAccessDenied},
    {EBADF, kOsInvalidHandle},
    {ENOMEM, kOsNotEnoughMemory},
    {EXDEV, kOsNotSameDevice},
    {EROFS, kOsWriteProtect},
    {EIO, kOsGeneralFailure},
    {ETXTBSY, kOsSharingViolation},
    {EAGAIN, kOsLockViolation},
    {EDEADLK, kOsLockViolation},
    {ENOLCK, kOsSharingBufferExceeded},
    {EEXIST, kOsFileExists},
    {EINVAL, kOsInvalidParameter},
    {ESPIPE, kOsInvalidParameter},
    {ENOSPC, kOsDiskFull},
    {EDQUOT, kOsDiskFull},
    {ENOTEMPTY, kOsDirectoryNotEmpty},
    {ENAMETOOLONG, kOsFilenameTooLong},
    {EFBIG, kOsFileTooLarge},
    {ELOOP, kOsCannotResolveName},
};

}  // namespace

uint16_t OsErrorFromErrno(int error) {
  for (const Mapping& m : kTable)
    if (m.error == error) return m.code;
  return kOsGeneralFailure;
}

uint16_t OsErrorForPath(int error, const char* osPath) {
  // Only ENOENT leaves open whether the file or its folder is missing.
  if (error != ENOENT) return OsErrorFromErrno(error);
  const char* slash = std::strrchr(osPath, '/');
  if (!slash) return kOsFileNotFound;  // the current folder exists
  char folder[PATH_MAX];
  // For "/x" the slash is at offset 0, and a length of 1 keeps "/" as the folder instead of an
  // empty name; "/a/b" gives 2, hence "/a".
  const size_t length = slash == osPath ? 1 : static_cast<size_t>(slash - osPath);
  if (length >= sizeof folder) return kOsPathNotFound;
  std::memcpy(folder, osPath, length);
  folder[length] = 0;
  struct stat st;
  // With "data/x" the answer is 2 when data is a folder, and 3 when it is absent or is itself a
  // plain file.
  return stat(folder, &st) == 0 && S_ISDIR(st.st_mode) ? kOsFileNotFound : kOsPathNotFound;
}

}  // namespace xb
