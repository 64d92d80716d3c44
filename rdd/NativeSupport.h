// Helpers of the database natives: arguments as texts, the current area or the no-area error.
#pragma once

#include <cstdint>
#include <cstring>

#include "lang/error/Errors.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"

namespace xb {

// Argument n as a NUL-terminated text of at most size - 1 characters, or null when it is
// not a string.
inline const char* ArgText(uint16_t n, char* out, size_t size) {
  const Item& v = *ParamDeref(n);
  if (!IsString(v)) return nullptr;
  const size_t length = StringLength(v) < size - 1 ? StringLength(v) : size - 1;
  std::memcpy(out, StringChars(v), length);
  out[length] = '\0';
  return out;
}

// The argument Item when it is of one of the types of mask, else null (never a reference).
inline const Item* ArgOf(uint16_t n, uint16_t mask) {
  if (n > ParamCount) return nullptr;
  const Item* v = ParamDeref(n);
  return (v->type & mask) ? v : nullptr;
}

inline bool ArgLogical(uint16_t n, bool otherwise) {
  const Item* v = ArgOf(n, kLogical);
  return v ? v->value.logical != 0 : otherwise;
}

// The current area, or null after raising the no-work-area error (DBCMD 2001).
inline WorkArea* AreaOrError() {
  if (WorkArea* area = CurrentWorkArea()) return area;
  RaiseNoWorkArea("DBCMD", 2001);
  return nullptr;
}

// The file-name buffers of the natives.
inline constexpr size_t kNameBuffer = 1024;

// The scope arguments first, first + 1, ...: FOR block, WHILE block, NEXT, RECORD, REST.
inline EvalScope ScopeArguments(uint16_t first) {
  EvalScope scope{};
  scope.forBlock = ArgOf(first, kBlock);
  scope.whileBlock = ArgOf(first + 1, kBlock);
  scope.next = ArgOf(first + 2, kMaskNumeric);
  scope.record = ArgOf(first + 3, kMaskNumeric);
  scope.rest = ArgOf(first + 4, kLogical);
  return scope;
}

}  // namespace xb
