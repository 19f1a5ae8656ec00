// The bytes a character printer receives for a character-cell report:
// Windows-1252 text, one line per report line ended by CR LF, each page ended
// by a form feed, after a short set-up of line spacing and pitch in the
// model's command set. Each run of a line is printed in its style at its true
// place: the head is moved (ESC $ in 1/60 inch on ESC/P, the horizontal
// cursor position in decipoints on PCL) to the run's cell of the default
// pitch unless the previous run ended there. Pure function; thread-safe.
#pragma once

#include <string>

#include "platform/print/CharPrintReport.h"
#include "platform/print/CharPrintTypes.h"

namespace print {

//! The print job of report for a printer of model: set-up (reset, line
//! spacing, the form length of the report's lines, pitch), the pages each
//! ended by a form feed, reset. Characters Windows-1252 lacks are sent as
//! '?'. A report without pages gives just the set-up and reset.
std::string CharPrintJobBytes(const CharPrintReport& report, TModeloImpressora model);

}  // namespace print
