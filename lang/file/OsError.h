// Operating-system error numbers of the run time and their mapping from errno.
//
// The error system, the default handler and the database drivers test the numbers of the
// Win32 error set (2 file not found, 32 sharing violation, ...), so every POSIX failure of
// the file layer is reported in those numbers, mapped in one table.
#pragma once

#include <cstdint>

namespace xb {

enum OsErrorCode : uint16_t {
  kOsFileNotFound = 2,
  kOsPathNotFound = 3,
  kOsTooManyOpenFiles = 4,
  kOsAccessDenied = 5,
  kOsInvalidHandle = 6,
  kOsNotEnoughMemory = 8,
  kOsNotSameDevice = 17,
  kOsWriteProtect = 19,
  kOsGeneralFailure = 31,
  kOsSharingViolation = 32,
  kOsLockViolation = 33,
  kOsSharingBufferExceeded = 36,
  kOsFileExists = 80,
  kOsInvalidParameter = 87,
  kOsDiskFull = 112,
  kOsInvalidName = 123,
  kOsNegativeSeek = 131,
  kOsDirectoryNotEmpty = 145,
  kOsNotLocked = 158,
  kOsFilenameTooLong = 206,
  kOsFileTooLarge = 223,
  kOsCannotResolveName = 1921,
};

// The number for an errno value; values without an entry give kOsGeneralFailure.
uint16_t OsErrorFromErrno(int error);

// As OsErrorFromErrno for a failure on the path osPath (operating-system form): ENOENT is
// "path not found" when the folder the path names does not exist, else "file not found".
uint16_t OsErrorForPath(int error, const char* osPath);

}  // namespace xb
