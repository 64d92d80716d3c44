// Recorded pages written as PDF and read back by independent readers: qpdf checks the file,
// pdffonts lists the embedded subset fonts, pdftotext finds the texts (Spanish letters
// included), and pdftoppm's rendering of each page matches the platform layer's own playback
// of the same metafile (what the preview shows).
#include <cmath>
#include <sstream>

#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

// Millimetres to page units.
int Mm(double mm) { return static_cast<int>(mm * kUnitsPerMm); }

// A gradient picture of w × h pixels.
HBITMAP Gradient(int w, int h) {
  // The bitmap is made from the screen DC because, on Windows, one made from a fresh memory DC
  // would be monochrome. The caller deletes it.
  HDC screen = GetDC(HWND{});
  HBITMAP b = CreateCompatibleBitmap(screen, w, h);
  HDC m = CreateCompatibleDC(screen);
  ReleaseDC(HWND{}, screen);
  HGDIOBJ old = SelectObject(m, b);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixelV(m, x, y, RGB(x * 255 / w, y * 255 / h, 128));
  // The bitmap has to leave the DC before the DC goes, so that the caller gets it unselected.
  SelectObject(m, old);
  DeleteDC(m);
  return b;
}

// The clip rectangle ends at 200 mm from the page's left edge, whatever xMm is, and is 10 mm high.
// Text starting at 20 mm therefore has 180 mm before it is cut.
void Text(HDC dc, int xMm, int yMm, const char16_t* text) {
  const int n = static_cast<int>(std::char_traits<char16_t>::length(text));
  const RECT r{Mm(xMm), Mm(yMm), Mm(200), Mm(yMm + 10)};
  ExtTextOutW(dc, r.left, r.top, ETO_CLIPPED, &r, text, static_cast<UINT>(n), nullptr);
}

// A report page: a bold title, body text in another font, a table of boxes and lines, an
// ellipse, a picture and an icon.
HENHMETAFILE ReportPage(int number) {
  // The returned metafile belongs to the caller. Both pages are alike except for the title, so the
  // two fonts are used on each of them.
  PageRecording page;
  HDC dc = page.dc();
  HFONT title = PageFont("Arial", 18, true), body = PageFont("Times New Roman", 11);
  HGDIOBJ oldFont = SelectObject(dc, title);
  Text(dc, 20, 15, number == 1 ? u"Informe de ventas" : u"Segunda página");
  SelectObject(dc, body);
  SetTextColor(dc, RGB(0, 0, 128));
  Text(dc, 20, 30, u"Ñandú comió acción: pingüino, ¿qué? ¡Sí!");
  Text(dc, 20, 38, u"Línea número dos del cuerpo del informe.");
  SetTextColor(dc, 0);
  // Half a millimetre is 40 page units.
  HPEN pen = CreatePen(PS_SOLID, Mm(0.5), RGB(0, 0, 0));
  HBRUSH grey = CreateSolidBrush(RGB(220, 220, 220));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, grey);
  // Cells of 50 × 12 mm share their edges: the table covers 20 to 170 mm across and 60 to 120 mm
  // down.
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) Rectangle(dc, Mm(20 + 50 * col), Mm(60 + 12 * row), Mm(70 + 50 * col), Mm(72 + 12 * row));
  MoveToEx(dc, Mm(20), Mm(130), nullptr);
  LineTo(dc, Mm(190), Mm(130));
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
  // The grey brush returned here is not kept, because oldBrush already holds the one to restore at
  // the end.
  SelectObject(dc, red);
  Ellipse(dc, Mm(20), Mm(140), Mm(80), Mm(180));
  HBITMAP picture = Gradient(200, 200);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ oldPicture = SelectObject(source, picture);
  // The 200 pixels are stretched to 50 mm each way. The blit is recorded into the metafile with
  // its pixels, so the source can be deleted right after it.
  StretchBlt(dc, Mm(100), Mm(140), Mm(50), Mm(50), source, 0, 0, 200, 200, SRCCOPY);
  SelectObject(source, oldPicture);
  DeleteDC(source);
  DeleteObject(picture);
  BYTE mask[32 * 4];
  uint32_t colour[32 * 32];
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // A disc around (16, 16) with radius 12, its border excluded: x = 27 on the middle row gives
      // 121 and is inside, x = 28 gives 144 and is not.
      const bool inside = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 144;
      BYTE& m = mask[y * 4 + x / 8];
      // One bit per pixel, the leftmost in the high bit: x = 10 is bit 0x20 of the row's second
      // byte. A clear bit makes the pixel opaque, a set one lets the page through.
      m = static_cast<BYTE>(inside ? m & ~(0x80 >> (x % 8)) : m | (0x80 >> (x % 8)));
      // Outside the disc the colour must be 0, because a set mask bit with another colour would
      // alter the background instead of leaving it.
      colour[y * 32 + x] = inside ? 0x000000C0 : 0;
    }
  HICON icon = CreateIcon(HINSTANCE{}, 32, 32, 1, 32, mask, reinterpret_cast<const BYTE*>(colour));
  // over the grey table, so its transparent corners must show the cells
  DrawIconEx(dc, Mm(60), Mm(60), icon, Mm(20), Mm(20), 0, HBRUSH{}, DI_NORMAL);
  DestroyIcon(icon);
  // Pen, brush and font are put back before they are deleted, since an object still selected into
  // a DC must not be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(pen);
  DeleteObject(grey);
  DeleteObject(red);
  DeleteObject(title);
  DeleteObject(body);
  return page.finish();
}

class PdfReadersTest : public PdfTest {
 protected:
  // The base class goes first: recording needs the backend it selects, and writing needs its
  // folder.
  void SetUp() override {
    PdfTest::SetUp();
    pages = {ReportPage(1), ReportPage(2)};
    pdf = writePages(pages);
  }
  // The metafiles are deleted while the platform is still up; the base class shuts it down.
  void TearDown() override {
    for (HENHMETAFILE p : pages) DeleteEnhMetaFile(p);
    PdfTest::TearDown();
  }
  std::vector<HENHMETAFILE> pages;
  std::string pdf;
};

TEST_F(PdfReadersTest, QpdfFindsNoFault) {
  const ToolResult check = RunTool("qpdf --check '" + pdf + "'");
  EXPECT_EQ(check.status, 0) << check.output;
  // The exit status alone is not enough here; the sentence qpdf prints after reading the streams
  // must be there too.
  EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;
}

TEST_F(PdfReadersTest, PdffontsListsTheEmbeddedSubsetFonts) {
  const ToolResult fonts = RunTool("pdffonts '" + pdf + "'");
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  // name type encoding emb sub uni object
  int lines = 0;
  std::istringstream in(fonts.output);
  for (std::string line; std::getline(in, line);) {
    // Skips the heading lines, and also any font of another type; the count below then catches a
    // missing one.
    if (line.find("TrueType") == std::string::npos) continue;
    ++lines;
    EXPECT_NE(line.find("WinAnsi"), std::string::npos) << line;
    EXPECT_NE(line.find(" yes yes "), std::string::npos) << line;  // embedded, subset
    // A subset font's name starts with six letters and a plus sign, so the plus is at index 6.
    EXPECT_EQ(line[6], '+') << line;
  }
  // Two pages with two fonts each still give two entries, so the pages must share the embedded
  // fonts.
  EXPECT_EQ(lines, 2) << fonts.output;
  EXPECT_NE(fonts.output.find("+Arial Bold "), std::string::npos) << fonts.output;
  EXPECT_NE(fonts.output.find("+Times New Roman "), std::string::npos) << fonts.output;
}

TEST_F(PdfReadersTest, PdftotextFindsTheTextsInOrder) {
  const ToolResult text = RunTool("pdftotext -enc UTF-8 '" + pdf + "' -");
  ASSERT_EQ(text.status, 0) << text.output;
  const std::vector<std::string> expected = {"Informe de ventas", "Ñandú comió acción: pingüino, ¿qué? ¡Sí!",
                                             "Línea número dos del cuerpo del informe.", "Segunda página"};
  // Each search starts behind the previous find, which checks the order as well. A text that is
  // missing leaves the position alone, so the later ones are still looked for.
  size_t at = 0;
  for (const std::string& e : expected) {
    const size_t found = text.output.find(e, at);
    EXPECT_NE(found, std::string::npos) << e << "\n" << text.output;
    if (found != std::string::npos) at = found + e.size();
  }
}

TEST_F(PdfReadersTest, RenderedPagesMatchThePlatformsOwnPlayback) {
  for (int page = 1; page <= 2; ++page) {
    // At 72 dpi a pixel is a point, which makes A4 595 × 842 pixels.
    const GreyPicture pdfPicture = RenderPdfPage(pdf, page, 72);
    ASSERT_EQ(pdfPicture.width, 595);
    ASSERT_EQ(pdfPicture.height, 842);
    const GreyPicture played = PlayPage(pages[page - 1], pdfPicture.width, pdfPicture.height);
    // Blocks of 8 pixels give 74 × 105 whole blocks; the last 3 columns and 2 rows are not
    // compared.
    const PictureDifference d = Compare(pdfPicture, played, 8);
    EXPECT_LT(d.worstBlock, 35) << "page " << page;
    EXPECT_LT(d.meanBlock, 1.0) << "page " << page;
    // Repeats the two limits above, so the picture is saved only when one of them failed.
    if (d.worstBlock >= 35 || d.meanBlock >= 1.0)
      SaveSideBySide(played, pdfPicture, XB_PRINT_PICTURES "/playback-vs-pdf-" + std::to_string(page) + ".png");
  }
}

}  // namespace
}  // namespace pdftest
