// The thread's last error, the program's module (instance and executable path) and the
// version the layer presents.
#include <unistd.h>

#include <cstring>

#include "win/Kernel.h"
#include "win/kernel/Libraries.h"

namespace win {
namespace {

// Keeps one error number per thread and answers questions about the running program and the system
// version. The module-name and version functions store their reason through SetLastError when they
// fail or cut a name short. A full success leaves the number alone, so it means something only
// after such a result. The executable's path and a library's file name both end in copyName, so
// both follow one truncation rule.
thread_local DWORD lastError = ERROR_SUCCESS;

constexpr uintptr_t kProgramInstance = 0x10000;

// Copies `text` into buffer the way the module-name functions do (see Kernel.h).
DWORD copyName(const char* text, size_t length, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A length equal to size is also too long, because the terminator needs a byte: "abcd" with size
  // 4 gives "abc", a terminator and the answer 4.
  if (length >= size) {
    std::memcpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

HINSTANCE GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return HINSTANCE(kProgramInstance);
  return kernel::LoadedLibraryNamed(moduleName);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!module || module.value() == kProgramInstance) {
    char path[4096];
    // readlink adds no terminator, so the length travels on in n.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    return copyName(path, static_cast<size_t>(n), buffer, size);
  }
  const char* name = kernel::LoadedLibraryFileName(module);
  if (!name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return copyName(name, std::strlen(name), buffer, size);
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (!info ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  // Clears only as many bytes as the caller declared, which may be the shorter structure, and so
  // wipes the size field that is set again next.
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 7601;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (size == sizeof(OSVERSIONINFOEXA)) static_cast<OSVERSIONINFOEXA*>(info)->wProductType = VER_NT_WORKSTATION;
  return TRUE;
}

}  // namespace win
