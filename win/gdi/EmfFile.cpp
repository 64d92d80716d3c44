// Checking metafile bytes from outside (see EmfFile.h), and the table of metafile handles.
#include "win/gdi/EmfFile.h"

#include <cstring>
#include <memory>

#include "win/HandleTable.h"

namespace win::gdi {
namespace {

// Turns raw bytes into a checked EnhMetaFile and keeps the finished ones behind handles.
// MakeEnhMetaFile checks the header, then walks the records once and notes their offsets;
// AddEnhMetaFile hands the result to the table, which owns it until DeleteEnhMetaFile. The table
// and the last error text are function-local statics shared by the whole program.
HandleTable<EnhMetaFile>& table() {
  static HandleTable<EnhMetaFile> t;
  return t;
}

std::string& lastError() {
  static std::string e;
  return e;
}

constexpr size_t kMinHeader = 88;  // the header without its optional extensions
constexpr size_t kMaxRecords = size_t{1} << 24;

DWORD u32(const uint8_t* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// Goes by the header's own nSize, not by bytes.size(), because MakeEnhMetaFile may pad the bytes.
// A size of 104 counts as 100, and 96 as 88.
size_t EnhMetaFile::headerSize() const {
  const DWORD n = header().nSize;
  return n >= sizeof(ENHMETAHEADER) ? sizeof(ENHMETAHEADER) : (n >= 100 ? 100 : kMinHeader);
}

bool MakeEnhMetaFile(std::vector<uint8_t> bytes, EnhMetaFile* out, std::string* error) {
  auto fail = [&](const char* why) {
    *error = why;
    return false;
  };
  if (bytes.size() < kMinHeader) return fail("too short for a metafile header");
  const DWORD type = u32(bytes.data()), headerSize = u32(bytes.data() + 4);
  if (type != EMR_HEADER) return fail("not an enhanced metafile (no header record)");
  if (u32(bytes.data() + 40) != ENHMETA_SIGNATURE) return fail("not an enhanced metafile (bad signature)");
  // From here headerSize is at least 88 and within the bytes, which the subtraction in the
  // description check relies on.
  if (headerSize < kMinHeader || headerSize % 4 || headerSize > bytes.size()) return fail("bad header size");
  const DWORD total = u32(bytes.data() + 48);
  if (total < headerSize || total % 4) return fail("bad metafile size in header");
  if (total > bytes.size()) return fail("metafile is truncated");
  bytes.resize(total);
  const DWORD nDesc = u32(bytes.data() + 60), offDesc = u32(bytes.data() + 64);
  // Dividing the room by 2 avoids overflow in nDesc * 2. With a 108-byte header and offDesc 100,
  // at most 4 UTF-16 units fit.
  if (nDesc && (offDesc < kMinHeader || offDesc > headerSize || nDesc > (headerSize - offDesc) / 2))
    return fail("description outside the header");
  out->records.clear();
  size_t at = 0;
  bool eof = false;
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) return fail("record header cut off");
    const DWORD rtype = u32(bytes.data() + at), size = u32(bytes.data() + at + 4);
    // The minimum of 8 also guarantees that the walk moves forward.
    if (size < 8 || size % 4 || size > bytes.size() - at) return fail("record size out of range");
    if (out->records.size() >= kMaxRecords) return fail("too many records");
    out->records.push_back(at);
    at += size;
    if (rtype == EMR_EOF) {
      eof = true;
      break;
    }
  }
  if (!eof) return fail("no EOF record");
  // If the header claims 200 bytes but EOF ends at 180, both the buffer and the size field become
  // 180.
  bytes.resize(at);
  const DWORD honest = static_cast<DWORD>(at);  // what follows EOF is not part of the picture
  std::memcpy(bytes.data() + 48, &honest, 4);
  // keep the header readable as a whole ENHMETAHEADER even when the file has the short form
  out->bytes = std::move(bytes);
  // This padding belongs to no record, so the buffer can be longer than the size stored in the
  // header.
  if (out->bytes.size() < sizeof(ENHMETAHEADER)) out->bytes.resize(sizeof(ENHMETAHEADER), 0);
  return true;
}

HENHMETAFILE AddEnhMetaFile(EnhMetaFile emf) { return HENHMETAFILE(table().add(std::make_unique<EnhMetaFile>(std::move(emf)))); }
// The pointer is borrowed from the table and is good until the handle is deleted.
const EnhMetaFile* EnhMetaFileOf(HENHMETAFILE h) { return table().get(h.value()); }
void SetEnhMetaFileError(std::string error) { lastError() = std::move(error); }

}  // namespace win::gdi

namespace win {
using namespace gdi;

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
  if (!EnhMetaFileOf(emf)) return FALSE;
  table().remove(emf.value());
  return TRUE;
}

// The text is valid until the next SetEnhMetaFileError replaces it.
const char* EnhMetaFileError() { return lastError().c_str(); }

}  // namespace win
