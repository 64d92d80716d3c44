// HeapBox: the collected owner of a string's characters, an array's elements or a code
// block's record.
//
// Each box is a header (kind, colour, list links) followed by the box proper, which Items
// point to. 64-bit layout (field order kept):
//   header: kind u8, colour u8, 6 bytes padding, prev, next               (24 bytes)
//   box:    flags u32, length u32, capacity u32, class u16, 2 bytes pad,
//           data pointer, native-object pointer                            (32 bytes)
// Strings created by the run time keep their characters inline after the box (data points
// there); arrays keep their elements in a separate block so they can grow; a block's record
// follows the box inline.
#pragma once

#include <cstdint>

#include "vm/Item.h"
#include "vm/Module.h"

namespace xb {

enum BoxKind : uint8_t {
  kBoxString = 1,      // owns its characters (length + 1 bytes, NUL-terminated)
  kBoxStringRef = 2,   // characters in a buffer it does not own (pcode literals, native buffers)
  kBoxArray = 3,
  kBoxBlock = 4,
};

// Colour of boxes that live outside the collector (the shared empty string): never freed.
inline constexpr uint8_t kColourStatic = 0xFF;

struct BoxHeader {
  uint8_t kind;
  uint8_t colour;
  uint8_t reserved[6];
  BoxHeader* prev;
  BoxHeader* next;
};
static_assert(sizeof(BoxHeader) == 24);

enum BoxFlags : uint32_t {
  kBoxDetachedLocals = 2,  // an array of detached locals whose frame has returned
};

struct HeapBox {
  uint32_t flags;
  uint32_t length;       // characters, or array elements
  uint32_t capacity;     // arrays: allocated elements
  uint16_t classHandle;  // arrays: 0 plain, otherwise an object of that class
  uint16_t reserved;
  void* data;            // characters, element Items or the code-block record
  void* native;          // native object of an object of a native class; the owning
                         // procedure's Symbol for an array of detached locals
};
static_assert(sizeof(HeapBox) == 32);

inline BoxHeader* HeaderOf(HeapBox* box) { return reinterpret_cast<BoxHeader*>(box) - 1; }
inline HeapBox* BoxOf(BoxHeader* header) { return reinterpret_cast<HeapBox*>(header + 1); }

struct QuickCode;

// Code-block record (the data of a block's box). 64-bit layout, field order kept:
//   0 kind u16, 8 pcode, 16 module table, 24 locals frame, 32 local count u8,
//   40 statics base, 48 creating Symbol, 56 detached-locals Item, 72 side table (80 bytes)
// The side table is an addition: the interpreter's table of the procedure whose pcode holds
// the block (Quicken.h), or null for a block it runs plainly.
struct BlockRecord {
  uint16_t kind;              // kBlockInImage, kBlockOwnsPcode or kBlockNative
  uint8_t reserved[6];
  const uint8_t* pcode;       // the block's pcode (after PUSHBLOCK's length)
  ModuleSymbol* moduleTable;  // module table of the creator
  Item* localsFrame;          // frame whose locals the block uses; kDetachedFrame once detached
  uint8_t localCount;         // LocalCount of that frame
  uint8_t reserved2[7];
  Item* staticsBase;          // StaticsBase of the creator
  Symbol* creator;            // procedure that created the block (what PROCNAME reports)
  Item detached;              // array of detached locals, or NIL
  QuickCode* quick;           // side table of the pcode, or null
};
static_assert(sizeof(BlockRecord) == 80);

enum BlockKind : uint16_t {
  kBlockInImage = 1,
  kBlockOwnsPcode = 4,
  kBlockNative = 0x1000,
};

inline HeapBox* ItemBox(const Item& it) { return it.value.box; }
inline char* StringChars(const Item& it) { return static_cast<char*>(it.value.box->data); }
inline Item* ArrayItems(const Item& it) { return static_cast<Item*>(it.value.box->data); }
inline uint32_t ArrayLength(const Item& it) { return it.value.box->length; }
inline BlockRecord* BlockOf(const Item& it) { return static_cast<BlockRecord*>(it.value.box->data); }

// ---- creating boxed values (each may run a collection first) ------------------------------

// A new owned string of `length` characters (uninitialised, NUL-terminated) in `out`;
// returns the buffer to fill.
char* NewString(Item& out, uint32_t length);
// A copy of `length` characters.
void NewStringCopy(Item& out, const char* text, uint32_t length);
// A string over characters that stay where they are (kind 2).
void NewStringRef(Item& out, const char* text, uint32_t length);
// The shared empty string; allocates nothing.
void NewEmptyString(Item& out);
// A new array of `count` NIL elements with room for `capacity` (at least count).
Item* NewArray(Item& out, uint32_t count, uint32_t capacity);
// A new code block with a zeroed record of kind kBlockNative.
BlockRecord* NewBlock(Item& out);

// Changes an array's length; new elements are NIL; growing past the capacity makes it
// new length + old capacity + 64. Returns the (possibly moved) elements.
Item* ArrayResize(HeapBox* array, uint32_t newLength);

}  // namespace xb
