// The registry's per-user store (see Registry.h): one folder per key under
// $XDG_CONFIG_HOME/xbase/registry/<root>, sub-keys in its "keys" folder and values in its
// "values" file, one value a line: the name, the type and the data, names and data in
// hexadecimal (so any byte survives). Files are replaced whole through a temporary file.
#include "win/Registry.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "win/HandleTable.h"
#include "win/kernel/DocumentTypes.h"
#include "win/kernel/UserDirs.h"

namespace win {
namespace {

// Turns registry calls into folder and file operations. A handle is either a predefined root,
// numbered upwards from this constant, or an entry in the handle table; keyOf turns both into an
// OpenKey, and folderOf turns that into a folder. Opening and creating share walk, which matches
// each part of a name without regard to case, and openResult, which issues the handle. Values are
// not cached: each call reads the whole file, and a change writes it all back. Changes then go
// through changed, so that document types follow the classes root.
constexpr uintptr_t kFirstRoot = 0x80000000;
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

struct OpenKey {
  // Index into kRootNames.
  int root = 0;
  std::vector<std::string> path;  // the stored names of the key and its parents
  // The rights asked for at opening; the value functions test them on each call.
  REGSAM access = 0;
};

HandleTable<OpenKey>& keys() {
  // Built on first use and shared by all callers; it owns the open keys.
  static HandleTable<OpenKey> table;
  return table;
}

// The key a handle stands for: a predefined root (full access) or an open key.
bool keyOf(HKEY h, OpenKey* out) {
  // Handles in the root range are never looked up in the table; each maps to its index, so
  // kFirstRoot + 1 is HKEY_CURRENT_USER with an empty path.
  const uintptr_t v = h.value();
  if (v >= kFirstRoot && v < kFirstRoot + std::size(kRootNames)) {
    *out = OpenKey{static_cast<int>(v - kFirstRoot), {}, KEY_ALL_ACCESS};
    return true;
  }
  if (const OpenKey* k = keys().get(v)) {
    *out = *k;
    return true;
  }
  return false;
}

std::string folderOf(int root, const std::vector<std::string>& path) {
  // Root 1 with the path {"Software", "App"} ends in HKEY_CURRENT_USER/keys/Software/keys/App. The
  // "keys" level keeps a sub-key named "values" apart from the values file.
  std::string f = kernel::ConfigHome() + "/xbase/registry/" + kRootNames[root];
  for (const std::string& part : path) f += "/keys/" + part;
  return f;
}

// The parts of a sub-key name ("a\b\c"); false for a refused name.
bool splitName(const char* name, std::vector<std::string>* parts) {
  if (!name) return true;
  std::string part;
  auto flush = [&]() {
    // An empty part means a leading, doubled or trailing backslash. The names "." and ".." must
    // not become path parts, since they would lead to a folder other than the key's own.
    if (part.empty() || part == "." || part == "..") return false;
    parts->push_back(part);
    part.clear();
    return true;
  };
  const size_t n = std::strlen(name);
  // A null or empty name has no parts and stands for the base key itself.
  if (n == 0) return true;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A slash would split one key name into two folders on disk.
    if (c < 0x20 || c == 0x7F || c == '/') return false;
    if (c == '\\') {
      if (!flush()) return false;
    } else {
      part.push_back(static_cast<char>(c));
    }
  }
  return flush();
}

// The stored name of the sub-key `name` of folder (found without regard to case), or "".
std::string storedChild(const std::string& folder, const std::string& name) {
  DIR* d = ::opendir((folder + "/keys").c_str());
  if (!d) return "";
  std::string found;
  // Scans the folder because the file system itself may tell upper from lower case; the spelling
  // on disk is what callers must use in paths.
  while (const dirent* e = ::readdir(d))
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  ::closedir(d);
  return found;
}

bool isFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link to a folder does not count as a key.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Value {
  DWORD type = REG_NONE;
  std::string data;
};
using Values = std::map<std::string, Value, decltype([](const std::string& a, const std::string& b) {
                          // Names that differ only in case are one entry. Assigning to an existing
                          // entry changes its value but keeps the spelling stored first.
                          return strcasecmp(a.c_str(), b.c_str()) < 0;
                        })>;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  // The reader splits lines at white space, so an empty name or empty data needs a visible mark;
  // "-" cannot be mistaken for hexadecimal digits.
  return out.empty() ? "-" : out;
}
bool unhex(const std::string& text, std::string* out) {
  out->clear();
  if (text == "-") return true;
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v;
    if (std::sscanf(text.c_str() + i, "%2x", &v) != 1) return false;
    out->push_back(static_cast<char>(v));
  }
  return true;
}

Values readValues(const std::string& folder) {
  Values values;
  std::ifstream in(folder + "/values");
  std::string name, data;
  DWORD type;
  // Reading ends at the first line that lacks its three fields or has a type that is no number. A
  // line whose fields are present but fail unhex is only skipped. A missing file gives an empty
  // map.
  while (in >> name >> type >> data) {
    std::string n, d;
    if (unhex(name, &n) && unhex(data, &d)) values[n] = Value{type, d};
  }
  return values;
}

bool writeValues(const std::string& folder, const Values& values) {
  // The temporary file lies in the same folder, so the rename stays on one file system and readers
  // see either the old file or the new one.
  const std::string path = folder + "/values", temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const auto& [name, v] : values) out << hex(name) << ' ' << v.type << ' ' << hex(v.data) << '\n';
    if (!out) return false;
  }
  return ::rename(temp.c_str(), path.c_str()) == 0;
}

void changed(int root) {
  // Root 0 is HKEY_CLASSES_ROOT, the only root whose changes concern document types.
  if (root == 0) kernel::CarryOutDocumentTypes();
}

// Finds (or, with `create`, makes) the sub-key under the key; answers its stored path.
LSTATUS walk(const OpenKey& base, const char* subKey, bool create, std::vector<std::string>* path, bool* made) {
  std::vector<std::string> parts;
  if (!splitName(subKey, &parts)) return ERROR_INVALID_NAME;
  *path = base.path;
  *made = false;
  // Descends one part at a time, since each folder depends on the stored spelling of the one
  // above. With "Software" on disk, asking for "SOFTWARE\App" continues in "Software", and only
  // App may need making.
  for (const std::string& part : parts) {
    const std::string folder = folderOf(base.root, *path);
    std::string stored = storedChild(folder, part);
    if (stored.empty()) {
      if (!create) return ERROR_FILE_NOT_FOUND;
      if (!kernel::MakeFolders(folder + "/keys/" + part)) return ERROR_ACCESS_DENIED;
      stored = part;
      *made = true;
    }
    path->push_back(stored);
  }
  // With no parts the loop checks nothing, so this is where a base key deleted since it was opened
  // is noticed. A root's own folder is made here on the first create; other vanished keys are not
  // made again.
  if (!isFolder(folderOf(base.root, *path))) {
    if (!create || !path->empty()) return ERROR_FILE_NOT_FOUND;
    if (!kernel::MakeFolders(folderOf(base.root, *path))) return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

LSTATUS openResult(const OpenKey& base, std::vector<std::string> path, REGSAM access, HKEY* result) {
  // The table takes ownership of the new key, and the entry lasts until RegCloseKey removes it.
  auto k = std::make_unique<OpenKey>();
  k->root = base.root;
  k->path = std::move(path);
  k->access = access;
  *result = HKEY(keys().add(std::move(k)));
  return ERROR_SUCCESS;
}

}  // namespace

namespace kernel {

// Lists the sub-keys by their stored names, in the order the directory yields them. A bad handle
// and a key without a "keys" folder both give an empty list.
std::vector<std::string> RegistrySubKeys(HKEY key) {
  OpenKey k;
  std::vector<std::string> out;
  if (!keyOf(key, &k)) return out;
  DIR* d = ::opendir((folderOf(k.root, k.path) + "/keys").c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.emplace_back(e->d_name);
  ::closedir(d);
  return out;
}

}  // namespace kernel

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, const void*, HKEY* result,
                        DWORD* disposition) {
  OpenKey base;
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!keyOf(key, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  bool made = false;
  if (const LSTATUS s = walk(base, subKey, true, &path, &made); s != ERROR_SUCCESS) return s;
  if (disposition) *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // Runs only once the new folders exist, and not when the key was merely opened.
  if (made) changed(base.root);
  return openResult(base, std::move(path), access, result);
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, HKEY* result) {
  OpenKey base;
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!keyOf(key, &base)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> path;
  bool made = false;
  if (const LSTATUS s = walk(base, subKey, false, &path, &made); s != ERROR_SUCCESS) return s;
  return openResult(base, std::move(path), access, result);
}

LSTATUS RegCloseKey(HKEY key) {
  const uintptr_t v = key.value();
  // The predefined roots have no table entry, so closing one succeeds and does nothing; it stays
  // usable.
  if (v >= kFirstRoot && v < kFirstRoot + std::size(kRootNames)) return ERROR_SUCCESS;
  return keys().remove(v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  OpenKey k;
  if (!keyOf(key, &k)) return ERROR_INVALID_HANDLE;
  if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (size && !data) return ERROR_INVALID_PARAMETER;
  // A null name and an empty name mean the same value, here and in the query and delete functions.
  const std::string n = name ? name : "";
  for (const unsigned char c : n)
    if (c < 0x20) return ERROR_INVALID_NAME;
  const std::string folder = folderOf(k.root, k.path);
  if (!isFolder(folder) && !kernel::MakeFolders(folder)) return ERROR_ACCESS_DENIED;
  // The file is replaced whole, so the other values must be read first or they would be lost.
  Values values = readValues(folder);
  values[n] = Value{type, std::string(reinterpret_cast<const char*>(data), size)};
  if (!writeValues(folder, values)) return ERROR_ACCESS_DENIED;
  changed(k.root);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  OpenKey k;
  if (!keyOf(key, &k)) return ERROR_INVALID_HANDLE;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  const Values values = readValues(folderOf(k.root, k.path));
  const auto it = values.find(name ? name : "");
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& v = it->second;
  const bool text = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
  // Text stored without its terminator gets one on reading. For "abc" stored as 3 bytes, need is
  // 4: a 4-byte buffer receives the terminator and size 4, while a 3-byte buffer receives the bare
  // text and size 3.
  const bool addTerminator = text && (v.data.empty() || v.data.back() != '\0');
  const DWORD need = static_cast<DWORD>(v.data.size() + (addTerminator ? 1 : 0));
  if (type) *type = v.type;
  // Without a data buffer this is a size query, which succeeds and reports the length with any
  // added terminator.
  if (!data) {
    if (size) *size = need;
    return ERROR_SUCCESS;
  }
  if (*size < v.data.size()) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, v.data.data(), v.data.size());
  if (addTerminator && *size > v.data.size()) data[v.data.size()] = 0;
  *size = addTerminator && *size > v.data.size() ? need : static_cast<DWORD>(v.data.size());
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
  OpenKey k;
  if (!keyOf(key, &k)) return ERROR_INVALID_HANDLE;
  if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::string folder = folderOf(k.root, k.path);
  Values values = readValues(folder);
  if (!values.erase(name ? name : "")) return ERROR_FILE_NOT_FOUND;
  if (!writeValues(folder, values)) return ERROR_ACCESS_DENIED;
  changed(k.root);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  OpenKey base;
  if (!keyOf(key, &base)) return ERROR_INVALID_HANDLE;
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path;
  bool made = false;
  if (const LSTATUS s = walk(base, subKey, false, &path, &made); s != ERROR_SUCCESS) return s;
  const std::string folder = folderOf(base.root, path);
  OpenKey probe{base.root, path, KEY_READ};
  HKEY h;
  // A short-lived handle lets RegistrySubKeys do the listing; it must be closed on both outcomes,
  // hence before the test.
  openResult(probe, path, KEY_READ, &h);
  const bool hasChildren = !kernel::RegistrySubKeys(h).empty();
  RegCloseKey(h);
  if (hasChildren) return ERROR_ACCESS_DENIED;
  ::unlink((folder + "/values").c_str());
  ::rmdir((folder + "/keys").c_str());
  // rmdir removes only empty folders, so the values file and the "keys" folder have to go first.
  if (::rmdir(folder.c_str()) != 0) return ERROR_ACCESS_DENIED;
  changed(base.root);
  return ERROR_SUCCESS;
}

}  // namespace win
