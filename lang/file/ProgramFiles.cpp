// File names given by programs, and FERROR's error.
#include "lang/file/ProgramFiles.h"

#include <cstring>

#include "lang/file/FileError.h"
#include "lang/file/FileSearch.h"
#include "lang/file/OsError.h"
#include "vm/HeapBox.h"

namespace xb {
namespace {

// Changes only through NoteFileError, which overwrites it on success too: a noted 0 clears an
// earlier failure.
uint16_t lastError = 0;

}  // namespace

bool ProgramFileName::From(const Item& text) {
  const uint32_t n = StringLength(text);
  const char* chars = StringChars(text);
  if (std::memchr(chars, 0, n)) {
    error_ = kOsInvalidName;
    return false;
  }
  // A length equal to the buffer size is refused as well, because the terminating NUL needs the
  // last byte.
  if (n >= sizeof name_) {
    error_ = kOsFilenameTooLong;
    return false;
  }
  std::memcpy(name_, chars, n);
  name_[n] = 0;
  return true;
}

bool ProgramFileName::FromInDefault(const Item& text) {
  if (!From(text)) return false;
  char given[kOsPathSize];
  // NameInDefault writes its result into name_, so its input has to be a separate copy; the + 1
  // takes the NUL along.
  std::memcpy(given, name_, std::strlen(name_) + 1);
  if (NameInDefault(given, name_, sizeof name_)) return true;
  error_ = kOsFilenameTooLong;
  return false;
}

void NoteFileError() { lastError = FileLastError(); }
void NoteFileError(uint16_t code) { lastError = code; }
uint16_t ProgramFileError() { return lastError; }

}  // namespace xb
