// A model of a character printer's head for tests: it reads a print job in
// the dot-matrix (ESC/P) or the laser (PCL) command set and tells where each
// printed character lands, in inches from the left margin, by page and line.
// Only the commands the character-cell printer sends are known; any other
// escape fails the test. Header only.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

//! One character the head struck (a blank included: it takes its place too).
struct CaractereImpresso {
  int pagina;   //!< 1-based
  int linha;    //!< 1-based
  double x;     //!< inches from the left margin to the character's left edge
  char byte;    //!< as sent (Windows-1252)
};

namespace cabeca_impressora {

//! What both command sets do alike: carriage return, line feed, form feed
//! and a character struck at cpi; any other control byte fails the test.
struct Cabeca {
  int pagina = 1, linha = 1;
  double x = 0;

  void Byte(unsigned char c, double cpi, size_t posicao, std::vector<CaractereImpresso>& out) {
    if (c == '\r') {
      x = 0;
    } else if (c == '\n') {
      ++linha;
    } else if (c == '\f') {
      ++pagina;
      linha = 1;
      x = 0;
    } else if (c >= 0x20) {
      out.push_back({pagina, linha, x, static_cast<char>(c)});
      x += 1 / cpi;
    } else {
      ADD_FAILURE() << "control byte " << static_cast<int>(c) << " at byte " << posicao;
    }
  }
};

//! ESC/P: 10, 12 or 15 cpi, condensed (10 -> 17, 12 -> 20) and expanded (half).
inline std::vector<CaractereImpresso> DecodificaEscP(std::string_view job) {
  std::vector<CaractereImpresso> out;
  Cabeca cabeca;
  double& x = cabeca.x;
  int base = 10;
  bool condensado = false, expandido = false;
  auto byte = [&](size_t i) { return i < job.size() ? static_cast<unsigned char>(job[i]) : 0u; };
  for (size_t i = 0; i < job.size(); ++i) {
    const unsigned char c = byte(i);
    if (c == 0x1B) {
      const unsigned char cmd = byte(++i);
      switch (cmd) {
        case '@': base = 10; condensado = expandido = false; break;
        case '0': case '2': case 'E': case 'F': case '4': case '5': break;
        case 'P': base = 10; break;
        case 'M': base = 12; break;
        case 'g': base = 15; break;
        case 'C': if (byte(++i) == 0) ++i; break;
        case 'W': expandido = (byte(++i) & 1) != 0; break;
        case '-': ++i; break;
        case '$': x = (byte(i + 1) + 256.0 * byte(i + 2)) / 60; i += 2; break;
        default: ADD_FAILURE() << "ESC " << static_cast<int>(cmd) << " at byte " << i; break;
      }
    } else if (c == 0x0F) {
      condensado = true;
    } else if (c == 0x12) {
      condensado = false;
    } else {
      double cpi = !condensado ? base : base == 10 ? 17 : base == 12 ? 20 : base;
      if (expandido) cpi /= 2;
      cabeca.Byte(c, cpi, i, out);
    }
  }
  return out;
}

//! PCL: ESC E, and parameterized commands ESC <& ( *> <group> value letter;
//! the pitch (ESC ( s n H) and the horizontal position in decipoints
//! (ESC & a n H) move the head, the others are read over.
inline std::vector<CaractereImpresso> DecodificaPcl(std::string_view job) {
  std::vector<CaractereImpresso> out;
  Cabeca cabeca;
  double& x = cabeca.x;
  double cpi = 10;
  for (size_t i = 0; i < job.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(job[i]);
    if (c == 0x1B) {
      if (i + 1 < job.size() && job[i + 1] == 'E') {
        cpi = 10;
        ++i;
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
        const char fim = i < job.size() ? job[i] : '\0';
        if (familia == '(' && grupo == 's' && (fim == 'H' || fim == 'h')) cpi = valor;
        if (familia == '&' && grupo == 'a' && (fim == 'H' || fim == 'h')) x = valor / 720;
        if (!std::islower(static_cast<unsigned char>(fim))) break;  // the last parameter of the command
        ++i;
      }
    } else {
      cabeca.Byte(c, cpi, i, out);
    }
  }
  return out;
}

}  // namespace cabeca_impressora

//! The characters the job strikes, by the command set of a laser printer
//! (pcl) or of a dot-matrix one.
inline std::vector<CaractereImpresso> DecodificaJob(std::string_view job, bool pcl) {
  return pcl ? cabeca_impressora::DecodificaPcl(job) : cabeca_impressora::DecodificaEscP(job);
}

//! Where text (Windows-1252 bytes) starts on (pagina, linha) where the job
//! strikes it as one piece, its characters one after another: of all such
//! places, the one nearest to perto (inches). Empty when the line has none.
inline std::optional<double> InicioDoTexto(const std::vector<CaractereImpresso>& impressos, int pagina, int linha,
                                           std::string_view text, double perto) {
  std::vector<const CaractereImpresso*> da;
  for (const CaractereImpresso& c : impressos)
    if (c.pagina == pagina && c.linha == linha) da.push_back(&c);
  std::optional<double> melhor;
  for (size_t i = 0; i + text.size() <= da.size() && !text.empty(); ++i) {
    bool igual = true;
    for (size_t k = 0; k < text.size() && igual; ++k) {
      // One piece: each character where the previous one ended or later on
      // the same stroke, never after a move of the head back.
      igual = da[i + k]->byte == text[k] && (k == 0 || da[i + k]->x > da[i + k - 1]->x);
    }
    if (igual && (!melhor || std::abs(da[i]->x - perto) < std::abs(*melhor - perto))) melhor = da[i]->x;
  }
  return melhor;
}

}  // namespace testsupport
