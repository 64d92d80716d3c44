// The diagnostics of the PDF writer and the translator (see PdfDiagnostics.h).
#include "print/pdf/PdfDiagnostics.h"

#include <string>

#include "print/pdf/PdfSyntax.h"
#include "win/MessageBox.h"

namespace xb {

void PdfReportText(const char* text) { win::MessageBoxA(win::HWND{}, text, "szMsg", win::MB_TASKMODAL); }

void PdfReportNumber(int64_t number) {
  std::string text;
  AppendPdfInteger(text, number);
  win::MessageBoxA(win::HWND{}, text.c_str(), "lMsg", win::MB_TASKMODAL);
}

}  // namespace xb
