// The diagnostics of the PDF writer and the metafile translator: task-modal message boxes
// and nothing else (no language error is raised, the write goes on).
//
// A programming error of the writer shows its text in a box titled "szMsg"; the translator
// follows an unknown record or object with a second box titled "lMsg" that holds a number.
#pragma once

#include <cstdint>

namespace xb {

// Box titled "szMsg" with the text.
void PdfReportText(const char* text);
// Box titled "lMsg" with the number in decimal.
void PdfReportNumber(int64_t number);

// The texts of the writer's programming errors.
inline constexpr const char* kPdfAbstractWrite = "virtual void TPdfObject::InternalWriteToFile( FHANDLE )";
inline constexpr const char* kPdfAbstractGetObject = "virtual TPdfObject * TPdfObjectMgr::GetObject( LONG )";
inline constexpr const char* kPdfWriteNotIndirect = "void TPdfObject::WriteValueToFile( FHANDLE hFile )";
inline constexpr const char* kPdfAddNotDirect = "void TPdfXref::AddObject( TPdfObject * pPdfObject )";
// The translator's.
inline constexpr const char* kPdfUnknownRecord = "PDF Code";
inline constexpr const char* kPdfBadSelect = "void TPdfDoc::EMRSelectObject( LONG lIndex )";

}  // namespace xb
