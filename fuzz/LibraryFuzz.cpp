// Fuzz target of the string and memo-text functions of the standard library: the input
// chooses a function and up to five arguments of any type (strings of any bytes, integers
// small and large, doubles, logicals, dates, arrays, NIL), and the function is called the way
// compiled code calls it. Any call must end in a result or an argument error, never in a
// crash, a read or write outside a string, or a hang.
//
// Input: byte 0 chooses the function; then per argument a tag byte and its payload:
//   0 NIL, 1 string (length byte, bytes), 2 string (2-byte length, bytes), 3 integer (1 byte,
//   signed), 4 integer (4 bytes), 5 double (8 bytes), 6 logical (1 byte), 7 date (4 bytes),
//   8 array of small integers (count byte, bytes); other tags end the arguments.
//
// The machine is that of LanguageMachine.h: every error abandons the call, and an allocation
// above 256 MB (a width of 2^31 asks for 2 GB) ends in an internal error that restarts it.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "fuzz/LanguageMachine.h"
#include "vm/Calls.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace {

using namespace xb;

constexpr const char* kFunctions[] = {
    "ALLTRIM", "RIGHT",   "PADR",    "PADL",    "PADC",    "STRTRAN", "STUFF",   "RAT",
    "ISALPHA", "ISDIGIT", "ISUPPER", "ISLOWER", "STRZERO", "DESCEND", "SOUNDEX", "I2BIN",
    "L2BIN",   "BIN2I",   "BIN2L",   "BIN2W",   "HARDCR",  "MEMOTRAN", "MEMOLINE", "MLCOUNT",
    "MLPOS",   "MOD",     "STOD",    "ELAPTIME"};
constexpr unsigned kMaxArguments = 5;
constexpr uint32_t kFuzzStackItems = 6000;

// Reads the input from the front.
struct Reader {
  const uint8_t* data;
  size_t size;
  bool Take(void* out, size_t n) {
    if (size < n) return false;
    std::memcpy(out, data, n);
    data += n;
    size -= n;
    return true;
  }
  template <class T>
  bool Take(T& value) { return Take(&value, sizeof value); }
};

// Pushes one argument from the input; false when the input ends or says no more.
bool PushArgument(Reader& in) {
  uint8_t tag;
  if (!in.Take(tag)) return false;
  switch (tag) {
    case 0: PushNil(); return true;
    case 1:
    case 2: {
      uint16_t length = 0;
      if (tag == 1) {
        uint8_t n;
        if (!in.Take(n)) return false;
        length = n;
      } else if (!in.Take(length)) {
        return false;
      }
      if (length > in.size) length = static_cast<uint16_t>(in.size);
      PushString(reinterpret_cast<const char*>(in.data), length);  // a string of exactly its size
      in.data += length;
      in.size -= length;
      return true;
    }
    case 3: { int8_t v; if (!in.Take(v)) return false; PushLong(v); return true; }
    case 4: { int32_t v; if (!in.Take(v)) return false; PushLong(v); return true; }
    case 5: { double v; if (!in.Take(v)) return false; PushDoubleDec(v, 2); return true; }
    case 6: { uint8_t v; if (!in.Take(v)) return false; PushLogical(v & 1); return true; }
    case 7: { int32_t v; if (!in.Take(v)) return false; PushDate(v); return true; }
    case 8: {
      uint8_t n;
      if (!in.Take(n) || n > in.size) return false;
      Item array;
      Item* elements = NewArray(array, n, n);
      for (uint8_t i = 0; i < n; ++i) SetInteger(elements[i], static_cast<int8_t>(in.data[i]), 10);
      in.data += n;
      in.size -= n;
      *PushSlot() = array;
      return true;
    }
    default: return false;
  }
}

void StartMachine() {
  VmStartup();
  LangStartup();
  fuzz::PrepareMachine("fuzz_library", kFuzzStackItems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (setjmp(fuzz::restart) != 0) return fuzz::Restarted();  // an internal error: start afresh
  fuzz::EnsureStarted(&StartMachine);
  Reader in{data + 1, size - 1};
  Item* const base = StackTop;
  PushSymbol(SymbolFind(kFunctions[data[0] % std::size(kFunctions)]));
  PushNil();
  uint16_t count = 0;
  while (count < kMaxArguments && PushArgument(in)) ++count;
  DoProc(count);
  StackTop = base;
  CallStatus = 0;
  SetNil(ReturnItem());
  return 0;
}
