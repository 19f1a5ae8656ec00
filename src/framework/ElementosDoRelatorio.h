// ElementosDoRelatorio: the texts a register's designed report places in its
// bands, one line high (3.5 of the report's units): a fixed caption and a
// field of the report's dataset. UI thread only.
#pragma once

#include <string>

#include "platform/print/Report.h"

namespace cadastro {

//! A caption texto named nome in band b at (left, top), width w, font f.
print::Label& RotuloDoRelatorio(print::Band& b, const std::string& nome, const std::string& texto,
                                double left, double top, double w, const print::ReportFont& f);
//! The field campo of the report's dataset named nome in band b at (left, top), width w, font f.
print::DBText& CampoDoRelatorio(print::Band& b, const std::string& nome, const std::string& campo,
                                double left, double top, double w, const print::ReportFont& f);

}  // namespace cadastro
