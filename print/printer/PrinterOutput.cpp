// TPrinter's output: printing the recorded pages on a printer (with the print dialog, copies
// and collation), refreshing the preview controls, and writing the pages as PDF (see
// Printer.h).
#include <cstring>
#include <vector>

#include "gui/forms/Application.h"
#include "print/PageSizes.h"
#include "print/pdf/PdfDoc.h"
#include "print/preview/Preview.h"
#include "print/printer/Printer.h"
#include "vm/Calls.h"
#include "win/Kernel.h"
#include "win/MessageBox.h"
#include "win/SystemMetrics.h"
#include "win/User.h"

namespace xb::print {
namespace {

using namespace win;

// The dialog opens centred on the screen, kept inside it.
UINT_PTR CentreDialog(HWND dialog, UINT msg, WPARAM, LPARAM) {
  // The position can be set only once the dialog window exists, which this message announces.
  // Answering 0 leaves the message to the dialog's own procedure as well.
  if (msg != WM_INITDIALOG) return 0;
  RECT r, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // A dialog 600 wide on a screen of 1920 goes to 660. One wider than the screen would get a
  // negative position, which the outer max turns into 0, so its left edge stays visible.
  const int x = std::max(0, std::min<int>((screen.right - w) / 2, screen.right - w));
  const int y = std::max(0, std::min<int>((screen.bottom - h) / 2, screen.bottom - h));
  MoveWindow(dialog, x, y, w, h, TRUE);
  return 0;
}

// A copy of a movable block.
HGLOBAL CopyBlock(HGLOBAL block) {
  const size_t size = block ? GlobalSize(block) : 0;
  // No block, or one of size 0, gives a null handle, which the print dialog takes as a request for
  // its own defaults.
  if (!size) return HGLOBAL{};
  HGLOBAL copy = GlobalAlloc(GHND, size);
  void* to = GlobalLock(copy);
  const void* from = GlobalLock(block);
  if (to && from) std::memcpy(to, from, size);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

void ShowSystemError(DWORD code) {
  // The buffer starts zeroed, so a code without a system message shows an empty text and not stray
  // memory.
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  const gui::TApplication* app = gui::Application();
  MessageBoxA(app ? app->window : HWND{}, text, "Error", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void TPrinter::PlayPageOnto(HDC device, int32_t index) const {
  // The window spans the recorded page and the viewport the whole physical sheet, so the page is
  // scaled to the paper whatever the printer's resolution. A printer's origin is the corner of its
  // printable area; moving the viewport back by the physical offset puts the page's 0, 0 on the
  // corner of the paper.
  const int previous = SetMapMode(device, MM_ANISOTROPIC);
  SetWindowExtEx(device, pageWidthUnits, pageHeightUnits, nullptr);
  SetViewportOrgEx(device, -GetDeviceCaps(device, PHYSICALOFFSETX), -GetDeviceCaps(device, PHYSICALOFFSETY), nullptr);
  SetViewportExtEx(device, GetDeviceCaps(device, PHYSICALWIDTH), GetDeviceCaps(device, PHYSICALHEIGHT), nullptr);
  const RECT page{0, 0, pageWidthUnits, pageHeightUnits};
  PlayEnhMetaFile(device, Page(index), &page);
  SetMapMode(device, previous);
}

void TPrinter::Print() {
  if (recording) return;
  if (!devmode) SelectPrinter(activeName.view());
  const int32_t count = PageCount();
  // Without pages the range is 0 to 0 and the page loops below run no rounds.
  WORD fromPage = count ? 1 : 0, toPage = static_cast<WORD>(count);
  bool allPages = true, collate = false;
  int copies = 1;
  bool landscape = orientation == 1;
  std::string chosen(activeName.view());
  if (showDialog) {
    PRINTDLGA pd;
    const gui::TApplication* app = gui::Application();
    pd.hwndOwner = app ? app->window : HWND{};
    // The dialog may change, free or replace the block it is given, so it gets a copy and devmode
    // stays intact even when the user cancels.
    pd.hDevMode = CopyBlock(devmode);
    if (auto* dm = static_cast<DEVMODEA*>(pd.hDevMode ? GlobalLock(pd.hDevMode) : nullptr)) {
      dm->dmCopies = static_cast<short>(copies);
      GlobalUnlock(pd.hDevMode);
    }
    pd.nFromPage = fromPage, pd.nToPage = toPage;
    pd.nMinPage = fromPage ? 1 : 0, pd.nMaxPage = 0xFFFF;
    pd.nCopies = static_cast<WORD>(copies);
    pd.Flags = PD_NOSELECTION | PD_ENABLEPRINTHOOK | (allPages ? 0 : PD_PAGENUMS) | (collate ? PD_COLLATE : 0);
    pd.lpfnPrintHook = &CentreDialog;
    if (!PrintDlgA(&pd)) {
      if (pd.hDevMode) GlobalFree(pd.hDevMode);
      if (pd.hDevNames) GlobalFree(pd.hDevNames);
      return;
    }
    const DEVMODEA* dm = static_cast<const DEVMODEA*>(pd.hDevMode ? GlobalLock(pd.hDevMode) : nullptr);
    if (const auto* names = static_cast<const DEVNAMES*>(pd.hDevNames ? GlobalLock(pd.hDevNames) : nullptr)) {
      // The device name lies inside the block at this offset from its start, so it is copied into
      // chosen before the block is unlocked.
      chosen = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
      GlobalUnlock(pd.hDevNames);
    } else if (dm) {
      // A device name that fills its 32 bytes has no terminator, hence the bounded length.
      chosen.assign(reinterpret_cast<const char*>(dm->dmDeviceName), strnlen(reinterpret_cast<const char*>(dm->dmDeviceName), 32));
    }
    // The count may come back in either place, with 1 in the other, so the product gives it: 1
    // times 3 is 3 copies.
    copies = pd.nCopies * (dm && dm->dmCopies > 0 ? dm->dmCopies : 1);
    collate = (pd.Flags & PD_COLLATE) || (dm && dm->dmCollate == DMCOLLATE_TRUE);
    if (dm) landscape = dm->dmOrientation != DMORIENT_PORTRAIT;
    allPages = !(pd.Flags & (PD_SELECTION | PD_PAGENUMS));
    fromPage = pd.nFromPage, toPage = pd.nToPage;
    if (dm) GlobalUnlock(pd.hDevMode);
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
  }
  const std::string previous(activeName.view());
  const bool other = chosen != previous;
  // The job settings below are read from devmode, so the chosen printer must be selected first.
  // The last line of the method selects the previous one again.
  if (other) SelectPrinter(chosen);

  DEVMODEA job{};
  if (auto* dm = static_cast<const DEVMODEA*>(devmode ? GlobalLock(devmode) : nullptr)) {
    job = *dm;
    GlobalUnlock(devmode);
  }
  job.dmSize = sizeof job;
  job.dmFields |= DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  // The loops below send the copies themselves, already in order, so the driver is told to make
  // one and not to collate; otherwise copies would multiply.
  job.dmCopies = 1;
  job.dmCollate = DMCOLLATE_FALSE;
  job.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (pageSize == 0) {
    job.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    // DEVMODE counts paper in tenths of a millimetre: a height of 297 becomes 2970.
    job.dmPaperLength = static_cast<short>(pageHeight * 10), job.dmPaperWidth = static_cast<short>(pageWidth * 10);
  } else {
    job.dmFields |= DM_PAPERSIZE;
    job.dmPaperSize = static_cast<short>(paperCode);
  }
  const HDC device = CreateDCA(nullptr, chosen.c_str(), nullptr, &job);
  if (!device) {
    ShowSystemError(GetLastError());
  } else {
    // The range is held to the recorded pages: 2 to 9 out of 5 prints 2 to 5.
    const int32_t first = allPages ? 1 : std::max<int32_t>(fromPage, 1);
    const int32_t last = allPages ? count : std::min<int32_t>(toPage, count);
    DOCINFOA doc;
    doc.lpszDocName = title.c_str();
    bool ok = StartDocA(device, &doc) > 0;
    // Once a step fails, ok stays false and the remaining calls do nothing. Pages count from 1
    // here and from 0 in PlayPageOnto.
    auto page = [&](int32_t n) {
      ok = ok && StartPage(device) > 0;
      if (ok) PlayPageOnto(device, n - 1);
      ok = ok && EndPage(device) > 0;
    };
    // Two copies of three pages go out as 1, 2, 3, 1, 2, 3 when collated, otherwise as 1, 1, 2, 2,
    // 3, 3.
    if (collate) {
      for (int c = 0; c < copies; ++c)
        for (int32_t n = first; n <= last; ++n) page(n);
    } else {
      for (int32_t n = first; n <= last; ++n)
        for (int c = 0; c < copies; ++c) page(n);
    }
    if (ok) {
      ok = ::win::EndDoc(device) > 0;
    } else {
      AbortDoc(device);
    }
    // a job the system could not take is reported as a printer DC that cannot be made is
    if (!ok) ShowSystemError(GetLastError());
    DeleteDC(device);
  }
  if (other) SelectPrinter(previous);
}

void TPrinter::Preview() {
  if (recording) return;
  for (int32_t i = 0; i < previews->Count(); ++i) static_cast<TPreview*>((*previews)[i])->Refresh();
  // The event block runs after the controls have been refreshed.
  if (!onPreview.empty() && !gui::Abandoned()) EvalBlock0(onPreview.Block());
}

bool TPrinter::ToPdf(std::string_view fileName) {
  if (fileName.empty()) return false;
  gui::TApplication* app = gui::Application();
  PdfDocSetup setup;
  setup.producer = app ? std::string(app->title.view()) : std::string();
  // A library the PDF writer hands over goes to the application's list, or is freed here when
  // there is no such list.
  setup.keepLibrary = [](HMODULE library) {
    if (gui::TApplication* a = gui::Application(); a && a->libraries)
      a->libraries->Add(reinterpret_cast<void*>(library.value()));
    else
      FreeLibrary(library);
  };
  TPdfDoc doc(setup);
  doc.Info().Set("Creator", std::make_unique<TPdfString>(setup.producer));
  doc.Info().Set("Title", std::make_unique<TPdfString>(title.view()));
  double w, h;
  PortraitMm(&w, &h);
  for (int32_t i = 0; i < PageCount(); ++i) {
    // Handles waiting window messages before each page, so a long document doesn't freeze the
    // windows.
    if (app) app->ProcessMessages();
    const int o = PageOrientation(i);
    if (pageSize == 0) {  // the custom size: a MediaBox of its own
      // Points are 1/72 inch, rounded to the nearest: 210 mm gives 595 and 297 mm gives 842.
      // PortraitMm gives upright measures, so width and height change places when the page's
      // orientation is 1.
      const auto pt = [](double mm) { return static_cast<int32_t>(mm / 25.4 * 72 + 0.5); };
      doc.AddCustomPage(pt(o == 1 ? h : w), pt(o == 1 ? w : h));
    } else {
      doc.AddPage(pageSize, o);
    }
    doc.TranslatePage(Page(i));
  }
  doc.SetFileName(fileName);
  doc.WriteAndClose();
  return true;
}

}  // namespace xb::print
