// Print jobs as PDF (see PrintJobPdf.h).
#include "print/printer/PrintJobPdf.h"

#include <cmath>

#include "print/PageSizes.h"
#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfDoc.h"

namespace xb {
namespace {

using namespace win;

// The page-size value of a DEVMODE's paper code (0 when the table has none).
int PageSizeValueOf(short code) {
  // The scan starts at 1 because 0 is the answer for a code that has no entry.
  for (size_t i = 1; i < kPageSizeCount; ++i)
    if (kPageSizes[i].paperCode == static_cast<uint16_t>(code)) return static_cast<int>(i);
  return 0;
}

// There are 254 tenths of a millimetre and 72 points to the inch, so 2100 tenths give 595.28,
// rounded to 595 points.
int32_t PointsOfTenthsMm(int tenths) { return static_cast<int32_t>(std::lround(tenths / 254.0 * 72)); }

// Tries the sources of a size in turn: a paper code in the table, then an explicit width and
// length (both flagged and positive), then PaperSizeOfCode, and last A4, so each call adds exactly
// one page.
void AddJobPage(TPdfDoc& doc, const DEVMODEA& dm) {
  const bool landscape = (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
  const int value = (dm.dmFields & DM_PAPERSIZE) ? PageSizeValueOf(dm.dmPaperSize) : 0;
  if (value) {
    doc.AddPage(value, landscape ? 1 : 0);
    return;
  }
  int w = 0, h = 0;
  if ((dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) && dm.dmPaperWidth > 0 &&
      dm.dmPaperLength > 0) {
    w = dm.dmPaperWidth, h = dm.dmPaperLength;
  } else if (!((dm.dmFields & DM_PAPERSIZE) && PaperSizeOfCode(dm.dmPaperSize, &w, &h))) {
    doc.AddPage(kPageSizeA4, landscape ? 1 : 0);
    return;
  }
  if (landscape) std::swap(w, h);
  doc.AddCustomPage(PointsOfTenthsMm(w), PointsOfTenthsMm(h));
}

// The placement that makes the picture's frame fill `placed` (device pixels at `dpi`): the
// frame in the picture's reference pixels, which are its logical units.
PagePlacement PlacementOf(HENHMETAFILE picture, const RECT& placed, int dpi) {
  ENHMETAHEADER h{};
  GetEnhMetaFileHeader(picture, sizeof h, &h);
  const bool micro = h.szlMicrometers.cx > 0 && h.szlMicrometers.cy > 0;
  // rclFrame is in hundredths of a millimetre, so this is pixels per hundredth: 1920 pixels over
  // 508000 micrometres give 1920 / 50800, about 0.0378, which is 96 dpi. The whole millimetres are
  // the coarser fallback.
  const double perX = micro ? h.szlDevice.cx / (h.szlMicrometers.cx / 10.0)
                            : (h.szlMillimeters.cx > 0 ? h.szlDevice.cx / (h.szlMillimeters.cx * 100.0) : 96 / 2540.0);
  const double perY = micro ? h.szlDevice.cy / (h.szlMicrometers.cy / 10.0)
                            : (h.szlMillimeters.cy > 0 ? h.szlDevice.cy / (h.szlMillimeters.cy * 100.0) : 96 / 2540.0);
  double left = h.rclFrame.left * perX, top = h.rclFrame.top * perY;
  double width = (double(h.rclFrame.right) - h.rclFrame.left) * perX;
  double height = (double(h.rclFrame.bottom) - h.rclFrame.top) * perY;
  if (!(width > 0) || !(height > 0)) {  // no frame: the bounds
    left = h.rclBounds.left, top = h.rclBounds.top;
    // The bounds include their last pixel, hence the + 1.
    width = double(h.rclBounds.right) - h.rclBounds.left + 1, height = double(h.rclBounds.bottom) - h.rclBounds.top + 1;
  }
  const double pt = 72.0 / dpi;
  PagePlacement p;
  p.recordedPage = false;
  const double wPt = (double(placed.right) - placed.left) * pt, hPt = (double(placed.bottom) - placed.top) * pt;
  p.unitsPerPointX = wPt > 0 && width > 0 ? width / wPt : kUnitsPerPoint;
  p.unitsPerPointY = hPt > 0 && height > 0 ? height / hPt : kUnitsPerPoint;
  // Shifts the origin so that the frame's left edge lands on the rectangle's. At 300 dpi a
  // rectangle from 300 to 2100 starts at 72 points and is 432 wide; a frame 1728 wide starting at
  // 40 has 4 units per point, so the origin is 72 - 10 = 62.
  p.originX = placed.left * pt - left / p.unitsPerPointX;
  p.originY = placed.top * pt - top / p.unitsPerPointY;
  return p;
}

}  // namespace

bool WritePrintJobPdf(void*, const PrintJob& job, const char* pdfPath) {
  PdfDocSetup setup;
  setup.producer = job.title ? job.title : "";
  TPdfDoc doc(setup);
  doc.Info().Set("Title", std::make_unique<TPdfString>(setup.producer));
  // PlacementOf divides by this value, so a missing resolution must not reach it as 0.
  const int dpi = job.dpi > 0 ? job.dpi : 300;
  for (const PrintPage& page : job.pages) {
    AddJobPage(doc, job.devmode);
    for (const PrintLayer& layer : page.layers) doc.TranslatePage(layer.picture, PlacementOf(layer.picture, layer.placement, dpi));
  }
  doc.SetFileName(pdfPath);
  return doc.WriteAndClose();
}

void InstallPrintJobConverter() { SetPrintJobConverter(&WritePrintJobPdf, nullptr); }

}  // namespace xb
