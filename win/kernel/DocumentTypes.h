// Document types of HKEY_CLASSES_ROOT carried out as the desktop's registrations (internal;
// see Registry.h).
#pragma once

#include <string>
#include <vector>

#include "win/Registry.h"

namespace win::kernel {

// The stored names of a key's sub-keys.
std::vector<std::string> RegistrySubKeys(HKEY key);

// Writes the shared-mime-info packages and desktop entries of every complete document type,
// removes the ones of types no longer registered, and runs the desktop's database updates
// when anything changed.
void CarryOutDocumentTypes();

// The desktop entry's Exec value for a registry command line ("%1" becomes the file).
std::string DesktopExecOf(const std::string& command);

}  // namespace win::kernel
