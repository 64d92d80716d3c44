// Files and folders by name: FILE (is there a file matching a mask, along SET DEFAULT and
// SET PATH), DIRECTORY (the entries matching a mask), CURDIR, DIRCHANGE, DIRMAKE, DIRREMOVE
// and DISKSPACE.
//
// The folder functions take names as given (relative to the current folder) and answer 0 or
// the operating system's error in the Win32 numbering (OsError.h); FERROR reports the same.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/Cp1252.h"
#include "lang/builtin/NativeArgs.h"
#include "lang/date/Dates.h"
#include "lang/file/DirectoryList.h"
#include "lang/file/FileError.h"
#include "lang/file/FileName.h"
#include "lang/file/FileSearch.h"
#include "lang/file/OsError.h"
#include "lang/file/OsPath.h"
#include "lang/file/ProgramFiles.h"
#include "vm/NativeModule.h"
#include "vm/SetState.h"

namespace xb {

using namespace native;

namespace {

// A mask split into its folder (drive and folder, "" for a bare mask) and its pattern (name
// and extension, "*" when empty).
struct SplitMask {
  char folder[kDriveSize + kFolderSize];
  char pattern[kNamePartSize + kExtensionSize];
  bool bare;
};

SplitMask SplitTheMask(const char* mask) {
  SplitMask m;
  char drive[kDriveSize], folder[kFolderSize], name[kNamePartSize], extension[kExtensionSize];
  SplitFileName(mask, drive, folder, name, extension);
  m.bare = !drive[0] && !folder[0];
  std::strcpy(m.folder, drive);
  std::strcat(m.folder, folder);
  std::strcpy(m.pattern, name);
  std::strcat(m.pattern, extension);
  if (!m.pattern[0]) std::strcpy(m.pattern, "*");
  return m;
}

// Whether `folder` (length bytes, "" the current folder) holds a file, not a folder, that
// the pattern names.
bool FolderHasFile(const char* folder, size_t length, const char* pattern) {
  char folderName[kOsPathSize];
  if (length >= sizeof folderName) return false;
  std::memcpy(folderName, folder, length);
  folderName[length] = 0;
  if (MaskHasWildcards(pattern, std::strlen(pattern))) {
    DirectoryListing listing;
    if (!listing.Read(folderName, pattern, false)) return false;
    for (uint32_t i = 0; i < listing.Count(); ++i)
      if (!listing[i].directory) return true;
    return false;
  }
  char name[kOsPathSize], path[kOsPathSize];
  struct stat st;
  return JoinName(folderName, length, pattern, name, sizeof name) && OsPathFromName(name, path) && stat(path, &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

void FileFunction() {
  ProgramFileName mask;
  if (!IsStringArg(1)) return ArgumentError(kSubFile);
  if (!mask.From(Arg(1))) return RetLogical(false);
  const SplitMask m = SplitTheMask(mask.Text());
  bool found = false;
  if (!m.bare) {
    found = FolderHasFile(m.folder, std::strlen(m.folder), m.pattern);
  } else {
    SearchFolders folders;
    const char* folder;
    size_t length;
    while (!found && folders.Next(folder, length)) found = FolderHasFile(folder, length, m.pattern);
  }
  RetLogical(found);
}

// The attribute letters DIRECTORY shows: R read-only, H hidden, D folder.
uint32_t AttributeText(const DirectoryEntry& e, char* out) {
  uint32_t n = 0;
  if (e.readOnly) out[n++] = 'R';
  if (e.hidden) out[n++] = 'H';
  if (e.directory) out[n++] = 'D';
  return n;
}

// {name, size, date, time, attributes} into `slot` (reachable, so its parts survive the
// allocations that follow).
void EntryArray(Item& slot, const DirectoryEntry& e) {
  Item array;
  NewArray(array, 5, 5);
  slot = array;
  Item* parts = ArrayItems(slot);
  NewStringCopy(parts[0], e.name, e.nameLength);
  if (e.size <= INT32_MAX) SetInteger(parts[1], static_cast<int32_t>(e.size), 10);
  else SetDouble(parts[1], static_cast<double>(e.size), 20, 0);
  const LocalClock clock = LocalClockOf(e.modified);
  SetDate(parts[2], clock.today);
  char time[kTimeTextLength];
  WriteTimeText(clock.hour, clock.minute, clock.second, time);
  NewStringCopy(parts[3], time, sizeof time);
  char attributes[4];
  NewStringCopy(parts[4], attributes, AttributeText(e, attributes));
}

void DIRECTORY() {
  if ((IsGiven(1) && !IsStringArg(1)) || (IsGiven(2) && !IsStringArg(2))) return ArgumentError(kSubDirectory);
  ProgramFileName mask;
  if (IsGiven(1) && !mask.From(Arg(1))) {
    NoteFileError(mask.Error());
    return void(RetArrayNew(0));
  }
  const SplitMask m = SplitTheMask(IsGiven(1) ? mask.Text() : "");
  bool folders = false, hidden = false;
  const Text attributes = TextArg(2);
  for (uint32_t i = 0; i < attributes.length; ++i) {
    const char c = static_cast<char>(attributes.chars[i] & ~0x20);  // either case
    folders |= c == 'D';
    hidden |= c == 'H';
  }
  const char* folder = m.bare && Settings.defaultDir ? Settings.defaultDir : m.folder;
  DirectoryListing listing;
  const bool read = listing.Read(folder, m.pattern, hidden);
  NoteFileError();
  uint32_t count = 0;
  for (uint32_t i = 0; read && i < listing.Count(); ++i) count += folders || !listing[i].directory;
  RetArrayNew(count);
  for (uint32_t i = 0, at = 0; at < count; ++i)
    if (folders || !listing[i].directory) EntryArray(ArrayItems(ReturnItem())[at++], listing[i]);
}

// The current folder without its leading separator.
void CURDIR() {
  char path[kOsPathSize];
  if (!getcwd(path, sizeof path)) return NewEmptyString(ReturnItem());
  const char* from = path[0] == '/' ? path + 1 : path;
  char text[kOsPathSize];
  RetString(text, static_cast<uint32_t>(Utf8ToCp1252(from, std::strlen(from), text)));
}

// DIRCHANGE, DIRMAKE, DIRREMOVE: the folder operation on the OS form of the name; 0 or the
// error number.
template <int (*Operation)(const char*)>
void FolderOperation(uint16_t subcode) {
  if (!IsStringArg(1)) return ArgumentError(subcode);
  ProgramFileName name;
  char path[kOsPathSize];
  uint16_t code = 0;
  if (!name.From(Arg(1))) code = name.Error();
  else if (!OsPathFromName(name.Text(), path)) code = kOsFilenameTooLong;
  else if (Operation(path) != 0) code = OsErrorForPath(errno, path);
  NoteFileError(code);
  RetCount(code);
}

int ChangeTo(const char* path) { return chdir(path); }
int Make(const char* path) { return mkdir(path, 0777); }
int Remove(const char* path) { return rmdir(path); }

void DIRCHANGE() { FolderOperation<&ChangeTo>(kSubDirchange); }
void DIRMAKE() { FolderOperation<&Make>(kSubDirmake); }
void DIRREMOVE() { FolderOperation<&Remove>(kSubDirremove); }

// Bytes free for the program on the file system of the current folder.
void DISKSPACE() {
  if (IsGiven(1) && !IsNumeric(Arg(1))) return ArgumentError(kSubDiskspace);
  struct statvfs fs;
  RetCount(statvfs(".", &fs) == 0 ? int64_t(fs.f_bavail) * int64_t(fs.f_frsize) : 0);
}

}  // namespace

XB_NATIVE_MODULE(DirectoryFunctions, {"FILE", &FileFunction}, {"DIRECTORY", &DIRECTORY}, {"CURDIR", &CURDIR},
                 {"DIRCHANGE", &DIRCHANGE}, {"DIRMAKE", &DIRMAKE}, {"DIRREMOVE", &DIRREMOVE},
                 {"DISKSPACE", &DISKSPACE});

}  // namespace xb
