// The bytes a character printer receives for a character-cell report: text
// in the character table the job selects (CharPrintCharset.h), one line per
// report line ended by CR LF, each page ended by a form feed, after a short
// set-up of the page, line spacing and pitch in the model's command set.
// Each run of a line is printed in its style at its true place: the head is
// moved (ESC $ in 1/60 inch on ESC/P, the horizontal cursor position in
// decipoints on PCL) to the run's cell of the default pitch unless the
// previous run ended there. Cells and runs are as wide as the pitch prints
// (17 cpi is condensed pica, 7/120 inch a character). Pure function;
// thread-safe.
#pragma once

#include <string>

#include "platform/print/CharPrintReport.h"
#include "platform/print/CharPrintTypes.h"

namespace print {

//! The print job of report for a printer of model: set-up (reset, character
//! table, line spacing, the form length of the report's lines (on PCL also
//! no top margin, a text length of those lines and no perforation skip),
//! pitch), the pages each ended by a form feed, reset. A character the table
//! lacks goes out as its plain character or a blank. A report without pages
//! gives just the set-up and reset.
std::string CharPrintJobBytes(const CharPrintReport& report, TModeloImpressora model);

}  // namespace print
