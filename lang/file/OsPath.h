// The operating system's form of a file name of the run time.
//
// Programs name files in code page 1252 with "\" or "/" between folders; the operating
// system takes UTF-8 with "/". The conversion also drops the trailing dots and blanks of the
// last component, which the names programs build carry ("CLIENTES." for a name without
// extension, blank-padded names) and which never reach the file system on the platform the
// programs were written for.
#pragma once

#include <climits>
#include <cstddef>

namespace xb {

inline constexpr size_t kOsPathSize = PATH_MAX;

// Converts name (null counts as "") into out. Returns false when the result does not fit (nothing usable in out).
bool OsPathFromName(const char* name, char (&out)[kOsPathSize]);

}  // namespace xb
