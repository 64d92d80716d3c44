// The installed layout, relative to the running binary.
#include "tools/xbc/InstallLayout.h"

#include <sys/stat.h>
#include <unistd.h>

namespace xb::xbc {
namespace {

// Fixed when the run time is built (cmake/XbaseInstall.cmake): the include and library
// folders relative to the folder of the installed tools; and the source tree's run-time folder.
#ifndef XB_INSTALL_INCLUDE_FROM_BIN
#define XB_INSTALL_INCLUDE_FROM_BIN ""
#define XB_INSTALL_LIB_FROM_BIN ""
#endif
#ifndef XB_SOURCE_RTL_DIR
#define XB_SOURCE_RTL_DIR ""
#endif

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of the running binary.
std::string OwnFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string s(path, static_cast<size_t>(n));
  return s.substr(0, s.find_last_of('/'));
}

}  // namespace

bool FindInstalledRuntime(InstalledRuntime& runtime) {
  const std::string bin = OwnFolder();
  if (bin.empty() || !*XB_INSTALL_INCLUDE_FROM_BIN) return false;
  runtime.include = bin + "/" + XB_INSTALL_INCLUDE_FROM_BIN;
  runtime.lib = bin + "/" + XB_INSTALL_LIB_FROM_BIN;
  return IsDirectory(runtime.include) && IsDirectory(runtime.lib);
}

std::string LanguageIncludeFolder() {
  InstalledRuntime installed;
  return FindInstalledRuntime(installed) ? installed.include : std::string(XB_SOURCE_RTL_DIR);
}

}  // namespace xb::xbc
