// What the printer code shares (internal to the printing files of the platform layer).
#pragma once

#include <string>
#include <vector>

#include "win/Print.h"

namespace win::print {

struct Destination {
  std::string name;
  bool isDefault = false;
  short media = DMPAPER_A4;  // paper code of the destination's default media
};

// The CUPS destinations (no instances); *error ERROR_NOT_READY when CUPS cannot be reached.
std::vector<Destination> Destinations(DWORD* error);
bool FindDestination(const char* name, Destination* out, DWORD* error);
void DefaultDevMode(const Destination& d, DEVMODEA* dm);
// The page in tenths of a millimetre, as the DEVMODE's fields and orientation say.
void PageSizeOf(const DEVMODEA& dm, int* width, int* height);

// PlayEnhMetaFile into a printer DC adds a layer to the page being recorded; false when hdc
// is not a printer DC with an open page.
bool PlayIntoPrinterPage(HDC hdc, HENHMETAFILE picture, const RECT* rect);
// Writes the chosen printer's hDevMode, hDevNames and (as the flags ask) hDC into the record.
void FillDialogHandles(PRINTDLGA& pd, const Destination& printer);
// DeleteDC of a printer DC drops its job.
void ForgetPrinterDc(HDC hdc);

}  // namespace win::print
