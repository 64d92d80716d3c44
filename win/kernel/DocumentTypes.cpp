// Document types carried out as a shared-mime-info package and a desktop entry each (see
// Registry.h). Only this module's own files ("xbase-*" in the two folders) are written or
// removed, and the tools are started directly (no shell) with the folder as their argument.
#include "win/kernel/DocumentTypes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "win/kernel/UserDirs.h"

namespace win::kernel {
namespace {

// Turns the registry's file-extension registrations into one MIME package and one desktop entry
// per extension, then refreshes the desktop's databases. CarryOutDocumentTypes drives it:
// registeredTypes collects the extensions that have an open command, each yields two files, and
// removeStale deletes files carrying this prefix that the current pass did not name. The update
// tools run last, and only for a folder whose files changed, so an unchanged registry starts no
// process. Command lines are split by one shared parser, used both to filter types and to build
// the Exec value.
constexpr const char* kPrefix = "xbase-";

// Reads a key's unnamed value. A missing key, a failed read and a non-string type all give "", so
// callers treat them alike as "not set".
std::string defaultValue(HKEY root, const std::string& subKey) {
  HKEY k;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return "";
  // One byte is held back from the query so that a terminator can be written even when the value
  // fills the rest.
  char buffer[4096];
  DWORD size = sizeof buffer - 1, type = 0;
  std::string out;
  if (RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = 0;
    out = buffer;
  }
  RegCloseKey(k);
  return out;
}

// Accepted names can be placed unescaped in file names, the glob pattern and registry paths:
// slashes, backslashes, blanks, quotes and markup are all refused.
bool safeName(const std::string& s, bool dotAllowed) {
  if (s.empty() || s.size() > 64) return false;
  for (const unsigned char c : s)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '+' && !(dotAllowed && c == '.')) return false;
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string xmlEscaped(const std::string& s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are dropped, tabs and line breaks included. The unsigned cast keeps
        // bytes of 0x80 and above, which would be negative as signed chars.
        if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
    }
  }
  return out;
}

// A desktop-entry string value: no line breaks, backslashes doubled.
std::string desktopString(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\\') out += "\\\\";
    else if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
  }
  return out;
}

// Splits a command line into its arguments: blanks separate, double quotes group. A program
// path that is not quoted runs up to its first quoted or "%" argument (registered commands
// are the path as it is, then " \"%1\"", and paths may hold blanks).
std::vector<std::string> arguments(const std::string& command) {
  std::vector<std::string> out;
  std::string rest = command;
  if (!rest.empty() && rest[0] != '"') {
    // npos is the largest size_t, so min picks whichever marker occurs first and gives npos only
    // when both are absent. For C:\My App\a.exe "%1" the program ends before the blank preceding
    // the quote, leaving the quoted part to the loop below.
    size_t end = std::min(rest.find(" \""), rest.find(" %"));
    if (end == std::string::npos) end = rest.size();
    std::string program = rest.substr(0, end);
    while (!program.empty() && program.back() == ' ') program.pop_back();
    if (!program.empty()) out.push_back(program);
    rest = rest.substr(end);
  }
  std::string cur;
  bool quoted = false, any = false;
  for (const char c : rest) {
    if (c == '"') {
      quoted = !quoted;
      // Records that quotes were seen, so that "" still counts as an empty argument instead of
      // vanishing like a run of blanks.
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur.push_back(c);
    }
  }
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

struct DocumentType {
  std::string ext, description, command;
};

// Follows the registry's indirection: the extension key's default value names a type key, which
// holds the description and the open command.
std::vector<DocumentType> registeredTypes() {
  std::vector<DocumentType> out;
  for (const std::string& name : RegistrySubKeys(HKEY_CLASSES_ROOT)) {
    if (name.size() < 2 || name[0] != '.') continue;
    DocumentType t;
    t.ext = name.substr(1);
    if (!safeName(t.ext, false)) continue;
    const std::string typeKey = defaultValue(HKEY_CLASSES_ROOT, name);
    if (!typeKey.empty() && safeName(typeKey, true)) {
      t.command = defaultValue(HKEY_CLASSES_ROOT, typeKey + "\\shell\\open\\command");
      t.description = defaultValue(HKEY_CLASSES_ROOT, typeKey);
    }
    // Falls back to a command stored directly under the extension. A description already found
    // under the type key is kept.
    if (t.command.empty()) t.command = defaultValue(HKEY_CLASSES_ROOT, name + "\\shell\\open\\command");
    // Requiring at least one argument here is what lets CarryOutDocumentTypes index args[0]
    // without a check.
    if (!t.command.empty() && !arguments(t.command).empty()) out.push_back(t);
  }
  return out;
}

// Blocks until the tool exits, which also reaps the child. The exit status is ignored, so a
// missing tool does not stop the caller.
void run(const char* program, const std::string& folder) {
  const pid_t pid = ::fork();
  if (pid < 0) return;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execlp(program, program, folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);  // not installed: nothing to update
  }
  int status;
  // A signal can interrupt the wait, so it is repeated on EINTR; any other error ends it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Removes this module's files in folder that are not in `keep`; true when it removed any.
bool removeStale(const std::string& folder, const std::string& suffix, const std::set<std::string>& keep) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    // The size test comes before compare because the subtraction would wrap for a name shorter
    // than the suffix.
    if (n.rfind(kPrefix, 0) == 0 && n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        !keep.count(n))
      stale.push_back(n);
  }
  ::closedir(d);
  // Deletion waits until the listing is closed, so the folder is not modified while it is being
  // read.
  for (const std::string& n : stale) ::unlink((folder + "/" + n).c_str());
  return !stale.empty();
}

}  // namespace

std::string DesktopExecOf(const std::string& command) {
  std::string exec;
  for (const std::string& arg : arguments(command)) {
    if (!exec.empty()) exec.push_back(' ');
    // Only an argument that is exactly %1 becomes the file code, and it stays unquoted because
    // field codes are not expanded inside quotes. In other arguments a percent sign is doubled to
    // stay literal.
    if (arg == "%1") {
      exec += "%f";
      continue;
    }
    std::string quoted = "\"";
    for (const char c : arg) {
      // Two layers of escaping apply: this one for Exec quoting, then desktopString for the
      // entry's string value. One backslash in an argument is therefore written as four, and $
      // becomes \\$.
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
      if (c == '%') quoted.push_back('%');
      quoted.push_back(c);
    }
    quoted.push_back('"');
    exec += desktopString(quoted);
  }
  return exec;
}

void CarryOutDocumentTypes() {
  const std::string data = DataHome(), mime = data + "/mime", packages = mime + "/packages",
                    applications = data + "/applications";
  const std::vector<DocumentType> types = registeredTypes();
  std::set<std::string> packageFiles, desktopFiles;
  bool mimeChanged = false, desktopChanged = false;
  // With no types left the folders are not created, but the stale files are still removed below.
  // If a folder cannot be made, nothing is written or removed.
  if (!types.empty() && (!MakeFolders(packages) || !MakeFolders(applications))) return;
  for (const DocumentType& t : types) {
    // Lowercasing gives one id per extension whatever its case: DOC yields application/x-xbase-doc
    // and xbase-doc.xml.
    const std::string id = lower(t.ext), type = "application/x-xbase-" + id;
    const std::string comment = t.description.empty() ? t.ext : t.description;
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + type + "\">\n"
        "    <comment>" + xmlEscaped(comment) + "</comment>\n"
        "    <glob pattern=\"*." + t.ext + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    const std::vector<std::string> args = arguments(t.command);
    // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so the whole string
    // is kept.
    std::string program = args[0].substr(args[0].find_last_of("/\\") + 1);
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" + desktopString(t.description.empty() ? program : t.description) + "\n"
                              "Exec=" + DesktopExecOf(t.command) + "\n"
                              "MimeType=" + type + ";\n"
                              "NoDisplay=true\n"
                              "Terminal=false\n";
    const std::string packageName = kPrefix + id + ".xml", desktopName = kPrefix + id + ".desktop";
    // Names are recorded whether or not the write changes anything; otherwise removeStale would
    // delete files that are already up to date.
    packageFiles.insert(packageName);
    desktopFiles.insert(desktopName);
    mimeChanged |= WriteFileIfChanged(packages + "/" + packageName, package);
    desktopChanged |= WriteFileIfChanged(applications + "/" + desktopName, entry);
  }
  // The |= operator does not short-circuit, so removal runs even when a write has already set the
  // flag.
  mimeChanged |= removeStale(packages, ".xml", packageFiles);
  desktopChanged |= removeStale(applications, ".desktop", desktopFiles);
  // This tool takes the parent mime folder and reads its packages subfolder itself, whereas the
  // desktop tool takes the folder holding the entries.
  if (mimeChanged) run("update-mime-database", mime);
  if (desktopChanged) run("update-desktop-database", applications);
}

}  // namespace win::kernel
