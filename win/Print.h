// Printers and printing: CUPS destinations seen as the system's printers, DEVMODE settings
// mapped to CUPS job options, and printer device contexts whose pages are recorded as
// enhanced metafiles and handed to CUPS at EndDoc as one PDF job.
//
// The PDF is made by a converter the printing layer above registers (SetPrintJobConverter),
// so this layer keeps no upward dependency; without one EndDoc fails with
// ERROR_NOT_SUPPORTED. CUPS is reached the way its library says (CUPS_SERVER, the default
// socket); no printer, CUPS not running or a printer refusing the job give failure codes
// (GetLastError), never a wait.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "win/Gdi.h"
#include "win/GlobalMemory.h"
#include "win/Kernel.h"
#include "win/Metafile.h"
#include "win/Resource.h"

namespace win {

// ---- Printers ----

inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

struct PRINTER_INFO_4A {
  LPSTR pPrinterName;
  LPSTR pServerName;
  DWORD Attributes;
};
struct PRINTER_INFO_5A {
  LPSTR pPrinterName;
  LPSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

// Levels 4 and 5; the records come first in the buffer, their strings after them. With a
// buffer too small (or none) answers FALSE with ERROR_INSUFFICIENT_BUFFER and the size in
// *needed. PRINTER_ENUM_DEFAULT lists only the default printer; LOCAL and CONNECTIONS list
// every destination. No CUPS or no printers: TRUE with *returned 0.
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned);
// The "device" entry of the "windows" section: "<default printer>,winspool,CUPS" (the
// default value when there is no default printer). Answers the characters copied.
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size);

BOOL OpenPrinterA(LPCSTR name, HANDLE* printer, const void* defaults);
BOOL ClosePrinter(HANDLE printer);

// ---- DEVMODE ----

inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
inline constexpr short DMCOLLATE_FALSE = 0;
inline constexpr short DMCOLLATE_TRUE = 1;
inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_LEGAL = 5;
inline constexpr short DMPAPER_A3 = 8;
inline constexpr short DMPAPER_A4 = 9;
inline constexpr short DMPAPER_A5 = 11;

struct DEVMODEA {
  BYTE dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmNup;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156);

inline constexpr DWORD DM_OUT_BUFFER = 2;
inline constexpr DWORD DM_IN_PROMPT = 4;
inline constexpr DWORD DM_IN_BUFFER = 8;

// mode 0: the size of the printer's DEVMODE. DM_OUT_BUFFER: fills `out` with the printer's
// settings (its CUPS default media, portrait, one copy, not collated), with DM_IN_BUFFER the
// fields `in` marks in dmFields replacing them; answers IDOK. A bad handle answers −1.
LONG DocumentPropertiesA(HWND hwnd, HANDLE printer, LPSTR device, DEVMODEA* out, const DEVMODEA* in, DWORD mode);

// The page size in tenths of a millimetre (portrait) of a paper code; false for unknown codes.
bool PaperSizeOfCode(short code, int* width, int* height);

// ---- Printer device contexts ----

// A printer DC for a printer name (driver and port are ignored; "DISPLAY" as driver answers
// a screen DC): pages of the DEVMODE's size and orientation at 300 dots per inch
// (GetDeviceCaps: TECHNOLOGY DT_RASPRINTER, PHYSICALWIDTH/HEIGHT the paper, offsets 0).
// Null with ERROR_INVALID_PRINTER_NAME when CUPS has no such printer, ERROR_NOT_READY when
// CUPS cannot be reached. CreateIC makes the same DC for questions only (StartDoc fails).
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* devmode);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* devmode);

struct DOCINFOA {
  int cbSize = sizeof(DOCINFOA);
  LPCSTR lpszDocName = nullptr;
  LPCSTR lpszOutput = nullptr;
  LPCSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
inline constexpr int SP_ERROR = -1;

// StartDoc answers a positive job number; StartPage begins recording a page, EndPage ends it;
// EndDoc converts the pages and submits the job (the CUPS job number, or SP_ERROR with the
// reason in GetLastError); AbortDoc drops the document. Each answers SP_ERROR (≤ 0) out of
// order.
int StartDocA(HDC hdc, const DOCINFOA* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// One part of a printed page: a metafile and where it goes on the page (device pixels of the
// printer DC). What was drawn directly on the page is one layer over the whole page; each
// PlayEnhMetaFile into the page adds a layer placed where the DC's mapping put its rectangle.
struct PrintLayer {
  HENHMETAFILE picture;
  RECT placement;
};
struct PrintPage {
  std::vector<PrintLayer> layers;
};
struct PrintJob {
  const char* title;
  const char* printer;
  DEVMODEA devmode;
  int dpi;
  std::vector<PrintPage> pages;
};
// Writes the job's pages as one PDF file at `pdfPath`; answers whether it did. The metafiles
// stay the printer DC's (freed after the job).
using PrintJobConverter = bool (*)(void* context, const PrintJob& job, const char* pdfPath);
void SetPrintJobConverter(PrintJobConverter converter, void* context);

// The CUPS options a DEVMODE means: media (a named size or "Custom.WxHmm"),
// orientation-requested, copies, multiple-document-handling (collation). Pairs of name and
// value.
std::vector<std::pair<std::string, std::string>> CupsOptionsOf(const DEVMODEA& devmode);


// ---- The print dialog ----

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
inline constexpr WORD DN_DEFAULTPRN = 0x0001;
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

struct PRINTDLGA {
  DWORD lStructSize = sizeof(PRINTDLGA);
  HWND hwndOwner;
  HGLOBAL hDevMode;   // in: the settings to start from (may be null); out: the chosen printer's DEVMODEA
  HGLOBAL hDevNames;  // out: DEVNAMES with "winspool", the printer's name and "CUPS"
  HDC hDC;            // out with PD_RETURNDC / PD_RETURNIC
  DWORD Flags = 0;
  WORD nFromPage = 0, nToPage = 0, nMinPage = 0, nMaxPage = 0, nCopies = 1;
  HINSTANCE hInstance;
  LPARAM lCustData = 0;
  LPPRINTHOOKPROC lpfnPrintHook = nullptr;  // PD_ENABLEPRINTHOOK: called with WM_INITDIALOG
  void* lpfnSetupHook = nullptr;
  LPCSTR lpPrintTemplateName = nullptr;
  LPCSTR lpSetupTemplateName = nullptr;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
struct DEVNAMES {
  WORD wDriverOffset, wDeviceOffset, wOutputOffset, wDefault;
};

// The dialog's controls (GetDlgItem on the dialog the hook receives): the printers' radio
// buttons from kPrinterFirst on, in CUPS order, the default (or the hDevMode's printer)
// checked.
inline constexpr int kPrinterGroup = 0x430, kRangeGroup = 0x431, kCopiesGroup = 0x432;
inline constexpr int kAllRadio = 0x420, kPagesRadio = 0x422, kFromEdit = 0x480, kToEdit = 0x481;
inline constexpr int kCopiesEdit = 0x482, kCollateCheck = 0x411, kPrinterFirst = 0x4A0;

// Shows the modal print dialog over its owner (which is disabled meanwhile): the printers,
// the page range (all, or from–to within nMinPage..nMaxPage; PD_NOPAGENUMS greys it), the
// copies and collation. Aceptar (or Enter) answers TRUE with nCopies, PD_PAGENUMS and its
// range, PD_COLLATE, hDevMode and hDevNames (the caller frees both) and hDC as asked;
// Cancelar, Escape or closing answers FALSE with CommDlgExtendedError 0. No printers: FALSE
// with PDERR_NODEFAULTPRN. PD_RETURNDEFAULT fills the handles for the default printer without
// showing anything. On the headless display a dialog without pending input is cancelled.
BOOL PrintDlgA(PRINTDLGA* pd);
inline BOOL PrintDlg(PRINTDLGA* pd) { return PrintDlgA(pd); }
DWORD CommDlgExtendedError();

}  // namespace win
