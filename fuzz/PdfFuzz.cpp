// Fuzz target of the metafile-to-PDF translation: arbitrary bytes as a recorded page,
// translated into a PDF page and written to memory. Any input must translate (or stop at an
// unknown record) without a crash, and the file written must still be well-formed: header,
// every object where the cross-reference table says, the table's lines of 20 bytes, the
// trailer and "%%EOF". Run with LSAN_OPTIONS=suppressions=tests/lsan.supp.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "print/pdf/PdfDoc.h"
#include "win/Headless.h"
#include "win/Windows.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The structure a reader relies on first.
void CheckStructure(const std::string& pdf) {
  Require(pdf.compare(0, 10, "%PDF-1.4\r\n") == 0);
  Require(pdf.size() > 7 && pdf.compare(pdf.size() - 7, 7, "%%EOF\r\n") == 0);
  const size_t startxref = pdf.rfind("startxref\r\n");
  Require(startxref != std::string::npos);
  const size_t table = std::strtoull(pdf.c_str() + startxref + 11, nullptr, 10);
  Require(table < pdf.size() && pdf.compare(table, 8, "xref\r\n0 ") == 0);
  char* end = nullptr;
  const size_t count = std::strtoull(pdf.c_str() + table + 8, &end, 10);
  Require(end && end[0] == '\r' && end[1] == '\n');
  const size_t lines = static_cast<size_t>(end + 2 - pdf.c_str());
  Require(lines + 20 * count <= startxref);
  for (size_t n = 1; n < count; ++n) {
    const size_t offset = std::strtoull(pdf.c_str() + lines + 20 * n, nullptr, 10);
    const std::string opening = std::to_string(n) + " 0 obj\r\n";
    Require(offset < table && pdf.compare(offset, opening.size(), opening) == 0);
  }
}

struct Setup {
  Setup() {
    win::SelectBackend(win::BackendKind::Headless);
    win::headless::SetMessageBoxAnswerer([](const std::string&, const std::string&, win::UINT, int id) { return id; });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  win::HENHMETAFILE emf = win::SetEnhMetaFileBits(static_cast<win::UINT>(size), data);
  if (!emf) return 0;
  xb::PdfDocSetup docSetup;
  docSetup.producer = "fuzz";  // fonts without their files: subsetting is not outside input
  xb::TPdfDoc doc(docSetup);
  doc.AddPage(4, 0);
  doc.TranslatePage(emf);
  doc.AddPage(4, 1);  // a second page of the same metafile: objects and fonts carry over
  doc.TranslatePage(emf);
  win::DeleteEnhMetaFile(emf);
  std::string pdf;
  doc.WriteTo(pdf);
  CheckStructure(pdf);
  return 0;
}
