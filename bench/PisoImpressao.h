// What the floors of the print benchmarks share, written with SQLite's C API
// and the standard library only (the connection is PisoSqlite.h's): process CPU time, and a plain text page: a
// grid of characters written at (line, column) that gives the page's text
// as the character printer's text pages do (every line up to the last
// non-blank one, trailing blanks removed, each ended by "\n"; a blank
// written over a character leaves it).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "PisoSqlite.h"
#include "RatioReporter.h"

namespace piso {

using bench::SegundosCpu;

//! A column as text ("" for null).
inline std::string_view Texto(sqlite3_stmt* st, int coluna) {
  const unsigned char* p = sqlite3_column_text(st, coluna);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, coluna)))
           : std::string_view();
}

//! Characters (code points) of a UTF-8 text.
inline int Caracteres(std::string_view utf8) {
  int n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

//! The first n characters of a UTF-8 text.
inline std::string_view Primeiros(std::string_view utf8, int n) {
  size_t i = 0;
  for (int k = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && k++ == n) break;
  return utf8.substr(0, i);
}

//! text right-aligned in largura characters (nothing cut).
inline std::string Direita(std::string_view texto, int largura) {
  const int n = Caracteres(texto);
  std::string r(n < largura ? static_cast<size_t>(largura - n) : 0, ' ');
  r += texto;
  return r;
}

//! A number with "." every three digits and "," before its casas decimals.
inline std::string Numero(double valor, int casas) {
  char bruto[64];
  std::snprintf(bruto, sizeof bruto, "%.*f", casas, valor);
  std::string_view s = bruto;
  const bool negativo = s[0] == '-';
  if (negativo) s.remove_prefix(1);
  const size_t ponto = s.find('.');
  const std::string_view inteira = s.substr(0, ponto);
  std::string r = negativo ? "-" : "";
  for (size_t i = 0; i < inteira.size(); ++i) {
    if (i > 0 && (inteira.size() - i) % 3 == 0) r += '.';
    r += inteira[i];
  }
  if (ponto != std::string_view::npos) {
    r += ',';
    r += s.substr(ponto + 1);
  }
  return r;
}

//! A number as a picture of the host's format writes it: at least
//! digitos integer digits (zeros in front), between casasMin and casasMax
//! decimals after "," (the optional ones without trailing zeros), and "."
//! every three integer digits when agrupa.
inline std::string Formata(double valor, int digitos, int casasMin, int casasMax, bool agrupa) {
  char bruto[64];
  std::snprintf(bruto, sizeof bruto, "%.*f", casasMax, valor < 0 ? -valor : valor);
  std::string_view s = bruto;
  const size_t ponto = s.find('.');
  std::string_view inteira = s.substr(0, ponto), decimais = ponto == std::string_view::npos ? "" : s.substr(ponto + 1);
  while (static_cast<int>(decimais.size()) > casasMin && decimais.back() == '0') decimais.remove_suffix(1);
  if (inteira == "0" && digitos == 0) inteira = "";
  std::string digitosInteiros(inteira.size() < static_cast<size_t>(digitos) ? digitos - inteira.size() : 0, '0');
  digitosInteiros += inteira;
  std::string r = valor < 0 && (digitosInteiros.find_first_not_of('0') != std::string::npos ||
                                decimais.find_first_not_of('0') != std::string_view::npos)
                      ? "-"
                      : "";
  for (size_t i = 0; i < digitosInteiros.size(); ++i) {
    if (agrupa && i > 0 && (digitosInteiros.size() - i) % 3 == 0) r += '.';
    r += digitosInteiros[i];
  }
  if (!decimais.empty()) {
    r += ',';
    r += decimais;
  }
  return r;
}

//! A number column as the data layer shows it as text: no decimals when
//! whole, else its shortest decimals after ","; "" for null.
inline std::string NumeroComoTexto(sqlite3_stmt* st, int coluna) {
  if (sqlite3_column_type(st, coluna) == SQLITE_NULL) return {};
  const double v = sqlite3_column_double(st, coluna);
  char b[64];
  if (v == static_cast<double>(static_cast<long long>(v))) {
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(b, sizeof b, "%.15g", v);
    for (char* c = b; *c; ++c)
      if (*c == '.') *c = ',';
  }
  return b;
}

//! Day, month and year of a date.
struct Data {
  int dia = 0, mes = 0, ano = 0;
};

//! A DATE as the stand-in's file holds it: days since 30/12/1899, the time as the fraction.
inline Data DataDoDia(double dias) {
  // Days since 1/1/1970 to the civil date (the proleptic Gregorian calendar).
  const long z = static_cast<long>(dias >= 0 ? dias : dias - 1) - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {dia, mes, static_cast<int>(yoe + era * 400 + (mes <= 2))};
}

//! Today on the machine's clock.
inline Data Hoje() {
  const std::time_t agora = std::time(nullptr);
  std::tm t{};
  localtime_r(&agora, &t);
  return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900};
}

//! "DD/MM/YYYY".
inline std::string DataCurta(const Data& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.dia % 100, d.mes % 100, d.ano % 10000);
  return b;
}

//! One page of text as a grid of characters: a line is one byte a cell
//! while it holds only ASCII, one code point a cell from its first other
//! character on.
class Pagina {
 public:
  void Imp(int linha, int coluna, std::string_view utf8) {
    if (utf8.empty() || linha < 1 || coluna < 1) return;
    if (linhas_.size() < static_cast<size_t>(linha)) linhas_.resize(static_cast<size_t>(linha));
    Linha& l = linhas_[static_cast<size_t>(linha - 1)];
    const size_t de = static_cast<size_t>(coluna - 1);
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && !l.larga) {
      if (l.bytes.size() < de + utf8.size()) l.bytes.resize(de + utf8.size(), ' ');
      for (size_t i = 0; i < utf8.size(); ++i)
        if (static_cast<unsigned char>(utf8[i]) > ' ' && utf8[i] != 0x7F) l.bytes[de + i] = utf8[i];
      return;
    }
    if (!l.larga) {
      l.pontos.assign(l.bytes.begin(), l.bytes.end());
      l.bytes.clear();
      l.larga = true;
    }
    size_t c = de;
    for (size_t i = 0; i < utf8.size(); ++c) {
      char32_t ch = static_cast<unsigned char>(utf8[i++]);
      if (ch >= 0x80) {
        const int extra = ch >= 0xF0 ? 3 : ch >= 0xE0 ? 2 : 1;
        ch &= 0x3F >> extra;
        for (int k = 0; k < extra && i < utf8.size(); ++k) ch = (ch << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
      }
      if (l.pontos.size() <= c) l.pontos.resize(c + 1, U' ');
      if (ch > U' ' && ch != 0x7F) l.pontos[c] = ch;
    }
  }
  //! The page's text, as the printer's text pages give it.
  std::string Texto() const {
    std::string r;
    size_t ultima = linhas_.size();
    while (ultima > 0 && linhas_[ultima - 1].Usada() == 0) --ultima;
    for (size_t i = 0; i < ultima; ++i) {
      const Linha& l = linhas_[i];
      if (!l.larga) {
        r.append(l.bytes, 0, l.Usada());
      } else {
        for (size_t c = 0, n = l.Usada(); c < n; ++c) {
          const char32_t ch = l.pontos[c];
          if (ch < 0x80) {
            r += static_cast<char>(ch);
          } else if (ch < 0x800) {
            r += static_cast<char>(0xC0 | (ch >> 6));
            r += static_cast<char>(0x80 | (ch & 0x3F));
          } else if (ch < 0x10000) {
            r += static_cast<char>(0xE0 | (ch >> 12));
            r += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (ch & 0x3F));
          } else {
            r += static_cast<char>(0xF0 | (ch >> 18));
            r += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (ch & 0x3F));
          }
        }
      }
      r += '\n';
    }
    return r;
  }

 private:
  struct Linha {
    std::string bytes;
    std::u32string pontos;
    bool larga = false;
    size_t Usada() const {
      const size_t fim = larga ? pontos.find_last_not_of(U' ') : bytes.find_last_not_of(' ');
      return fim == std::string::npos ? size_t{0} : fim + 1;
    }
  };
  std::vector<Linha> linhas_;
};

//! The pages of one document: the current page is the last.
class Documento {
 public:
  Documento() : paginas_(1) {}
  void Imp(int linha, int coluna, std::string_view utf8) { paginas_.back().Imp(linha, coluna, utf8); }
  void NovaPagina() { paginas_.emplace_back(); }
  std::vector<std::string> Textos() const {
    std::vector<std::string> r;
    r.reserve(paginas_.size());
    for (const Pagina& p : paginas_) r.push_back(p.Texto());
    return r;
  }
  size_t Paginas() const { return paginas_.size(); }

 private:
  std::vector<Pagina> paginas_;
};

//! Aborts the program when a floor's pages differ from the print's (the
//! first differing page shown), so a floor never measures other work.
inline void ConfereMesmasPaginas(const char* nome, const std::vector<std::string>& piso,
                                 const std::vector<std::string>& impressao) {
  if (piso == impressao) return;
  std::fprintf(stderr, "%s: the floor's pages differ from the print's (%zu pages against %zu)\n", nome, piso.size(),
               impressao.size());
  for (size_t i = 0; i < piso.size() && i < impressao.size(); ++i)
    if (piso[i] != impressao[i]) {
      std::fprintf(stderr, "page %zu, floor:\n%s\npage %zu, print:\n%s\n", i + 1, piso[i].c_str(), i + 1,
                   impressao[i].c_str());
      break;
    }
  std::abort();
}

}  // namespace piso
