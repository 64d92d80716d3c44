// Reading and writing the NTX header page.
#include "rdd/NtxFormat.h"

#include "lang/text/CharTables.h"
#include "rdd/KeyImage.h"

namespace xb {
namespace {

// Copies a NUL-terminated or field-filling text of at most `size` bytes, NUL appended.
void TakeText(const uint8_t* field, size_t size, char* out) {
  // `out` needs size + 1 bytes, for a field that is full and has no NUL; the texts in NtxHeader
  // are declared that long.
  size_t n = 0;
  while (n < size && field[n] != 0) {
    out[n] = static_cast<char>(field[n]);
    ++n;
  }
  out[n] = '\0';
}

// A null text gives an empty one. Here too `out` needs size + 1 bytes.
void CutText(const char* text, size_t size, char* out) {
  size_t n = 0;
  if (text)
    for (; n < size && text[n]; ++n) out[n] = text[n];
  out[n] = '\0';
}

}  // namespace

NtxHeader NtxNewHeader(uint16_t keySize, uint16_t decimals, const char* keyText, const char* forText,
                       const char* name, bool unique, bool descending, bool partial) {
  NtxHeader h;
  h.flags = kNtxFlagBase;
  if ((forText && *forText) || descending || partial) h.flags |= kNtxFlagCondition;
  if (partial) h.flags |= kNtxFlagPartial;
  h.keySize = keySize;
  h.itemSize = uint16_t(keySize + kNtxItemOverhead);
  h.decimals = decimals;
  // For key size 20: 1020 / 30 is 34, half is 33 / 2 = 16, the maximum 32. The 33 items of 28
  // bytes start at 68 and end at 992, inside the page.
  h.halfKeys = NtxHalfKeys(keySize);
  h.maxKeys = NtxMaxKeys(keySize);
  h.unique = unique;
  h.descending = descending;
  CutText(keyText, kNtxExpressionSize, h.keyText);
  CutText(forText, kNtxExpressionSize, h.forText);
  CutText(name, kNtxNameSize, h.name);
  for (char* c = h.name; *c; ++c) *c = ToUpperChar(*c);
  return h;
}

// Fills a local header and copies it out only when everything holds, so `out` is unchanged on any
// fault.
NtxHeaderFault NtxParseHeader(const uint8_t* bytes, NtxHeader& out) {
  NtxHeader h;
  h.flags = GetU16(bytes + kNtxHdrFlags);
  if ((h.flags & kNtxFlagBase) == 0) return NtxHeaderFault::kNotAnIndex;
  h.counter = GetU16(bytes + kNtxHdrCounter);
  h.root = GetU32(bytes + kNtxHdrRoot);
  h.freeList = GetU32(bytes + kNtxHdrFree);
  h.itemSize = GetU16(bytes + kNtxHdrItemSize);
  h.keySize = GetU16(bytes + kNtxHdrKeySize);
  h.decimals = GetU16(bytes + kNtxHdrDecimals);
  h.maxKeys = GetU16(bytes + kNtxHdrMaxKeys);
  h.halfKeys = GetU16(bytes + kNtxHdrHalfKeys);
  h.unique = bytes[kNtxHdrUnique] != 0;
  h.descending = bytes[kNtxHdrDescending] != 0;
  TakeText(bytes + kNtxHdrKeyText, kNtxExpressionSize, h.keyText);
  TakeText(bytes + kNtxHdrForText, kNtxExpressionSize, h.forText);
  TakeText(bytes + kNtxHdrName, kNtxNameSize, h.name);
  // The maximum need not equal NtxMaxKeys: key size 10 with 20 keys and half 10 is accepted, since
  // such a page fits. The key size limit also protects buffers of kMaxKeySize bytes, such as the
  // checker's previous key.
  if (h.keySize == 0 || h.keySize > kMaxKeySize || h.itemSize != h.keySize + kNtxItemOverhead ||
      h.maxKeys != 2 * h.halfKeys || !NtxGeometryFits(h.maxKeys, h.itemSize))
    return NtxHeaderFault::kGeometry;
  out = h;
  return NtxHeaderFault::kNone;
}

void NtxFormatHeaderUpdate(const NtxHeader& h, uint8_t* bytes) {
  PutU16(bytes + kNtxHdrFlags, h.flags);
  PutU16(bytes + kNtxHdrCounter, h.counter);
  PutU32(bytes + kNtxHdrRoot, h.root);
  PutU32(bytes + kNtxHdrFree, h.freeList);
}

void NtxFormatHeader(const NtxHeader& h, uint8_t* page) {
  // The texts below are copied without their NUL, so these zeros end them. A text that fills its
  // field has no NUL in the file, which TakeText allows for.
  std::memset(page, 0, kNtxPageSize);
  NtxFormatHeaderUpdate(h, page);
  PutU16(page + kNtxHdrItemSize, h.itemSize);
  PutU16(page + kNtxHdrKeySize, h.keySize);
  PutU16(page + kNtxHdrDecimals, h.decimals);
  PutU16(page + kNtxHdrMaxKeys, h.maxKeys);
  PutU16(page + kNtxHdrHalfKeys, h.halfKeys);
  std::memcpy(page + kNtxHdrKeyText, h.keyText, std::strlen(h.keyText));
  page[kNtxHdrUnique] = h.unique;
  page[kNtxHdrDescending] = h.descending;
  std::memcpy(page + kNtxHdrForText, h.forText, std::strlen(h.forText));
  std::memcpy(page + kNtxHdrName, h.name, std::strlen(h.name));
}

}  // namespace xb
