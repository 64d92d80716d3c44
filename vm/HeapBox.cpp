// Creation of strings, arrays and code blocks.
#include "vm/HeapBox.h"

#include <cstring>

#include "vm/Collector.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// The shared empty string: a static box outside the collector.
struct StaticEmpty {
  BoxHeader header{kBoxStringRef, kColourStatic, {}, nullptr, nullptr};
  HeapBox box{0, 0, 0, 0, 0, const_cast<char*>(""), nullptr};
} staticEmpty;

// Header, box and `extra` inline bytes come from one allocation. Only the box is cleared, so
// callers must initialise the extra bytes themselves.
HeapBox* AllocateBox(BoxKind kind, size_t extra) {
  CollectAttempt();
  auto* header = static_cast<BoxHeader*>(MemAlloc(sizeof(BoxHeader) + sizeof(HeapBox) + extra));
  HeapBox* box = BoxOf(header);
  *box = HeapBox{};
  // Adopted after clearing, so the collector never receives a box with garbage in its fields.
  CollectorAdopt(header, kind);
  return box;
}

void SetStringItem(Item& out, HeapBox* box, uint32_t length) {
  out.type = kString;
  SetStringLength(out, length);
  out.word6 = 0;
  out.value.box = box;
}

}  // namespace

char* NewString(Item& out, uint32_t length) {
  // Widening before adding the terminator's byte keeps a length of 0xFFFFFFFF from wrapping to 0.
  HeapBox* box = AllocateBox(kBoxString, size_t(length) + 1);
  char* chars = reinterpret_cast<char*>(box + 1);
  chars[length] = 0;
  box->length = length;
  box->data = chars;
  SetStringItem(out, box, length);
  return chars;
}

void NewStringCopy(Item& out, const char* text, uint32_t length) {
  if (length == 0) {
    NewEmptyString(out);
    return;
  }
  Item result;
  char* chars = NewString(result, length);
  std::memcpy(chars, text, length);
  // `out` keeps its old value until the characters are copied, which matters if `text` points into
  // the string it holds.
  out = result;
}

void NewStringRef(Item& out, const char* text, uint32_t length) {
  HeapBox* box = AllocateBox(kBoxStringRef, 0);
  box->length = length;
  // Nothing is copied or terminated here, so `text` must outlive every Item that uses the box; the
  // cast does not make it writable.
  box->data = const_cast<char*>(text);
  SetStringItem(out, box, length);
}

void NewEmptyString(Item& out) { SetStringItem(out, &staticEmpty.box, 0); }

Item* NewArray(Item& out, uint32_t count, uint32_t capacity) {
  if (capacity < count) capacity = count;
  HeapBox* box = AllocateBox(kBoxArray, 0);
  box->length = count;
  box->capacity = capacity;
  // The whole capacity is cleared, not just the first `count` elements.
  box->data = MemAllocZero(size_t(capacity) * sizeof(Item));  // zero bytes are NIL Items
  out.type = kArray;
  out.word2 = out.word4 = out.word6 = 0;
  out.value.box = box;
  return static_cast<Item*>(box->data);
}

BlockRecord* NewBlock(Item& out) {
  HeapBox* box = AllocateBox(kBoxBlock, sizeof(BlockRecord));
  auto* record = reinterpret_cast<BlockRecord*>(box + 1);
  // AllocateBox leaves the inline record uninitialised; clearing it makes the detached-locals Item
  // NIL and the pointers null.
  std::memset(record, 0, sizeof *record);
  record->kind = kBlockNative;
  box->data = record;
  out.type = kBlock;
  out.word2 = out.word4 = out.word6 = 0;
  out.value.box = box;
  return record;
}

// Shrinking only lowers the length: capacity and storage stay. Growing from capacity 10 to length
// 11 allocates 11 + 10 + 64 = 85 elements.
Item* ArrayResize(HeapBox* array, uint32_t newLength) {
  if (newLength > array->capacity) {
    // The growth rule computed in 64 bits: near the 32-bit limit the capacity stops at it
    // instead of wrapping below the new length.
    const uint64_t grown = uint64_t(newLength) + array->capacity + 64;
    const uint32_t capacity = grown > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(grown);
    // The elements may move, so element pointers taken before the call must be fetched again.
    array->data = MemRealloc(array->data, size_t(capacity) * sizeof(Item));
    array->capacity = capacity;
  }
  auto* items = static_cast<Item*>(array->data);
  // Needed even without reallocation, since slots past the length can hold Items left by an
  // earlier shrink.
  for (uint32_t i = array->length; i < newLength; ++i) SetNil(items[i]);
  array->length = newLength;
  return items;
}

}  // namespace xb
