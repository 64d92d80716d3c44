// ErrorRecord: the fixed description of a run-time error that every subsystem fills and
// hands to the error launcher; and the 16-bit run-time error codes of instructions.
//
// 64-bit layout: the six u16 fields keep offsets 0-10; the four text pointers take the
// native width and start at 16 (after 4 bytes of padding), so the record is 48 bytes
// instead of 28. The same bytes are what the error object keeps as its first element.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

enum ErrorFlags : uint16_t {
  kCanRetry = 1,
  kCanSubstitute = 2,
  kCanDefault = 4,
};

struct ErrorRecord {
  uint16_t severity;        // 2 for every error the run time raises
  uint16_t gencode;         // generic code, 0 = none
  uint16_t oscode;          // operating-system error code
  uint16_t flags;           // ErrorFlags
  uint16_t tries;           // attempt number, 1 for the first raise of a retry loop
  uint16_t subcode;         // subsystem-specific code
  const char* subsystem;    // "BASE", "ERROR", "DBFNTX", ... or null
  const char* description;  // null: the standard text of gencode
  const char* operation;    // name of what failed, or null
  const char* filename;     // file concerned, or null
};
static_assert(offsetof(ErrorRecord, subcode) == 10);
static_assert(offsetof(ErrorRecord, subsystem) == 16);
static_assert(sizeof(ErrorRecord) == 48);

// Run-time error code of an instruction (16 bits):
//   bit 15     can be substituted          bit 14     can be retried
//   bits 11-13 operands taken as ARGS      bits 6-10  GENCODE
//   bits 0-10  SUBCODE - 1000              bits 0-5   index of the operation name
// e.g. 0x9154: SUBCODE 1340, GENCODE 5, operation "/", two ARGS, substitutable.
struct RuntimeErrorCode {
  uint16_t code;
  constexpr bool canSubstitute() const { return code & 0x8000; }
  constexpr bool canRetry() const { return code & 0x4000; }
  constexpr unsigned argCount() const { return (code >> 11) & 7; }
  constexpr uint16_t gencode() const { return (code >> 6) & 0x1F; }
  constexpr uint16_t subcode() const { return static_cast<uint16_t>((code & 0x7FF) + 1000); }
  constexpr unsigned operationIndex() const { return code & 0x3F; }
};

// Name of the operation of an instruction's run-time error ("" for index 0 or out of range).
const char* OperationName(unsigned index);

// The record an instruction's error code stands for: "BASE", severity 2, SUBCODE, GENCODE,
// the permissions and the OPERATION name.
ErrorRecord ErrorRecordFromCode(uint16_t code);

}  // namespace xb
