// AspasSQL: how the framework writes a name or a text of its own into SQL
// text: a quoted identifier or a string literal, each with its quote
// character doubled inside, so the value stays one token. Values that a
// person types travel as bound parameters instead, except where the filter
// dialogs build their criteria (see FiltroSQL). Stateless.
#pragma once

#include <string>
#include <string_view>

namespace aspas {

//! A quoted identifier: double quotes around, an embedded double quote doubled.
std::string Identificador(std::string_view nome);
//! A string literal: single quotes around, an embedded single quote doubled.
std::string Literal(std::string_view texto);

}  // namespace aspas
