// Item: the 16-byte value of the language.
//
// Items are copied by value with a plain 16-byte copy and never own anything themselves;
// strings, arrays and code blocks own their data through a HeapBox (HeapBox.h) that the
// collector reclaims.
//
// Layout (16 bytes, identical on every host; native code of every subsystem reads it):
//   offset 0  u16  type word (ItemType)
//   offset 2  u16  numbers: display width            strings: low half of the 32-bit length
//   offset 4  u16  numbers: decimals                 strings: high half of the length
//   offset 6  u16  spare; object Items: context class (bits 0-14) and super-reference flag (bit 15)
//   offset 8  8 bytes payload: i32, double, or a pointer (Symbol, HeapBox, Item)
//
// The 64-bit payload fills offsets 8-15, so the two values that a 32-bit layout keeps at 12 and
// 14 of an object Item (super-reference flag, context class) live in the spare word at 6. This
// limits class handles to 15 bits (32,767 classes). The frame words the call sequence stores
// in frame[0] and frame[1] (Calls.h) use words 2, 4 and 6 as documented there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstring>

namespace xb {

struct Symbol;
struct HeapBox;

enum ItemType : uint16_t {
  kNil = 0x0000,
  kWord = 0x0001,       // integer marked for native functions taking 16-bit words (reported as numeric)
  kInteger = 0x0002,    // i32
  kDouble = 0x0008,     // IEEE double
  kDate = 0x0020,       // i32 Julian day number, 0 = empty date
  kLogical = 0x0080,    // 0 or 1
  kSymbol = 0x0100,     // Symbol pointer
  kAlias = 0x0200,      // u16 work-area number
  kString = 0x0400,     // HeapBox, length in words 2 and 4
  kMemoFlag = 0x0800,   // added to kString for a value read from a memo field
  kMemo = 0x0C00,
  kBlock = 0x1000,      // HeapBox holding a code-block record
  kItemRef = 0x2000,    // Item pointer
  kMemvarRef = 0x4000,  // u16 slot (1-based) in the memory-variable table
  kArray = 0x8000,      // HeapBox; objects are arrays with a class
};

// Type masks.
inline constexpr uint16_t kMaskNumeric = 0x000A;
inline constexpr uint16_t kMaskString = 0x0400;
inline constexpr uint16_t kMaskRef = 0x6000;
inline constexpr uint16_t kMaskBoxed = 0x9400;
inline constexpr uint16_t kMaskAny = 0xFFFF;

inline constexpr uint16_t kContextClassMask = 0x7FFF;
inline constexpr uint16_t kSuperFlag = 0x8000;

struct Item {
  uint16_t type;
  uint16_t word2;  // width / length low / frame words
  uint16_t word4;  // decimals / length high / frame words
  uint16_t word6;  // spare; object context class and super flag
  union Payload {
    int32_t integer;
    double number;
    uint8_t logical;
    uint16_t area;
    uint16_t slot;
    Symbol* symbol;
    HeapBox* box;
    Item* ref;
    void* pointer;
    uint64_t raw;
  } value;
};
static_assert(sizeof(Item) == 16, "an Item is 16 bytes");
static_assert(offsetof(Item, value) == 8);

// ---- construction ---------------------------------------------------------------------------

// Writes the four header words in one store (type, word 2, word 4, word 6 = 0).
inline void SetHeader(Item& it, uint16_t type, uint16_t word2 = 0, uint16_t word4 = 0) {
  const uint64_t header = uint64_t(type) | (uint64_t(word2) << 16) | (uint64_t(word4) << 32);
  std::memcpy(&it, &header, sizeof header);
}

inline void SetNil(Item& it) { it = Item{}; }
inline void SetInteger(Item& it, int32_t v, uint16_t width = 0, uint16_t decimals = 0) {
  SetHeader(it, kInteger, width, decimals);
  it.value.raw = static_cast<uint32_t>(v);
}
inline void SetDouble(Item& it, double v, uint16_t width = 0, uint16_t decimals = 0) {
  SetHeader(it, kDouble, width, decimals);
  it.value.number = v;
}
inline void SetLogical(Item& it, bool v) {
  SetHeader(it, kLogical);
  it.value.raw = v ? 1 : 0;
}
inline void SetDate(Item& it, int32_t day) {
  SetHeader(it, kDate);
  it.value.raw = static_cast<uint32_t>(day);
}
inline void SetSymbolItem(Item& it, Symbol* s) {
  SetHeader(it, kSymbol);
  it.value.symbol = s;
}
inline void SetAlias(Item& it, uint16_t area) {
  SetHeader(it, kAlias);
  it.value.raw = area;
}
inline void SetItemRef(Item& it, Item* target) {
  SetHeader(it, kItemRef);
  it.value.ref = target;
}
inline void SetMemvarRef(Item& it, uint16_t slot) {
  SetHeader(it, kMemvarRef);
  it.value.raw = slot;
}

// ---- type tests: one name for each meaning --------------------------------------------------

// Integer or double: the numeric mask 0x000A of the native argument readers (ItemTypeClass 2).
inline bool IsNumeric(const Item& it) { return (it.type & kMaskNumeric) != 0; }
// Any number the language computes with: integer, double or the word integer of native code
// (what the operators, the built-in functions and VALTYPE "N" accept).
inline bool IsNumber(const Item& it) { return (it.type & (kInteger | kDouble | kWord)) != 0; }
// A number held as an i32: integer or word (no truncation needed to read it).
inline bool IsInteger(const Item& it) { return (it.type & (kInteger | kWord)) != 0; }
// String or memo string.
inline bool IsString(const Item& it) { return (it.type & kMaskString) != 0; }
// Reference to an Item or to a memory variable.
inline bool IsRef(const Item& it) { return (it.type & kMaskRef) != 0; }
// Owns a HeapBox: string, code block or array.
inline bool IsBoxed(const Item& it) { return (it.type & kMaskBoxed) != 0; }
// Array or object (objects are arrays with a class, HeapBox.h IsObject).
inline bool IsArray(const Item& it) { return (it.type & kArray) != 0; }

// ---- access ---------------------------------------------------------------------------------

inline uint32_t StringLength(const Item& it) { return uint32_t(it.word2) | (uint32_t(it.word4) << 16); }
inline void SetStringLength(Item& it, uint32_t n) { it.word2 = uint16_t(n); it.word4 = uint16_t(n >> 16); }

inline uint16_t Width(const Item& it) { return it.word2; }
inline uint16_t Decimals(const Item& it) { return it.word4; }

// A double truncated toward zero to 32 bits; values outside the range (and NaN) give
// INT32_MIN, the value 32-bit hardware conversion produces.
inline int32_t TruncateToInt32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// Integer value of a numeric Item (doubles truncated toward zero), 0 for other types.
inline int32_t NumberAsInt(const Item& it) {
  if (it.type == kDouble) return TruncateToInt32(it.value.number);
  if (IsInteger(it)) return it.value.integer;
  return 0;
}
// Value of a number (IsNumber) as a double.
inline double NumberAsDouble(const Item& it) {
  return it.type == kDouble ? it.value.number : static_cast<double>(it.value.integer);
}

inline uint16_t ContextClass(const Item& it) { return it.word6 & kContextClassMask; }
inline bool IsSuperRef(const Item& it) { return (it.word6 & kSuperFlag) != 0; }
inline void SetContextClass(Item& it, uint16_t cls) {
  it.word6 = static_cast<uint16_t>((it.word6 & kSuperFlag) | (cls & kContextClassMask));
}
inline void SetSuperRef(Item& it, bool on) {
  it.word6 = static_cast<uint16_t>(on ? (it.word6 | kSuperFlag) : (it.word6 & kContextClassMask));
}

}  // namespace xb
