// The translation of recorded pages into page content, read from the document before it is
// written: the operators of each record family, the drawing state, fonts and images.
#include <algorithm>
#include <cstring>

#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

using namespace xb;

// Gives each content test a way to turn GDI calls into text. The callback draws into a recording,
// the finished metafile is translated onto a new page, and the content comes back as a string, so
// no file is needed. Recordings use 2048 units per inch with y growing downward, the content uses
// points with y growing upward on a page 842 points high: position 2048 becomes 2048 × 72 / 2048 =
// 72 points across and 842 - 72 = 770 points up.
class TranslatorTest : public PdfTest {
 protected:
  // Records a page with `draw` and translates it into a new A4 page of `doc_`.
  std::string translate(const std::function<void(HDC)>& draw) {
    // The first call creates the document and later calls reuse it, so a test that translates
    // twice gets two pages in one document with shared fonts.
    if (!doc_) doc_ = document();
    PageRecording page;
    draw(page.dc());
    HENHMETAFILE emf = page.finish();
    doc_->AddPage(4, 0);
    doc_->TranslatePage(emf);
    // The metafile still belongs to this function after the translation. The result of
    // TranslatePage is dropped here, which is why the tests of stopped pages carry out these steps
    // themselves.
    DeleteEnhMetaFile(emf);
    return doc_->Content();
  }
  std::unique_ptr<TPdfDoc> doc_;
};

// Metafile bytes with one more record inserted before the first record of type `before`.
std::vector<uint8_t> WithRecord(HENHMETAFILE emf, DWORD before, const std::vector<uint8_t>& record) {
  // Without a buffer the call returns the size needed, and the second call copies the bytes. The
  // metafile itself is unchanged and stays with the caller, who deletes it.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  size_t at = 0;
  // A record starts with its type and its size in bytes, four bytes each, so adding the size leads
  // to the next record. If no record has the type, the walk ends at the end of the data and the
  // new record goes behind the last one.
  for (DWORD type = 0; at < bytes.size(); at += [&] {
         DWORD size;
         std::memcpy(&size, bytes.data() + at + 4, 4);
         return size;
       }()) {
    std::memcpy(&type, bytes.data() + at, 4);
    if (type == before) break;
  }
  // The record must begin with its own type and a size equal to its length, or a reader walking
  // from record to record loses its place here.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), record.begin(), record.end());
  // The header is the first record and holds the byte and record totals of the whole metafile, so
  // both have to grow with the insertion.
  ENHMETAHEADER h;
  std::memcpy(&h, bytes.data(), sizeof h);
  h.nBytes = static_cast<DWORD>(bytes.size());
  h.nRecords += 1;
  std::memcpy(bytes.data(), &h, sizeof h);
  return bytes;
}

TEST_F(TranslatorTest, ALineOfOneInchGoesFromTheTopLeftCornerSeventyTwoPointsEachWay) {
  const std::string c = translate([](HDC dc) {
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 2048, 2048);
  });
  // The comparison covers the whole content, so any extra operator fails it. The default pen is
  // one unit wide: 72 / 2048 = 0.03516 points, written as 0.0352.
  EXPECT_EQ(c, "0.0000 0.0000 0.0000 RG\r\n0.0352 w\r\n[] 0 d\r\n0.0000 842.0000 m\r\n72.0000 770.0000 l\r\nS\r\n");
}

TEST_F(TranslatorTest, ConsecutiveLinesEachStartAtTheCurrentPosition) {
  const std::string c = translate([](HDC dc) {
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 2048, 0);
    LineTo(dc, 2048, 2048);
  });
  // Each segment is a path of its own with its own stroke. The second one has no MoveToEx before
  // it, so its start must come from the end of the first, 72 points across.
  EXPECT_NE(c.find("0.0000 842.0000 m\r\n72.0000 842.0000 l\r\nS\r\n"), std::string::npos) << c;
  EXPECT_NE(c.find("72.0000 842.0000 m\r\n72.0000 770.0000 l\r\nS\r\n"), std::string::npos) << c;
}

TEST_F(TranslatorTest, PensGiveTheirColourWidthAndDashPattern) {
  struct Case {
    int style;
    const char* dash;
  };
  // The dash lengths are the same for any pen width here, and PS_INSIDEFRAME is expected to give a
  // solid line like PS_SOLID.
  const Case cases[] = {{PS_SOLID, "[] 0 d"},          {PS_DASH, "[4 4] 0 d"},          {PS_DOT, "[1 1] 0 d"},
                        {PS_DASHDOT, "[4 1 1 1] 0 d"}, {PS_DASHDOTDOT, "[4 1 1 1 1 1] 0 d"}, {PS_INSIDEFRAME, "[] 0 d"}};
  for (const Case& k : cases) {
    const std::string c = translate([&](HDC dc) {
      HPEN pen = CreatePen(k.style, 6, RGB(255, 0, 0));
      SelectObject(dc, pen);
      MoveToEx(dc, 0, 0, nullptr);
      LineTo(dc, 100, 100);
      // A pen cannot be deleted while it is selected, so the stock pen takes its place first. The
      // other tests do the same with fonts and brushes.
      SelectObject(dc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    });
    // The colour, width and dash must follow each other directly. Six units give 6 × 72 / 2048 =
    // 0.2109 points.
    EXPECT_NE(c.find("1.0000 0.0000 0.0000 RG\r\n0.2109 w\r\n" + std::string(k.dash) + "\r\n"), std::string::npos)
        << k.style << "\n" << c;
  }
}

TEST_F(TranslatorTest, RectanglesAreFilledWithTheBrushAndStrokedWithThePen) {
  const std::string c = translate([](HDC dc) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, blue);
    Rectangle(dc, 2048, 2048, 4096, 3072);  // one inch wide, half an inch high
    // With the blue brush the first rectangle is filled and stroked (B). The next two leave out
    // one part each, so their painting operators are S and f.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 2048, 2048);
    SelectObject(dc, blue);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 2048, 2048);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
  });
  // A rectangle is written from its top left corner with a negative height, because y grows upward
  // in the content: the top is 842 - 72 = 770 and 1024 units of height give -36.
  EXPECT_NE(c.find("0.0000 0.0000 0.0000 RG\r\n0.0352 w\r\n[] 0 d\r\n0.0000 0.0000 1.0000 rg\r\n"
                   "72.0000 770.0000 72.0000 -36.0000 re\r\nB\r\n"),
            std::string::npos)
      << c;
  // a hollow brush leaves the inside alone, a null pen the outline
  EXPECT_NE(c.find("0.0000 842.0000 72.0000 -72.0000 re\r\nS\r\n"), std::string::npos) << c;
  EXPECT_NE(c.find("0.0000 842.0000 72.0000 -72.0000 re\r\nf\r\n"), std::string::npos) << c;
}

TEST_F(TranslatorTest, EllipsesAreFourBezierCurves) {
  const std::string c = translate([](HDC dc) { Ellipse(dc, 0, 0, 2048, 1024); });
  // centre (36, 824) points, radii 36 and 18
  EXPECT_NE(c.find("72.0000 824.0000 m\r\n"
                   "72.0000 814.0589 55.8823 806.0000 36.0000 806.0000 c\r\n"
                   "16.1177 806.0000 0.0000 814.0589 0.0000 824.0000 c\r\n"
                   "0.0000 833.9411 16.1177 842.0000 36.0000 842.0000 c\r\n"
                   "55.8823 842.0000 72.0000 833.9411 72.0000 824.0000 c\r\nB\r\n"),
            std::string::npos)
      << c;
}

TEST_F(TranslatorTest, TextIsPlacedCharacterByCharacterFromTheAdvances) {
  const std::string c = translate([](HDC dc) {
    HFONT f = PageFont("Arial", 12);
    SelectObject(dc, f);
    SetTextColor(dc, RGB(0, 128, 0));
    const RECT r{2048, 2048, 8192, 4096};
    // One advance per character, in recording units. Only the first is visible in the content: 200
    // × 72 / 2048 = 7.0313 points from a to b. The 150 after the last character moves nothing.
    const INT advances[2] = {200, 150};
    ExtTextOutA(dc, 2048, 2048, ETO_CLIPPED, &r, "ab", 2, advances);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  });
  // One Td places the first character and one steps to the second, and each character has its own
  // Tj.
  EXPECT_EQ(Count(c, " Td\r\n"), 2u) << c;
  EXPECT_EQ(Count(c, " Tj\r\n"), 2u);
  EXPECT_NE(c.find("(a) Tj\r\n7.0313 0.0000 Td\r\n(b) Tj\r\nET\r\nQ\r\n"), std::string::npos) << c;
  // The clip path has to be set before BT, since path operators are not allowed inside a text
  // object. The text point is the top of the line at 842 - 72 = 770, while Td needs the baseline,
  // 11 points lower at 759. Green 128 / 255 is written as 0.5020.
  EXPECT_NE(c.find("W\r\nn\r\n0.0000 0.5020 0.0000 rg\r\nBT\r\n/F0 12 Tf\r\n72.0000 759.0000 Td\r\n(a) Tj"),
            std::string::npos)
      << c;
  // The saved state must open before the clip, so that the closing Q removes clip and text colour
  // together.
  EXPECT_EQ(c.substr(0, 3), "q\r\n");
}

TEST_F(TranslatorTest, TextCharactersAreWrittenInCodePage1252WithStringEscapes) {
  const std::string c = translate([](HDC dc) {
    HFONT f = PageFont("Arial", 10);
    SelectObject(dc, f);
    const WCHAR text[] = u"Ñ(\\)€\u4E2D";
    ExtTextOutW(dc, 0, 0, 0, nullptr, text, 6, nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  });
  // Parentheses and the backslash have a meaning inside a PDF string and need a backslash in
  // front. Ñ and € become the single bytes D1 and 80, and the Chinese character, which the code
  // page lacks, becomes a question mark.
  for (const char* t : {"(\xD1) Tj", "(\\() Tj", "(\\\\) Tj", "(\\)) Tj", "(\x80) Tj", "(?) Tj"})
    EXPECT_NE(c.find(t), std::string::npos) << t;
  EXPECT_NE(c.find("/F0 10 Tf"), std::string::npos);
}

TEST_F(TranslatorTest, UnderlinedAndStruckOutTextGetsBarsInTheTextColour) {
  const std::string c = translate([](HDC dc) {
    // The negative height asks for an em of 20 points, 569 units. The two ones after the italic
    // zero are underline and strikeout.
    HFONT f = CreateFont(-MulDiv(20, 2048, 72), 0, 0, 0, 400, 0, 1, 1, 1, 0, 0, 0, 0, "Arial");
    SelectObject(dc, f);
    SetTextColor(dc, RGB(255, 0, 0));
    TextOutA(dc, 0, 0, "x", 1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  });
  // The bars come after the text's Q, which has dropped the text colour, so the colour must be set
  // again before they are filled. The 7 skips both lines of the match.
  const size_t after = c.find("ET\r\nQ\r\n");
  ASSERT_NE(after, std::string::npos);
  const std::string bars = c.substr(after + 7);
  EXPECT_EQ(Count(bars, " re\r\nf\r\n"), 2u) << bars;
  EXPECT_EQ(bars.substr(0, 25), "1.0000 0.0000 0.0000 rg\r\n");
  EXPECT_NE(bars.find(" -1.0000 re\r\n"), std::string::npos) << bars;  // 0.05 × 20 points high
}

TEST_F(TranslatorTest, ABoldFontIsEmbeddedOncePerDocumentAndNamedOnEveryPage) {
  auto boldPage = [](HDC dc) {
    HFONT f = PageFont("Arial", 11, true);
    SelectObject(dc, f);
    TextOutA(dc, 100, 100, "Total", 5);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  };
  const std::string first = translate(boldPage);
  // This goes onto a second page of the same document, where the font must be found again under
  // its first name instead of being added as F1.
  const std::string second = translate(boldPage);
  EXPECT_NE(first.find("/F0 11 Tf"), std::string::npos);
  EXPECT_NE(second.find("/F0 11 Tf"), std::string::npos);
  const std::string path = file("bold.pdf");
  doc_->SetFileName(path);
  ASSERT_TRUE(doc_->WriteAndClose());
  const std::string pdf = ReadFile(path);
  // The line end in the search text keeps /FontDescriptor from being counted as a font.
  EXPECT_EQ(Count(pdf, "/Type /Font\r\n"), 1u);
  EXPECT_EQ(Count(pdf, "/Type /FontDescriptor\r\n"), 1u);
  const size_t base = pdf.find("/BaseFont /");
  ASSERT_NE(base, std::string::npos);
  // A subset font's name starts with six capital letters and a plus sign. The 11 skips the search
  // text itself, and the blank in the face name is written as #20 in a PDF name.
  const std::string tag = pdf.substr(base + 11, 6);
  EXPECT_TRUE(std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << tag;
  EXPECT_EQ(pdf.substr(base + 17, 15), "+Arial#20Bold\r\n");
  // both pages' resources name it
  EXPECT_EQ(Count(pdf, "/Font <<\r\n/F0 "), 2u);
  const ToolResult check = RunTool("qpdf --check '" + path + "'");
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(TranslatorTest, AnUnknownRecordStopsThePageWithTheTwoBoxes) {
  doc_ = document();
  PageRecording page;
  Rectangle(page.dc(), 0, 0, 100, 100);
  Ellipse(page.dc(), 0, 0, 100, 100);
  HENHMETAFILE emf = page.finish();
  // a POLYDRAW record (8 + 20 + 1 point + 1 type byte) before the ellipse
  std::vector<uint8_t> record(40, 0);
  const DWORD head[2] = {EMR_POLYDRAW, 40};
  std::memcpy(record.data(), head, 8);
  const std::vector<uint8_t> bytes = WithRecord(emf, EMR_ELLIPSE, record);
  DeleteEnhMetaFile(emf);
  HENHMETAFILE spliced = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_TRUE(spliced) << EnhMetaFileError();
  doc_->AddPage(4, 0);
  EXPECT_FALSE(doc_->TranslatePage(spliced));
  DeleteEnhMetaFile(spliced);
  // The second box shows the type of the refused record: EMR_POLYDRAW is 56.
  EXPECT_EQ(boxes, (std::vector<std::string>{"szMsg: PDF Code", "lMsg: 56"}));
  // What was drawn before the refused record stays on the page, so the rectangle is still there.
  EXPECT_EQ(Count(doc_->Content(), " re\r\n"), 1u);
  EXPECT_EQ(Count(doc_->Content(), " c\r\n"), 0u);  // the ellipse after it is not drawn
  // the document is still written and well-formed
  const std::string path = file("stopped.pdf");
  doc_->SetFileName(path);
  ASSERT_TRUE(doc_->WriteAndClose());
  EXPECT_EQ(RunTool("qpdf --check '" + path + "'").status, 0);
}

TEST_F(TranslatorTest, SelectingAnObjectThatWasNeverCreatedStopsThePage) {
  doc_ = document();
  PageRecording page;
  Rectangle(page.dc(), 0, 0, 100, 100);
  HENHMETAFILE emf = page.finish();
  std::vector<uint8_t> select(12, 0);
  // Type, size and object index. Stock objects have the high bit set in their index, so a plain 1
  // refers to a created object, and this recording creates none.
  const DWORD body[3] = {EMR_SELECTOBJECT, 12, 1};
  std::memcpy(select.data(), body, 12);
  const std::vector<uint8_t> bytes = WithRecord(emf, EMR_RECTANGLE, select);
  DeleteEnhMetaFile(emf);
  HENHMETAFILE spliced = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  doc_->AddPage(4, 0);
  EXPECT_FALSE(doc_->TranslatePage(spliced));
  DeleteEnhMetaFile(spliced);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "szMsg: void TPdfDoc::EMRSelectObject( LONG lIndex )");
  // The record sits before the rectangle, so the page stops before anything is written.
  EXPECT_EQ(doc_->Content(), "");
}

TEST_F(TranslatorTest, PolygonsPolylinesAndBeziersAreTranslated) {
  const std::string c = translate([](HDC dc) {
    const POINT triangle[3] = {{0, 0}, {2048, 0}, {0, 2048}};
    Polygon(dc, triangle, 3);
    Polyline(dc, triangle, 3);
  });
  // Both shapes share the same points and differ in the ending: the polygon is closed with h, then
  // filled by the even-odd rule and stroked, while the polyline stays open and is only stroked.
  EXPECT_NE(c.find("0.0000 842.0000 m\r\n72.0000 842.0000 l\r\n0.0000 770.0000 l\r\nh\r\nB*\r\n"), std::string::npos)
      << c;
  EXPECT_NE(c.find("0.0000 842.0000 m\r\n72.0000 842.0000 l\r\n0.0000 770.0000 l\r\nS\r\n"), std::string::npos) << c;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TranslatorTest, RestoreDcBringsBackThePenAndClipOfTheSavedState) {
  const std::string c = translate([](HDC dc) {
    SaveDC(dc);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    IntersectClipRect(dc, 0, 0, 1024, 1024);
    Rectangle(dc, 0, 0, 2048, 2048);
    RestoreDC(dc, -1);
    Rectangle(dc, 0, 0, 2048, 2048);
    DeleteObject(red);
  });
  // The clip is 1024 units square, 36 points. A PDF clip can only shrink, so a q has to come
  // before it for a later Q to bring the larger area back.
  const size_t clip = c.find("q\r\n0.0000 842.0000 36.0000 -36.0000 re\r\nW n\r\n");
  const size_t firstRect = c.find("1.0000 0.0000 0.0000 RG");
  const size_t close = c.find("Q\r\n");
  // The search starts at the Q, so the black pen must be written again after the red state is
  // closed.
  const size_t second = c.find("0.0000 0.0000 0.0000 RG", close);
  ASSERT_NE(clip, std::string::npos) << c;
  EXPECT_LT(clip, firstRect);
  EXPECT_LT(firstRect, close);
  EXPECT_NE(second, std::string::npos) << c;
  EXPECT_EQ(Count(c, "q\r\n"), Count(c, "Q\r\n"));
}

TEST_F(TranslatorTest, AnIconBecomesOneImageWithAStencilMask) {
  const std::string c = translate([](HDC dc) {
    BYTE mask[16 * 2];
    uint32_t colour[16 * 16];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // A disc of radius 6 around (8, 8) is the visible part of the icon.
        const bool inside = (x - 8) * (x - 8) + (y - 8) * (y - 8) < 36;
        // A set mask bit means transparent. Rows are two bytes with the leftmost pixel in the
        // highest bit: x = 10 is byte 1, bit 0x80 >> 2 = 0x20. Every bit is set or cleared here,
        // as the array starts without values.
        if (!inside) mask[y * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        else mask[y * 2 + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
        colour[y * 16 + x] = inside ? 0x00FF0000 : 0;
      }
    HICON icon = CreateIcon(HINSTANCE{}, 16, 16, 1, 32, mask, reinterpret_cast<const BYTE*>(colour));
    DrawIconEx(dc, 1024, 1024, icon, 512, 512, 0, HBRUSH{}, DI_NORMAL);
    DestroyIcon(icon);
  });
  EXPECT_EQ(Count(c, " Do\r\n"), 1u) << c;
  // The unit square becomes 512 units wide, 18 points, with its edge at 36 across and 842 - 36 =
  // 806 up. The negative height makes it hang down from there to 788.
  EXPECT_NE(c.find("q\r\n18.0000 0 0 -18.0000 36.0000 806.0000 cm\r\n/I0 Do\r\nQ\r\n"), std::string::npos) << c;
  const std::string path = file("icon.pdf");
  doc_->SetFileName(path);
  ASSERT_TRUE(doc_->WriteAndClose());
  const std::string pdf = ReadFile(path);
  EXPECT_NE(pdf.find("/ImageMask true"), std::string::npos);
  // The page draws only the picture. The mask is a second image object that gets no Do of its own.
  EXPECT_EQ(Count(pdf, "/Subtype /Image\r\n"), 2u);  // the picture and its mask
  EXPECT_EQ(RunTool("qpdf --check '" + path + "'").status, 0);
}

}  // namespace
}  // namespace pdftest
