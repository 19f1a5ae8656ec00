// The text routines salespatch adds to Rotinas, used mostly by the
// certificate and transit-guide layouts: text replication, month names, zero
// padding, date parts, the modulo-11 check digit and line justification.
// Texts are UTF-8; widths count characters. Stateless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Variant.h"

struct TDataHora {
  uint16_t Ano = 0;
  uint16_t Mes = 0;
  uint16_t Dia = 0;
  uint16_t Hora = 0;
  uint16_t Minuto = 0;
  uint16_t Segundo = 0;
  uint16_t Milissegundo = 0;
};

//! The text repeated count times; 0 or less gives "".
std::string ReplicaTexto(std::string_view texto, int count);
//! "Janeiro" ... "Dezembro" for months 1 to 12; "" outside them.
std::string NomeMes(uint8_t mes);
//! PreencheEsquerda with "0": (width - untrimmed length) zeros, then the trimmed text.
std::string StrZero(std::string_view texto, int width);
TDataHora DecodificaDataHora(core::TDateTime valor);
//! Weights 2..maiorPeso from the right, cycling. Remainder only: the sum
//! modulo 11 ("0" to "10"); otherwise 11 minus it, "0" for 10 and 11. A
//! character that is not a digit raises core::EConvertError.
std::string Modulo11(std::string_view digitos, int maiorPeso, bool somenteResto);
//! Widens the gaps from left to right until the text is width characters
//! long; a longer text is cut, a text without blanks comes back unchanged.
std::string Justifica(std::string_view texto, int width);
