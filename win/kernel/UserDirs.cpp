// The user's directories and whole-file writes (see UserDirs.h).
#include "win/kernel/UserDirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace win::kernel {
namespace {

// Finds the user's base folders and creates folders and files below them. An XDG variable counts
// only when it holds an absolute path; otherwise the fallback is appended to the home folder,
// taken from HOME, then the password database, then /tmp.
std::string home() {
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string xdg(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  return v && *v == '/' ? std::string(v) : home() + fallback;
}

}  // namespace

std::string ConfigHome() { return xdg("XDG_CONFIG_HOME", "/.config"); }
std::string DataHome() { return xdg("XDG_DATA_HOME", "/.local/share"); }

bool MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    // Stops at each slash and at the end: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the
    // leading slash.
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // EEXIST also comes back for a plain file, so the final path is checked to be a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileIfChanged(const std::string& path, const std::string& contents) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      // Equal contents leave the file and its modification time untouched.
      if (old.str() == contents) return false;
    }
  }
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) return false;
  }
  return ::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace win::kernel
