// Enhanced metafiles as objects: their bytes, checked once when they enter the program, and
// the positions of their records.
//
// Invariant of an EnhMetaFile: bytes start with a header record of the right type and
// signature, every record lies inside the bytes with a size that is a multiple of 4 and at
// least 8, and the last record is EOF. Records' own fields are checked where they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win/Metafile.h"

namespace win::gdi {

struct EnhMetaFile {
  std::vector<uint8_t> bytes;
  std::vector<size_t> records;  // offset of each record, header first, EOF last
  const ENHMETAHEADER& header() const { return *reinterpret_cast<const ENHMETAHEADER*>(bytes.data()); }
  size_t headerSize() const;  // bytes of ENHMETAHEADER present (88, 100 or 108)
};

// Checks bytes and builds the metafile; false with a reason otherwise.
bool MakeEnhMetaFile(std::vector<uint8_t> bytes, EnhMetaFile* out, std::string* error);
HENHMETAFILE AddEnhMetaFile(EnhMetaFile emf);
const EnhMetaFile* EnhMetaFileOf(HENHMETAFILE handle);
void SetEnhMetaFileError(std::string error);

}  // namespace win::gdi
