// TPrinter: creation and clean-up, page geometry, the document's pages, the enhanced-metafile
// handle, and the printers (see Printer.h). Drawing is in PrinterDraw.cpp, printing, preview
// and PDF in PrinterOutput.cpp, the language messages in PrinterMessages.cpp.
#include "print/printer/Printer.h"

#include <cstring>
#include <utility>

#include "gui/base/Binding.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "print/PageSizes.h"
#include "print/printer/PrintJobPdf.h"
#include "win/Gdi.h"
#include "win/Paint.h"
#include "win/Text.h"

namespace xb::print {
namespace {

using namespace win;

// Init points this at the newest printer; Cleanup clears it only when it still names the object
// being cleaned up.
TPrinter* programPrinter = nullptr;

// The TList of handles keeps them as pointers.
void* AsItem(uintptr_t v) { return reinterpret_cast<void*>(v); }
uintptr_t OfItem(void* p) { return reinterpret_cast<uintptr_t>(p); }

// About 80.63 page units to the millimetre.
constexpr double kUnitsPerMm = 2048 / 25.4;

gui::TList* NewList() {
  auto* l = new gui::TList;
  gui::InitNative(l, nullptr);
  return l;
}

}  // namespace

TPrinter* ProgramPrinter() { return programPrinter; }

void PrinterClassFunction() { gui::ClassFunction<TPrinter>(); }

void TPrinter::Init(gui::TObject* owner) {
  TObject::Init(owner);
  nativeName = kClassName;
  title.Set("");
  pageSize = kPageSizeA4;
  // Needs pageSize set first; until it has run, the unit and millimetre sizes are 0.
  ComputePage();
  pages = NewList();
  orientations = NewList();
  replaced = NewList();
  previews = NewList();
  printers = new gui::TStringList;
  gui::InitNative(printers, nullptr);
  showDialog = 1;
  transparent = 1;

  brush = gui::NewNative<gui::TBrush>();
  gui::InitNative(brush, nullptr);
  brush->SetChangeCallback(&BrushChanged, this);
  // font sizes in points become page units: the font is made as for a screen of 2048 dots
  // per inch
  const uint16_t screenPpi = gui::ScreenPixelsPerInch();
  gui::SetScreenPixelsPerInch(2048);
  font = gui::NewNative<gui::TFont>();
  gui::InitNative(font, nullptr);
  // Put back at once, so that fonts made later for the screen get the real resolution.
  gui::SetScreenPixelsPerInch(screenPpi);
  font->SetChangeCallback(&FontChanged, this);
  pen = gui::NewNative<gui::TPen>();
  gui::InitNative(pen, nullptr);
  // In page units: 6 / 2048 inch, about 0.07 mm.
  pen->SetWidth(6);
  pen->SetChangeCallback(&PenChanged, this);

  EnumeratePrinters();
  // EnumeratePrinters puts the default printer first; with no printers both names become empty.
  const std::string_view first = printers->Count() ? printers->String(0) : std::string_view();
  defaultName.Set(first);
  activeName.Set(first);
  // printed documents reach CUPS as PDF made here
  InstallPrintJobConverter();
  programPrinter = this;
}

void TPrinter::Cleanup() {
  if (programPrinter == this) programPrinter = nullptr;
  // Has to come before DropPages, which deletes the metafile this adds to the list, and before the
  // tools are freed, because the open page still has them selected.
  if (pageDc) ClosePage();
  // A metafile DC can only be ended by closing it, and the handle that yields needs its own
  // delete.
  if (enhDc) DeleteEnhMetaFile(CloseEnhMetaFile(enhDc));
  enhDc = HDC{};
  if (pages) DropPages();
  if (printer) ClosePrinter(printer);
  printer = HANDLE{};
  if (devmode) GlobalFree(devmode);
  devmode = HGLOBAL{};
  for (gui::TObject** o : {reinterpret_cast<gui::TObject**>(&brush), reinterpret_cast<gui::TObject**>(&font),
                           reinterpret_cast<gui::TObject**>(&pen)})
    if (*o) {
      // The callback is taken off first, so that a tool on its way out cannot call back into a
      // printer that is being taken apart.
      static_cast<gui::TGraphic*>(*o)->SetChangeCallback(nullptr, nullptr);
      gui::FreeNative(*o);
      *o = nullptr;
    }
  for (gui::TList** l : {&pages, &orientations, &replaced, &previews})
    if (*l) {
      gui::DestroyNative(*l);
      *l = nullptr;
    }
  if (printers) gui::DestroyNative(printers);
  printers = nullptr;
  title.Clear();
  defaultName.Clear();
  activeName.Clear();
  onPreview.Release();
  TObject::Cleanup();
}

// ---- geometry ----

void TPrinter::PortraitMm(double* w, double* h) const {
  if (const PageSizeEntry* e = PageSizeOf(pageSize)) {
    *w = e->widthMm, *h = e->heightMm;
  } else if (pageSize == 0) {  // the custom size is kept as oriented
    *w = orientation == 1 ? pageHeight : pageWidth;
    *h = orientation == 1 ? pageWidth : pageHeight;
  } else {
    *w = *h = 0;
  }
}

// Derives the other size fields from pageSize and orientation, so it must follow a change to
// either. A portrait page 210 mm wide gets 210 × 80.63, cut to 16932 units. pageWidth and
// pageHeight lose fractions of a millimetre while the Mm fields keep them. For a custom size
// paperCode keeps its former value.
void TPrinter::ComputePage() {
  double w, h;
  PortraitMm(&w, &h);
  if (const PageSizeEntry* e = PageSizeOf(pageSize)) paperCode = e->paperCode;
  // For a landscape custom size this undoes the turn made by PortraitMm: 200 × 100 comes back from
  // there as 100 × 200 and is swapped to 200 × 100 again.
  if (orientation == 1) std::swap(w, h);
  pageWidthMm = w, pageHeightMm = h;
  pageWidth = static_cast<uint16_t>(w), pageHeight = static_cast<uint16_t>(h);
  pageWidthUnits = static_cast<int32_t>(w * kUnitsPerMm);
  pageHeightUnits = static_cast<int32_t>(h * kUnitsPerMm);
}

int32_t TPrinter::UnitsX(double mm) const {
  // Scales by the page's own proportion: 105 mm on a page of 210 mm and 16932 units is 8466. A
  // page without a size gives 0 instead of a division by zero.
  return pageWidthMm > 0 ? static_cast<int32_t>(pageWidthUnits * mm / pageWidthMm) : 0;
}
int32_t TPrinter::UnitsY(double mm) const {
  return pageHeightMm > 0 ? static_cast<int32_t>(pageHeightUnits * mm / pageHeightMm) : 0;
}

// Choosing 0 keeps the current size, in whole millimetres, as the custom one, because PortraitMm
// then reads pageWidth and pageHeight.
void TPrinter::SetPageSize(int value) {
  if (recording) return;
  pageSize = static_cast<uint8_t>(value);
  ComputePage();
}

// The side not being set is carried over in whole millimetres, so 279.4 becomes 279.
void TPrinter::SetPageWidth(int millimetres) { SetCustomSize(millimetres, static_cast<int>(pageHeightMm)); }

void TPrinter::SetPageHeight(int millimetres) { SetCustomSize(static_cast<int>(pageWidthMm), millimetres); }

// PageSize 0 with the size as oriented.
void TPrinter::SetCustomSize(int widthMm, int heightMm) {
  if (recording) return;
  pageSize = 0;
  pageWidth = static_cast<uint16_t>(widthMm);
  pageHeight = static_cast<uint16_t>(heightMm);
  ComputePage();
}

// Anything but 1 counts as portrait. This is not blocked while recording: NewPage notes the
// orientation page by page, so a document can mix both.
void TPrinter::SetOrientation(int value) {
  const uint8_t o = value == 1 ? 1 : 0;
  if (o != orientation) {
    orientation = o;
    // PortraitMm undoes the turn using the new orientation, so the stored sides must be turned
    // first. Without this a 200 × 100 page would still be 200 × 100 after the change.
    if (pageSize == 0) std::swap(pageWidth, pageHeight);  // kept as oriented
    ComputePage();
  }
  if (devmode) {
    if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(devmode))) {
      // The flag marks dmOrientation as a member in use; the value alone could be ignored.
      dm->dmFields |= DM_ORIENTATION;
      dm->dmOrientation = orientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      GlobalUnlock(devmode);
    }
  }
}

void TPrinter::SetTransparent(bool on) {
  transparent = on ? 1 : 0;
  if (pageDc) SetBkMode(pageDc, transparent ? TRANSPARENT : OPAQUE);
}

// ---- the tools ----

void TPrinter::BrushChanged(void* data, gui::TGraphic*) {
  // Init passed the printer as the callback's data. With no page open there is nothing to update,
  // since NewPage selects the current tools itself.
  auto* p = static_cast<TPrinter*>(data);
  if (!p->pageDc) return;
  // The brush colour doubles as the background colour, which GDI uses behind text in opaque mode.
  SetBkColor(p->pageDc, gui::ResolveColor(p->brush->color));
  SelectObject(p->pageDc, p->brush->Handle());
}

void TPrinter::FontChanged(void* data, gui::TGraphic*) {
  auto* p = static_cast<TPrinter*>(data);
  if (!p->pageDc) return;
  SetTextColor(p->pageDc, gui::ResolveColor(p->font->attributes.color));
  SelectObject(p->pageDc, p->font->Handle());
}

void TPrinter::PenChanged(void* data, gui::TGraphic*) {
  auto* p = static_cast<TPrinter*>(data);
  if (p->pageDc) SelectObject(p->pageDc, p->pen->Handle());
}

// ---- the document ----

HENHMETAFILE TPrinter::Page(int32_t index) const { return HENHMETAFILE(OfItem(pages->Get(index))); }

int TPrinter::PageOrientation(int32_t index) const { return static_cast<int>(OfItem(orientations->Get(index))); }

void TPrinter::DropPages() {
  // The list holds bare handle values, so the metafiles have to be deleted before it is cleared.
  // All three lists are emptied together because they are matched by index.
  for (int32_t i = 0; i < pages->Count(); ++i) DeleteEnhMetaFile(HENHMETAFILE(OfItem((*pages)[i])));
  pages->Clear();
  orientations->Clear();
  replaced->Clear();
}

// Restores what the page DC had before the printer's tools and closes it into the page list.
void TPrinter::ClosePage() {
  SetTextColor(pageDc, savedTextColor);
  SetBkColor(pageDc, savedBkColor);
  SetBkMode(pageDc, savedBkMode);
  SelectObject(pageDc, savedFont);
  SelectObject(pageDc, savedBrush);
  SelectObject(pageDc, savedPen);
  // Only now does the page get its entry in pages; NewPage already made the matching ones in the
  // other two lists.
  pages->Add(AsItem(CloseEnhMetaFile(pageDc).value()));
  pageDc = HDC{};
}

void TPrinter::BeginDoc() {
  if (recording) return;
  if (pageDc) DeleteEnhMetaFile(CloseEnhMetaFile(pageDc));
  pageDc = HDC{};
  // Starting a document discards the previous one, whose pages stay available for output until
  // then.
  DropPages();
  pageNumber = 0;
  recording = 1;
}

void TPrinter::NewPage() {
  if (!recording) return;
  if (pageDc) ClosePage();
  // the frame of a page: what a rectangle over the whole page records
  HDC probe = CreateEnhMetaFileA(HDC{}, nullptr, nullptr, nullptr);
  Rectangle(probe, 0, 0, pageWidthUnits, pageHeightUnits);
  HENHMETAFILE probed = CloseEnhMetaFile(probe);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(probed, sizeof header, &header);
  DeleteEnhMetaFile(probed);
  // The header gives the frame in hundredths of a millimetre, the unit CreateEnhMetaFile expects,
  // so it is passed on unchanged. Without an explicit frame GDI would use the bounds of what was
  // drawn, and a page with little on it would be stretched when played to fill the paper.
  const RECT frame{header.rclFrame.left, header.rclFrame.top, header.rclFrame.right, header.rclFrame.bottom};
  pageDc = CreateEnhMetaFileA(HDC{}, nullptr, &frame, nullptr);
  // Each of these calls returns the value it replaces; ClosePage puts them back.
  savedTextColor = SetTextColor(pageDc, gui::ResolveColor(font->attributes.color));
  savedBkColor = SetBkColor(pageDc, gui::ResolveColor(brush->color));
  savedBkMode = SetBkMode(pageDc, transparent ? TRANSPARENT : OPAQUE);
  savedFont = SelectObject(pageDc, font->Handle());
  savedBrush = SelectObject(pageDc, brush->Handle());
  savedPen = SelectObject(pageDc, pen->Handle());
  ++pageNumber;
  // Stored at the start, so a later SetOrientation leaves this page's entry alone.
  orientations->Add(AsItem(orientation));
  replaced->Add(AsItem(0));
}

void TPrinter::EndDoc() {
  if (!recording) return;
  if (pageDc) ClosePage();
  recording = 0;
}

// The caller draws into the returned DC, but the printer still owns it and closes it in
// PlayEnhHandle or Cleanup. Calling this again throws away an unfinished picture.
HDC TPrinter::BeginEnhHandle() {
  if (enhDc) DeleteEnhMetaFile(CloseEnhMetaFile(enhDc));
  enhDc = CreateEnhMetaFileA(HDC{}, nullptr, nullptr, "");
  return enhDc;
}

// Makes the finished picture the current page in place of what was recorded on it. The page is
// then closed, so nothing more can be drawn until NewPage. Without an open page the picture is
// dropped.
void TPrinter::PlayEnhHandle() {
  if (!enhDc) return;
  const HENHMETAFILE picture = CloseEnhMetaFile(enhDc);
  enhDc = HDC{};
  if (!pageDc) {
    DeleteEnhMetaFile(picture);
    return;
  }
  DeleteEnhMetaFile(CloseEnhMetaFile(pageDc));
  pageDc = HDC{};
  pages->Add(AsItem(picture.value()));
  // The last entry belongs to the open page: NewPage added it, so the list cannot be empty here.
  replaced->items[replaced->count - 1] = AsItem(1);
}

// ---- printers ----

void TPrinter::EnumeratePrinters() {
  printers->Clear();
  DWORD needed = 0, count = 0;
  std::vector<BYTE> buffer;
  auto list = [&](DWORD flags, DWORD level) {
    needed = count = 0;
    // The first call only asks for the size needed; the second fills the buffer. If either yields
    // nothing, count ends as 0 and the loops over it do nothing.
    EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &count);
    buffer.assign(needed, 0);
    count = 0;
    if (!needed || !EnumPrintersA(flags, nullptr, level, buffer.data(), needed, &needed, &count)) count = 0;
  };
  auto nameAt = [&](DWORD level, DWORD i) -> const char* {
    // The names point into the shared buffer, so they must be copied before list runs again.
    return level == 4 ? reinterpret_cast<PRINTER_INFO_4A*>(buffer.data())[i].pPrinterName
                      : reinterpret_cast<PRINTER_INFO_5A*>(buffer.data())[i].pPrinterName;
  };
  std::string defaultPrinter;
  list(PRINTER_ENUM_DEFAULT, 5);
  if (count) {
    defaultPrinter = nameAt(5, 0);
  } else {
    char device[512] = {};
    GetProfileStringA("windows", "device", "", device, sizeof device);
    std::string_view d(device);
    // The entry has the form name,driver,port, and only the name is kept; without a comma the
    // whole text is.
    d = d.substr(0, d.find(','));
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    defaultPrinter = d;
  }
  // Without a default printer the list stays empty, even if others are installed.
  if (defaultPrinter.empty()) return;
  printers->Add(defaultPrinter);
  // the system's version flag says the newer enumeration is there (an NT system)
  const DWORD level = 4;
  list(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, level);
  // The default printer is already entry 0 and is skipped here so that it is not listed twice.
  for (DWORD i = 0; i < count; ++i)
    if (printers->String(0) != nameAt(level, i)) printers->Add(nameAt(level, i));
}

void TPrinter::SelectPrinter(std::string_view name) {
  if (printer) ClosePrinter(printer);
  printer = HANDLE{};
  if (devmode) GlobalFree(devmode);
  devmode = HGLOBAL{};
  const std::string n(name);
  // On failure both the printer and its DEVMODE stay empty, as the previous ones are already
  // released.
  if (!OpenPrinterA(n.c_str(), &printer, nullptr)) return;
  // With mode 0 this returns the bytes needed, which can exceed sizeof(DEVMODEA) because drivers
  // append private data.
  const LONG size = DocumentPropertiesA(HWND{}, printer, const_cast<char*>(n.c_str()), nullptr, nullptr, 0);
  if (size <= 0) return;
  devmode = GlobalAlloc(GHND, static_cast<size_t>(size));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(devmode));
  if (!dm) return;
  DocumentPropertiesA(HWND{}, printer, const_cast<char*>(n.c_str()), dm, nullptr, DM_OUT_BUFFER);
  dm->dmFields |= DM_ORIENTATION;
  dm->dmOrientation = orientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (pageSize == 0) {
    dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    // DEVMODE sizes are in tenths of a millimetre: 297 mm is stored as 2970.
    dm->dmPaperLength = static_cast<short>(pageHeight * 10);
    dm->dmPaperWidth = static_cast<short>(pageWidth * 10);
  } else {
    dm->dmFields |= DM_PAPERSIZE;
    dm->dmPaperSize = static_cast<short>(paperCode);
  }
  GlobalUnlock(devmode);
}

void TPrinter::SetActive(std::string_view name) {
  // Ignored while recording, for a name not in printers, and for the printer already active, which
  // saves opening it again.
  if (recording || printers->IndexOf(name) < 0 || name == activeName.view()) return;
  activeName.Set(name);
  SelectPrinter(name);
}

}  // namespace xb::print
