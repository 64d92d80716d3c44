// The records translated beyond the printer's own drawing: arcs, pies, chords, round
// rectangles, Bézier curves, poly-polygons, paths and clip paths, pattern brushes, fills by
// blit, and DIBs with colour tables. Most are records the platform layer does not record
// itself, written here as raw records.
#include <cstring>

#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

using namespace xb;

// In a metafile record a stock object is named by its number with the top bit set, which does not
// fit a positive int32_t, hence the cast.
constexpr int32_t kBlackBrush = static_cast<int32_t>(ENHMETA_STOCK_OBJECT | BLACK_BRUSH);

// Turns one metafile page into PDF content text for comparison. The expected numbers follow from
// one scale: 2048 units are 72 points, and y is counted down from the top edge at 842, so the unit
// point (1024, 1024) lies at (36, 806).
class CurvesTest : public PdfTest {
 protected:
  // Takes over the metafile and deletes it after translation. Every call starts a new document, so
  // the returned content belongs to this page alone.
  std::string translate(HENHMETAFILE page) {
    doc_ = document(false);
    doc_->AddPage(4, 0);
    EXPECT_TRUE(doc_->TranslatePage(page));
    DeleteEnhMetaFile(page);
    EXPECT_TRUE(boxes.empty());
    return doc_->Content();
  }
  std::string translate(RawPage& page) { return translate(page.finish()); }
  // A plain function pointer is enough for the drawing code, so a lambda passed here must not
  // capture anything.
  std::string translate(void (*draw)(HDC)) {
    PageRecording page;
    draw(page.dc());
    return translate(page.finish());
  }
  // Kept after translate returns, so that a test can also look at the document's images.
  std::unique_ptr<TPdfDoc> doc_;
};

// The circle of one inch around (1024, 1024) units: 36 points of radius around (36, 806).
const std::vector<int32_t> kCircleBox = {0, 0, 2048, 2048};

// The record holds the box, then the points that fix the start and end radials. A quarter circle
// is one Bézier curve whose control points lie 0.5523 of the radius along the tangents: 36 *
// 0.5523 = 19.88, which gives 825.88 and 55.88.
TEST_F(CurvesTest, AnArcRunsCounterClockwiseFromTheStartRadialToTheEndRadial) {
  RawPage page;
  std::vector<int32_t> arc = kCircleBox;
  arc.insert(arc.end(), {2048, 1024, 1024, 0});  // from the right to the top
  page.add(EMR_ARC, arc);
  EXPECT_EQ(translate(page),
            "0.0000 0.0000 0.0000 RG\r\n0.0352 w\r\n[] 0 d\r\n72.0000 806.0000 m\r\n"
            "72.0000 825.8823 55.8823 842.0000 36.0000 842.0000 c\r\nS\r\n");
}

TEST_F(CurvesTest, TheClockwiseDirectionTakesTheLongWayRound) {
  RawPage page;
  // 2 is the clockwise direction. The same two radials now enclose the other three quarters, drawn
  // as one curve each.
  page.add(EMR_SETARCDIRECTION, {2});
  std::vector<int32_t> arc = kCircleBox;
  arc.insert(arc.end(), {2048, 1024, 1024, 0});
  page.add(EMR_ARC, arc);
  const std::string c = translate(page);
  EXPECT_EQ(Count(c, " c\r\n"), 3u) << c;  // three quarters
  EXPECT_NE(c.find(" 36.0000 842.0000 c\r\nS\r\n"), std::string::npos) << c;
  EXPECT_NE(c.find(" 36.0000 770.0000 c\r\n"), std::string::npos) << c;  // through the bottom
}

// Both shapes get the same record data and differ only in where the path begins. The pie starts at
// the centre and draws a line to the arc, the chord starts on the arc itself, and in both "h"
// draws the closing line before "B" fills and strokes.
TEST_F(CurvesTest, PiesAndChordsAreClosedAndFilled) {
  RawPage page;
  page.add(EMR_SELECTOBJECT, {kBlackBrush});
  std::vector<int32_t> arc = kCircleBox;
  arc.insert(arc.end(), {2048, 1024, 1024, 0});
  page.add(EMR_PIE, arc);
  page.add(EMR_CHORD, arc);
  const std::string c = translate(page);
  EXPECT_NE(c.find("0.0000 0.0000 0.0000 rg\r\n36.0000 806.0000 m\r\n72.0000 806.0000 l\r\n"
                   "72.0000 825.8823 55.8823 842.0000 36.0000 842.0000 c\r\nh\r\nB\r\n"),
            std::string::npos)
      << c;
  EXPECT_NE(c.find("0.0000 0.0000 0.0000 rg\r\n72.0000 806.0000 m\r\n"
                   "72.0000 825.8823 55.8823 842.0000 36.0000 842.0000 c\r\nh\r\nB\r\n"),
            std::string::npos)
      << c;
}

TEST_F(CurvesTest, ARoundRectangleHasFourEdgesAndFourCorners) {
  RawPage page;
  std::vector<int32_t> r = kCircleBox;
  // The corner ellipse is 1024 units wide, so each corner takes 512 units or 18 points, and the
  // top edge ends at 72 - 18 = 54.
  r.insert(r.end(), {1024, 1024});
  page.add(EMR_ROUNDRECT, r);
  const std::string c = translate(page);
  EXPECT_EQ(Count(c, " m\r\n"), 1u);
  // Only three edges are written as lines; the fourth is drawn by the closing "h".
  EXPECT_EQ(Count(c, " l\r\n"), 3u);
  EXPECT_EQ(Count(c, " c\r\n"), 4u);
  EXPECT_NE(c.find("54.0000 842.0000 m\r\n"), std::string::npos) << c;  // the top edge, a corner in
  EXPECT_EQ(c.substr(c.size() - 6), "h\r\nB\r\n") << c;
}

TEST_F(CurvesTest, BezierCurvesAndPolyPolygonsKeepTheirPoints) {
  RawPage page;
  page.add(EMR_POLYBEZIER, {0, 0, 0, 0, 4, 0, 0, 2048, 0, 2048, 2048, 0, 2048});
  // After the bounds come the number of polygons, the total of points and the points of each
  // polygon, then the points themselves. Both polygons must end up in one path with one "B*",
  // since the even-odd rule works across all of them.
  page.add(EMR_POLYPOLYGON, {0, 0, 0, 0, 2, 6, 3, 3, 0, 0, 2048, 0, 0, 2048, 4096, 4096, 6144, 4096, 4096, 6144});
  page.add(EMR_POLYBEZIER, {0, 0, 0, 0, 3, 0, 0, 1, 1, 2, 2});  // not 1 + 3n points: passed over
  const std::string c = translate(page);
  EXPECT_NE(c.find("0.0000 842.0000 m\r\n72.0000 842.0000 72.0000 770.0000 0.0000 770.0000 c\r\nS\r\n"),
            std::string::npos)
      << c;
  EXPECT_NE(c.find("0.0000 842.0000 m\r\n72.0000 842.0000 l\r\n0.0000 770.0000 l\r\nh\r\n"
                   "144.0000 698.0000 m\r\n216.0000 698.0000 l\r\n144.0000 626.0000 l\r\nh\r\nB*\r\n"),
            std::string::npos)
      << c;
  // One curve in all shows that the malformed record left nothing behind.
  EXPECT_EQ(Count(c, " c\r\n"), 1u);
}

TEST_F(CurvesTest, APathIsFilledWithItsOperatorAfterTheStateLines) {
  RawPage page;
  page.add(EMR_SELECTOBJECT, {kBlackBrush});
  page.add(EMR_BEGINPATH, {});
  page.add(EMR_MOVETOEX, {0, 0});
  page.add(EMR_LINETO, {2048, 0});
  page.add(EMR_LINETO, {0, 2048});
  page.add(EMR_CLOSEFIGURE, {});
  page.add(EMR_ENDPATH, {});
  // The brush changes after the path has ended and before it is filled, and the white one must
  // win. Its colour line has to come before the first point, because PDF allows no colour
  // operators between building a path and painting it.
  page.add(EMR_SELECTOBJECT, {static_cast<int32_t>(ENHMETA_STOCK_OBJECT | WHITE_BRUSH)});
  page.add(EMR_FILLPATH, {0, 0, 0, 0});
  EXPECT_EQ(translate(page), "1.0000 1.0000 1.0000 rg\r\n0.0000 842.0000 m\r\n72.0000 842.0000 l\r\n"
                             "0.0000 770.0000 l\r\nh\r\nf*\r\n");
}

TEST_F(CurvesTest, AClipPathNarrowsWhatFollowsUntilThePageEnds) {
  RawPage page;
  page.add(EMR_BEGINPATH, {});
  page.add(EMR_RECTANGLE, {0, 0, 2048, 2048});
  page.add(EMR_ENDPATH, {});
  page.add(EMR_SELECTCLIPPATH, {RGN_AND});
  page.add(EMR_RECTANGLE, {0, 0, 4096, 4096});
  const std::string c = translate(page);
  // The first 46 characters are exactly the opening "q", the rectangle and the clip operator, so
  // the clip is set before anything is painted.
  EXPECT_EQ(c.substr(0, 46), "q\r\n0.0000 842.0000 72.0000 -72.0000 re\r\nW* n\r\n") << c;
  EXPECT_EQ(c.substr(c.size() - 6), "B\r\nQ\r\n") << c;
}

// PDF can only narrow a clip; widening it again means returning to a saved state. Each clip step
// therefore opens a "q", and undoing the step writes the matching "Q".
TEST_F(CurvesTest, RestoringASavedStateClosesTheClipStepsMadeSince) {
  RawPage page;
  page.add(EMR_INTERSECTCLIPRECT, {0, 0, 2048, 2048});
  page.add(EMR_SAVEDC, {});
  page.add(EMR_EXCLUDECLIPRECT, {0, 0, 1024, 1024});
  page.add(EMR_RECTANGLE, {0, 0, 4096, 4096});
  page.add(EMR_RESTOREDC, {-1});
  page.add(EMR_RECTANGLE, {0, 0, 4096, 4096});
  page.add(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY});  // no region: the clip is removed
  page.add(EMR_RECTANGLE, {0, 0, 4096, 4096});
  const std::string c = translate(page);
  // The searched text ends in "B", so it finds the three painted rectangles and not those that
  // belong to a clip.
  const size_t first = c.find(" re\r\nB\r\n"), second = c.find(" re\r\nB\r\n", first + 1);
  const size_t third = c.find(" re\r\nB\r\n", second + 1);
  ASSERT_NE(third, std::string::npos) << c;
  EXPECT_EQ(Count(c.substr(0, first), "q\r\n"), 2u) << c;
  EXPECT_EQ(Count(c.substr(first, second - first), "Q\r\n"), 1u) << c;  // the exclusion closed
  EXPECT_EQ(Count(c.substr(second, third - second), "Q\r\n"), 1u) << c;  // then the intersection
  EXPECT_NE(c.find("W* n\r\n"), std::string::npos);
  // The totals match, so with both steps already undone the end of the page adds no further "Q".
  EXPECT_EQ(Count(c, "q\r\n"), 2u);
  EXPECT_EQ(Count(c, "Q\r\n"), 2u);
}

TEST_F(CurvesTest, APatternBrushFillsWithItsAverageColour) {
  RawPage page;
  // the fixed part (8 + 24 bytes), the header and colour table at 32, the bits at 80
  std::vector<uint8_t> record(112, 0);
  // In order: record type and size, brush number 1, colour usage, then offset and size of the
  // header with its colours (32, 48) and of the bits (80, 32).
  const uint32_t head[8] = {EMR_CREATEDIBPATTERNBRUSHPT, 112, 1, DIB_RGB_COLORS, 32, 48, 80, 32};
  std::memcpy(record.data(), head, sizeof head);
  BITMAPINFOHEADER h{};
  h.biWidth = 8, h.biHeight = 8, h.biPlanes = 1, h.biBitCount = 1;
  std::memcpy(record.data() + 32, &h, sizeof h);
  const RGBQUAD colours[2] = {{0, 0, 255, 0}, {255, 255, 255, 0}};  // red, white
  std::memcpy(record.data() + 32 + 40, colours, sizeof colours);
  // DIB rows are padded to four bytes, so eight rows of one byte each take 32. In 0x03 two of the
  // eight pixels are white.
  for (int row = 0; row < 8; ++row) record[80 + size_t(row) * 4] = 0x03;  // a quarter of the bits white
  page.addBytes(record);
  // Selects the brush by the number its record gave it.
  page.add(EMR_SELECTOBJECT, {1});
  page.add(EMR_RECTANGLE, {0, 0, 100, 100});
  const std::string c = translate(page);
  // Red is full in both colours. Green and blue are 255 in a quarter of the pixels: 63.75, rounded
  // to 64, and 64 / 255 = 0.2510.
  EXPECT_NE(c.find("1.0000 0.2510 0.2510 rg\r\n"), std::string::npos) << c;
}

// The whole content is compared, so a pen width or stroke line would make the test fail. BLACKNESS
// paints black whatever brush is selected.
TEST_F(CurvesTest, FilledRectanglesAreFillsWithoutAnOutline) {
  const std::string c = translate([](HDC dc) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{0, 0, 2048, 1024};
    FillRect(dc, &r, red);
    PatBlt(dc, 0, 0, 2048, 2048, BLACKNESS);
    DeleteObject(red);
  });
  EXPECT_EQ(c, "1.0000 0.0000 0.0000 rg\r\n0.0000 842.0000 72.0000 -36.0000 re\r\nf\r\n"
               "0.0000 0.0000 0.0000 rg\r\n0.0000 842.0000 72.0000 -72.0000 re\r\nf\r\n");
}

TEST_F(CurvesTest, ADibWithAColourTableBecomesRgbSamplesBottomRowFirst) {
  RawPage page;
  // 136 bytes are the fixed part (80), the bitmap header (40), two colours (8) and two rows of
  // four bytes (8).
  std::vector<uint8_t> record(136, 0);
  EMRSTRETCHDIBITS e{};
  e.emr = EMR{EMR_STRETCHDIBITS, 136};
  e.cxSrc = 8, e.cySrc = 2, e.cxDest = 2048, e.cyDest = 512;
  e.offBmiSrc = 80, e.cbBmiSrc = 48, e.offBitsSrc = 128, e.cbBitsSrc = 8;
  e.dwRop = SRCCOPY;
  std::memcpy(record.data(), &e, sizeof e);
  BITMAPINFOHEADER h{};
  h.biWidth = 8, h.biHeight = 2, h.biPlanes = 1, h.biBitCount = 1;
  std::memcpy(record.data() + 80, &h, sizeof h);
  const RGBQUAD red{0, 0, 255, 0};
  // Skips the first colour, which stays black, so a set bit means red.
  std::memcpy(record.data() + 80 + 40 + 4, &red, 4);
  record[128] = 0x55;  // stored first: the bottom row
  record[132] = 0xAA;
  page.addBytes(record);
  const std::string c = translate(page);
  // The samples stay in stored order, bottom row first. The negative height turns the picture
  // over: PDF puts the first row at the far end of the unit square, here 842 - 18 = 824, which is
  // the bottom edge.
  EXPECT_NE(c.find("q\r\n72.0000 0 0 -18.0000 0.0000 842.0000 cm\r\n/I0 Do\r\nQ\r\n"), std::string::npos) << c;
  std::string samples;
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a byte is the leftmost pixel.
      const bool set = ((row == 0 ? 0x55 : 0xAA) >> (7 - x)) & 1;
      // The length is given because the samples contain zero bytes, which would otherwise end the
      // string.
      samples += set ? std::string("\xFF\0\0", 3) : std::string("\0\0\0", 3);
    }
  ASSERT_EQ(doc_->Images().size(), 1u);
  EXPECT_EQ(doc_->Images()[0]->data, samples);
}

TEST_F(CurvesTest, TheSamePictureOnTwoPagesIsWrittenOnce) {
  // Creates a new bitmap on each call, so the two pages can share an image only because its
  // content is the same.
  auto picture = [](HDC dc) {
    HDC screen = GetDC(HWND{});
    HBITMAP b = CreateCompatibleBitmap(screen, 4, 4);
    HDC m = CreateCompatibleDC(screen);
    ReleaseDC(HWND{}, screen);
    SelectObject(m, b);
    SetPixelV(m, 1, 1, RGB(0, 200, 0));
    StretchBlt(dc, 0, 0, 2048, 2048, m, 0, 0, 4, 4, SRCCOPY);
    // The memory DC goes first, since a bitmap cannot be deleted while it is selected into one.
    DeleteDC(m);
    DeleteObject(b);
  };
  // One document serves both pages; translate() would start a new one each time and nothing could
  // be shared.
  doc_ = document(false);
  for (int i = 0; i < 2; ++i) {
    PageRecording page;
    picture(page.dc());
    HENHMETAFILE emf = page.finish();
    doc_->AddPage(4, 0);
    doc_->TranslatePage(emf);
    DeleteEnhMetaFile(emf);
    EXPECT_NE(doc_->Content().find("/I0 Do"), std::string::npos);
  }
  const std::string path = file("shared.pdf");
  doc_->SetFileName(path);
  ASSERT_TRUE(doc_->WriteAndClose());
  const std::string pdf = ReadFile(path);
  EXPECT_EQ(Count(pdf, "/Subtype /Image"), 1u);
  EXPECT_EQ(Count(pdf, "/XObject <<\r\n/I0 "), 2u);  // both pages name it
  // Lets an independent tool read the finished file, because the text counts above say nothing
  // about its structure.
  EXPECT_EQ(RunTool("qpdf --check '" + path + "'").status, 0);
}

}  // namespace
}  // namespace pdftest
