// PDF rendering of a character-cell report: every cell at its place in the
// report's pitch and line spacing, in a fixed-pitch font (DejaVu Sans Mono),
// so that the PDF shows the page as the matrix printer would lay it out.
// Bold, italic and underline of a write are drawn; pitch bits are not (every
// cell keeps the report's pitch, like the grid). Safe to call from any thread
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
