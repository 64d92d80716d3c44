// Decoding of instruction error codes into error records.
#include "vm/ErrorRecord.h"

#include <array>

namespace xb {
namespace {

// An entry's position is the index held in the low six bits of an error code, so inserting or
// reordering names would relabel existing codes.
constexpr std::array<const char*, 61> kOperationNames = {
    "",          "&",        "conditional", "array dimension", "array access", "array assign",
    "==",        "=",        "<>",          "<",               "<=",           ">",
    ">=",        ".NOT.",    ".AND.",       ".OR.",            "-",            "+",
    "-",         "*",        "/",           "%",               "++",           "--",
    "^",         "ABS",      "INT",         "WORD",            "MIN",          "MAX",
    "ROUND",     "LOG",      "EXP",         "SQRT",            "VAL",          "STR",
    "TRIM",      "LTRIM",    "UPPER",       "LOWER",           "CHR",          "SPACE",
    "REPLICATE", "ASC",      "AT",          "$",               "SUBSTR",       "LEN",
    "YEAR",      "MONTH",    "DAY",         "DOW",             "CMONTH",       "CDOW",
    "DTOC",      "CTOD",     "DTOS",        "TYPE",            "TRANSFORM",    "AADD",
    "LEFT",
};

}  // namespace

const char* OperationName(unsigned index) {
  // Six bits reach 63 but the last entry, LEFT, is 60, so 61 to 63 give the empty string.
  return index < kOperationNames.size() ? kOperationNames[index] : "";
}

ErrorRecord ErrorRecordFromCode(uint16_t code) {
  RuntimeErrorCode c{code};
  // Zeroing leaves oscode and tries at 0 and description and filename null; the code's argument
  // count has no place in the record.
  ErrorRecord r{};
  r.severity = 2;
  r.subsystem = "BASE";
  // The bit fields overlap: 0x9051 ends in 0x51 = 81, hence subcode 1081, and those same bits give
  // gencode 1 and index 17, "+".
  r.subcode = c.subcode();
  r.gencode = c.gencode();
  r.operation = OperationName(c.operationIndex());
  if (c.canSubstitute()) r.flags |= kCanSubstitute;
  if (c.canRetry()) r.flags |= kCanRetry;
  return r;
}

}  // namespace xb
