// Resource specifications and the generated table.
#include "tools/xbc/ResourceTable.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace xb::xbc {
namespace {

// Turns resource specifications into a C++ source that holds the files' bytes. ResourceFromFile
// makes a specification from a command argument; WriteResourceTable then checks each one, reads
// its file, and writes a byte array and a table entry that refers to it. Both rely on kKinds, one
// to go from extension to kind and the other from kind to enumerator, so they agree on what
// exists. Problems are collected over the whole list, and the source is set only when there are
// none.
struct Kind {
  const char* word;       // as the build helpers and --resource spell it
  const char* extension;  // of the file that gives it
  const char* entry;      // win::ResourceKind
};
// Compared exactly, so the words must be upper case and the extensions lower case with their dot,
// as Upper and ExtensionOf produce them.
constexpr Kind kKinds[] = {{"ICON", ".ico", "Icon"}, {"CURSOR", ".cur", "Cursor"}, {"BITMAP", ".bmp", "Bitmap"}};

const Kind* KindOf(const std::string& word) {
  for (const Kind& k : kKinds)
    if (word == k.word) return &k;
  return nullptr;
}

// The cast is needed because toupper is undefined for negative values, which a plain char can
// hold.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The extension of a path's last component, lower case ("" when none).
std::string ExtensionOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b/logo" has no extension, while
  // "a.b/Logo.ICO" gives ".ico".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = path.substr(dot);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// The name is put unescaped into a string literal of the generated source, so a quote or a
// backslash must be refused here.
bool ValidName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("_.$-", c)) return false;
  return true;
}

bool IsNumber(const std::string& name) {
  for (char c : name)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !name.empty();
}

// The file's bytes; "" in `why` when it could be read.
std::string ReadResourceFile(const std::string& path, std::string& why) {
  std::string bytes;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type check below then
  // refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return bytes;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else {
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      bytes.append(buffer, static_cast<size_t>(n));
    }
    // An empty file would give an array without elements, which C++ does not allow. After a read
    // error `bytes` may be partly filled, so the caller has to look at `why` first.
    if (why.empty() && bytes.empty()) why = "the file is empty";
  }
  close(fd);
  return bytes;
}

void AppendBytes(std::string& out, const std::string& bytes) {
  char hex[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%02x,", static_cast<unsigned char>(bytes[i]));
    // Starts a new line before every 24th byte, the first included, to keep the generated lines
    // short.
    out += i % 24 == 0 ? "\n    " : "";
    out += hex;
  }
}

}  // namespace

bool IsResourceFile(const std::string& argument) {
  const std::string e = ExtensionOf(argument);
  for (const Kind& k : kKinds)
    if (e == k.extension) return true;
  return false;
}

bool ResourceFromFile(const std::string& argument, ResourceSpec& spec, std::string& error) {
  const size_t equals = argument.find('=');
  // An '=' separates a name only when it comes before the first slash: "LOGO=img/a.bmp" is named
  // LOGO, but "img/a=b.bmp" is just a file. With no slash at all, find gives npos, which is
  // greater than any position.
  const bool named = equals != std::string::npos && argument.find('/') > equals;
  spec.file = named ? argument.substr(equals + 1) : argument;
  const std::string extension = ExtensionOf(spec.file);
  spec.kind.clear();
  for (const Kind& k : kKinds)
    if (extension == k.extension) spec.kind = k.word;
  if (spec.kind.empty()) {
    error = spec.file + ": a resource is a .ico, .cur or .bmp file";
    return false;
  }
  if (named) {
    spec.name = argument.substr(0, equals);
  } else {
    const size_t slash = spec.file.find_last_of('/');
    spec.name = spec.file.substr(slash == std::string::npos ? 0 : slash + 1);
    // Lower-casing did not change the extension's length, so it can be cut off by size: "logo.BMP"
    // has 8 characters, less 4 leaves "logo". The case is kept here and raised in
    // WriteResourceTable.
    spec.name.resize(spec.name.size() - extension.size());
  }
  return true;
}

bool WriteResourceTable(const std::vector<ResourceSpec>& resources, std::string& source, std::string& errors) {
  std::string arrays, entries;
  std::set<std::string> seen;
  errors.clear();
  for (size_t i = 0; i < resources.size(); ++i) {
    const ResourceSpec& r = resources[i];
    const std::string name = Upper(r.name);
    const Kind* kind = KindOf(Upper(r.kind));
    const std::string where = r.file + ": ";
    if (!kind) {
      errors += where + "error: unknown resource kind " + r.kind + " (ICON, CURSOR or BITMAP)\n";
      continue;
    }
    if (!ValidName(name)) {
      errors += where + "error: bad resource name '" + r.name + "' (letters, digits and _.$- only)\n";
      continue;
    }
    const bool number = IsNumber(name);
    // The length is tested first so that stoul never sees a number too large for it, which would
    // throw.
    if (number && (name.size() > 5 || std::stoul(name) < 1 || std::stoul(name) > 65535)) {
      errors += where + "error: resource number " + name + " out of range (1 to 65535)\n";
      continue;
    }
    // The kind is part of the key, so an icon and a cursor may share a name. The name is upper
    // case by now, so "logo" and "LOGO" clash.
    if (!seen.insert(std::string(kind->word) + ":" + name).second) {
      errors += where + "error: " + kind->word + " " + name + " given twice\n";
      continue;
    }
    std::string why;
    const std::string bytes = ReadResourceFile(r.file, why);
    if (!why.empty()) {
      errors += where + "error: " + why + "\n";
      continue;
    }
    const std::string id = std::to_string(i);
    arrays += "// " + r.file + "\nconst unsigned char kData" + id + "[] = {";
    AppendBytes(arrays, bytes);
    arrays += "};\n";
    // An entry has a name or a number, with the other field empty: `"LOGO", 0` or `nullptr, 12`.
    // The index in kData ties it to its array.
    entries += std::string("    {win::ResourceKind::") + kind->entry + ", " + (number ? "nullptr, " + name : "\"" + name + "\", 0") +
               ", kData" + id + ", sizeof kData" + id + "},\n";
  }
  if (resources.empty()) errors += "error: no resources given\n";
  // Returning only here lets one run report every bad resource; `source` is left as it was.
  if (!errors.empty()) return false;
  source = "// The program's resources, written by xbc. Generated file: change the resources and rebuild.\n"
           "#include \"win/Resource.h\"\n\nnamespace {\n\n" +
           arrays + "\nconst win::ResourceEntry kEntries[] = {\n" + entries +
           "};\n\nconst win::ResourceTable kTable(kEntries);\n\n}  // namespace\n";
  return true;
}

}  // namespace xb::xbc
