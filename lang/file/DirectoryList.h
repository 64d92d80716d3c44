// Listing a folder by a mask with the wildcards "*" and "?": the entries behind FILE and
// DIRECTORY, with the names converted to the run time's code page.
//
// Matching is by bytes of code page 1252 (case matters, as it does for every name of the
// file layer). "*" matches any run of characters, "?" one character; "*.*" matches every
// name, and a mask ending in ".*" also matches names without an extension. Hidden entries
// (names beginning with ".") match only when asked for, or when the mask itself begins with
// "."; the "." and ".." entries are never listed. Entries come sorted by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

namespace xb {

struct DirectoryEntry {
  char* name;           // code page 1252, NUL-terminated
  uint32_t nameLength;
  int64_t size;         // bytes
  int64_t modified;     // seconds since 1970-01-01 UTC
  bool directory;
  bool hidden;
  bool readOnly;        // the owner may not write it
};

bool MaskMatches(const char* name, size_t nameLength, const char* mask, size_t maskLength);
bool MaskHasWildcards(const char* mask, size_t length);

class DirectoryListing {
 public:
  DirectoryListing() = default;
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // Lists the entries of `folder` (a name of the file layer; "" is the current folder) that
  // match `mask` (NUL-terminated). False, with FileError set, when the folder cannot be read.
  bool Read(const char* folder, const char* mask, bool includeHidden);

  uint32_t Count() const { return count_; }
  const DirectoryEntry& operator[](uint32_t i) const { return entries_[i]; }

 private:
  void Add(const char* name, size_t length, const struct stat& st);
  void Clear();

  DirectoryEntry* entries_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace xb
