// The table of loaded built-in libraries (internal to the platform layer; see Kernel.h).
#pragma once

#include "win/Kernel.h"

namespace win::kernel {

// The handle of a loaded library of that name (same name rules as LoadLibrary), or null.
HMODULE LoadedLibraryNamed(const char* name);
// The registered file name of a loaded library, or null.
const char* LoadedLibraryFileName(HMODULE module);

}  // namespace win::kernel
