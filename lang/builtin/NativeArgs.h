// Argument rules and results shared by the native functions of the standard library (arrays,
// strings, memo text, files, directories, environment).
//
// Every function reads its arguments through one reference level (a variable passed with @
// reads as its value), treats a missing argument like NIL, and answers a wrong type or a
// value it cannot honour with the BASE argument error of the run time's error system: gencode
// 1, subsystem "BASE", the function's subcode (LibrarySubcode below), the function's name as
// OPERATION and its arguments as ARGS. The error allows substitution: the error block's value
// becomes the function's result. Raising is the last thing a function does.
#pragma once

#include <cstdint>

#include "vm/HeapBox.h"
#include "vm/Native.h"

namespace xb {

// Subcodes of the BASE errors of the library's functions, one per function (they have no
// established subcode of their own; the 3000 range is theirs).
enum LibrarySubcode : uint16_t {
  // arrays
  kSubArray = 3001, kSubAsize, kSubAins, kSubAdel, kSubAfill, kSubAscan, kSubAeval, kSubAcopy,
  kSubAclone, kSubAsort, kSubAtail,
  // strings
  kSubAlltrim = 3021, kSubRight, kSubPadr, kSubPadl, kSubPadc, kSubStrtran, kSubStuff, kSubRat,
  kSubIsalpha, kSubIsdigit, kSubIsupper, kSubIslower, kSubStrzero, kSubDescend, kSubSoundex,
  kSubI2bin, kSubL2bin, kSubBin2i, kSubBin2l, kSubBin2w,
  // memo text
  kSubHardcr = 3051, kSubMemotran, kSubMemoline, kSubMlcount, kSubMlpos,
  // numbers and dates
  kSubMod = 3061, kSubStod, kSubElaptime,
  // files and directories
  kSubFopen = 3071, kSubFcreate, kSubFclose, kSubFread, kSubFreadstr, kSubFwrite, kSubFseek,
  kSubFerase, kSubFrename, kSubFile, kSubDirectory, kSubMemoread, kSubMemowrit, kSubDirchange,
  kSubDirmake, kSubDirremove, kSubDiskspace,
  // environment
  kSubGetenv = 3101, kSubRun,
};

namespace native {

// Argument n (1-based) with one reference level followed; a shared NIL when it was not passed.
inline const Item& Arg(uint16_t n) { return *ParamDeref(n); }
inline bool IsGiven(uint16_t n) { return Arg(n).type != kNil; }
inline bool IsStringArg(uint16_t n) { return (Arg(n).type & kMaskString) != 0; }
inline bool IsArrayArg(uint16_t n) { return (Arg(n).type & kArray) != 0; }
inline bool IsBlockArg(uint16_t n) { return Arg(n).type == kBlock; }

// A numeric argument as an integer (doubles truncated toward zero). False when the argument
// is not a number or its value lies outside [min, max].
bool IntegerArg(uint16_t n, int64_t& value, int64_t min = INT32_MIN, int64_t max = INT32_MAX);
// As IntegerArg, with `fallback` for NIL or a missing argument.
bool OptionalIntegerArg(uint16_t n, int64_t fallback, int64_t& value, int64_t min = INT32_MIN,
                        int64_t max = INT32_MAX);
// A logical argument, `fallback` for NIL or a missing argument; false for another type.
bool OptionalLogicalArg(uint16_t n, bool fallback, bool& value);

// The BASE argument error (gencode 1) of the running function with its arguments as ARGS.
void ArgumentError(uint16_t subcode);
// The BASE string-overflow error (gencode 3): a result longer than a string can be.
void StringOverflowError(uint16_t subcode);

// The 0-based range of `length` elements (or characters) that a start position (1-based; NIL
// or below 1 means 1) and a count (NIL: to the end; 0 or less: nothing) name, cut to the
// length. False when either argument is given with a type other than a number.
struct Span {
  uint32_t first;
  uint32_t count;
  uint32_t end() const { return first + count; }
};
bool SpanArgs(uint16_t startArg, uint16_t countArg, uint32_t length, Span& span);

// The characters of a string argument (any type gives an empty text).
struct Text {
  const char* chars;
  uint32_t length;
};
Text TextArg(uint16_t n);

// Results.
void RetCount(int64_t v);  // a count or a position: an integer of width 10 (a double beyond 32 bits)
inline void RetItem(const Item& v) { ReturnItem() = v; }
// A new result string of `length` characters to fill, in the ReturnItem. Null after raising
// the string-overflow error (subcode) when the length is beyond a string's 32-bit limit.
char* RetNewString(uint64_t length, uint16_t subcode);
// `length` characters of string argument n from `from`: the argument itself when that is all
// of it, otherwise a copy.
void RetSubstring(uint16_t n, uint32_t from, uint32_t length);

// Evaluates block with the given arguments (copies); the result is in the ReturnItem. False
// when the evaluation was abandoned (BREAK): the caller returns at once.
bool EvalBlock(const Item& block, const Item* arguments, uint16_t count);

// An Item kept alive on the evaluation stack while the native function calls back into the
// language (a block may drop every other reference to it). Popped when the keeper goes out
// of scope, so the function leaves the stack top where it found it.
class StackKeeper {
 public:
  explicit StackKeeper(const Item& value) : slot_(PushSlot()) { *slot_ = value; }
  ~StackKeeper() { StackTop = slot_ - 1; }
  StackKeeper(const StackKeeper&) = delete;
  StackKeeper& operator=(const StackKeeper&) = delete;
  Item& operator*() const { return *slot_; }
  Item* operator->() const { return slot_; }

 private:
  Item* slot_;
};

}  // namespace native
}  // namespace xb
