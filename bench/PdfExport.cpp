// PDF export benchmark: a 100-page report (per page 60 lines of text in two fonts, 20 boxes
// and lines, one 200 × 200 picture) recorded as metafile pages and written to PDF by the
// printing code, next to the same pages drawn on cairo's PDF surface in the same run.
// Prints the times (best of several runs), the file sizes and the ratios ours / cairo.
// Usage: pdf_export [pages] [runs]. Runs on the headless backend.
// The "writing the file" step is mostly zlib deflating the content streams.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "print/pdf/PdfDoc.h"
#include "win/Windows.h"

using namespace win;

namespace {

constexpr double kUnitsPerMm = 2048 / 25.4;
constexpr int kPageW = 16932, kPageH = 23947;  // A4 in 1/2048 inch
constexpr int kLines = 60, kBoxes = 10, kRules = 10, kPicture = 200;

// Truncates toward zero: Mm(15) is 15 * 80.63 = 1209.4, so 1209.
int Mm(double mm) { return static_cast<int>(mm * kUnitsPerMm); }

// The text of line i of page p.
std::string LineText(int p, int i) {
  char text[96];
  std::snprintf(text, sizeof text, "Cliente %05d  Factura %d-%02d  Importe %9.2f  Situación: pagada", p * 100 + i, p, i,
                (p * 37 + i * 11) * 1.25);
  return text;
}

// Red grows with x and green with y, packed as 0xRRGGBB, the order cairo's RGB24 uses too, so both
// sides get the same picture. Pixel (100, 50) gives 127, 63, 96, or 0x7F3F60.
uint32_t PicturePixel(int x, int y) { return static_cast<uint32_t>((x * 255 / kPicture) << 16 | (y * 255 / kPicture) << 8 | 96); }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---- ours: pages recorded through the platform layer, then written by TPdfDoc ----

struct Tools {
  // 9 points at 2048 units per inch is 256; the minus sign asks for that as the character height,
  // not the cell height.
  HFONT sans = CreateFont(-MulDiv(9, 2048, 72), 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
  HFONT serif = CreateFont(-MulDiv(9, 2048, 72), 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 0, 0, "Times New Roman");
  HPEN pen = CreatePen(PS_SOLID, 6, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(235, 235, 235));
  HBITMAP picture;
  HDC pictureDc;
  Tools() {
    HDC screen = GetDC(HWND{});
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    picture = CreateCompatibleBitmap(screen, kPicture, kPicture);
    pictureDc = CreateCompatibleDC(screen);
    ReleaseDC(HWND{}, screen);
    // Stays selected for the life of Tools, as RecordPage reads the picture through pictureDc.
    SelectObject(pictureDc, picture);
    std::vector<uint32_t> bits(kPicture * kPicture);
    for (int y = 0; y < kPicture; ++y)
      for (int x = 0; x < kPicture; ++x) bits[static_cast<size_t>(y) * kPicture + x] = PicturePixel(x, y);
    // Rows go top down with no padding, four bytes a pixel: 200 * 200 * 4 = 160000 bytes.
    SetBitmapBits(picture, static_cast<DWORD>(bits.size() * 4), bits.data());
  }
  ~Tools() {
    // The DC goes first: a bitmap still selected into a DC cannot be deleted.
    DeleteDC(pictureDc);
    for (HGDIOBJ o : {HGDIOBJ(sans), HGDIOBJ(serif), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(picture)}) DeleteObject(o);
  }
};

HENHMETAFILE RecordPage(const Tools& t, int p) {
  const int dpi = GetDeviceCaps(GetDC(HWND{}), LOGPIXELSX);
  // The frame is in 0.01 mm, so each size is converted at the screen's resolution to make one page
  // unit one device pixel. At 96 dpi the width is 16932 * 2540 / 96, about 447993.
  const RECT frame{0, 0, MulDiv(kPageW, 2540, dpi), MulDiv(kPageH, 2540, dpi)};
  HDC dc = CreateEnhMetaFile(HDC{}, nullptr, &frame, nullptr);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, t.pen);
  SelectObject(dc, t.brush);
  for (int i = 0; i < kLines; ++i) {
    SelectObject(dc, i % 2 ? t.serif : t.sans);
    const std::string text = LineText(p, i);
    // Lines are 4.2 mm apart with clip boxes 4 mm high, so neighbours don't overlap; the last ends
    // at 271.8 mm, above the boxes at 276.
    const RECT r{Mm(15), Mm(20 + 4.2 * i), Mm(195), Mm(24 + 4.2 * i)};
    ExtTextOutA(dc, r.left, r.top, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  }
  for (int b = 0; b < kBoxes; ++b) Rectangle(dc, Mm(15 + 18 * b), Mm(276), Mm(30 + 18 * b), Mm(286));
  for (int l = 0; l < kRules; ++l) {
    MoveToEx(dc, Mm(15), Mm(18 + 26 * l), nullptr);
    LineTo(dc, Mm(195), Mm(18 + 26 * l));
  }
  // Comes last, as in WriteCairo, so that it covers the text and the rule at 252 mm that cross its
  // area.
  StretchBlt(dc, Mm(150), Mm(230), Mm(40), Mm(40), t.pictureDc, 0, 0, kPicture, kPicture, SRCCOPY);
  // Stock objects replace the shared pen, brush and font, so none of them is still selected when
  // the DC closes.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // The caller owns the handle and frees it with DeleteEnhMetaFile.
  return CloseEnhMetaFile(dc);
}

// Translates the pages and writes the file; the seconds of each step.
struct OurTimes {
  double translate, write;
};
OurTimes WriteOurs(const std::vector<HENHMETAFILE>& pages, const std::string& path) {
  xb::PdfDocSetup setup;
  setup.producer = "bench";
  xb::TPdfDoc doc(setup);
  auto t0 = std::chrono::steady_clock::now();
  for (HENHMETAFILE p : pages) {
    doc.AddPage(4, 0);
    doc.TranslatePage(p);
  }
  OurTimes t{Seconds(t0), 0};
  // Set between the two clocks, so it counts in neither time.
  doc.SetFileName(path);
  t0 = std::chrono::steady_clock::now();
  if (!doc.WriteAndClose()) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  t.write = Seconds(t0);
  return t;
}

// ---- cairo: the same pages on its PDF surface ----

void WriteCairo(int pages, const std::string& path) {
  constexpr double pt = 72 / 25.4;  // points per millimetre
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPicture, kPicture);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture));
  // The stride is in bytes; dividing by 4 makes it an index step in pixels.
  const int stride = cairo_image_surface_get_stride(picture) / 4;
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x) px[y * stride + x] = PicturePixel(x, y);
  // Cairo must be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(picture);
  cairo_font_face_t* sans = cairo_toy_font_face_create("Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_face_t* serif = cairo_toy_font_face_create("Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  for (int p = 0; p < pages; ++p) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < kLines; ++i) {
      cairo_set_font_face(cr, i % 2 ? serif : sans);
      cairo_set_font_size(cr, 9);
      // Cairo places text by its baseline, ExtTextOutA here by its top edge; the 8 points make up
      // for most of a 9 point line's ascent.
      cairo_move_to(cr, 15 * pt, (20 + 4.2 * i) * pt + 8);
      cairo_show_text(cr, LineText(p, i).c_str());
    }
    // The same width as the 6 unit pen: 2048 / 72 = 28.444 units per point, so about 0.21 points.
    cairo_set_line_width(cr, 6 / 28.444);
    for (int b = 0; b < kBoxes; ++b) {
      cairo_rectangle(cr, (15 + 18 * b) * pt, 276 * pt, 15 * pt, 10 * pt);
      cairo_set_source_rgb(cr, 235 / 255.0, 235 / 255.0, 235 / 255.0);
      // Keeps the path, which the stroke below needs for the outline.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    for (int l = 0; l < kRules; ++l) {
      cairo_move_to(cr, 15 * pt, (18 + 26 * l) * pt);
      cairo_line_to(cr, 195 * pt, (18 + 26 * l) * pt);
      cairo_stroke(cr);
    }
    // Confines the picture's scaling and source to this block; otherwise they would carry over to
    // the next page.
    cairo_save(cr);
    cairo_translate(cr, 150 * pt, 230 * pt);
    cairo_scale(cr, 40 * pt / kPicture, 40 * pt / kPicture);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  cairo_font_face_destroy(sans);
  cairo_font_face_destroy(serif);
  cairo_surface_destroy(picture);
  cairo_destroy(cr);
  // Completes the file, so the caller's clock includes the writing.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that isn't a number reads as 0 and is raised to 1.
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // Must precede Tools, whose constructor already creates drawing objects.
  SelectBackend(BackendKind::Headless);
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string ours = dir + "/xb-bench-ours.pdf", theirs = dir + "/xb-bench-cairo.pdf";
  Tools tools;
  // Each step keeps its own minimum, so the figures printed together may come from different runs.
  double record = 1e9, translate = 1e9, write = 1e9, cairo = 1e9;
  for (int run = 0; run < runs; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<HENHMETAFILE> recorded;
    for (int p = 0; p < pages; ++p) recorded.push_back(RecordPage(tools, p));
    record = std::min(record, Seconds(t0));
    const OurTimes t = WriteOurs(recorded, ours);
    translate = std::min(translate, t.translate);
    write = std::min(write, t.write);
    // Freed only after WriteOurs has translated them, and outside the timed steps.
    for (HENHMETAFILE m : recorded) DeleteEnhMetaFile(m);
    t0 = std::chrono::steady_clock::now();
    WriteCairo(pages, theirs);
    cairo = std::min(cairo, Seconds(t0));
  }
  // Every run overwrites the same two files, so these are the last run's sizes.
  const double oursSize = static_cast<double>(std::filesystem::file_size(ours));
  const double cairoSize = static_cast<double>(std::filesystem::file_size(theirs));
  std::printf("%d pages, best of %d runs\n", pages, runs);
  std::printf("  recording the pages         %8.1f ms\n", record * 1e3);
  std::printf("  translating them            %8.1f ms\n", translate * 1e3);
  std::printf("  writing the file            %8.1f ms   %9.0f bytes\n", write * 1e3, oursSize);
  std::printf("  cairo PDF surface           %8.1f ms   %9.0f bytes\n", cairo * 1e3, cairoSize);
  // Cairo draws directly with no recording step, hence two ratios. With 20, 30 and 70 ms against
  // cairo's 200 they are 0.50 and 0.60.
  std::printf("time ratio ours / cairo: %.2f (translating and writing), %.2f (recording too)\n",
              (translate + write) / cairo, (record + translate + write) / cairo);
  std::printf("size ratio ours / cairo: %.2f\n", oursSize / cairoSize);
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
  return 0;
}
