// Opening a file by the search rules of the language: default directory, search path and
// default extension, with the failure prepared as an open or create error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/file/FileIo.h"
#include "vm/ErrorRecord.h"

namespace xb {

// Opens `name` by the rules below; returns the handle or kNoFile.
//   - The search list is SET PATH when flags has kOpenUseSettings, else searchList (may be null);
//     its entries are separated by "," or ";" (blanks around an entry and empty entries are skipped).
//   - The default extension (or "." when null) is used when kOpenForceExtension is set or the
//     name has none.
//   - A bare name (no drive, no folder) is tried first in SET DEFAULT when kOpenUseSettings is
//     set and the default is not empty, then in each search entry in turn; a name with a folder
//     is tried only as given. Folders get a "/" unless they end with "/" or "\".
//   - kOpenCreate creates the file; kOpenAppend opens it (creating it only when it does not
//     exist) and moves to its end; otherwise FileOpen with flags.
// On failure with a record: filename = the first candidate tried (a buffer valid until the next
// call), tries + 1 when the record carries kCanRetry, oscode = FileLastError(), gencode 20
// (create error) with kOpenCreate or kOpenAppend, else 21 (open error).
FileHandle FileOpenSearch(const char* name, const char* defaultExtension, uint16_t flags, const char* searchList,
                          ErrorRecord* record);

// The name under which the last successful FileOpenSearch opened its file ("" after a
// failure); valid until the next call.
const char* FileOpenSearchName();

// out = folder (folderLength characters; none: the current folder), a "/" unless the folder
// is empty or ends with "/" or "\", then name. False when it does not fit in size bytes.
bool JoinName(const char* folder, size_t folderLength, const char* name, char* out, size_t size);

// The next non-empty entry of a search list (entries separated by "," or ";", blanks around
// them skipped): its start and length; `cursor` moves past it. False after the last.
bool NextSearchEntry(const char*& cursor, const char*& entry, size_t& length);

// The name a bare name (no drive, no folder) has in SET DEFAULT; any other name, or any name
// while SET DEFAULT is empty, as it is. out is another buffer. False when it does not fit.
bool NameInDefault(const char* name, char* out, size_t size);

// The folders a bare name is looked for in, in order: SET DEFAULT (the current folder, as
// length 0, when it is empty), then each entry of SET PATH.
class SearchFolders {
 public:
  SearchFolders();
  bool Next(const char*& folder, size_t& length);

 private:
  bool defaultGiven_ = false;
  const char* cursor_;
};

}  // namespace xb
