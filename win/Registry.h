// The registry: keys with named values, kept per user, and document types carried out the
// way the Linux desktop registers them.
//
// Keys live in a store under $XDG_CONFIG_HOME (default ~/.config) in "xbase/registry", one
// folder per key and a file of its values. HKEY_CLASSES_ROOT is the user's classes (as
// HKEY_CURRENT_USER\Software\Classes is); HKEY_LOCAL_MACHINE and HKEY_USERS are the same
// per-user store under their own names, since nothing may be written outside the user's
// directories. Key names compare without regard to case; a name part that is empty, "." or
// "..", or holds "/" or a control character is refused (ERROR_INVALID_NAME / ERROR_BADKEY).
//
// Document types: whenever a key under HKEY_CLASSES_ROOT changes, every extension key ".E"
// whose default value names a type key with "shell\open\command" (or that has the command
// itself) is carried out as a shared-mime-info package (type "application/x-xbase-e", the
// glob "*.E", the type key's default value as comment) under $XDG_DATA_HOME/mime/packages
// and a desktop entry with that MimeType under $XDG_DATA_HOME/applications (default
// ~/.local/share), whose Exec line is the command with "%1" as the file; then
// update-mime-database and update-desktop-database run when they are installed. Extensions
// and type names outside letters, digits, ".", "_", "-" and "+" are not carried out.
#pragma once

#include "win/Kernel.h"
#include "win/Types.h"

namespace win {

struct HkeyTag {};
using HKEY = Handle<HkeyTag>;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_CLASSES_ROOT{uintptr_t{0x80000000}};
inline const HKEY HKEY_CURRENT_USER{uintptr_t{0x80000001}};
inline const HKEY HKEY_LOCAL_MACHINE{uintptr_t{0x80000002}};
inline const HKEY HKEY_USERS{uintptr_t{0x80000003}};

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Each answers ERROR_SUCCESS or the error: ERROR_FILE_NOT_FOUND (no such key or value),
// ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED (the key was opened without the right),
// ERROR_INVALID_NAME / ERROR_BADKEY (refused names), ERROR_MORE_DATA (buffer too small: the
// size needed is in *size), ERROR_INVALID_PARAMETER.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        const void* security, HKEY* result, DWORD* disposition);
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCloseKey(HKEY key);
// name null or "": the key's default value. REG_SZ data includes its terminating 0.
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// data null: only the type and the size. A REG_SZ value that lacks its terminator gets one
// when the buffer has room.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);
// Deletes a key that has no sub-keys.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);

inline LSTATUS RegCreateKeyEx(HKEY k, LPCSTR s, DWORD r, LPSTR c, DWORD o, REGSAM a, const void* sec, HKEY* out,
                              DWORD* d) {
  return RegCreateKeyExA(k, s, r, c, o, a, sec, out, d);
}
inline LSTATUS RegOpenKeyEx(HKEY k, LPCSTR s, DWORD o, REGSAM a, HKEY* out) { return RegOpenKeyExA(k, s, o, a, out); }
inline LSTATUS RegSetValueEx(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD s) {
  return RegSetValueExA(k, n, r, t, d, s);
}
inline LSTATUS RegQueryValueEx(HKEY k, LPCSTR n, DWORD* r, DWORD* t, BYTE* d, DWORD* s) {
  return RegQueryValueExA(k, n, r, t, d, s);
}

}  // namespace win
