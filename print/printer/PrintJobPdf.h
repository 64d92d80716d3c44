// Print jobs as PDF: the converter the platform layer's printer DCs hand their documents to at
// EndDoc (win/Print.h), so that a printed document reaches CUPS as one PDF whose text stays
// text.
//
// Each printed page becomes a PDF page of the job's paper (the DEVMODE's paper code, or its
// custom size, turned when the orientation is landscape); each layer of the page is its
// metafile translated as the PDF export translates recorded pages, placed where the printer
// DC put it (the picture's frame filling the layer's rectangle, as playback places it).
#pragma once

#include "win/Print.h"

namespace xb {

// Writes the job as a PDF file; false when it could not be written.
bool WritePrintJobPdf(void* context, const win::PrintJob& job, const char* pdfPath);

// Makes WritePrintJobPdf the platform layer's print-job converter.
void InstallPrintJobConverter();

}  // namespace xb
