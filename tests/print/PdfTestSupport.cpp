// Shared fixture of the PDF tests (see PdfTestSupport.h).
#include "tests/print/PdfTestSupport.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "print/pdf/FontPackage.h"
#include "win/Headless.h"
#include "win/Png.h"

namespace pdftest {

ToolResult RunTool(const std::string& command) {
  ToolResult r;
  // Error output is merged into the same pipe, so a failing test can print the tool's complaint.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  // The pipe is read to its end before this, or a program with much output could block on a full
  // pipe. Appending by length keeps zero bytes.
  const int status = pclose(p);
  // A program ended by a signal gives -1. One the shell cannot find gives the shell's own status,
  // 127.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that cannot be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Advancing by one counts overlapping matches too: aa occurs twice in aaa.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

GreyPicture RenderPdfPage(const std::string& pdf, int page, int dpi) {
  GreyPicture g;
  // The picture is written beside the PDF, so it goes away with the test's folder. With
  // -singlefile pdftoppm adds just the extension and no page number.
  const std::string prefix = pdf + ".page" + std::to_string(page);
  const ToolResult r = RunTool("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) + " -r " +
                           std::to_string(dpi) + " -gray -singlefile '" + pdf + "' '" + prefix + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string data = ReadFile(prefix + ".pgm");
  std::istringstream in(data);
  std::string magic;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would swallow
  // dark pixels whose value happens to be a whitespace code.
  in.get();
  // An absent or empty file ends here as well, since magic then stays empty.
  if (magic != "P5" || maxValue != 255 || g.width <= 0 || g.height <= 0) {
    ADD_FAILURE() << "pdftoppm wrote no grey picture";
    return GreyPicture{};
  }
  const size_t at = static_cast<size_t>(in.tellg());
  g.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
  // Makes the buffer match the stated size, cutting extra bytes or filling up with black, so that
  // at() stays within it.
  g.pixels.resize(static_cast<size_t>(g.width) * g.height);
  return g;
}

GreyPicture PlayLayers(const std::vector<std::pair<HENHMETAFILE, RECT>>& layers, int width, int height) {
  HDC screen = GetDC(HWND{});
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(HWND{}, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Played in list order, so a later layer covers an earlier one.
  for (const auto& [picture, at] : layers) PlayEnhMetaFile(dc, picture, &at);
  GreyPicture g;
  g.width = width, g.height = height;
  g.pixels.resize(static_cast<size_t>(width) * height);
  const Surface* s = SurfaceOfDc(dc);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte. Pure
      // green gives 0.59 * 255 = 150.45, stored as 150.
      const uint32_t p = s->row(y)[x];
      // the weights pdftoppm uses for its grey output
      const double grey = 0.3 * ((p >> 16) & 255) + 0.59 * ((p >> 8) & 255) + 0.11 * (p & 255);
      g.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(grey));
    }
  // The bitmap is taken out of the DC first, because a selected one must not be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return g;
}

GreyPicture PlayPage(HENHMETAFILE page, int width, int height) {
  return PlayLayers({{page, RECT{0, 0, width, height}}}, width, height);
}

PictureDifference Compare(const GreyPicture& a, const GreyPicture& b, int block) {
  PictureDifference d;
  // Different sizes or an empty picture leave both differences at 255, so a failed rendering
  // cannot pass as equal.
  if (a.width != b.width || a.height != b.height || a.width == 0) return d;
  // Pixels outside the picture take the nearest edge pixel, which lets a shifted block at the
  // border still average a full block.
  auto mean = [&](const GreyPicture& g, int x0, int y0) {
    double sum = 0;
    for (int y = y0; y < y0 + block; ++y)
      for (int x = x0; x < x0 + block; ++x) sum += g.at(std::clamp(x, 0, g.width - 1), std::clamp(y, 0, g.height - 1));
    return sum / (block * block);
  };
  double worst = 0, total = 0;
  int blocks = 0;
  // Only whole blocks are visited; a rest narrower than a block at the right or bottom is left
  // out.
  for (int by = 0; by + block <= a.height; by += block)
    for (int bx = 0; bx + block <= a.width; bx += block) {
      // the two rasterisers may place an edge one pixel apart: the best of the shifts counts
      const double ma = mean(a, bx, by);
      double diff = 255;
      // Nine positions are tried. An edge one pixel off in a block of 8 gives means of 127.5 and
      // 159.4, a difference of about 32, which falls to 0 at the right shift.
      for (int sy = -1; sy <= 1; ++sy)
        for (int sx = -1; sx <= 1; ++sx) diff = std::min(diff, std::fabs(ma - mean(b, bx + sx, by + sy)));
      worst = std::max(worst, diff);
      total += diff;
      ++blocks;
    }
  d.worstBlock = worst;
  d.meanBlock = blocks ? total / blocks : 255;
  return d;
}

void SaveSideBySide(const GreyPicture& left, const GreyPicture& right, const std::string& path) {
  // The canvas takes the greater height and starts white, so the shorter picture has white below
  // it.
  Surface both(left.width + right.width, std::max(left.height, right.height), 0xFFFFFF);
  // Multiplying by 0x010101 copies the grey into all three channels: 0x80 becomes 0x808080.
  for (int y = 0; y < left.height; ++y)
    for (int x = 0; x < left.width; ++x) both.row(y)[x] = left.at(x, y) * 0x010101u;
  for (int y = 0; y < right.height; ++y)
    for (int x = 0; x < right.width; ++x) both.row(y)[left.width + x] = right.at(x, y) * 0x010101u;
  SavePng(both, path.c_str());
}

PageRecording::PageRecording(int width, int height) {
  const int dpi = GetDeviceCaps(GetDC(HWND{}), LOGPIXELSX);
  // The frame is in hundredths of a millimetre, 2540 to the inch. At 2048 dpi the default page
  // gives 21000 × 29700, which is A4.
  const RECT frame{0, 0, static_cast<LONG>(std::lround(width * 2540.0 / dpi)),
                   static_cast<LONG>(std::lround(height * 2540.0 / dpi))};
  dc_ = CreateEnhMetaFile(HDC{}, nullptr, &frame, nullptr);
  SetBkMode(dc_, TRANSPARENT);
}

// A recording never finished is still closed, and the metafile that yields is deleted.
PageRecording::~PageRecording() {
  if (dc_) DeleteEnhMetaFile(CloseEnhMetaFile(dc_));
}

HENHMETAFILE PageRecording::finish() {
  HENHMETAFILE m = CloseEnhMetaFile(dc_);
  // Clearing the handle keeps the destructor from closing the same DC again.
  dc_ = HDC{};
  return m;
}

RawPage::RawPage() {
  HENHMETAFILE empty = PageRecording().finish();
  // With a null buffer the call answers just the size needed; the second call fetches the bytes.
  bytes_.resize(GetEnhMetaFileBits(empty, 0, nullptr));
  GetEnhMetaFileBits(empty, static_cast<UINT>(bytes_.size()), bytes_.data());
  DeleteEnhMetaFile(empty);
  ENHMETAHEADER h;
  std::memcpy(&h, bytes_.data(), sizeof h);
  // nSize is the length of the header record, so this drops the recorded records, the EOF
  // included. finish() adds a new EOF.
  bytes_.resize(h.nSize);  // the header alone
}

// The size field counts the 8 bytes of type and size as well: three values make a record of 8 + 12
// = 20 bytes.
void RawPage::add(DWORD type, const std::vector<int32_t>& body) {
  const DWORD head[2] = {type, static_cast<DWORD>(8 + 4 * body.size())};
  const auto* h = reinterpret_cast<const uint8_t*>(head);
  const auto* b = reinterpret_cast<const uint8_t*>(body.data());
  bytes_.insert(bytes_.end(), h, h + 8);
  bytes_.insert(bytes_.end(), b, b + 4 * body.size());
}

// The bytes must be a complete record with its own type and size, because finish() steps from
// record to record by that size.
void RawPage::addBytes(const std::vector<uint8_t>& record) { bytes_.insert(bytes_.end(), record.begin(), record.end()); }

HENHMETAFILE RawPage::finish() {
  // The last value of an EOF record repeats the record's size, 20 bytes here.
  add(EMR_EOF, {0, 16, 20});
  ENHMETAHEADER h;
  std::memcpy(&h, bytes_.data(), sizeof h);
  h.nBytes = static_cast<DWORD>(bytes_.size());
  h.nRecords = 0;
  // Counts the header and the EOF too. Each record's size must be nonzero, or the position would
  // not move on.
  for (size_t at = 0; at + 8 <= bytes_.size(); ++h.nRecords) {
    DWORD n;
    std::memcpy(&n, bytes_.data() + at + 4, 4);
    at += n;
  }
  // The header has to carry the final byte and record counts before the bits are handed over.
  std::memcpy(bytes_.data(), &h, sizeof h);
  HENHMETAFILE m = SetEnhMetaFileBits(static_cast<UINT>(bytes_.size()), bytes_.data());
  EXPECT_TRUE(m) << EnhMetaFileError();
  return m;
}

HFONT PageFont(const char* face, int points, bool bold, bool italic, bool underline) {
  // A negative height asks for the character height without the internal leading. 18 points give
  // 18 * 2048 / 72 = 512 units.
  return CreateFont(-MulDiv(points, 2048, 72), 0, 0, 0, bold ? 700 : 400, italic, underline, 0, 1, 0, 0, 0, 0, face);
}

void PdfTest::SetUp() {
  SelectBackend(BackendKind::Headless);
  boxes.clear();
  // Records the box and returns the id it was handed, so the code that showed it carries on
  // without a user.
  headless::SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT, int id) {
    boxes.push_back(caption + ": " + text);
    return id;
  });
  // mkdtemp writes the chosen name into this array, so it cannot be a constant string.
  char pattern[] = "/tmp/xb-pdf-XXXXXX";
  const char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  dir_ = made;
}

void PdfTest::TearDown() {
  // The answerer captures this fixture and must be gone before the fixture is.
  headless::SetMessageBoxAnswerer(nullptr);
  ShutdownPlatform();
  std::error_code ignored;
  // The error_code form does not throw, so a leftover file cannot fail the test.
  std::filesystem::remove_all(dir_, ignored);
}

std::string PdfTest::file(const std::string& name) const { return dir_ + "/" + name; }

std::unique_ptr<xb::TPdfDoc> PdfTest::document(bool subset) const {
  xb::PdfDocSetup setup;
  setup.producer = "Prueba";
  if (subset) return std::make_unique<xb::TPdfDoc>(setup);
  const LibraryStandIn absent(BuiltinLibrary{xb::kFontSubLibrary, [](const char*) { return FARPROC{}; },
                                             [] { return false; }});
  return std::make_unique<xb::TPdfDoc>(setup);
}

LibraryStandIn::LibraryStandIn(const BuiltinLibrary& library) { RegisterBuiltinLibrary(library); }
LibraryStandIn::~LibraryStandIn() { xb::RegisterFontSubsetLibrary(); }

std::string PdfTest::writePages(const std::vector<HENHMETAFILE>& pages, const std::string& name) {
  auto doc = document();
  // The metafiles stay with the caller, who may still play or delete them afterwards.
  for (HENHMETAFILE p : pages) {
    doc->AddPage(4, 0);
    doc->TranslatePage(p);
  }
  const std::string path = file(name);
  doc->SetFileName(path);
  // A failed write is reported here, but the path is returned all the same.
  EXPECT_TRUE(doc->WriteAndClose());
  return path;
}

std::string PdfTest::streamData(const std::string& pdf, int number) {
  return RunTool("qpdf --show-object=" + std::to_string(number) + " --filtered-stream-data '" + pdf + "'").output;
}

}  // namespace pdftest
