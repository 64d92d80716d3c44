// SetState: the run-time settings record, one field per SET selector.
//
// The record is plain data read by every layer (the VM applies FIXED and DECIMALS, strings
// apply EXACT, dates the format and epoch, the database layer EXCLUSIVE, SOFTSEEK and
// DELETED). The language function SET and the date routines that keep it consistent live
// with the run-time library. Text settings are owned NUL-terminated copies (MemAlloc).
#pragma once

#include <cstdint>

namespace xb {

// The selector numbers of the language function SET (and of the compiler's SET statements).
// Selectors not named here (13, 14, 16, 38 and any other) do nothing and answer NIL.
enum SetSelector : uint8_t {
  kSetExact = 1,             // logical: exact string comparison
  kSetFixed = 2,             // logical: fixed decimals in displayed numbers
  kSetDecimals = 3,          // numeric: decimals of computed numbers
  kSetDateFormat = 4,        // text: the date format (applied, stored whole)
  kSetEpoch = 5,             // numeric: the epoch of two-digit years (applied)
  kSetPath = 6,              // text: the file search path
  kSetDefault = 7,           // text: the default directory
  kSetExclusive = 8,         // logical: tables open exclusively by default
  kSetSoftSeek = 9,          // logical: index seeks are soft by default
  kSetUnique = 10,           // logical: unique keys (stored only)
  kSetDeleted = 11,          // logical: deleted records are hidden
  kSetCancel = 12,           // logical: the cancel key (kept outside the record)
  kSetColor = 15,            // text: the colours (fixed; the argument is ignored)
  kSetConsole = 17,          // logical, and the rest stored only
  kSetAlternate = 18,
  kSetAlternateFile = 19,    // text (output: takes the additive flag)
  kSetDevice = 20,           // text (output)
  kSetExtra = 21,
  kSetExtraFile = 22,        // text (output)
  kSetPrinter = 23,
  kSetPrinterFile = 24,      // text (output)
  kSetMargin = 25,           // numeric
  kSetBell = 26,
  kSetConfirm = 27,
  kSetEscape = 28,
  kSetInsert = 29,
  kSetExit = 30,
  kSetIntensity = 31,
  kSetScoreboard = 32,
  kSetDelimiters = 33,
  kSetDelimiterChars = 34,   // two characters; answers the value after the call
  kSetWrap = 35,
  kSetMessage = 36,          // numeric: the message row
  kSetMessageCentre = 37,
  kSetAutoOpen = 45,         // logical: a table's own index opens with it (stored only)
  kSetAutoOrder = 46,        // numeric: the order that index starts with (stored only)
};

struct SetState {
  uint8_t exact = 0;          // kSetExact
  uint8_t fixed = 0;          // kSetFixed
  uint16_t decimals = 2;      // kSetDecimals
  char* dateFormat = nullptr; // kSetDateFormat: the text as set ("mm/dd/yy")
  uint16_t epoch = 1900;      // kSetEpoch
  char* path = nullptr;       // kSetPath
  char* defaultDir = nullptr; // kSetDefault
  uint8_t exclusive = 0;      // kSetExclusive
  uint8_t softSeek = 0;       // kSetSoftSeek
  uint8_t unique = 0;         // kSetUnique
  uint8_t deleted = 0;        // kSetDeleted
  uint8_t console = 1;        // kSetConsole
  uint8_t alternate = 0;      // kSetAlternate
  char* alternateFile = nullptr;  // kSetAlternateFile
  char* device = nullptr;     // kSetDevice ("SCREEN")
  uint8_t extra = 0;          // kSetExtra
  char* extraFile = nullptr;  // kSetExtraFile
  uint8_t printer = 0;        // kSetPrinter
  char* printerFile = nullptr;  // kSetPrinterFile
  uint16_t margin = 0;        // kSetMargin
  uint8_t bell = 0;           // kSetBell
  uint8_t confirm = 0;        // kSetConfirm
  uint8_t escape = 1;         // kSetEscape
  uint8_t insert = 0;         // kSetInsert
  uint8_t exitKey = 0;        // kSetExit
  uint8_t intensity = 1;      // kSetIntensity
  uint8_t scoreboard = 1;     // kSetScoreboard
  uint8_t delimiters = 0;     // kSetDelimiters
  char delimiterChars[2] = {':', ':'};  // kSetDelimiterChars
  uint8_t wrap = 0;           // kSetWrap
  uint16_t messageRow = 0;    // kSetMessage
  uint8_t messageCentre = 0;  // kSetMessageCentre
  uint8_t autoOpen = 1;       // kSetAutoOpen
  uint16_t autoOrder = 0;     // kSetAutoOrder
};

extern SetState Settings;

}  // namespace xb
