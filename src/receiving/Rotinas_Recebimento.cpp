/*
 * Turns numbers, dates and digit strings into the padded or justified texts that layouts print and
 * into the check digit ConfereChaveAcesso compares, each function working on its arguments alone.
 */
#include "receiving/Rotinas_Recebimento.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"

std::string ReplicaTexto(std::string_view texto, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += texto;
  return out;
}

std::string NomeMes(uint8_t mes) {
  static const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                       "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12) return {};
  return kMeses[mes - 1];
}

std::string StrZero(std::string_view texto, int width) {
  return Replicar(U'0', width - core::Length(texto)) + AllTrim(texto);
}

TDataHora DecodificaDataHora(core::TDateTime valor) {
  int ano, mes, dia, hora, minuto, segundo, ms;
  core::DecodeDate(valor, ano, mes, dia);
  core::DecodeTime(valor, hora, minuto, segundo, ms);
  return TDataHora{static_cast<uint16_t>(ano),    static_cast<uint16_t>(mes),     static_cast<uint16_t>(dia),
                   static_cast<uint16_t>(hora),   static_cast<uint16_t>(minuto), static_cast<uint16_t>(segundo),
                   static_cast<uint16_t>(ms)};
}

// With weights up to 9, "123" sums 3*2 + 2*3 + 1*4 = 16, whose remainder 5 gives the digit "6". An
// empty text sums 0 and gives "0".
std::string Modulo11(std::string_view digitos, int maiorPeso, bool somenteResto) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    if (*it < '0' || *it > '9')
      throw core::EConvertError("'" + std::string(1, *it) + "' is not a valid integer value");
    soma += (*it - '0') * peso;
    peso = peso >= maiorPeso ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  if (somenteResto) return std::to_string(resto);
  const int digito = 11 - resto;
  return std::to_string(digito >= 10 ? 0 : digito);
}

std::string Justifica(std::string_view texto, int width) {
  std::u32string s = core::ToCodePoints(texto);
  if (static_cast<int>(s.size()) >= width) return core::FromCodePoints(s.substr(0, width));
  if (s.find(U' ') == std::u32string::npos) return std::string(texto);
  size_t pos = 0;  // 0-based current position
  // "a b c" at width 7 takes one more blank in each gap. At width 8 no blank is left after pos, so
  // the third goes in at pos and widens the last gap again. pos stays behind the inserted blank,
  // so a gap just widened is not found a second time.
  for (int faltam = width - static_cast<int>(s.size()); faltam > 0; --faltam) {
    size_t branco = s.find(U' ', pos);
    if (branco != std::u32string::npos) {
      s.insert(branco + 1, 1, U' ');
      pos = branco + 2;
    } else {
      s.insert(std::min(pos, s.size()), 1, U' ');
      pos += 1;
    }
  }
  return core::FromCodePoints(s);
}
