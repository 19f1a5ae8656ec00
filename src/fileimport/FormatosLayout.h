// FormatosLayout: the format letters of a file layout and the texts every
// list, combo box and report shows for them and for the layout's type flags.
// The forms of the layouts and their SQL take them from here.
#pragma once

#include <string>

#include "platform/core/StringList.h"

namespace fileimport {

//! A format letter and its caption, in the order of the format lists.
struct FormatoLayout {
  const char* letra;
  const char* legenda;
};

//! "T", "P", "F", "J", "E" with their captions; a format list's item i is kFormatosLayout[i].
extern const FormatoLayout kFormatosLayout[5];

//! The five captions in list order.
core::StringList LegendasFormato();
//! The letter of a format list's item; "" for no item (or any other index).
std::string LetraDoFormato(int itemIndex);
//! SQL giving the caption of the format letter held by coluna (NULL for any other letter).
std::string SqlLegendaFormato(const std::string& coluna);
//! SQL giving the type caption of the expedition and reception flags ("Expedição",
//! "Recepção", "Expedição/Recepção"; NULL when neither is 1).
std::string SqlLegendaTipo(const std::string& expedicao, const std::string& recepcao);
//! SQL giving "Sim" for 1 and "Não" otherwise.
std::string SqlSimNao(const std::string& coluna);

}  // namespace fileimport
