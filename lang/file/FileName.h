// Splitting file names of the run time into drive, folder, name and extension.
//
// Names are code page 1252 text in the form programs write them: "\" and "/" both separate
// folders, a drive is a letter and a colon. The parts are NUL-terminated copies; each output
// may be null, and a part longer than its buffer is cut to fit.
#pragma once

#include <cstddef>

namespace xb {

inline constexpr size_t kMaxNameText = 260;     // characters of a name that are looked at
inline constexpr size_t kDriveSize = 3;         // "C:" and the NUL
inline constexpr size_t kFolderSize = 256;      // with its trailing separator
inline constexpr size_t kNamePartSize = 256;
inline constexpr size_t kExtensionSize = 256;   // with its leading "."

// Splits path (null counts as ""; leading blanks skipped, at most kMaxNameText characters) into its parts:
//   C:\DATA\CLIENTES.DBF  ->  "C:", "\DATA\", "CLIENTES", ".DBF"
//   C:CLIENTES            ->  "C:", "",       "CLIENTES", ""
//   ..                    ->  "",   "..",     "",         ""
//   a.b.c                 ->  "",   "",       "a.b",      ".c"
// Trailing blanks are cut from the extension; "*" and "?" are ordinary characters.
void SplitFileName(const char* path, char* drive, char* folder, char* name, char* extension);

inline bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace xb
