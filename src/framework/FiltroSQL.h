// FiltroSQL: how the filter dialogs (TF_FiltroGlobal2 and TF_FiltroGlobal)
// write a typed value into the text of a criterion: a number only when it is
// a plain number, a date rebuilt from the parsed date, a list split into
// items that are each checked or quoted. Texts and names are quoted by
// AspasSQL. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace filtro {

//! A number as SQL ("5", "-3", "12,5" and "12.5" give "12.5"); false, out
//! unchanged, when the trimmed text is no plain decimal number.
bool NumeroSQL(std::string_view text, std::string& out);
//! "TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY')" of the date the text holds under the
//! short date format; false when it holds none.
bool DataSQL(std::string_view text, std::string& out);
//! Splits a typed list at its commas. An item may be written as a quoted
//! literal ('a,b' with '' for a quote); other items are trimmed. False for an
//! empty item, an unclosed quote or text after a closing quote.
bool SeparaLista(std::string_view text, std::vector<std::string>& items);

}  // namespace filtro
