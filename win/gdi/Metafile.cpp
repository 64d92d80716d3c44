// Metafile DCs and metafile handles: creating, closing, copying, reading and writing files.
#include <cstdio>
#include <cstring>

#include "base/Cp1252.h"
#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfFile.h"
#include "win/gdi/EmfRecorder.h"

namespace win {
using namespace gdi;

namespace {

// Metafile handles come into being along two routes that meet in MakeEnhMetaFile: closing a
// recording DC parses what its recorder finished, and SetEnhMetaFileBits parses bytes from memory
// or, through GetEnhMetaFileA, from disk. Only a successful parse is stored with AddEnhMetaFile; a
// copy starts from a metafile that is already stored. The query functions read header, bits and
// description straight out of the stored bytes. Failure gives a null handle, zero or GDI_ERROR,
// and a failed parse also leaves its text with SetEnhMetaFileError.
bool writeFile(const char* name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs first so that the file is closed even after a short write. Its result counts too,
  // because buffered data may reach the disk only here.
  return std::fclose(f) == 0 && ok;
}

// "application\0title\0\0": the units up to the double terminator, both terminators included.
std::u16string description(const char* d) {
  std::u16string out;
  if (!d) return out;
  // The cap ends the scan when no double terminator turns up within 1024 units.
  for (size_t i = 0; i < 1024; ++i) {
    out.push_back(static_cast<char16_t>(xb::Cp1252ToUnicode(static_cast<unsigned char>(d[i]))));
    // "App\0Title\0\0" gives 3 + 1 + 5 + 1 + 1 = 11 units.
    if (d[i] == 0 && i > 0 && d[i - 1] == 0) break;
    // A leading terminator is the whole description; the byte after it is not read.
    if (d[i] == 0 && i == 0) break;
  }
  return out;
}

}  // namespace

HDC CreateEnhMetaFileA(HDC reference, const char* file, const RECT* frame, const char* desc) {
  auto dc = std::make_unique<DeviceContext>();
  if (reference) {
    DeviceContext* ref = DeviceContextOf(reference);
    if (!ref) return HDC{};
    dc->device = ref->device;
  }
  if (file) {  // fail now rather than at CloseEnhMetaFile
    FILE* f = std::fopen(file, "wb");
    // Opening with "wb" also empties an existing file, which then stays empty until the DC is
    // closed.
    if (!f) return HDC{};
    std::fclose(f);
  }
  dc->kind = DcKind::Metafile;
  dc->recorder = std::make_unique<EmfRecorder>(dc->device, frame, description(desc));
  if (file) dc->recorder->fileName = file;
  return AddDeviceContext(std::move(dc));
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  DeviceContext* dc = DeviceContextOf(hdc);
  if (!dc || dc->kind != DcKind::Metafile) return HENHMETAFILE{};
  // The DC leaves the handle table before anything can fail, so hdc is gone even when parsing or
  // writing below returns a null handle.
  std::unique_ptr<DeviceContext> owned = RemoveDeviceContext(hdc);
  const std::string file = owned->recorder->fileName;
  EnhMetaFile emf;
  std::string error;
  if (!MakeEnhMetaFile(owned->recorder->finish(), &emf, &error)) {
    SetEnhMetaFileError(error);
    return HENHMETAFILE{};
  }
  if (!file.empty() && !writeFile(file.c_str(), emf.bytes)) return HENHMETAFILE{};
  return AddEnhMetaFile(std::move(emf));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* header) {
  const EnhMetaFile* emf = EnhMetaFileOf(h);
  if (!emf) return 0;
  const UINT n = static_cast<UINT>(emf->headerSize());
  if (!header) return n;
  // A short buffer gets the first bytes of the header, unlike GetEnhMetaFileBits, which copies
  // everything or nothing.
  const UINT copy = std::min(size, n);
  std::memcpy(header, emf->bytes.data(), copy);
  return copy;
}

UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* data) {
  const EnhMetaFile* emf = EnhMetaFileOf(h);
  if (!emf) return 0;
  const UINT n = emf->header().nBytes;
  if (!data) return n;
  if (size < n) return 0;
  std::memcpy(data, emf->bytes.data(), n);
  return n;
}

UINT GetEnhMetaFileDescriptionA(HENHMETAFILE h, UINT size, char* text) {
  const EnhMetaFile* emf = EnhMetaFileOf(h);
  if (!emf) return GDI_ERROR;
  const ENHMETAHEADER& hd = emf->header();
  if (!hd.nDescription) return 0;
  // Sizes here count characters, not bytes, and include the terminators.
  if (!text) return hd.nDescription;
  const UINT n = std::min(size, hd.nDescription);
  for (UINT i = 0; i < n; ++i) {
    char16_t c;
    // Each UTF-16 unit is copied out because the offset in the file need not be aligned for
    // char16_t.
    std::memcpy(&c, emf->bytes.data() + hd.offDescription + 2 * i, 2);
    const int b = xb::UnicodeToCp1252(c);
    text[i] = static_cast<char>(b < 0 ? '?' : b);
  }
  return n;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  if (!data) {
    SetEnhMetaFileError("no data");
    return HENHMETAFILE{};
  }
  EnhMetaFile emf;
  std::string error;
  if (!MakeEnhMetaFile(std::vector<uint8_t>(data, data + size), &emf, &error)) {
    SetEnhMetaFileError(error);
    return HENHMETAFILE{};
  }
  // Clears the message of an earlier failure.
  SetEnhMetaFileError("");
  return AddEnhMetaFile(std::move(emf));
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE h, const char* file) {
  const EnhMetaFile* emf = EnhMetaFileOf(h);
  if (!emf) return HENHMETAFILE{};
  EnhMetaFile copy = *emf;
  // Cuts the bytes to the size the header declares, so the written file holds nothing beyond it.
  copy.bytes.resize(emf->header().nBytes);
  if (file && !writeFile(file, copy.bytes)) return HENHMETAFILE{};
  // Pads with zeros after writing, so that header() can view a full ENHMETAHEADER even when the
  // metafile is shorter than that structure.
  copy.bytes.resize(std::max(copy.bytes.size(), sizeof(ENHMETAHEADER)), 0);
  return AddEnhMetaFile(std::move(copy));
}

HENHMETAFILE GetEnhMetaFileA(const char* file) {
  FILE* f = file ? std::fopen(file, "rb") : nullptr;
  if (!f) {
    SetEnhMetaFileError("cannot open the file");
    return HENHMETAFILE{};
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    // Checked after each 64 KiB block: reading stops once more than 1 GiB is held, and the rest of
    // the file is ignored.
    if (bytes.size() > (size_t{1} << 30)) break;
  }
  std::fclose(f);
  return SetEnhMetaFileBits(static_cast<UINT>(std::min<size_t>(bytes.size(), UINT32_MAX)), bytes.data());
}

}  // namespace win
