// What the language's file functions share: a file name given by a program, and the error
// FERROR reports.
//
// A name given by a program is the characters of a string argument as a NUL-terminated name
// of the file layer, optionally placed in SET DEFAULT. A string that holds a CHR(0) names no
// file (the system would see only its first part): it is refused with the invalid-name error
// (123), as one too long for a path is refused with 206.
//
// FERROR reports the error of the last file function of the program, kept here: the file
// layer's own state also moves with every operation of the database layer.
#pragma once

#include <cstdint>

#include "lang/file/OsPath.h"
#include "vm/Item.h"

namespace xb {

class ProgramFileName {
 public:
  // The string's characters as they are. False (see Error) when they name no file.
  bool From(const Item& text);
  // As From, then a bare name (no drive, no folder) is placed in SET DEFAULT when that is set.
  bool FromInDefault(const Item& text);

  const char* Text() const { return name_; }
  uint16_t Error() const { return error_; }

 private:
  char name_[kOsPathSize];
  uint16_t error_ = 0;
};

// Records the file layer's last error (FileLastError) as the program's, or the given code.
void NoteFileError();
void NoteFileError(uint16_t code);
// What FERROR answers.
uint16_t ProgramFileError();

}  // namespace xb
