// FileOpenSearch: builds the candidates in order and tries each until one opens.
#include "lang/file/FileSearch.h"

#include <cstring>

#include "lang/file/FileError.h"
#include "lang/file/FileName.h"
#include "lang/file/OsError.h"
#include "vm/SetState.h"

namespace xb {
namespace {

constexpr size_t kCandidateSize = 1024;
constexpr uint16_t kCreateError = 20;
constexpr uint16_t kOpenError = 21;

// An ErrorRecord gets a pointer to this buffer rather than a copy, so the next FileOpenSearch
// changes the name that an earlier record shows.
char firstCandidate[kCandidateSize];  // what a failure reports; valid until the next call
char openedName[kCandidateSize];      // the candidate that opened; valid until the next call

// Appends `length` characters to out (holding `used`, room for `size`); false when they do not fit.
bool Append(char* out, size_t size, size_t& used, const char* text, size_t length) {
  // One byte stays reserved for the NUL: with size 1024 and 1000 used, 23 more characters fit and
  // 24 are refused. A refusal leaves out as it was, still terminated, with the earlier pieces in
  // place.
  if (used + length >= size) return false;
  std::memcpy(out + used, text, length);
  used += length;
  out[used] = 0;
  return true;
}

bool Append(char* out, size_t& used, const char* text, size_t length) { return Append(out, kCandidateSize, used, text, length); }

bool Join(char* out, const char* folder, size_t folderLength, const char* name) {
  return JoinName(folder, folderLength, name, out, kCandidateSize);
}

FileHandle Try(const char* candidate, uint16_t flags) {
  // Tested before kOpenAppend, so with both flags set the file is created anew.
  if (flags & kOpenCreate) return FileCreate(candidate, 0);
  if (!(flags & kOpenAppend)) return FileOpen(candidate, flags);
  // Opening comes first because FileCreate truncates. Only a missing file leads on to creation; a
  // sharing violation, for example, returns the failed handle.
  FileHandle h = FileOpen(candidate, flags);
  if (h.Valid()) FileSeek(h, 0, kSeekEnd);
  else if (FileError.osError == kOsFileNotFound) h = FileCreate(candidate, 0);  // an existing file is never replaced
  return h;
}

// A candidate that cannot be built fails like a name the system rejects.
FileHandle TryBuilt(bool built, const char* candidate, uint16_t flags) {
  // An overlong candidate makes no system call but still counts as a failed try, so the search
  // goes on to the next entry, which may be short enough.
  if (built) return Try(candidate, flags);
  FileErrorClear();
  return FileFailed(kOsFilenameTooLong, kNoFile);
}

}  // namespace

bool JoinName(const char* folder, size_t folderLength, const char* name, char* out, size_t size) {
  size_t used = 0;
  // Terminating first keeps out a valid string even when the folder itself does not fit;
  // FileOpenSearch takes strlen of the candidate after a failed join.
  out[0] = 0;
  // An empty folder counts as separated, so the name stays relative instead of becoming "/name".
  // Folder "DATA" and name "A.DBF" give "DATA/A.DBF".
  const bool separated = folderLength == 0 || IsFolderSeparator(folder[folderLength - 1]);
  return Append(out, size, used, folder, folderLength) && (separated || Append(out, size, used, "/", 1)) &&
         Append(out, size, used, name, std::strlen(name));
}

// Entries point into the list and are not NUL-terminated, so callers must use length. For " A ;
// ;B" the calls yield "A", skip the blank entry, yield "B", then return false.
bool NextSearchEntry(const char*& cursor, const char*& entry, size_t& length) {
  while (cursor && *cursor) {
    const char* start = cursor;
    const char* end = start + std::strcspn(start, ",;");
    cursor = *end ? end + 1 : end;
    while (start < end && *start == ' ') ++start;
    while (end > start && end[-1] == ' ') --end;
    if (end > start) {
      entry = start;
      length = static_cast<size_t>(end - start);
      return true;
    }
  }
  return false;
}

bool NameInDefault(const char* name, char* out, size_t size) {
  char drive[kDriveSize], folder[kFolderSize];
  SplitFileName(name, drive, folder, nullptr, nullptr);
  const char* defaultDir = Settings.defaultDir;
  if (drive[0] || folder[0] || !defaultDir || !*defaultDir) {
    const size_t length = std::strlen(name);
    if (length >= size) return false;
    std::memcpy(out, name, length + 1);
    return true;
  }
  return JoinName(defaultDir, std::strlen(defaultDir), name, out, size);
}

// The path pointer is taken at construction, whereas the default folder is read at the first Next.
SearchFolders::SearchFolders() : cursor_(Settings.path) {}

bool SearchFolders::Next(const char*& folder, size_t& length) {
  if (!defaultGiven_) {
    defaultGiven_ = true;
    folder = Settings.defaultDir ? Settings.defaultDir : "";
    length = std::strlen(folder);
    return true;
  }
  return NextSearchEntry(cursor_, folder, length);
}

FileHandle FileOpenSearch(const char* name, const char* defaultExtension, uint16_t flags, const char* searchList,
                          ErrorRecord* record) {
  const bool useSettings = flags & kOpenUseSettings;
  const char* list = useSettings ? Settings.path : searchList;

  char drive[kDriveSize], folder[kFolderSize], base[kNamePartSize], extension[kExtensionSize];
  SplitFileName(name, drive, folder, base, extension);
  const bool bare = !drive[0] && !folder[0];
  // The extension includes its dot, so a name such as "DATA." already has one and does not receive
  // the default.
  const char* useExtension = (flags & kOpenForceExtension) || !extension[0] ? (defaultExtension ? defaultExtension : ".") : extension;

  char baseName[kCandidateSize];
  size_t used = 0;
  baseName[0] = 0;
  // The chain stops at the first piece that does not fit, leaving used as the length of what was
  // built; the copy of used + 1 bytes below therefore includes the NUL.
  const bool baseBuilt = Append(baseName, used, drive, std::strlen(drive)) && Append(baseName, used, folder, std::strlen(folder)) &&
                         Append(baseName, used, base, std::strlen(base)) &&
                         Append(baseName, used, useExtension, std::strlen(useExtension));

  char candidate[kCandidateSize];
  const char* defaultDir = Settings.defaultDir;
  bool built = baseBuilt;
  if (baseBuilt && bare && useSettings && defaultDir && *defaultDir) built = Join(candidate, defaultDir, std::strlen(defaultDir), baseName);
  else std::memcpy(candidate, baseName, used + 1);
  std::memcpy(firstCandidate, candidate, std::strlen(candidate) + 1);

  FileHandle h = TryBuilt(built, candidate, flags);
  const char* cursor = list;
  const char* entry;
  size_t entryLength;
  // Any failure moves on to the next entry, not just a missing file. With kOpenAppend a missing
  // file is created at the first candidate, so later entries are reached only when that try fails
  // too.
  while (!h.Valid() && bare && baseBuilt && NextSearchEntry(cursor, entry, entryLength))
    h = TryBuilt(Join(candidate, entry, entryLength, baseName), candidate, flags);

  openedName[0] = 0;
  if (h.Valid()) std::memcpy(openedName, candidate, std::strlen(candidate) + 1);
  if (!h.Valid() && record) {
    record->filename = firstCandidate;
    if (record->flags & kCanRetry) ++record->tries;
    // Read after the last try, while filename names the first candidate, so the two can belong to
    // different tries.
    record->oscode = FileLastError();
    record->gencode = flags & (kOpenCreate | kOpenAppend) ? kCreateError : kOpenError;
  }
  return h;
}

const char* FileOpenSearchName() { return openedName; }

}  // namespace xb
