// Process services of the Win32-shaped interface that the component and printing code asks
// for by name: the thread's last error, the program's module (its path and instance), the
// system version, and libraries loaded by name.
//
// Libraries are not files on this system: LoadLibrary answers with built-in providers that
// parts of the platform layer (and layers above it, which own what they provide) register
// under a library file name, such as the theme interface "uxtheme.dll" or a font subsetter
// "FontSub.dll". GetProcAddress looks an entry point up by name in its provider. A provider
// may declare itself absent (its `available` answers false), and LoadLibrary then fails as
// for a missing file, so callers take their path for "library not installed".
#pragma once

#include "win/Types.h"

namespace win {

// ---- Last error ----

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_CANCELLED = 1223;
inline constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
inline constexpr DWORD ERROR_PRINTER_NOT_FOUND = 3012;
inline constexpr DWORD ERROR_PRINT_CANCELLED = 63;
inline constexpr DWORD ERROR_NOT_READY = 21;
inline constexpr DWORD ERROR_BAD_ENVIRONMENT = 10;
inline constexpr DWORD ERROR_BADKEY = 1010;

DWORD GetLastError();
void SetLastError(DWORD code);

inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
// The system's text (Spanish, ending in CR LF) for an error number of this layer into the
// caller's buffer (FORMAT_MESSAGE_FROM_SYSTEM; no inserts, no allocated buffers); answers the
// characters written, 0 for unknown numbers or a buffer too small.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD code, DWORD language, LPSTR buffer, DWORD size,
                     void* arguments);

// ---- The program's module ----

// The program's instance handle for a null name; a loaded library's for its name (any
// case, with or without ".dll"); null otherwise.
HINSTANCE GetModuleHandleA(LPCSTR moduleName);
inline HINSTANCE GetModuleHandle(LPCSTR moduleName) { return GetModuleHandleA(moduleName); }

// The full path of the running executable for the program's module (null or its instance),
// the library's registered name for a loaded library. Answers the length copied without the
// terminator; a buffer too small gets the truncated, terminated path, the answer `size` and
// ERROR_INSUFFICIENT_BUFFER; 0 for an unknown module.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE m, LPSTR b, DWORD s) { return GetModuleFileNameA(m, b, s); }

// ---- System version ----

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr BYTE VER_NT_WORKSTATION = 1;
inline constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr BYTE VER_NT_SERVER = 3;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
// The extended record: the same fields, then these (dwOSVersionInfoSize tells them apart).
struct OSVERSIONINFOEXA : OSVERSIONINFOA {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);

// The version this layer presents: an NT workstation 6.1 (so version tests written for the
// desktop take their current branch), build 7601. The caller sets dwOSVersionInfoSize to the
// size of the record it passes (either of the two); any other size fails with
// ERROR_INVALID_PARAMETER.
BOOL GetVersionExA(OSVERSIONINFOA* info);
inline BOOL GetVersionEx(OSVERSIONINFOA* info) { return GetVersionExA(info); }

// ---- Libraries ----

using FARPROC = void (*)();

// A library that LoadLibrary can answer with. `find` looks an entry point up by its name
// (null when the library has none of that name); `available`, when set, decides at each
// LoadLibrary whether the library is present at all.
struct BuiltinLibrary {
  const char* fileName;  // "uxtheme.dll"
  FARPROC (*find)(const char* procName);
  bool (*available)() = nullptr;
};

// Adds a provider (a later registration of the same file name replaces the earlier one).
// The record is copied; the strings must outlive the registration.
void RegisterBuiltinLibrary(const BuiltinLibrary& library);

// Loads a library by file name: the folder part is ignored, names compare without regard to
// case and ".dll" is assumed when the name has no extension. Each successful load counts one
// reference; FreeLibrary drops one and the library is unloaded at zero. Unknown or absent
// libraries answer null with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryA(LPCSTR fileName);
inline HMODULE LoadLibrary(LPCSTR f) { return LoadLibraryA(f); }
BOOL FreeLibrary(HMODULE module);
// The entry point of a loaded library; null with ERROR_PROC_NOT_FOUND (unknown name) or
// ERROR_INVALID_HANDLE (not a loaded library, the program's module included).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// The typed form: GetProcAddressAs<decltype(&OpenThemeData)>(module, "OpenThemeData").
template <class F>
F GetProcAddressAs(HMODULE module, LPCSTR procName) {
  return reinterpret_cast<F>(GetProcAddress(module, procName));
}

}  // namespace win
