// The character tables the print jobs select, and their text in them. A
// dot-matrix (ESC/P) job assigns code page 850 to a character table and
// selects it, with codes 128 to 159 printable; a laser (PCL) job selects the
// Windows Latin 1 symbol set (19U), whose codes are Windows-1252's. A
// character the table lacks goes out as the plain character of the
// printers' accent table (core::PlainCharacter) when the table has that one,
// else as a blank: one byte a character, never a control code, so the run's
// later characters keep their cells. Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/print/CharPrintTypes.h"

namespace print {

//! The bytes of text (code points) in the character table a job for a
//! printer of model selects: exactly one printable byte a character.
std::string CharPrintTableBytes(std::u32string_view text, TModeloImpressora model);

//! The commands that select that table, sent after the printer's reset:
//! ESC ( t assigning code page 850 to table 1, ESC t 1 and ESC 6 on ESC/P;
//! ESC ( 19U on PCL.
std::string CharPrintTableSelection(TModeloImpressora model);

}  // namespace print
