// Printers from CUPS destinations, the profile's default printer, printer handles, DEVMODE
// and its CUPS options (see Print.h).
#include <cups/cups.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "win/HandleTable.h"
#include "win/Print.h"
#include "win/print/PrintInternal.h"

namespace win {
namespace {

// Paper codes: size in tenths of a millimetre (portrait) and the CUPS (PWG) media name when
// there is a common one.
struct Paper {
  short code;
  // Both measures describe the sheet before any orientation is applied; PageSizeOf does the swap
  // for landscape.
  int width, height;
  // Null makes CupsOptionsOf spell the size out as a custom medium, and codeOfMedia skip the row.
  const char* media;
};
// Order matters where two codes share a media name, since codeOfMedia takes the first match:
// na_letter_8.5x11in gives 1, not 2, and iso_a4_210x297mm gives 9, not 10.
constexpr Paper kPapers[] = {
    {1, 2159, 2794, "na_letter_8.5x11in"},  {2, 2159, 2794, "na_letter_8.5x11in"}, {3, 2794, 4318, "na_ledger_11x17in"},
    {4, 4318, 2794, nullptr},               {5, 2159, 3556, "na_legal_8.5x14in"},  {6, 1397, 2159, "na_invoice_5.5x8.5in"},
    {7, 1841, 2667, "na_executive_7.25x10.5in"}, {8, 2970, 4200, "iso_a3_297x420mm"}, {9, 2100, 2970, "iso_a4_210x297mm"},
    {10, 2100, 2970, "iso_a4_210x297mm"},   {11, 1480, 2100, "iso_a5_148x210mm"},  {12, 2570, 3640, "jis_b4_257x364mm"},
    {13, 1820, 2570, "jis_b5_182x257mm"},   {14, 2159, 3302, "na_foolscap_8.5x13in"}, {15, 2150, 2750, nullptr},
    {24, 4318, 5588, "na_c_17x22in"},       {25, 5588, 8636, "na_d_22x34in"},      {26, 8636, 11176, "na_e_34x44in"},
    {27, 1100, 2200, "iso_dl_110x220mm"},   {28, 1620, 2290, "iso_c5_162x229mm"},  {29, 3240, 4580, "iso_c3_324x458mm"},
    {30, 2290, 3240, "iso_c4_229x324mm"},   {31, 1140, 1620, "iso_c6_114x162mm"},  {32, 1140, 2290, "iso_c6c5_114x229mm"},
    {33, 2500, 3530, "iso_b4_250x353mm"},   {34, 1760, 2500, "iso_b5_176x250mm"},  {35, 1760, 1250, nullptr},
    {36, 1100, 2300, nullptr},              {37, 984, 1905, "na_monarch_3.875x7.5in"}, {38, 920, 1650, nullptr},
    {39, 3778, 2794, nullptr},              {40, 2159, 3048, nullptr},             {41, 2159, 3302, nullptr},
};

// The result points into the constant table, so it stays valid and must not be freed; null means
// the code is not listed.
const Paper* paperOf(short code) {
  for (const Paper& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

// The paper code of a CUPS media name (A4 when unknown).
short codeOfMedia(const char* media) {
  // The table's names are tried first and compared exactly. The short names A4 and Letter follow,
  // in any letter case, and a null name ends at the A4 default.
  if (media)
    for (const Paper& p : kPapers)
      if (p.media && (std::strcmp(p.media, media) == 0)) return p.code;
  if (media && (strcasecmp(media, "A4") == 0)) return DMPAPER_A4;
  if (media && (strcasecmp(media, "Letter") == 0)) return DMPAPER_LETTER;
  return DMPAPER_A4;
}

// A snapshot taken by OpenPrinterA. DocumentPropertiesA builds its defaults from it, so a later
// change of the destination's default media is not seen through a handle that is already open.
struct OpenPrinter {
  std::string name;
  short paper = DMPAPER_A4;
};
HandleTable<OpenPrinter>& printers() {
  static HandleTable<OpenPrinter> table;
  return table;
}

// Lays records and their strings out in the caller's buffer (see EnumPrinters).
template <class Record, class Fill>
BOOL fillRecords(const std::vector<print::Destination>& dests, BYTE* buffer, DWORD size, DWORD* needed,
                 DWORD* returned, Fill fill) {
  // The buffer holds the record array first and the strings after it. A single printer named "Lab"
  // needs one record plus 4 bytes for the name and 5 for "CUPS". The port name is counted for both
  // levels, although level 4 does not store it.
  size_t total = dests.size() * sizeof(Record);
  for (const print::Destination& d : dests) total += d.name.size() + 1 + std::strlen("CUPS") + 1;
  // Set before the size check, so a caller can ask with a null buffer, allocate this many bytes
  // and call again.
  if (needed) *needed = static_cast<DWORD>(total);
  if (returned) *returned = 0;
  // A null buffer is refused even when there are no printers and the total is 0.
  if (!buffer || size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* records = reinterpret_cast<Record*>(buffer);
  // Strings start right behind the last record, which is why the record count must be final before
  // the first fill.
  char* strings = reinterpret_cast<char*>(buffer + dests.size() * sizeof(Record));
  // Copies one string with its terminator to the next free place and returns where it landed. The
  // total above must cover each string put here, because no bounds are checked.
  auto put = [&](const std::string& s) {
    char* at = strings;
    std::memcpy(strings, s.c_str(), s.size() + 1);
    strings += s.size() + 1;
    return at;
  };
  // The pointers stored in the records lead into the same buffer, so they last as long as the
  // caller keeps it.
  for (size_t i = 0; i < dests.size(); ++i) fill(records[i], dests[i], put);
  if (returned) *returned = static_cast<DWORD>(dests.size());
  return TRUE;
}

}  // namespace

namespace print {

std::vector<Destination> Destinations(DWORD* error) {
  std::vector<Destination> out;
  cups_dest_t* dests = nullptr;
  cupsSetServer(nullptr);  // CUPS_SERVER as it is now, not as it was at the first call
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  if (error) *error = ERROR_SUCCESS;
  // No destinations alone is no error: a server that answers with an empty list leaves
  // ERROR_SUCCESS, and only a failed request turns into ERROR_NOT_READY.
  if (n <= 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && error) *error = ERROR_NOT_READY;
  for (int i = 0; i < n; ++i) {
    // An instance is a saved set of options for a queue, with the same name; keeping it would list
    // the printer twice.
    if (dests[i].instance) continue;
    Destination d;
    d.name = dests[i].name;
    d.isDefault = dests[i].is_default != 0;
    // Without a media option cupsGetOption returns null, which codeOfMedia turns into A4.
    d.media = codeOfMedia(cupsGetOption("media", dests[i].num_options, dests[i].options));
    out.push_back(d);
  }
  cupsFreeDests(n, dests);
  return out;
}

bool FindDestination(const char* name, Destination* out, DWORD* error) {
  if (!name) return false;
  // Each lookup asks CUPS for the list again, so a printer added or removed meanwhile is noticed.
  // Names must match in letter case too.
  for (const Destination& d : Destinations(error))
    if (d.name == name) {
      *out = d;
      return true;
    }
  // An error already set by Destinations is kept, so an unreachable server is not reported as a
  // wrong printer name.
  if (error && *error == ERROR_SUCCESS) *error = ERROR_INVALID_PRINTER_NAME;
  return false;
}

void DefaultDevMode(const Destination& d, DEVMODEA* dm) {
  // Clears the fields not assigned below, so that no stray bytes reach a caller who is given the
  // whole structure.
  std::memset(dm, 0, sizeof *dm);
  // The field has a fixed size, so a long name is cut here, with the terminator kept. Printing
  // uses the full name held in the job instead.
  std::snprintf(reinterpret_cast<char*>(dm->dmDeviceName), sizeof dm->dmDeviceName, "%s", d.name.c_str());
  dm->dmSpecVersion = 0x0401;
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = d.media;
  // A4 stays in place when the code has no table entry, because PaperSizeOfCode writes nothing on
  // failure.
  int w = 2100, h = 2970;
  PaperSizeOfCode(d.media, &w, &h);
  dm->dmPaperWidth = static_cast<short>(w);
  dm->dmPaperLength = static_cast<short>(h);
  dm->dmCopies = 1;
  dm->dmCollate = DMCOLLATE_FALSE;
  dm->dmPrintQuality = 300;
  dm->dmYResolution = 300;
}

void PageSizeOf(const DEVMODEA& dm, int* width, int* height) {
  int w = 2100, h = 2970;
  // The empty branch is intended: the call in the condition has already filled w and h. A paper
  // code therefore wins over explicit measures, and a code of 0 or one not in the table falls
  // through to them, or to A4 if they are not flagged and positive.
  if ((dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize && PaperSizeOfCode(dm.dmPaperSize, &w, &h)) {
  } else if ((dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) && dm.dmPaperWidth > 0 && dm.dmPaperLength > 0) {
    w = dm.dmPaperWidth;
    h = dm.dmPaperLength;
  }
  // Applied last, so it covers paper codes and custom sizes alike: A4 in landscape becomes 2970 by
  // 2100.
  if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  *width = w;
  *height = h;
}

}  // namespace print

bool PaperSizeOfCode(short code, int* width, int* height) {
  const Paper* p = paperOf(code);
  // Leaves the outputs untouched for an unknown code; DefaultDevMode and PageSizeOf rely on that
  // to keep their A4 defaults.
  if (!p) return false;
  *width = p->width;
  *height = p->height;
  return true;
}

std::vector<std::pair<std::string, std::string>> CupsOptionsOf(const DEVMODEA& dm) {
  std::vector<std::pair<std::string, std::string>> out;
  // Null for a custom size, whose code is 0, as well as for a code the table lacks; both take the
  // branch that spells out the measures.
  const Paper* p = (dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize ? paperOf(dm.dmPaperSize) : nullptr;
  if (p && p->media) {
    out.emplace_back("media", p->media);
  } else {
    DEVMODEA portrait = dm;
    // The medium is described unrotated, since the rotation travels separately in
    // orientation-requested. With the flag left in, a landscape custom sheet would be turned
    // twice.
    portrait.dmFields &= ~DM_ORIENTATION;
    int w, h;
    print::PageSizeOf(portrait, &w, &h);
    char media[64];
    // Tenths become millimetres, and %g drops needless decimals: 984 by 1905 is written
    // "Custom.98.4x190.5mm".
    std::snprintf(media, sizeof media, "Custom.%gx%gmm", w / 10.0, h / 10.0);
    out.emplace_back("media", media);
  }
  const bool landscape = (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
  out.emplace_back("orientation-requested", landscape ? "4" : "3");
  // An unflagged, zero or negative count prints one copy.
  const int copies = (dm.dmFields & DM_COPIES) && dm.dmCopies > 0 ? dm.dmCopies : 1;
  out.emplace_back("copies", std::to_string(copies));
  const bool collate = (dm.dmFields & DM_COLLATE) && dm.dmCollate == DMCOLLATE_TRUE;
  out.emplace_back("multiple-document-handling",
                   collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
  return out;
}

BOOL EnumPrintersA(DWORD flags, LPSTR, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
  if (level != 4 && level != 5) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The error is not asked for, so when CUPS cannot be reached the caller sees an empty list.
  std::vector<print::Destination> dests = print::Destinations(nullptr);
  // This flag takes precedence: combined with the local or connections flag, the list is still cut
  // down to the default printer.
  if (flags & PRINTER_ENUM_DEFAULT) {
    std::vector<print::Destination> only;
    for (const print::Destination& d : dests)
      if (d.isDefault) only.push_back(d);
    dests = only;
  } else if (!(flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS))) {
    // With none of the supported flags the list is empty, but the call still goes through
    // fillRecords and its buffer check.
    dests.clear();
  }
  auto attributes = [](const print::Destination& d) {
    return PRINTER_ATTRIBUTE_LOCAL | (d.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
  };
  if (level == 4)
    return fillRecords<PRINTER_INFO_4A>(dests, buffer, size, needed, returned,
                                         [&](PRINTER_INFO_4A& r, const print::Destination& d, auto put) {
                                           r.pPrinterName = put(d.name);
                                           r.pServerName = nullptr;
                                           r.Attributes = attributes(d);
                                         });
  return fillRecords<PRINTER_INFO_5A>(dests, buffer, size, needed, returned,
                                       [&](PRINTER_INFO_5A& r, const print::Destination& d, auto put) {
                                         r.pPrinterName = put(d.name);
                                         // This string is the reason fillRecords reserves room for
                                         // "CUPS" with each printer.
                                         r.pPortName = put("CUPS");
                                         r.Attributes = attributes(d);
                                         r.DeviceNotSelectedTimeout = 15000;
                                         r.TransmissionRetryTimeout = 45000;
                                       });
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size) {
  // The fallback for other sections and keys, and also for windows/device when no destination is
  // the default.
  std::string value = defaultValue ? defaultValue : "";
  if (section && key && strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0)
    for (const print::Destination& d : print::Destinations(nullptr))
      if (d.isDefault) value = d.name + ",winspool,CUPS";
  if (!out || size == 0) return 0;
  // A value too long is cut to leave room for the terminator, which the returned length does not
  // count: with size 4, "Lab,winspool,CUPS" yields "Lab" and 3.
  const size_t n = std::min<size_t>(value.size(), size - 1);
  std::memcpy(out, value.data(), n);
  out[n] = 0;
  return static_cast<DWORD>(n);
}

BOOL OpenPrinterA(LPCSTR name, HANDLE* printer, const void*) {
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  print::Destination d;
  DWORD error = ERROR_SUCCESS;
  if (!print::FindDestination(name, &d, &error)) {
    SetLastError(error);
    return FALSE;
  }
  // The table takes over the object, and ClosePrinter removes it. On the failure paths above,
  // *printer is left as it was.
  auto p = std::make_unique<OpenPrinter>();
  p->name = d.name;
  p->paper = d.media;
  *printer = HANDLE(printers().add(std::move(p)));
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  if (printers().remove(printer.value())) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

LONG DocumentPropertiesA(HWND, HANDLE printer, LPSTR, DEVMODEA* out, const DEVMODEA* in, DWORD mode) {
  const OpenPrinter* p = printers().get(printer.value());
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Answered before out is looked at, so a caller can learn the size with null buffers.
  if (mode == 0) return sizeof(DEVMODEA);
  if (!(mode & DM_OUT_BUFFER)) return 1;  // IDOK: nothing asked back
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Rebuilt from the handle's snapshot, so CUPS is not asked and the call works while the server
  // is away.
  print::Destination d;
  d.name = p->name;
  d.media = p->paper;
  DEVMODEA dm;
  print::DefaultDevMode(d, &dm);
  // Only flagged fields are taken over; the rest keep the printer's defaults, and dmFields stays
  // the full default set.
  if ((mode & DM_IN_BUFFER) && in) {
    const DWORD f = in->dmFields;
    if (f & DM_ORIENTATION) dm.dmOrientation = in->dmOrientation;
    if (f & DM_PAPERSIZE) dm.dmPaperSize = in->dmPaperSize;
    if (f & DM_PAPERLENGTH) dm.dmPaperLength = in->dmPaperLength;
    if (f & DM_PAPERWIDTH) dm.dmPaperWidth = in->dmPaperWidth;
    if (f & DM_COPIES) dm.dmCopies = in->dmCopies;
    if (f & DM_COLLATE) dm.dmCollate = in->dmCollate;
    // A custom size asked without a paper code: the code no longer applies.
    if ((f & (DM_PAPERLENGTH | DM_PAPERWIDTH)) && !(f & DM_PAPERSIZE)) dm.dmPaperSize = 0;
  }
  // The result is assembled in a local and copied at the end, so in and out may be the same
  // buffer.
  std::memcpy(out, &dm, sizeof dm);
  return 1;
}

}  // namespace win
