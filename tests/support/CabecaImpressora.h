// A model of a character printer for tests: it reads a print job in the
// dot-matrix (ESC/P) or the laser (PCL) command set and tells where each
// printed character lands (page, line, inches from the left margin), which
// letter it prints through the character table the job selected, and at
// what pitch. Only the commands the character-cell printer sends are known;
// any other escape, a control byte and a byte of a table the model does not
// know fail the test. Header only.
//
// What the model knows of the two printers:
// - ESC/P: 10, 12 and 15 cpi, condensed (10 -> condensed pica, 7/120 inch a
//   character; 12 -> 20 cpi) and expanded (twice as wide). Character tables:
//   ESC ( t assigns, ESC t selects, ESC 6 / ESC 7 make codes 128 to 159
//   printable / control codes (control codes after ESC @). The model knows
//   code page 850 only; under the printer's own default table every code
//   from 128 on fails.
// - PCL: ESC E resets to 6 lines per inch, a page of 66 lines, a top margin
//   of half an inch, a text length of the page less the top margin and half
//   an inch, perforation skip on, 10 cpi and the Roman-8 symbol set. A line
//   feed past the text length with perforation skip on flows onto the next
//   page; lines are counted from the top of the page, so a top margin moves
//   them down. Symbol sets: Windows Latin 1 (19U) only.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Text.h"

namespace testsupport {

//! One character the head struck (a blank included: it takes its place too).
struct CaractereImpresso {
  int pagina;    //!< 1-based
  int linha;     //!< 1-based, from the top of the page
  double x;      //!< inches from the left margin to the character's left edge
  char32_t letra;  //!< as the selected table prints the byte sent
  double cpi;    //!< the pitch it was struck at
};

//! The page a PCL job sets up, as the printer holds it when the first
//! character is struck.
struct PaginaPcl {
  int linhasPorPolegada = 6;
  int comprimento = 66;          //!< page length, lines
  double margemSuperior = 0.5;   //!< inches
  int comprimentoTexto = 60;     //!< text length, lines
  bool saltoPerfuracao = true;   //!< perforation skip
  std::string conjunto = "8U";   //!< symbol set
};

//! Inches a character of a page's default pitch takes on paper: 17 cpi
//! prints as condensed pica, 7/120 inch; the other pitches as named.
inline double LarguraCelula(int cpi) { return cpi == 17 ? 7.0 / 120 : 1.0 / cpi; }

namespace cabeca_impressora {

// Code page 850 from code 128 on.
inline constexpr std::u32string_view kPc850 =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
    U"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
static_assert(kPc850.size() == 128);
// Windows Latin 1, codes 128 to 159 (0: none); from 160 on, Latin-1's.
inline constexpr std::u32string_view kWindows1252Alto{U"€\0‚ƒ„…†‡ˆ‰Š‹Œ\0Ž\0\0‘’“”•–—˜™š›œ\0žŸ", 32};
static_assert(kWindows1252Alto.size() == 32);

//! What both command sets do alike: carriage return, line feed, form feed
//! and a letter struck at cpi; any other control byte fails the test.
struct Cabeca {
  int pagina = 1, linha = 1;
  double x = 0;

  //! A control byte (c < 0x20); false when the model does not know it.
  bool Controle(unsigned char c) {
    if (c == '\r') {
      x = 0;
    } else if (c == '\n') {
      ++linha;
    } else if (c == '\f') {
      ++pagina;
      linha = 1;
      x = 0;
    } else {
      return false;
    }
    return true;
  }
  void Letra(char32_t letra, double cpi, std::vector<CaractereImpresso>& out) {
    out.push_back({pagina, linha, x, letra, cpi});
    x += 1 / cpi;
  }
};

//! ESC/P, as the header says.
inline std::vector<CaractereImpresso> DecodificaEscP(std::string_view job) {
  std::vector<CaractereImpresso> out;
  Cabeca cabeca;
  double& x = cabeca.x;
  int base = 10;
  bool condensado = false, expandido = false;
  // The tables 0 to 3 as assigned (true: code page 850), the one selected
  // (-1: the printer's default), and codes 128 to 159 printable.
  std::array<bool, 4> pc850{};
  int tabela = -1;
  bool altosImprimiveis = false;
  auto byte = [&](size_t i) { return i < job.size() ? static_cast<unsigned char>(job[i]) : 0u; };
  for (size_t i = 0; i < job.size(); ++i) {
    const unsigned char c = byte(i);
    if (c == 0x1B) {
      const unsigned char cmd = byte(++i);
      switch (cmd) {
        case '@':
          base = 10;
          condensado = expandido = altosImprimiveis = false;
          pc850 = {};
          tabela = -1;
          break;
        case '0': case '2': case 'E': case 'F': case '4': case '5': break;
        case 'P': base = 10; break;
        case 'M': base = 12; break;
        case 'g': base = 15; break;
        case 'C': if (byte(++i) == 0) ++i; break;
        case 'W': expandido = (byte(++i) & 1) != 0; break;
        case '-': ++i; break;
        case '$': x = (byte(i + 1) + 256.0 * byte(i + 2)) / 60; i += 2; break;
        case '6': altosImprimiveis = true; break;
        case '7': altosImprimiveis = false; break;
        case 't': tabela = byte(++i) % 48; break;
        case '(':
          if (byte(i + 1) == 't' && byte(i + 2) == 3 && byte(i + 3) == 0 && byte(i + 4) % 48 < 4) {
            pc850[byte(i + 4) % 48] = byte(i + 5) == 3 && byte(i + 6) == 0;
            i += 6;
          } else {
            ADD_FAILURE() << "ESC ( at byte " << i;
          }
          break;
        default: ADD_FAILURE() << "ESC " << static_cast<int>(cmd) << " at byte " << i; break;
      }
    } else if (c == 0x0F) {
      condensado = true;
    } else if (c == 0x12) {
      condensado = false;
    } else if (c < 0x20) {
      if (!cabeca.Controle(c)) ADD_FAILURE() << "control byte " << static_cast<int>(c) << " at byte " << i;
    } else {
      double cpi = !condensado ? base : base == 10 ? 120.0 / 7 : base == 12 ? 20 : base;
      if (expandido) cpi /= 2;
      char32_t letra = c;
      if (c == 0x7F || ((c >= 0x80 && c < 0xA0) || c == 0xFF) && !altosImprimiveis) {
        ADD_FAILURE() << "control code " << static_cast<int>(c) << " at byte " << i;
        letra = U'\uFFFD';
      } else if (c >= 0x80) {
        if (tabela < 0 || !pc850[tabela]) {
          ADD_FAILURE() << "code " << static_cast<int>(c) << " at byte " << i << " under a table the model does not know";
          letra = U'\uFFFD';
        } else {
          letra = kPc850[c - 0x80];
        }
      }
      cabeca.Letra(letra, cpi, out);
    }
  }
  return out;
}

//! PCL, as the header says: ESC E, ESC ( <symbol set>, and parameterized
//! commands ESC <& ( *> <group> value letter; the pitch (ESC ( s n H), the
//! horizontal position in decipoints (ESC & a n H) and the page commands
//! (ESC & l n D, P, E, F, L) are followed, the others read over. pagina,
//! when given, receives the page as set up when the first character is struck.
inline std::vector<CaractereImpresso> DecodificaPcl(std::string_view job, PaginaPcl* pagina = nullptr) {
  std::vector<CaractereImpresso> out;
  Cabeca cabeca;
  double& x = cabeca.x;
  double cpi = 10;
  PaginaPcl p;
  bool lida = false;
  auto textoPadrao = [&] { return p.comprimento - static_cast<int>(std::lround((p.margemSuperior + 0.5) * p.linhasPorPolegada)); };
  // The sheet and the line from the top of its text area: a line feed past
  // the text length with perforation skip on (else past the page's end)
  // goes on to the next sheet.
  int folha = 1, abaixo = 0;
  bool passou = false;  // the last line feed went on to a new sheet
  auto margem = [&] { return static_cast<int>(std::lround(p.margemSuperior * p.linhasPorPolegada)); };
  for (size_t i = 0; i < job.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(job[i]);
    if (c == 0x1B) {
      if (i + 1 < job.size() && job[i + 1] == 'E') {
        cpi = 10;
        p = PaginaPcl{};
        ++i;
        continue;
      }
      if (i + 2 < job.size() && job[i + 1] == '(' && std::isdigit(static_cast<unsigned char>(job[i + 2]))) {
        size_t fim = i + 2;
        while (fim < job.size() && std::isdigit(static_cast<unsigned char>(job[fim]))) ++fim;
        p.conjunto = std::string(job.substr(i + 2, fim + 1 - (i + 2)));
        i = fim;
        continue;
      }
      if (i + 2 >= job.size() || std::string_view("&(*").find(job[i + 1]) == std::string_view::npos) {
        ADD_FAILURE() << "escape at byte " << i;
        continue;
      }
      const char familia = job[i + 1], grupo = job[i + 2];
      i += 3;
      while (i < job.size()) {
        const size_t inicio = i;
        while (i < job.size() && (std::isdigit(static_cast<unsigned char>(job[i])) || job[i] == '.' ||
                                  job[i] == '+' || job[i] == '-'))
          ++i;
        const double valor = i > inicio ? std::strtod(std::string(job.substr(inicio, i - inicio)).c_str(), nullptr) : 0;
        const char fim = static_cast<char>(std::toupper(static_cast<unsigned char>(i < job.size() ? job[i] : '\0')));
        if (familia == '(' && grupo == 's' && fim == 'H') cpi = valor;
        if (familia == '&' && grupo == 'a' && fim == 'H') x = valor / 720;
        if (familia == '&' && grupo == 'l') {
          const int n = static_cast<int>(valor);
          switch (fim) {
            case 'D': p.linhasPorPolegada = n; break;
            case 'P':
              p.comprimento = n;
              p.margemSuperior = 0.5;
              p.comprimentoTexto = textoPadrao();
              break;
            case 'E':
              p.margemSuperior = static_cast<double>(n) / p.linhasPorPolegada;
              p.comprimentoTexto = textoPadrao();
              break;
            case 'F': p.comprimentoTexto = n; break;
            case 'L': p.saltoPerfuracao = n != 0; break;
            default: break;
          }
        }
        if (!std::islower(static_cast<unsigned char>(i < job.size() ? job[i] : 'X'))) break;  // the last parameter
        ++i;
      }
    } else if (c < 0x20) {
      if (!cabeca.Controle(c)) ADD_FAILURE() << "control byte " << static_cast<int>(c) << " at byte " << i;
      const int porFolha = p.saltoPerfuracao ? p.comprimentoTexto : p.comprimento - margem();
      if (c == '\n' && ++abaixo >= std::max(1, porFolha)) {
        ++folha;
        abaixo = 0;
        passou = true;
      } else if (c == '\f') {
        // A form feed right after a line feed that went on to a new sheet
        // leaves that sheet as it is, at its top.
        if (!passou) ++folha;
        abaixo = 0;
        passou = false;
      } else if (c == '\n') {
        passou = false;
      }
    } else {
      if (!lida) {
        if (pagina) *pagina = p;
        lida = true;
      }
      passou = false;
      cabeca.pagina = folha;
      cabeca.linha = 1 + margem() + abaixo;
      char32_t letra = c;
      if (c == 0x7F) {
        ADD_FAILURE() << "control code 127 at byte " << i;
      } else if (c >= 0x80) {
        if (p.conjunto != "19U") {
          ADD_FAILURE() << "code " << static_cast<int>(c) << " at byte " << i << " in symbol set " << p.conjunto;
          letra = U'\uFFFD';
        } else {
          letra = c >= 0xA0 ? c : kWindows1252Alto[c - 0x80];
          if (letra == 0) ADD_FAILURE() << "code " << static_cast<int>(c) << " at byte " << i << " is none of 19U";
        }
      }
      cabeca.Letra(letra, cpi, out);
    }
  }
  if (!lida && pagina) *pagina = p;
  return out;
}

}  // namespace cabeca_impressora

//! The characters the job strikes, by the command set of a laser printer
//! (pcl) or of a dot-matrix one.
inline std::vector<CaractereImpresso> DecodificaJob(std::string_view job, bool pcl) {
  return pcl ? cabeca_impressora::DecodificaPcl(job) : cabeca_impressora::DecodificaEscP(job);
}

//! Where text (UTF-8) starts on (pagina, linha) where the job strikes it as
//! one piece, its letters one after another: of all such places, the one
//! nearest to perto (inches). Empty when the line has none.
inline std::optional<double> InicioDoTexto(const std::vector<CaractereImpresso>& impressos, int pagina, int linha,
                                           std::string_view utf8, double perto) {
  const std::u32string text = core::ToCodePoints(utf8);
  std::vector<const CaractereImpresso*> da;
  for (const CaractereImpresso& c : impressos)
    if (c.pagina == pagina && c.linha == linha) da.push_back(&c);
  std::optional<double> melhor;
  for (size_t i = 0; i + text.size() <= da.size() && !text.empty(); ++i) {
    bool igual = true;
    for (size_t k = 0; k < text.size() && igual; ++k) {
      // One piece: each character where the previous one ended or later on
      // the same stroke, never after a move of the head back.
      igual = da[i + k]->letra == text[k] && (k == 0 || da[i + k]->x > da[i + k - 1]->x);
    }
    if (igual && (!melhor || std::abs(da[i]->x - perto) < std::abs(*melhor - perto))) melhor = da[i]->x;
  }
  return melhor;
}

}  // namespace testsupport
