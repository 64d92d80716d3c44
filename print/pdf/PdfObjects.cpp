// The objects of a PDF document and their written forms (see PdfObjects.h).
#include "print/pdf/PdfObjects.h"

#include <algorithm>
#include <cstdio>

#include "base/Assert.h"
#include "print/pdf/PdfCompress.h"
#include "print/pdf/PdfDiagnostics.h"
#include "print/pdf/PdfSyntax.h"

namespace xb {
namespace {

// Streams up to this size are stored as they are.
constexpr size_t kCompressAbove = 64;

// The reference copies the number and generation as they are now, so the object must already have
// been added to the cross-reference table.
std::unique_ptr<TPdfObject> ReferenceTo(const TPdfObject& indirect) {
  XB_ASSERT(indirect.kind == PdfObjectKind::kIndirect);
  return std::make_unique<TPdfReference>(indirect.number, indirect.generation);
}

}  // namespace

// Reached by a type without a written form of its own: it reports the error and appends nothing,
// while the caller still writes the text around the value.
void TPdfObject::InternalWriteToFile(std::string&) { PdfReportText(kPdfAbstractWrite); }

void TPdfObject::WriteValue(std::string& out) {
  if (kind == PdfObjectKind::kDirect) {
    InternalWriteToFile(out);
    return;
  }
  // Indirect objects and references share this branch because a reference carries its target's
  // number: object 12 of generation 0 gives "12 0 R" from either.
  AppendPdfInteger(out, number);
  out.push_back(' ');
  AppendPdfInteger(out, generation);
  out.append(" R");
}

void TPdfObject::WriteValueToFile(std::string& out) {
  // The report does not stop the write, so an object that was never numbered goes out under its
  // initial number as "-1 0 obj".
  if (kind != PdfObjectKind::kIndirect) PdfReportText(kPdfWriteNotIndirect);
  AppendPdfInteger(out, number);
  out.push_back(' ');
  AppendPdfInteger(out, generation);
  out.append(" obj");
  out.append(kPdfEol);
  // Calls the value writer directly, because WriteValue would answer an indirect object with a
  // reference to itself.
  InternalWriteToFile(out);
  out.append(kPdfEol);
  out.append("endobj");
  out.append(kPdfEol);
}

void TPdfNumber::InternalWriteToFile(std::string& out) { AppendPdfInteger(out, value); }

void TPdfBoolean::InternalWriteToFile(std::string& out) { out.append(value ? "true" : "false"); }

void TPdfName::InternalWriteToFile(std::string& out) { AppendPdfName(out, text); }

void TPdfString::InternalWriteToFile(std::string& out) { AppendPdfString(out, text); }

// WriteValue handles references before it gets here, so this serves direct calls; the two forms
// have to stay the same.
void TPdfReference::InternalWriteToFile(std::string& out) {
  AppendPdfInteger(out, number);
  out.push_back(' ');
  AppendPdfInteger(out, generation);
  out.append(" R");
}

// A null pointer is skipped here, whereas the dictionary's Set and Replace assert on one.
void TPdfArray::Add(std::unique_ptr<TPdfObject> direct) {
  if (!direct) return;
  XB_ASSERT(direct->kind != PdfObjectKind::kIndirect);
  items_.push_back(std::move(direct));
}

// Duplicates are found by object number in a linear scan, so adding object 5 twice leaves one "5 0
// R". The kind test keeps direct members out of the comparison.
void TPdfArray::Add(const TPdfObject& indirect) {
  const bool present = std::any_of(items_.begin(), items_.end(), [&](const auto& item) {
    return item->kind == PdfObjectKind::kReference && item->number == indirect.number;
  });
  if (!present) items_.push_back(ReferenceTo(indirect));
}

void TPdfArray::InternalWriteToFile(std::string& out) {
  out.push_back('[');
  for (const auto& item : items_) {
    // The blank follows each element, the last one too: 1 and 2 give "[1 2 ]", and an empty array
    // gives "[]".
    item->WriteValue(out);
    out.push_back(' ');
  }
  out.push_back(']');
}

void TPdfDictionary::Set(std::string_view key, std::unique_ptr<TPdfObject> direct) {
  XB_ASSERT(direct && direct->kind != PdfObjectKind::kIndirect);
  Remove(key);
  pairs_.push_back(Pair{std::string(key), std::move(direct)});
}

void TPdfDictionary::Set(std::string_view key, const TPdfObject& indirect) { Set(key, ReferenceTo(indirect)); }

void TPdfDictionary::Replace(std::string_view key, std::unique_ptr<TPdfObject> direct) {
  XB_ASSERT(direct && direct->kind != PdfObjectKind::kIndirect);
  for (Pair& p : pairs_)
    if (p.key == key) {
      p.value = std::move(direct);
      return;
    }
  // An absent key is appended, so the pair then stands last.
  pairs_.push_back(Pair{std::string(key), std::move(direct)});
}

// One match is enough: Set and Replace keep each key unique. Removing an absent key does nothing.
void TPdfDictionary::Remove(std::string_view key) {
  const auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.key == key; });
  if (it != pairs_.end()) pairs_.erase(it);
}

TPdfObject* TPdfDictionary::Lookup(std::string_view key) const {
  for (const Pair& p : pairs_) {
    if (p.key != key) continue;
    // The manager may answer null for a number it does not know, so null does not prove that the
    // key is absent.
    if (p.value->kind == PdfObjectKind::kReference && manager_) return manager_->GetObject(p.value->number);
    return p.value.get();
  }
  return nullptr;
}

void TPdfDictionary::InternalWriteToFile(std::string& out) {
  out.append("<<");
  out.append(kPdfEol);
  for (const Pair& p : pairs_) {
    AppendPdfName(out, p.key);
    out.push_back(' ');
    p.value->WriteValue(out);
    out.append(kPdfEol);
  }
  // No line end follows the closing mark; WriteValueToFile, the stream and the trailer each add
  // their own.
  out.append(">>");
}

TPdfStream::TPdfStream(const TPdfObjectMgr* manager) : dictionary(manager) {
  // Both keys are entered before any caller can add one, which puts Filter first and Length
  // second.
  dictionary.SetName("Filter", "");
  dictionary.SetNumber("Length", 0);
}

// The bytes are settled before anything is appended, because the dictionary with their Length
// comes out ahead of them.
void TPdfStream::InternalWriteToFile(std::string& out) {
  static std::string packed;  // reused: one buffer for every stream of the process
  // 64 bytes are stored raw and 65 are tried with deflate; if PdfDeflate answers false, the raw
  // data is written instead.
  const bool compressed = data.size() > kCompressAbove && PdfDeflate(data, packed);
  const std::string& bytes = compressed ? packed : data;
  // Filter and Length keep their places at the head of the dictionary
  if (compressed)
    dictionary.Replace("Filter", std::make_unique<TPdfName>("FlateDecode"));
  else
    dictionary.Remove("Filter");
  dictionary.Replace("Length", std::make_unique<TPdfNumber>(static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX))));
  // The dictionary is a direct member, so this writes it out in full and not as a reference.
  dictionary.WriteValue(out);
  out.append(kPdfEol);
  out.append("stream");
  out.append(kPdfEol);
  out.append(bytes);
  // This line end separates the bytes from the keyword and is not counted in Length.
  out.append(kPdfEol);
  out.append("endstream");
  // A buffer that grew beyond 16 MB (1 << 24 bytes) is given back by the swap. It must come after
  // the last use of bytes, which may refer to packed.
  if (compressed && packed.capacity() > (size_t{1} << 24)) std::string().swap(packed);
}

TPdfObject* TPdfObjectMgr::GetObject(int32_t) const {
  PdfReportText(kPdfAbstractGetObject);
  return nullptr;
}

// The free entry takes index 0, so the first object added gets number 1 and an object's number is
// also its index in entries_.
TPdfXref::TPdfXref() {
  TPdfXrefEntry free;
  free.type = 'f';
  free.generation = 65535;
  entries_.push_back(std::move(free));
}

void TPdfXref::Adopt(std::unique_ptr<TPdfObject> object) {
  if (object->kind != PdfObjectKind::kDirect) {
    PdfReportText(kPdfAddNotDirect);
    // an object that is already numbered stays with its own entry
    if (object->kind == PdfObjectKind::kIndirect) {
      (void)object.release();
      // The pointer was released above because the table entry already owns this object; letting
      // the unique_ptr delete it would leave that entry dangling.
      return;
    }
  }
  object->kind = PdfObjectKind::kIndirect;
  // The number is taken before the entry is appended: with the free entry and two objects present,
  // size() is 3 and the new object becomes number 3.
  object->number = static_cast<int32_t>(entries_.size());
  object->generation = 0;
  TPdfXrefEntry entry;
  entry.object = std::move(object);
  entries_.push_back(std::move(entry));
}

TPdfObject* TPdfXref::GetObject(int32_t number) const {
  // Turns away the free entry 0 and the -1 of an unnumbered object; the sign is tested before the
  // cast to an unsigned index.
  if (number <= 0 || static_cast<size_t>(number) >= entries_.size()) return nullptr;
  return entries_[static_cast<size_t>(number)].object.get();
}

void TPdfXref::WriteTable(std::string& out) const {
  out.append("xref");
  out.append(kPdfEol);
  out.append("0 ");
  AppendPdfInteger(out, static_cast<int64_t>(entries_.size()));
  out.append(kPdfEol);
  for (const TPdfXrefEntry& e : entries_) {
    char line[21];
    // The line is 10 + 1 + 5 + 1 + 1 + 2 = 20 characters, and the array has one more for the
    // terminating null. The remainder keeps the offset within its ten digits.
    std::snprintf(line, sizeof line, "%010llu %05u %c\r\n", static_cast<unsigned long long>(e.offset % 10000000000ULL),
                  static_cast<unsigned>(e.generation), e.type);
    out.append(line, 20);
  }
}

void TPdfHeader::Write(std::string& out) const {
  out.append("%PDF-1.4");
  out.append(kPdfEol);
}

// Size is entered now to stand first. A later SetNumber would move it to the end; Replace keeps
// its place.
TPdfTrailer::TPdfTrailer(const TPdfObjectMgr* manager) : dictionary(manager) { dictionary.SetNumber("Size", 0); }

// xrefOffset and the dictionary must hold their final values before this call, as both are written
// as they stand.
void TPdfTrailer::Write(std::string& out) {
  out.append("trailer");
  out.append(kPdfEol);
  dictionary.WriteValue(out);
  out.append(kPdfEol);
  out.append("startxref");
  out.append(kPdfEol);
  AppendPdfInteger(out, static_cast<int64_t>(xrefOffset));
  out.append(kPdfEol);
  out.append("%%EOF");
  out.append(kPdfEol);
}

}  // namespace xb
