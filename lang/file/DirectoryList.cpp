// Folder listings by mask.
#include "lang/file/DirectoryList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>

#include "base/Cp1252.h"
#include "lang/file/FileError.h"
#include "lang/file/OsError.h"
#include "lang/file/OsPath.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// Glob matching with backtracking to the last "*": linear in practice, never recursive.
bool GlobMatches(const char* s, size_t n, const char* p, size_t m) {
  size_t i = 0, j = 0;
  size_t star = SIZE_MAX, mark = 0;
  while (i < n) {
    if (j < m && (p[j] == '?' || p[j] == s[i])) {
      ++i, ++j;
    } else if (j < m && p[j] == '*') {
      // Lets the star match nothing at first, remembering its place in the mask and the name
      // position where its run ends.
      star = j++;
      mark = i;
    } else if (star != SIZE_MAX) {
      // A mismatch after a star lengthens its run by one character and retries the rest of the
      // mask. With "a.b.c" and "*.c", the first "." matches but "b" is not "c", so the run grows
      // until it covers "a.b".
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < m && p[j] == '*') ++j;
  return j == m;
}

}  // namespace

bool MaskHasWildcards(const char* mask, size_t length) {
  return std::memchr(mask, '*', length) || std::memchr(mask, '?', length);
}

bool MaskMatches(const char* name, size_t nameLength, const char* mask, size_t maskLength) {
  if (GlobMatches(name, nameLength, mask, maskLength)) return true;
  // "*.*" fails on "README" for want of a dot; dropping the last two mask characters leaves "*",
  // which matches. Names containing a dot get no second try.
  const bool anyExtension = maskLength >= 2 && mask[maskLength - 2] == '.' && mask[maskLength - 1] == '*';
  return anyExtension && !std::memchr(name, '.', nameLength) && GlobMatches(name, nameLength, mask, maskLength - 2);
}

DirectoryListing::~DirectoryListing() { Clear(); }

// Each name is its own allocation, so the names go before the array that points to them. Resetting
// the fields lets the listing be filled again.
void DirectoryListing::Clear() {
  for (uint32_t i = 0; i < count_; ++i) MemFree(entries_[i].name);
  MemFree(entries_);
  entries_ = nullptr;
  count_ = capacity_ = 0;
}

void DirectoryListing::Add(const char* name, size_t length, const struct stat& st) {
  if (count_ == capacity_) {
    // Capacity runs 32, 64, 128 and so on; growing may move the array, so references to entries do
    // not outlast an Add.
    capacity_ = capacity_ ? capacity_ * 2 : 32;
    const size_t bytes = size_t(capacity_) * sizeof(DirectoryEntry);
    entries_ = static_cast<DirectoryEntry*>(entries_ ? MemRealloc(entries_, bytes) : MemAlloc(bytes));
  }
  DirectoryEntry& e = entries_[count_++];
  e.name = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(e.name, name, length);
  e.name[length] = 0;
  e.nameLength = static_cast<uint32_t>(length);
  e.size = st.st_size;
  e.modified = st.st_mtime;
  e.directory = S_ISDIR(st.st_mode);
  e.hidden = name[0] == '.';
  e.readOnly = !(st.st_mode & S_IWUSR);
}

bool DirectoryListing::Read(const char* folder, const char* mask, bool includeHidden) {
  FileErrorClear();
  // Drops the previous result first, so a Read that fails leaves an empty listing.
  Clear();
  char path[kOsPathSize];
  if (!OsPathFromName(*folder ? folder : ".", path)) return FileFailed(kOsFilenameTooLong, false);
  DIR* dir = opendir(path);
  if (!dir) return FileFailed(OsErrorForPath(errno, path), false);
  const size_t maskLength = std::strlen(mask);
  const bool hidden = includeHidden || mask[0] == '.';
  while (const dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    char name[sizeof d->d_name];
    // The mask is tested against the converted name, but fstatat needs the original d_name bytes
    // to find the entry.
    const size_t length = Utf8ToCp1252(d->d_name, std::strlen(d->d_name), name);
    if ((name[0] == '.' && !hidden) || !MaskMatches(name, length, mask, maskLength)) continue;
    struct stat st;
    // A link that leads nowhere is listed as itself.
    if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0 && fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    Add(name, length, st);
  }
  closedir(dir);
  // readdir promises no order. Bytes compare as unsigned values, and a name that is a prefix of
  // another comes first, as "AB" before "ABC".
  std::sort(entries_, entries_ + count_, [](const DirectoryEntry& a, const DirectoryEntry& b) {
    const int c = std::memcmp(a.name, b.name, std::min(a.nameLength, b.nameLength));
    return c != 0 ? c < 0 : a.nameLength < b.nameLength;
  });
  return true;
}

}  // namespace xb
