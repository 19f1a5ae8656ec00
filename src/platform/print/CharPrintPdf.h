// PDF rendering of a character-cell report: every run of a page where the
// printer puts it, in the report's line spacing, in a fixed-pitch font
// (DejaVu Sans Mono): it starts at its cell of the report's default pitch and
// each of its characters takes the width of its own pitch (expanded, 10, 12,
// 15, 17 or 20 cpi), so runs that overlap on paper overlap in the PDF. Bold,
// italic and underline of a write are drawn. Safe to call from any thread
// for different reports.
#pragma once

#include <string>

#include "platform/print/CharPrintReport.h"

namespace print {

//! Writes report to a PDF file at path, one PDF page per report page (a
//! report without pages gives one blank page). The page is A4 portrait, or
//! larger when the geometry or the text needs it.
//! Throws core::Exception when the file cannot be written; a partial file may be left.
void SaveCharPrintPdf(const CharPrintReport& report, const std::string& path);

}  // namespace print
