// The language class ERROR and its objects: an array of 7 elements (the record bytes, ARGS,
// SUBSYSTEM, DESCRIPTION, OPERATION, FILENAME, CARGO) with 29 messages.
#pragma once

#include <cstdint>

#include "vm/ErrorRecord.h"
#include "vm/Item.h"

namespace xb {

enum ErrorElement : uint32_t {
  kErrorRecordBytes = 1,
  kErrorArgs = 2,
  kErrorSubsystem = 3,
  kErrorDescription = 4,
  kErrorOperation = 5,
  kErrorFilename = 6,
  kErrorCargo = 7,
};

// The class handle of ERROR, creating the class on first use.
uint16_t ErrorClassHandle();
// Forgets the class (shutdown: the class table is released separately).
void ErrorClassReset();
// A new error object for `record` in `out` (which must be a root, e.g. a held slot).
void NewErrorObject(Item& out, const ErrorRecord& record);

}  // namespace xb
