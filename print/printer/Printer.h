// TPrinter: the program's printing object (the public PRINTER that the component library's
// INIT creates). A document is described page by page with drawing messages whose
// coordinates are millimetres; each page is recorded as an enhanced metafile in 1/2048 inch,
// and the finished document is printed (Print), shown in the preview controls (Preview) or
// written as a PDF file (ToPDF).
//
// Page geometry: a page of W × H millimetres is trunc(W / 25.4 × 2048) × trunc(H / 25.4 ×
// 2048) units; a millimetre value v becomes trunc(units × v / millimetres) along its axis,
// with the exact millimetres of the page-size table (print/PageSizes.h). Landscape swaps
// width and height, in units and in millimetres.
//
// Pages: `pages` holds the recorded pages (metafile handles) in order, `orientations` each
// page's orientation and `replaced` the marks of pages that PlayEnhHandle replaced; the last
// two get their entry when a page is started, the first when it is closed, so while a page is
// open the lists hold one entry more than `pages`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/base/Event.h"
#include "gui/base/List.h"
#include "gui/base/Object.h"
#include "gui/base/OwnedText.h"
#include "win/GlobalMemory.h"
#include "win/Metafile.h"
#include "win/Print.h"

namespace xb::gui {
class TBrush;
class TFont;
class TPen;
class TGraphic;
}  // namespace xb::gui

namespace xb::print {

class TPreview;

// A rectangle (left, top, right, bottom) or a box (left, top, width, height) in millimetres.
struct MmRect {
  double a = 0, b = 0, c = 0, d = 0;
};

class TPrinter : public gui::TObject {
 public:
  static constexpr const char* kClassName = "TPrinter";
  void Init(gui::TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  // ---- geometry ----
  void SetPageSize(int value);        // ignored while a document is open
  void SetPageWidth(int millimetres);  // PageSize 0 and the width; ignored while a document is open
  void SetPageHeight(int millimetres);
  void SetOrientation(int orientation);
  void SetTransparent(bool on);
  int32_t UnitsX(double mm) const;
  int32_t UnitsY(double mm) const;

  // ---- the document ----
  void BeginDoc();
  void NewPage();
  void EndDoc();
  bool PageOpen() const { return static_cast<bool>(pageDc); }
  int32_t PageCount() const { return pages->Count(); }
  win::HENHMETAFILE Page(int32_t index) const;  // 0-based
  int PageOrientation(int32_t index) const;
  win::HDC BeginEnhHandle();
  void PlayEnhHandle();

  // ---- drawing on the open page (nothing without one) ----
  void DrawText(std::string_view text, const MmRect& rect, int32_t alignment);
  void DrawBox(const MmRect& rect);
  void DrawLine(const MmRect& line);
  void DrawShadow(const MmRect& rect);
  void DrawBitmap(win::HBITMAP bitmap, const MmRect& box);
  void DrawIcon(win::HICON icon, const MmRect& rect);
  // The lines of text that fit in the width (nothing without an open page).
  std::vector<std::string> SplitText(std::string_view text, double widthMm);

  // ---- output ----
  void Print();
  // Plays a recorded page onto a device DC of a printer, filling its paper.
  void PlayPageOnto(win::HDC device, int32_t index) const;
  void Preview();
  bool ToPdf(std::string_view fileName);
  void AttachPreview(TPreview* preview) { previews->Add(preview); }
  void DetachPreview(TPreview* preview) { previews->Remove(preview); }

  // ---- printers ----
  void EnumeratePrinters();
  // Opens the printer and reads its DEVMODE into a new block (the previous one is freed).
  void SelectPrinter(std::string_view name);
  void SetActive(std::string_view name);

  // The canvas tools and what the page DC had selected before them.
  gui::TBrush* brush = nullptr;
  gui::TFont* font = nullptr;
  gui::TPen* pen = nullptr;
  win::HDC pageDc;
  win::COLORREF savedTextColor = 0, savedBkColor = 0;
  int savedBkMode = 0;
  win::HGDIOBJ savedFont, savedBrush, savedPen;
  int32_t showDialog = 1;
  int32_t transparent = 1;
  int32_t pageNumber = 0;
  uint8_t pageSize = 4;
  uint16_t paperCode = 9;
  uint16_t pageWidth = 0, pageHeight = 0;         // millimetres (integers), as oriented
  int32_t pageWidthUnits = 0, pageHeightUnits = 0;  // as oriented
  double pageWidthMm = 0, pageHeightMm = 0;         // as oriented
  int32_t recording = 0;
  uint8_t orientation = 0;
  gui::TList* pages = nullptr;         // HENHMETAFILE values
  gui::TList* orientations = nullptr;  // 0 / 1 per page
  gui::TList* replaced = nullptr;      // 1 when PlayEnhHandle replaced the page
  gui::TList* previews = nullptr;      // TPreview*
  gui::TStringList* printers = nullptr;
  gui::OwnedText title, defaultName, activeName;
  win::HANDLE printer;
  win::HGLOBAL devmode;
  gui::Event onPreview;
  win::HDC enhDc;

 private:
  void ComputePage();
  void SetCustomSize(int widthMm, int heightMm);
  void ClosePage();
  void DropPages();
  void ApplyTextMode();
  static void BrushChanged(void* data, gui::TGraphic*);
  static void FontChanged(void* data, gui::TGraphic*);
  static void PenChanged(void* data, gui::TGraphic*);
  // The portrait millimetres of the current page size (the custom size unturned).
  void PortraitMm(double* w, double* h) const;
};

// The printer object of the program: the last TPrinter initialised (the PRINTER of the
// component library's INIT), or null.
TPrinter* ProgramPrinter();

// The language class function TPRINTER.
void PrinterClassFunction();

}  // namespace xb::print
