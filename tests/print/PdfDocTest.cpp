// The document as a file: object order, the cross-reference table and its offsets, the
// trailer, page sizes, and what independent readers (qpdf, pdfinfo) make of it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "print/PageSizes.h"
#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

using namespace xb;

TEST_F(PdfTest, ADocumentWithoutPagesIsWrittenWithOneEmptyA4Page) {
  auto doc = document();
  const std::string path = file("empty.pdf");
  doc->SetFileName(path);
  // No page was added, so the writing step itself has to supply one; a PDF without pages would be
  // of no use to a reader.
  ASSERT_TRUE(doc->WriteAndClose());
  const std::string pdf = ReadFile(path);
  EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.4\r\n");
  EXPECT_NE(pdf.find("/MediaBox [0 0 595 842 ]\r\n"), std::string::npos);
  // catalog, Info, pages, page, resources, content stream and the free entry
  EXPECT_NE(pdf.find("xref\r\n0 7\r\n0000000000 65535 f\r\n"), std::string::npos);
  // Size is one more than the highest object number, so six objects and the free entry 0 give 7,
  // the same count as in the table's heading.
  EXPECT_NE(pdf.find("trailer\r\n<<\r\n/Size 7\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n"), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
  const ToolResult check = RunTool("qpdf --check '" + path + "'");
  EXPECT_EQ(check.status, 0) << check.output;
  // The exit status covers the structure, and this line of output confirms that the streams could
  // be read as well.
  EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
}

TEST_F(PdfTest, EveryOffsetOfTheTablePointsAtItsObjectsNumber) {
  auto doc = document();
  doc->AddPage(4, 0);
  doc->AddPage(1, 1);
  const std::string path = file("offsets.pdf");
  doc->SetFileName(path);
  ASSERT_TRUE(doc->WriteAndClose());
  const std::string pdf = ReadFile(path);
  // The search runs from the end, as the pointer to the table is in the last lines. The number
  // begins 11 characters on, after the word and its line end, and stoul stops at the next line
  // end.
  const size_t startxref = pdf.rfind("startxref\r\n");
  ASSERT_NE(startxref, std::string::npos);
  const size_t table = std::stoul(pdf.substr(startxref + 11));
  ASSERT_EQ(pdf.compare(table, 6, "xref\r\n"), 0);
  const size_t countAt = table + 6;
  ASSERT_EQ(pdf.compare(countAt, 2, "0 "), 0);
  const size_t eol = pdf.find("\r\n", countAt);
  const int count = std::stoi(pdf.substr(countAt + 2, eol - countAt - 2));
  EXPECT_EQ(count, 10);  // two pages of three objects after the first three
  const size_t lines = eol + 2;
  for (int n = 0; n < count; ++n) {
    // Entries are exactly 20 bytes: ten digits of offset, a blank, five of generation, a blank,
    // the letter and the line end. This allows direct access, with entry 4 starting 80 bytes after
    // the first.
    const std::string line = pdf.substr(lines + 20 * size_t(n), 20);
    ASSERT_EQ(line.size(), 20u);
    EXPECT_EQ(line.substr(18), "\r\n");
    if (n == 0) {
      // Entry 0 belongs to no object. It heads the list of free numbers and has the fixed
      // generation 65535.
      EXPECT_EQ(line, "0000000000 65535 f\r\n");
      continue;
    }
    EXPECT_EQ(line.substr(10, 8), " 00000 n");
    const size_t offset = std::stoul(line.substr(0, 10));
    const std::string opening = std::to_string(n) + " 0 obj\r\n";
    // The offset counts from the start of the file and must hit the first digit of the object
    // number, so a single miscounted byte fails here.
    EXPECT_EQ(pdf.compare(offset, opening.size(), opening), 0) << "object " << n;
  }
}

TEST_F(PdfTest, ObjectsComeInTheirCreationOrder) {
  auto doc = document();
  doc->AddPage(4, 0);
  const std::string path = file("order.pdf");
  doc->SetFileName(path);
  ASSERT_TRUE(doc->WriteAndClose());
  const std::string pdf = ReadFile(path);
  // Numbers are given out before the objects are written: the catalog is object 1 and already
  // refers to the page tree, object 3.
  EXPECT_NE(pdf.find("1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n"), std::string::npos);
  const std::string info = "2 0 obj\r\n<<\r\n/Producer (Prueba)\r\n/CreationDate (D:";
  const size_t at = pdf.find(info);
  ASSERT_NE(at, std::string::npos);
  const std::string date = pdf.substr(at + info.size(), 14);
  // The time changes with each run, so the 14 digits of year to second are checked only for being
  // digits.
  EXPECT_TRUE(std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) << date;
  EXPECT_EQ(pdf.substr(at + info.size() + 14, 7), ")\r\n>>\r\n");
  EXPECT_NE(pdf.find("3 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1\r\n>>"), std::string::npos);
  EXPECT_NE(pdf.find("4 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 595 842 ]\r\n"
                     "/Resources 5 0 R\r\n/Contents [6 0 R ]\r\n>>"),
            std::string::npos);
  EXPECT_NE(pdf.find("5 0 obj\r\n<<\r\n/Font <<\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>"),
            std::string::npos);
  // The line end before endstream is not part of the data, so an empty stream has length 0 and
  // still shows a blank line.
  EXPECT_NE(pdf.find("6 0 obj\r\n<<\r\n/Length 0\r\n>>\r\nstream\r\n\r\nendstream\r\nendobj"), std::string::npos);
}

TEST_F(PdfTest, EveryPageSizeGetsTheMediaBoxOfTheTable) {
  auto doc = document();
  // Pages are added in table order, so page number and table index are the same up to 31. The
  // three special pages follow as 32 to 34.
  for (int size = 1; size <= 31; ++size) doc->AddPage(size, 0);
  doc->AddPage(4, 1);    // landscape swaps the sides
  doc->AddPage(0, 0);    // no table entry: A4
  doc->AddCustomPage(283, 425);
  // Info entries may be set after the pages, as long as it happens before the document is written.
  doc->Info().Set("Creator", std::make_unique<TPdfString>("Programa"));
  doc->Info().Set("Title", std::make_unique<TPdfString>("Informe de ventas"));
  const std::string path = file("sizes.pdf");
  doc->SetFileName(path);
  ASSERT_TRUE(doc->WriteAndClose());
  const ToolResult info = RunTool("pdfinfo -f 1 -l 40 -box '" + path + "'");
  ASSERT_EQ(info.status, 0) << info.output;
  // "Page    1 MediaBox:      0.00     0.00   612.00   792.00" per page
  std::map<int, std::pair<double, double>> boxes;
  std::istringstream lines(info.output);
  for (std::string line; std::getline(lines, line);) {
    int page;
    double x0, y0, x1, y1;
    // A blank in the pattern matches any run of blanks. Only lines with all five numbers count, so
    // the other lines of the output are passed over.
    if (std::sscanf(line.c_str(), "Page %d MediaBox: %lf %lf %lf %lf", &page, &x0, &y0, &x1, &y1) == 5) {
      EXPECT_EQ(x0, 0);
      EXPECT_EQ(y0, 0);
      boxes[page] = {x1, y1};
    }
  }
  auto expectBox = [&](int page, int w, int h) {
    // A page missing from the output gets a new entry of 0 by 0 here, which fails the comparison.
    EXPECT_EQ(boxes[page], (std::pair<double, double>(w, h))) << "page " << page;
  };
  for (int size = 1; size <= 31; ++size) expectBox(size, kPageSizes[size].widthPt, kPageSizes[size].heightPt);
  expectBox(32, 842, 595);
  expectBox(33, 595, 842);
  expectBox(34, 283, 425);
  EXPECT_NE(info.output.find("Pages:           34"), std::string::npos);
  EXPECT_NE(info.output.find("Creator:         Programa"), std::string::npos);
  EXPECT_NE(info.output.find("Producer:        Prueba"), std::string::npos);
  EXPECT_NE(info.output.find("Title:           Informe de ventas"), std::string::npos);
  EXPECT_EQ(RunTool("qpdf --check '" + path + "'").status, 0);
}

TEST_F(PdfTest, AFileThatCannotBeCreatedWritesNothing) {
  auto doc = document();
  doc->SetFileName(file("missing/folder/out.pdf"));
  EXPECT_FALSE(doc->WriteAndClose());
  // The missing folders must not be created along the way, and the failure shows only in the
  // return value, without a message box.
  EXPECT_FALSE(std::filesystem::exists(file("missing")));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace pdftest
