// SetState: the run-time settings record, one field per SET selector.
//
// The record is plain data read by every layer (the VM applies FIXED and DECIMALS, strings
// apply EXACT, dates the format and epoch, the database layer EXCLUSIVE, SOFTSEEK and
// DELETED). The language function SET and the date routines that keep it consistent live
// with the run-time library. Text settings are owned NUL-terminated copies (MemAlloc).
#pragma once

#include <cstdint>

namespace xb {

struct SetState {
  uint8_t exact = 0;          // 1  exact comparison
  uint8_t fixed = 0;          // 2  fixed decimals
  uint16_t decimals = 2;      // 3  decimals of computed numbers
  char* dateFormat = nullptr; // 4  date format text as set ("mm/dd/yy")
  uint16_t epoch = 1900;      // 5  epoch of two-digit years
  char* path = nullptr;       // 6  file search path
  char* defaultDir = nullptr; // 7  default directory
  uint8_t exclusive = 0;      // 8  exclusive open
  uint8_t softSeek = 0;       // 9  soft seek
  uint8_t unique = 0;         // 10 unique keys
  uint8_t deleted = 0;        // 11 hide deleted records
  uint8_t console = 1;        // 17 console output
  uint8_t alternate = 0;      // 18 alternate output
  char* alternateFile = nullptr;  // 19
  char* device = nullptr;     // 20 output device ("SCREEN")
  uint8_t extra = 0;          // 21 extra output
  char* extraFile = nullptr;  // 22
  uint8_t printer = 0;        // 23 printer output
  char* printerFile = nullptr;  // 24
  uint16_t margin = 0;        // 25
  uint8_t bell = 0;           // 26
  uint8_t confirm = 0;        // 27
  uint8_t escape = 1;         // 28
  uint8_t insert = 0;         // 29
  uint8_t exitKey = 0;        // 30
  uint8_t intensity = 1;      // 31
  uint8_t scoreboard = 1;     // 32
  uint8_t delimiters = 0;     // 33
  char delimiterChars[2] = {':', ':'};  // 34
  uint8_t wrap = 0;           // 35
  uint16_t messageRow = 0;    // 36
  uint8_t messageCentre = 0;  // 37
  uint8_t setting45 = 1;      // 45
  uint16_t setting46 = 0;     // 46
};

extern SetState Settings;

}  // namespace xb
