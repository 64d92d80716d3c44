// Shared fixture of the PDF tests: a fresh headless platform per test, a private folder for
// the files written, the PDF readers run as separate programs (qpdf, pdfinfo, pdffonts,
// pdftotext, pdftoppm), pages recorded through the platform layer in 1/2048 inch, and the
// pictures of both sides compared.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/pdf/PdfDoc.h"
#include "win/Kernel.h"
#include "win/Windows.h"

namespace pdftest {

using namespace win;

// Recorded page units per millimetre and the A4 page in those units.
inline constexpr double kUnitsPerMm = 2048 / 25.4;
inline constexpr int kA4Width = 16932, kA4Height = 23947;

struct ToolResult {
  int status = -1;  // exit status, -1 when the program could not be run
  std::string output;  // standard output and standard error
};
// Runs a shell command line.
ToolResult RunTool(const std::string& command);

std::string ReadFile(const std::string& path);
// How often `what` occurs in `text`.
size_t Count(const std::string& text, const std::string& what);

// A grey picture, one byte per pixel (0 black, 255 white).
struct GreyPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Page `page` (1-based) of a PDF rendered by pdftoppm at `dpi`.
GreyPicture RenderPdfPage(const std::string& pdf, int page, int dpi);
// The metafile played by the platform layer onto a white bitmap of that size.
GreyPicture PlayPage(HENHMETAFILE page, int width, int height);
// Metafiles played each into its rectangle of a white bitmap of that size.
GreyPicture PlayLayers(const std::vector<std::pair<HENHMETAFILE, RECT>>& layers, int width, int height);
// How far two pictures of the same size differ, on blocks of block × block pixels: the
// largest difference of a block's mean grey (against the other picture's block at the
// same place or one pixel away), and the mean difference over all blocks.
struct PictureDifference {
  double worstBlock = 255, meanBlock = 255;
};
PictureDifference Compare(const GreyPicture& a, const GreyPicture& b, int block);
// Both pictures side by side in a PNG file (to look at when a comparison fails).
void SaveSideBySide(const GreyPicture& left, const GreyPicture& right, const std::string& path);

// Records a page of width × height units (A4 portrait by default) the way the printer does:
// a metafile DC on the screen whose frame covers the page.
class PageRecording {
 public:
  explicit PageRecording(int width = kA4Width, int height = kA4Height);
  ~PageRecording();
  HDC dc() const { return dc_; }
  // Ends the recording; the caller owns the metafile.
  HENHMETAFILE finish();

 private:
  HDC dc_;
};

// A page metafile built from raw records (for the records the platform layer does not record
// itself): a recorded header, the records added, EOF.
class RawPage {
 public:
  RawPage();
  // A record of `type` whose body (after type and size) is these 32-bit values.
  void add(DWORD type, const std::vector<int32_t>& body);
  void addBytes(const std::vector<uint8_t>& record);
  HENHMETAFILE finish();

 private:
  std::vector<uint8_t> bytes_;
};

// A font of `points` in page units (as the printer's font is made).
HFONT PageFont(const char* face, int points, bool bold = false, bool italic = false, bool underline = false);

// Another provider of "FontSub.dll" while it lives; ours again afterwards.
class LibraryStandIn {
 public:
  explicit LibraryStandIn(const BuiltinLibrary& library);
  ~LibraryStandIn();
};

class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A path in the test's private folder.
  std::string file(const std::string& name) const;
  // A document with the test producer, subsetting through our provider (or with the
  // subsetting library absent).
  std::unique_ptr<xb::TPdfDoc> document(bool subset = true) const;
  // Writes a document of the given pages (each A4 portrait) and answers its file name.
  std::string writePages(const std::vector<HENHMETAFILE>& pages, const std::string& name = "out.pdf");
  // The data of stream object `number` of a written file, uncompressed by qpdf.
  std::string streamData(const std::string& pdf, int number);

  // Message boxes shown since SetUp, as "caption: text".
  std::vector<std::string> boxes;

 private:
  std::string dir_;
};

}  // namespace pdftest
