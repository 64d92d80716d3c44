// The user's own directories (internal): where the registry store and the desktop's
// registrations go.
#pragma once

#include <string>

namespace win::kernel {

// $XDG_CONFIG_HOME and $XDG_DATA_HOME when they are absolute paths (relative ones are
// ignored, as the base-directory rules say), else ~/.config and ~/.local/share.
std::string ConfigHome();
std::string DataHome();
// Makes the folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
// Replaces the file's contents when they differ; true when it wrote.
bool WriteFileIfChanged(const std::string& path, const std::string& contents);

}  // namespace win::kernel
