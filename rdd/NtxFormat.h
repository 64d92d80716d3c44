// The NTX index file: one B-tree of fixed-size keys, each paired with a record number.
//
// Everything here is byte-exact; other programs read and write these files. All numbers are
// little-endian; every offset is a byte offset in the file; the file is a sequence of pages of
// kNtxPageSize bytes.
//
// Page 0: the header (written whole at creation; a shared-mode update rewrites only its first
// kNtxHeaderUpdateSize bytes; opening reads kNtxHeaderReadSize bytes):
//
//     0  u16   flags: kNtxFlagBase always; kNtxFlagCondition when the order has a FOR condition,
//              is descending or was built partially; kNtxFlagPartial for a partial build;
//              kNtxFlagLockAtMinusOne: the lock byte is at 0xFFFFFFFF instead of 1,000,000,000;
//              kNtxFlagLockSlots: the lock byte is at slot * 1025 + 1026
//     2  u16   change counter: 1 at creation; +1 for every key update in shared mode; back to 1
//              when an exclusive user closes a modified index
//     4  u32   offset of the root page
//     8  u32   offset of the first free page, 0 when none
//    12  u16   item size = key size + 8
//    14  u16   key size (1-256)
//    16  u16   key decimals
//    18  u16   maximum number of keys in a page
//    20  u16   half of that maximum
//    22  256   key expression text, NUL-terminated
//   278  u8    unique flag               279  u8  0
//   280  u8    descending flag           281  u8  0
//   282  256   FOR condition text, NUL-terminated ("" none)
//   538  10    order name, upper case, NUL-padded ("" none)
//   548  476   zero
//
// A header is valid when one of the bits of kNtxFlagBase is set.
//
// Page sizes from the key size: half = (1020 / (key size + 10) - 1) / 2, maximum = 2 * half
// (key size 10: 50 keys; 8: 54; 256: 2).
//
// Every other page:
//
//     0  u16                  number of keys n
//     2  (maximum + 1) * u16  offsets of the item slots in key order; slot n holds only a
//                             child pointer
//     .  items                (maximum + 1) item slots of item size bytes each
//
// An item: child page offset (u32; the child holds the keys that sort before this item's
// key; 0 when there is none), record number (u32), key bytes. The child pointer of slot n
// leads to the keys after the last key. A fresh page has the slot offsets kNtxFirstItem(max),
// then one item size further for each next slot, and zeros elsewhere. Inserting and
// removing keys moves slot offsets, never items.
//
// Keys are ordered by the collating comparison over the key size (inverted for descending
// orders); equal keys by record number, ascending. A leaf has child 0 everywhere; an inner
// page may also have child 0 in some slots (a leaf emptied by deletions is unlinked, never
// merged), which only means that no keys lie in that range.
//
// Free pages: an emptied page goes on the free list; the child field of its slot 0 holds the
// next free page, the header's free-list field the first one. New pages come from the free
// list first, else from the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xb {

inline constexpr uint32_t kNtxPageSize = 1024;
inline constexpr uint32_t kNtxHeaderReadSize = 548;
inline constexpr uint32_t kNtxHeaderUpdateSize = 12;
inline constexpr size_t kNtxExpressionSize = 256;  // key and FOR texts, NUL included
inline constexpr size_t kNtxNameSize = 10;

enum NtxHeaderFlag : uint16_t {
  kNtxFlagCondition = 0x0001,
  kNtxFlagBase = 0x0006,
  kNtxFlagPartial = 0x0008,
  kNtxFlagLockAtMinusOne = 0x0010,
  kNtxFlagLockSlots = 0x0020,
};

// Offsets of the header fields.
enum NtxHeaderField : uint32_t {
  kNtxHdrFlags = 0,
  kNtxHdrCounter = 2,
  kNtxHdrRoot = 4,
  kNtxHdrFree = 8,
  kNtxHdrItemSize = 12,
  kNtxHdrKeySize = 14,
  kNtxHdrDecimals = 16,
  kNtxHdrMaxKeys = 18,
  kNtxHdrHalfKeys = 20,
  kNtxHdrKeyText = 22,
  kNtxHdrUnique = 278,
  kNtxHdrDescending = 280,
  kNtxHdrForText = 282,
  kNtxHdrName = 538,
};

// Offsets inside an item.
inline constexpr uint32_t kNtxItemChild = 0;
inline constexpr uint32_t kNtxItemRecord = 4;
inline constexpr uint32_t kNtxItemKey = 8;
inline constexpr uint32_t kNtxItemOverhead = 8;

// The lock byte of the standard scheme, and the lock slot of the alternative one.
inline constexpr uint64_t kNtxLockOffset = 1'000'000'000;
inline constexpr uint64_t kNtxLockOffsetMinusOne = 0xFFFF'FFFF;
inline constexpr uint64_t kNtxLockSlot = 1;
inline constexpr uint64_t NtxSlotLockOffset(uint64_t slot) { return slot * 1025 + 1026; }

// ---- little-endian fields -------------------------------------------------------------------

inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline void PutU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void PutU32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24); }

// ---- page geometry --------------------------------------------------------------------------

inline constexpr uint16_t NtxHalfKeys(uint16_t keySize) { return uint16_t((1020 / (keySize + 10) - 1) / 2); }
inline constexpr uint16_t NtxMaxKeys(uint16_t keySize) { return uint16_t(2 * NtxHalfKeys(keySize)); }
// Offset of the first item slot of a fresh page: past the key count and the slot offsets.
inline constexpr uint32_t NtxFirstItem(uint16_t maxKeys) { return 2u * maxKeys + 4; }
// Whether a page of maxKeys keys of itemSize bytes fits in a page (the slots and all items).
inline constexpr bool NtxGeometryFits(uint16_t maxKeys, uint16_t itemSize) {
  return maxKeys >= 2 && NtxFirstItem(maxKeys) + uint32_t(maxKeys + 1) * itemSize <= kNtxPageSize;
}
static_assert(NtxMaxKeys(10) == 50 && NtxHalfKeys(10) == 25);
static_assert(NtxMaxKeys(8) == 54);
static_assert(NtxMaxKeys(256) == 2);
static_assert(NtxGeometryFits(NtxMaxKeys(1), 9) && NtxGeometryFits(NtxMaxKeys(256), 264));

// ---- a page in memory -----------------------------------------------------------------------

// Views one page image. The caller checks the slot offsets (NtxPageSlotsValid) before it
// follows them.
struct NtxPage {
  uint8_t* bytes;

  uint16_t Count() const { return GetU16(bytes); }
  void SetCount(uint16_t n) { PutU16(bytes, n); }
  uint16_t SlotOffset(unsigned slot) const { return GetU16(bytes + 2 + 2 * slot); }
  void SetSlotOffset(unsigned slot, uint16_t offset) { PutU16(bytes + 2 + 2 * slot, offset); }
  uint8_t* Item(unsigned slot) const { return bytes + SlotOffset(slot); }
  uint32_t Child(unsigned slot) const { return GetU32(Item(slot) + kNtxItemChild); }
  void SetChild(unsigned slot, uint32_t page) { PutU32(Item(slot) + kNtxItemChild, page); }
  uint32_t Record(unsigned slot) const { return GetU32(Item(slot) + kNtxItemRecord); }
  const uint8_t* Key(unsigned slot) const { return Item(slot) + kNtxItemKey; }

  // A fresh page: no keys, the standard slot offsets, zeros elsewhere.
  void Format(uint16_t maxKeys, uint16_t itemSize) {
    std::memset(bytes, 0, kNtxPageSize);
    for (unsigned s = 0; s <= maxKeys; ++s) SetSlotOffset(s, uint16_t(NtxFirstItem(maxKeys) + s * itemSize));
  }
};

// Whether the key count is at most maxKeys and all maxKeys + 1 slot offsets lie inside the
// page after the slot table, so that every item of the page can be read and written.
inline bool NtxPageSlotsValid(const uint8_t* bytes, uint16_t maxKeys, uint16_t itemSize) {
  if (GetU16(bytes) > maxKeys) return false;
  const uint32_t low = NtxFirstItem(maxKeys), high = kNtxPageSize - itemSize;
  for (unsigned s = 0; s <= maxKeys; ++s) {
    const uint16_t o = GetU16(bytes + 2 + 2 * s);
    if (o < low || o > high) return false;
  }
  return true;
}

// ---- the header in memory -------------------------------------------------------------------

struct NtxHeader {
  uint16_t flags = kNtxFlagBase;
  uint16_t counter = 1;
  uint32_t root = kNtxPageSize;
  uint32_t freeList = 0;
  uint16_t itemSize = 0;
  uint16_t keySize = 0;
  uint16_t decimals = 0;
  uint16_t maxKeys = 0;
  uint16_t halfKeys = 0;
  bool unique = false;
  bool descending = false;
  char keyText[kNtxExpressionSize + 1] = {};
  char forText[kNtxExpressionSize + 1] = {};
  char name[kNtxNameSize + 1] = {};
};

// The header of a new order: sizes from the key size, texts cut to their fields.
NtxHeader NtxNewHeader(uint16_t keySize, uint16_t decimals, const char* keyText, const char* forText,
                       const char* name, bool unique, bool descending, bool partial);

// Why a header cannot be used.
enum class NtxHeaderFault : uint8_t {
  kNone,
  kNotAnIndex,  // none of the bits of kNtxFlagBase
  kGeometry,    // key size, item size or page sizes that do not describe a usable page
};

// Reads the first kNtxHeaderReadSize bytes. The texts are taken up to their NUL (or the
// whole field). Geometry is checked: key size 1-256, item size = key size + 8, maximum =
// 2 * half, and a page of that many items fits.
NtxHeaderFault NtxParseHeader(const uint8_t* bytes, NtxHeader& out);
// The whole header page.
void NtxFormatHeader(const NtxHeader& header, uint8_t* page);
// The first kNtxHeaderUpdateSize bytes (flags, counter, root, free list).
void NtxFormatHeaderUpdate(const NtxHeader& header, uint8_t* bytes);

}  // namespace xb
