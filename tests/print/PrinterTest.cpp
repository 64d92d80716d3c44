// The printer object driven by a program of the language: what its drawing messages record
// (justified text, proportional bitmaps, shadows, a page replaced by a metafile handle), the
// PDF that ToPDF writes (read by pdfinfo, pdftotext and pdftoppm against the pages' own
// playback), and printing without a printer system.
#include <cstring>
#include <vector>

#include "print/printer/Printer.h"
#include "tests/gui/GuiFixture.h"
#include "tests/print/PdfTestSupport.h"
#include "win/Headless.h"

namespace xb::gui::testing {
namespace {

using namespace win;

// State lives in the printer object between calls: Replace leaves its document open and returns a
// device context, and Played must follow to end that page and the document. DrawBitmap takes left,
// top, width and height, while the boxes, shadows and texts take left, top, right and bottom.
// Custom puts Orientation and PageSize back once its PDF is written.
constexpr const char* kProgram = R"(
#include "vgui.ch"
PROCEDURE Main
RETURN

PROCEDURE Justified(cText)
   Printer:BeginDoc()
   Printer:NewPage()
   Printer:Font:Name := "Arial"
   Printer:Font:Size := 12
   Printer:DrawText(cText, {20, 20, 120, 30}, 16384)
   Printer:EndDoc()
RETURN

PROCEDURE Bitmap(nBitmap)
   Printer:BeginDoc()
   Printer:NewPage()
   Printer:DrawBitmap(nBitmap, {20, 20, 0, 50})
   Printer:DrawBitmap(nBitmap, {20, 100, 30, 0})
   Printer:DrawShadow({20, 200, 100, 250})
   Printer:EndDoc()
RETURN

FUNCTION Replace()
   LOCAL nDc
   Printer:BeginDoc()
   Printer:NewPage()
   Printer:DrawBox({10, 10, 50, 50})
   nDc := Printer:BeginEnhHandle()
RETURN nDc

PROCEDURE Played()
   Printer:PlayEnhHandle()
   Printer:NewPage()
   Printer:EndDoc()
RETURN

PROCEDURE Report(cFile)
   LOCAL i
   Application:Title := "Facturación"
   Printer:Title := "Informe mensual"
   Printer:BeginDoc()
   FOR i := 1 TO 2
      Printer:NewPage()
      Printer:Font:Name := "Arial"
      Printer:Font:Size := 14
      Printer:Font:Bold := (i == 1)
      Printer:DrawText("Página " + LTrim(Str(i)) + " del informe", {20, 20, 190, 30}, 0)
      Printer:Font:Bold := .F.
      Printer:Font:Size := 10
      Printer:DrawText("Importe total", {20, 40, 100, 50}, 2)
      Printer:DrawText("Centrado", {20, 50, 190, 60}, 6)
      Printer:Brush:Color := 14737632
      Printer:DrawBox({20, 70, 190, 120})
      Printer:DrawShadow({20, 70, 190, 120})
      Printer:DrawLine({20, 130, 190, 130})
   NEXT
   Printer:EndDoc()
   ? Printer:ToPDF(cFile)
RETURN

PROCEDURE Custom(cFile)
   Printer:PageWidth := 100
   Printer:PageHeight := 150
   Printer:Orientation := 1
   Printer:BeginDoc()
   Printer:NewPage()
   Printer:EndDoc()
   Printer:ToPDF(cFile)
   Printer:Orientation := 0
   Printer:PageSize := 4
RETURN

PROCEDURE PrintNoDialog()
   Printer:ShowDialog := .F.
   Printer:BeginDoc()
   Printer:NewPage()
   Printer:EndDoc()
   Printer:Print()
RETURN
)";

// The bytes include the record's own 8-byte head, so an EMR structure can be copied from offset 0,
// and offsets counted from the record's start, such as offDx, index the vector directly.
struct Record {
  DWORD type;
  std::vector<uint8_t> bytes;
};

// Asks for the size first, then fills a buffer of that size. Each record begins with its type and
// its whole length in bytes, head included, so adding the length reaches the next record. This
// needs a well-formed metafile: a length of zero would not move the walk on.
std::vector<Record> RecordsOf(HENHMETAFILE emf) {
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  std::vector<Record> out;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    DWORD head[2];
    std::memcpy(head, bytes.data() + at, 8);
    out.push_back(Record{head[0], std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + head[1])});
    at += head[1];
  }
  return out;
}

// The message box answerer is set before the program starts, so that a box shown at any later
// point lands in boxes instead of waiting for a user. The printer is borrowed from the running
// program and is fetched only after Start.
class PrinterTest : public GuiTest {
 protected:
  void SetUp() override {
    headless::SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT, int id) {
      // Caption and text are joined, so a box with the caption "Error" is recognised by its first
      // seven characters, "Error: ".
      boxes.push_back(caption + ": " + text);
      return id;
    });
    Start(kProgram);
    printer = print::ProgramPrinter();
    ASSERT_NE(printer, nullptr);
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/xb-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    GuiTest::TearDown();
    // The answerer holds this fixture's address, so it must be gone before the fixture is
    // destroyed.
    headless::SetMessageBoxAnswerer(nullptr);
    pdftest::RunTool("rm -rf '" + dir + "'");
  }
  print::TPrinter* printer = nullptr;
  std::vector<std::string> boxes;
  std::string dir;
};

TEST_F(PrinterTest, JustifiedTextSpreadsTheRectanglesWidthUpToTheLastNonBlank) {
  Call("Justified", {Str("uno dos tres   ")});
  ASSERT_EQ(printer->PageCount(), 1);
  // The checks inside the loop run only for text records. Counting them makes the test fail when
  // none was recorded, or when the line was split into several.
  int texts = 0;
  for (const Record& r : RecordsOf(printer->Page(0))) {
    if (r.type != EMR_EXTTEXTOUTW) continue;
    ++texts;
    EMREXTTEXTOUTW t;
    std::memcpy(&t, r.bytes.data(), sizeof t);
    EXPECT_EQ(t.emrtext.nChars, 12u);  // the trailing blanks dropped
    // The record holds one 32-bit advance per character, from offDx on. Their sum is the width of
    // the line, which must fill the 100 mm between 20 and 120, give or take 2 units of rounding.
    int64_t sum = 0;
    for (uint32_t i = 0; i < t.emrtext.nChars; ++i) {
      int32_t a;
      std::memcpy(&a, r.bytes.data() + t.emrtext.offDx + 4 * i, 4);
      sum += a;
    }
    EXPECT_NEAR(sum, printer->UnitsX(120) - printer->UnitsX(20), 2);
    EXPECT_EQ(t.emrtext.ptlReference.x, printer->UnitsX(20));
  }
  EXPECT_EQ(texts, 1);
}

TEST_F(PrinterTest, ABitmapOfZeroWidthOrHeightKeepsItsProportions) {
  HDC screen = GetDC(HWND{});
  // Twice as wide as high, so the side given as zero follows from the other: 50 mm high gives 100
  // wide, and 30 mm wide gives 15 high.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 20);
  ReleaseDC(HWND{}, screen);
  Call("Bitmap", {Num(static_cast<int32_t>(bitmap.value()))});
  // The pages are already finished here, and their stretch records carry the pixels themselves, so
  // the handle is no longer needed.
  DeleteObject(bitmap);
  std::vector<EMRSTRETCHBLT> blits;
  // Hides the fixture's boxes, which holds message texts; here they are the rectangles of the
  // shadow.
  std::vector<RECTL> boxes;
  for (const Record& r : RecordsOf(printer->Page(0))) {
    if (r.type == EMR_STRETCHBLT) {
      EMRSTRETCHBLT b;
      std::memcpy(&b, r.bytes.data(), sizeof b);
      blits.push_back(b);
    } else if (r.type == EMR_RECTANGLE) {
      RECTL box;
      // The rectangle follows straight after the 8 bytes of type and length.
      std::memcpy(&box, r.bytes.data() + 8, sizeof box);
      boxes.push_back(box);
    }
  }
  ASSERT_EQ(blits.size(), 2u);
  // 50 mm high, so 100 mm wide
  EXPECT_EQ(blits[0].blt.cyDest, printer->UnitsY(70) - printer->UnitsY(20));
  EXPECT_EQ(blits[0].blt.cxDest, printer->UnitsX(120) - printer->UnitsX(20));
  // 30 mm wide, so 15 mm high
  EXPECT_EQ(blits[1].blt.cxDest, printer->UnitsX(50) - printer->UnitsX(20));
  EXPECT_EQ(blits[1].blt.cyDest, printer->UnitsY(115) - printer->UnitsY(100));
  EXPECT_EQ(blits[0].cxSrc, 40);
  // the shadow: a strip under the box and one at its right, a millimetre thick
  ASSERT_EQ(boxes.size(), 2u);
  // The box is {20, 200, 100, 250}. The strip below runs from 21 to 101 across and 250 to 251
  // down; the strip at the right starts at 100 across and 201 down, both shifted one millimetre
  // from the box.
  EXPECT_EQ(boxes[0].left, printer->UnitsX(21));
  EXPECT_EQ(boxes[0].top, printer->UnitsY(250));
  EXPECT_EQ(boxes[0].right, printer->UnitsX(101));
  EXPECT_EQ(boxes[0].bottom, printer->UnitsY(251));
  EXPECT_EQ(boxes[1].left, printer->UnitsX(100));
  EXPECT_EQ(boxes[1].top, printer->UnitsY(201));
}

TEST_F(PrinterTest, PlayEnhHandleReplacesTheOpenPage) {
  // The program hands the device context over as a number; it is turned back into a handle so that
  // the test can draw on it between the two calls.
  const HDC dc{static_cast<uintptr_t>(Number(Call("Replace")))};
  ASSERT_TRUE(dc);
  Ellipse(dc, 0, 0, 1000, 1000);
  Call("Played");
  // The replaced page and the empty one that Played adds after it.
  ASSERT_EQ(printer->PageCount(), 2);
  int ellipses = 0, rectangles = 0;
  for (const Record& r : RecordsOf(printer->Page(0))) ellipses += r.type == EMR_ELLIPSE, rectangles += r.type == EMR_RECTANGLE;
  EXPECT_EQ(ellipses, 1);
  EXPECT_EQ(rectangles, 0);  // the page drawn so far is gone
  // The list keeps plain numbers in its pointer slots: 1 marks a page replaced by a metafile, 0
  // one drawn in the ordinary way.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(printer->replaced->Get(0)), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(printer->replaced->Get(1)), 0u);
}

TEST_F(PrinterTest, ToPdfWritesWhatThePreviewShows) {
  const std::string pdf = dir + "/informe.pdf";
  Call("Report", {Str(pdf.c_str())});
  ASSERT_EQ(printer->PageCount(), 2);
  EXPECT_EQ(pdftest::RunTool("qpdf --check '" + pdf + "'").status, 0);
  const pdftest::ToolResult info = pdftest::RunTool("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.output.find("Title:           Informe mensual"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Creator:         Facturación"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("595 x 842 pts"), std::string::npos) << info.output;
  const pdftest::ToolResult text = pdftest::RunTool("pdftotext -enc UTF-8 '" + pdf + "' -");
  EXPECT_NE(text.output.find("Página 1 del informe"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Página 2 del informe"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Importe total"), std::string::npos) << text.output;
  for (int page = 1; page <= 2; ++page) {
    // At 72 dots per inch one pixel is one PDF point. The playback takes its size from the
    // rendered picture so that both can be compared. PDF pages count from 1, the printer's from 0.
    const pdftest::GreyPicture rendered = pdftest::RenderPdfPage(pdf, page, 72);
    const pdftest::GreyPicture played = pdftest::PlayPage(printer->Page(page - 1), rendered.width, rendered.height);
    const pdftest::PictureDifference d = pdftest::Compare(rendered, played, 8);
    EXPECT_LT(d.worstBlock, 35) << page;
    EXPECT_LT(d.meanBlock, 1.0) << page;
  }
}

TEST_F(PrinterTest, TheCustomSizeGetsAMediaBoxOfItsOwn) {
  const std::string pdf = dir + "/custom.pdf";
  Call("Custom", {Str(pdf.c_str())});
  const pdftest::ToolResult info = pdftest::RunTool("pdfinfo '" + pdf + "'");
  // 100 mm is 283 points and 150 mm is 425 (150 / 25.4 × 72 = 425.2); landscape swaps them.
  EXPECT_NE(info.output.find("425 x 283 pts"), std::string::npos) << info.output;  // landscape
}

TEST_F(PrinterTest, PrintingWithoutAPrinterSystemShowsTheErrorAndPrintsNothing) {
  // Names a socket that does not exist, so that a CUPS server running on this machine is not
  // reached and no paper is printed.
  setenv("CUPS_SERVER", (dir + "/no-cups.sock").c_str(), 1);
  Call("PrintNoDialog");
  unsetenv("CUPS_SERVER");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, 7), "Error: ");
  EXPECT_GT(boxes[0].size(), 9u);  // the system's text
}

}  // namespace
}  // namespace xb::gui::testing
