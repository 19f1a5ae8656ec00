// LinhasTransporte: the carry lines of the entry-invoice layouts that run over
// several pages: the running total carried out at the foot of a full page
// ("A TRANSPORTAR....") and carried in at the head of the next ("DE
// TRANSPORTE ....."). Texts only; each layout places them at its own line and
// column. Pure functions, any thread.
#pragma once

#include <string>

namespace entryprint {

//! "A TRANSPORTAR....", espacos blanks and total as "##,###,##0.00".
std::string ATransportar(double total, int espacos = 4);
//! "DE TRANSPORTE .....", espacos blanks and total as money (Moeda).
std::string DeTransporte(double total, int espacos = 2);

}  // namespace entryprint
