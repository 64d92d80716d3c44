// Print jobs of the platform layer's printer DCs written as PDF by the converter: the paper of
// the job's DEVMODE, and each page's layers placed where the printer DC put them, so that the
// printed PDF shows what playing the layers onto the page shows.
#include <cmath>

#include "print/printer/PrintJobPdf.h"
#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

constexpr int kDpi = 300;
// A4 at 300 dots per inch.
constexpr int kPageW = 2480, kPageH = 3508;

DEVMODEA PaperMode(short code, short orientation = DMORIENT_PORTRAIT) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = code;
  dm.dmOrientation = orientation;
  return dm;
}

// A page of the printer's kind: text, a box and a circle in 1/2048 inch.
HENHMETAFILE RecordedPage(const char16_t* title) {
  PageRecording page;
  HDC dc = page.dc();
  HFONT f = PageFont("Arial", 16, true);
  SelectObject(dc, f);
  const RECT r{2000, 2000, 15000, 3000};
  ExtTextOutW(dc, r.left, r.top, ETO_CLIPPED, &r, reinterpret_cast<const WCHAR*>(title),
              static_cast<UINT>(std::char_traits<char16_t>::length(title)), nullptr);
  HPEN pen = CreatePen(PS_SOLID, 20, RGB(0, 0, 160));
  HBRUSH brush = CreateSolidBrush(RGB(240, 200, 120));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  Rectangle(dc, 2000, 4000, 12000, 9000);
  Ellipse(dc, 3000, 10000, 9000, 16000);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(f);
  DeleteObject(pen);
  DeleteObject(brush);
  return page.finish();
}

// A page drawn straight onto a printer page: a picture whose units are the printer's pixels
// and whose frame is the whole sheet.
HENHMETAFILE DirectLayer() {
  DeviceDescription printer;
  printer.width = printer.physicalWidth = kPageW;
  printer.height = printer.physicalHeight = kPageH;
  printer.dpiX = printer.dpiY = kDpi;
  printer.technology = DT_RASPRINTER;
  HDC device = CreateDeviceDC(printer);
  const RECT frame{0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFile(device, nullptr, &frame, nullptr);
  HBRUSH green = CreateSolidBrush(RGB(0, 150, 0));
  const RECT band{300, 3100, 2180, 3300};
  FillRect(dc, &band, green);
  DeleteObject(green);
  DeleteDC(device);
  return CloseEnhMetaFile(dc);
}

class PrintJobPdfTest : public PdfTest {
 protected:
  void TearDown() override {
    for (const PrintPage& p : job.pages)
      for (const PrintLayer& l : p.layers) DeleteEnhMetaFile(l.picture);
    PdfTest::TearDown();
  }
  std::string write() {
    job.title = "Informe";
    job.printer = "Prueba";
    job.dpi = kDpi;
    const std::string path = file("job.pdf");
    EXPECT_TRUE(xb::WritePrintJobPdf(nullptr, job, path.c_str()));
    return path;
  }
  PrintJob job{};
};

TEST_F(PrintJobPdfTest, EveryPrintedPageBecomesAPageOfTheJobsPaper) {
  job.devmode = PaperMode(DMPAPER_A4);
  job.pages.resize(2);
  job.pages[0].layers.push_back(PrintLayer{RecordedPage(u"Página uno"), RECT{0, 0, kPageW, kPageH}});
  job.pages[1].layers.push_back(PrintLayer{RecordedPage(u"Página dos"), RECT{0, 0, kPageW, kPageH}});
  const std::string pdf = write();
  EXPECT_EQ(RunTool("qpdf --check '" + pdf + "'").status, 0);
  const ToolResult info = RunTool("pdfinfo -box '" + pdf + "'");
  EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Title:           Informe"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("595 x 842 pts"), std::string::npos) << info.output;
  const ToolResult text = RunTool("pdftotext -enc UTF-8 '" + pdf + "' -");
  const size_t one = text.output.find("Página uno"), two = text.output.find("Página dos");
  EXPECT_NE(one, std::string::npos) << text.output;
  EXPECT_NE(two, std::string::npos) << text.output;
  EXPECT_LT(one, two);
  // the page as playback shows it
  const GreyPicture printed = RenderPdfPage(pdf, 1, 72);
  const GreyPicture played = PlayPage(job.pages[0].layers[0].picture, printed.width, printed.height);
  const PictureDifference d = Compare(printed, played, 8);
  EXPECT_LT(d.worstBlock, 35);
  EXPECT_LT(d.meanBlock, 1.0);
}

TEST_F(PrintJobPdfTest, ThePaperComesFromTheCodeTheOrientationOrTheCustomSize) {
  struct Case {
    DEVMODEA devmode;
    const char* size;
  };
  DEVMODEA custom{};
  custom.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
  custom.dmPaperWidth = 1000, custom.dmPaperLength = 1500;  // 100 × 150 mm
  DEVMODEA none{};
  const Case cases[] = {{PaperMode(DMPAPER_LETTER, DMORIENT_LANDSCAPE), "792 x 612 pts"},
                        {PaperMode(DMPAPER_A5), "420 x 595 pts"},
                        {custom, "283 x 425 pts"},
                        {none, "595 x 842 pts"}};
  for (const Case& c : cases) {
    job.devmode = c.devmode;
    job.pages.assign(1, PrintPage{});
    const ToolResult info = RunTool("pdfinfo '" + write() + "'");
    EXPECT_NE(info.output.find(c.size), std::string::npos) << c.size << "\n" << info.output;
  }
}

TEST_F(PrintJobPdfTest, LayersArePlacedWhereThePrinterPutThem) {
  job.devmode = PaperMode(DMPAPER_A4);
  job.pages.resize(1);
  job.pages[0].layers.push_back(PrintLayer{DirectLayer(), RECT{0, 0, kPageW, kPageH}});
  // a recorded page shrunk into the right half, lower down
  const RECT half{kPageW / 2, kPageH / 4, kPageW, kPageH / 4 + kPageH / 2};
  job.pages[0].layers.push_back(PrintLayer{RecordedPage(u"Mitad"), half});
  const std::string pdf = write();
  const GreyPicture printed = RenderPdfPage(pdf, 1, 72);
  ASSERT_EQ(printed.width, 595);
  // the expected page: each layer played into its place, scaled from 300 to 72 dots per inch
  std::vector<std::pair<HENHMETAFILE, RECT>> layers;
  auto px = [](LONG v, int size, int pageSize) { return static_cast<LONG>(std::lround(double(v) * size / pageSize)); };
  for (const PrintLayer& l : job.pages[0].layers)
    layers.push_back({l.picture, RECT{px(l.placement.left, printed.width, kPageW), px(l.placement.top, printed.height, kPageH),
                                      px(l.placement.right, printed.width, kPageW),
                                      px(l.placement.bottom, printed.height, kPageH)}});
  const GreyPicture expected = PlayLayers(layers, printed.width, printed.height);
  const PictureDifference d = Compare(printed, expected, 8);
  EXPECT_LT(d.worstBlock, 35);
  EXPECT_LT(d.meanBlock, 1.0);
  // the band drawn in printer pixels lands at the bottom: 3100 / 300 inch down
  EXPECT_LT(printed.at(300, static_cast<int>(3200 * 72.0 / kDpi)), 150);
  EXPECT_EQ(printed.at(300, static_cast<int>(3000 * 72.0 / kDpi)), 255);
}

}  // namespace
}  // namespace pdftest
