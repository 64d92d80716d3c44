// The shared error state of the file layer.
//
// Every file operation clears the state first and records the error of its own failure, so
// after a failed call FileLastError tells the caller why. The values are 16-bit operating-
// system error numbers (OsError.h).
#pragma once

#include <cstdint>

namespace xb {

struct FileErrorState {
  uint16_t osError;    // error of a failed create, open, read, write, seek, lock or flush; 0xFFFF after a failed delete
  uint16_t secondary;  // 0xFFFF after a failed close
  uint16_t third;      // kept for the record's shape; no operation sets it
};

extern FileErrorState FileError;

// The secondary error when it is set, else the last operating-system error.
uint16_t FileLastError();

inline void FileErrorClear() { FileError = FileErrorState{}; }

// Records the operating-system error of a failed operation and gives the operation's answer.
template <class T>
T FileFailed(uint16_t code, T answer) {
  FileError.osError = code;
  return answer;
}

}  // namespace xb
