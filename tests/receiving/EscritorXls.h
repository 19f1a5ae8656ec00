// EscritorXls: writes small workbooks in the Excel 97-2003 format (the
// workbook stream, put into a compound file by the reader's own Composto,
// which the XLS library reads) for the spreadsheet reader's tests, so a
// hostile or unusual file is made by a few lines of a test instead of being
// kept as a fixture. Texts go to the shared text table (8-bit characters,
// Latin-1; a text longer than a record continues in the next records, as
// the format asks; equal texts share one entry); numbers with style 1 show
// as dates (built-in format 14), with style 2 as dates and times (22), or
// under a format code of the workbook's own. A cell may hold a formula of
// its value, whose result is stored as a spreadsheet program stores it, or
// left out as writers that calculate nothing leave it (Calculo).
// Test code only; no bound is checked: the tests write what they need.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "receiving/LeitorPlanilhaXls.h"

namespace escritor_xls {

struct Celula {
  uint32_t linha;   // from 0
  uint16_t coluna;  // from 0
  enum { Texto, Numero, Data, DataHora, Logico } tipo;  // Logico: numero 0 or 1
  std::string texto;  // UTF-8 (Latin-1 characters only)
  double numero = 0;
  uint32_t repeticoes = 1;  // the same cell in this many rows, from its own downwards
  int formato = -1;         // a Numero under the workbook's own format of this index (Fluxo's formatos)
  bool formula = false;     // a formula giving the value (its text as a STRING, continued past a record)
};

//! How the formulas' results are stored.
enum class Calculo {
  Guardado,  // each formula's result, and the RECALCID of a workbook a spreadsheet program calculated
  Nenhum,    // no result: the empty text a writer that calculates nothing stores, no RECALCID
  AoAbrir,   // the number 0, each formula asking to be calculated on opening, no RECALCID
};

struct Folha {
  std::string nome;
  uint8_t tipo = 0;  // 0 worksheet, 2 chart
  std::vector<Celula> celulas;
  uint32_t linhas = 0;  // the declared dimension: rows and columns (0: from the cells)
  uint16_t colunas = 0;
  bool dialogo = false;  // a worksheet marked as a dialog by its sheet options
  // Whole numbers in consecutive columns of one row, in one record (MULRK).
  struct Numeros {
    uint32_t linha;
    uint16_t coluna;  // the first
    std::vector<int32_t> valores;
    uint16_t xf = 0;  // the style of each: 1 a date, 2 a date and time
  };
  std::vector<Numeros> numeros;
};

namespace detalhe {

inline void U16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void U32(std::string& s, uint32_t v) {
  U16(s, v & 0xFFFF);
  U16(s, v >> 16);
}
inline void Registro(std::string& s, uint16_t tipo, const std::string& dados) {
  U16(s, tipo);
  U16(s, static_cast<uint32_t>(dados.size()));
  s += dados;
}
inline std::string Latin1(const std::string& utf8) {
  std::string r;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else {
      r += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    }
  }
  return r;
}

}  // namespace detalhe

//! The workbook stream: globals (date system, styles, sheets, shared texts),
//! then each sheet. The number formats formatos (codes, ASCII) are the
//! workbook's own, from index 164, each with a style of its own.
//! The data of a BIFF8 BOF record opening a substream of this type
//! (0x0005 the globals, 0x0010 a worksheet, 0x0020 a chart).
inline std::string Bof(uint16_t tipo) {
  using namespace detalhe;
  std::string d;
  U16(d, 0x0600);
  U16(d, tipo);
  U16(d, 0x0DBB);
  U16(d, 0x07CC);
  U32(d, 0);
  U32(d, 0x06);
  return d;
}

//! The records of the cell c (row linha) holding a formula of its value,
//! under the style xf: the FORMULA, and the STRING of a text result with
//! the CONTINUE records of a text longer than a record.
inline std::string Formula(const Celula& c, uint32_t linha, uint32_t xf, Calculo calculo) {
  using namespace detalhe;
  const std::string texto = Latin1(c.texto);
  std::string resultado, rpn;
  char numero[8];
  std::memcpy(numero, &c.numero, 8);
  if (c.tipo == Celula::Texto) {
    resultado = std::string("\0\0\0\0\0\0\xFF\xFF", 8);
    rpn = std::string("\x17", 1) + static_cast<char>(std::min<size_t>(texto.size(), 255)) + '\0' +
          texto.substr(0, 255);  // tStr, as far as it holds
  } else if (c.tipo == Celula::Logico) {
    resultado = std::string("\x01\0", 2) + static_cast<char>(c.numero != 0) + std::string("\0\0\0\xFF\xFF", 5);
    rpn = std::string("\x1D", 1) + static_cast<char>(c.numero != 0);  // tBool
  } else {
    resultado.assign(numero, 8);
    rpn = std::string("\x1F", 1) + std::string(numero, 8);  // tNum
  }
  uint32_t opcoes = 0;
  if (calculo == Calculo::Nenhum) resultado = std::string("\x03\0\0\0\0\0\xFF\xFF", 8);
  if (calculo == Calculo::AoAbrir) {
    resultado = std::string(8, '\0');
    opcoes = 0x0003;
  }
  std::string d;
  U16(d, linha);
  U16(d, c.coluna);
  U16(d, xf);
  d += resultado;
  U16(d, opcoes);
  U32(d, 0);
  U16(d, static_cast<uint32_t>(rpn.size()));
  std::string s;
  Registro(s, 0x0006, d + rpn);
  if (c.tipo != Celula::Texto || calculo != Calculo::Guardado) return s;
  // STRING: its count and flags, then its characters; past 8,224 bytes a
  // CONTINUE opening with the flags again.
  constexpr size_t kMax = 8224;
  std::string atual;
  U16(atual, static_cast<uint32_t>(texto.size()));
  atual += '\0';
  uint16_t tipo = 0x0207;
  for (size_t feito = 0;;) {
    const size_t cabe = std::min(kMax - atual.size(), texto.size() - feito);
    atual.append(texto, feito, cabe);
    feito += cabe;
    Registro(s, tipo, atual);
    if (feito == texto.size()) return s;
    atual.assign(1, '\0');
    tipo = 0x003C;
  }
}

inline std::string Fluxo(const std::vector<Folha>& folhas, bool data1904 = false,
                         const std::vector<std::string>& formatos = {}, Calculo calculo = Calculo::Guardado) {
  using namespace detalhe;
  // Shared texts, each kept once.
  std::vector<std::string> textos;
  std::map<std::string, uint32_t> indices;
  for (const Folha& f : folhas)
    for (const Celula& c : f.celulas)
      if (c.tipo == Celula::Texto && !c.formula && indices.emplace(c.texto, static_cast<uint32_t>(textos.size())).second)
        textos.push_back(Latin1(c.texto));

  std::string globais;
  Registro(globais, 0x0809, Bof(0x0005));
  {
    std::string d;
    U16(d, 1200);
    Registro(globais, 0x0042, d);  // CODEPAGE
    d.clear();
    U16(d, data1904 ? 1 : 0);
    Registro(globais, 0x0022, d);  // DATEMODE
    if (calculo == Calculo::Guardado) Registro(globais, 0x01C1, std::string("\xC1\x01\0\0\x80\x38\x01\0", 8));  // RECALCID
  }
  for (size_t i = 0; i < formatos.size(); ++i) {
    std::string d;
    U16(d, static_cast<uint32_t>(164 + i));
    U16(d, static_cast<uint32_t>(formatos[i].size()));
    d += '\0';
    d += formatos[i];
    Registro(globais, 0x041E, d);  // FORMAT
  }
  std::vector<uint32_t> estilos = {0, 14, 22};  // XF 0 general, 1 a date, 2 date and time, then the formats
  for (size_t i = 0; i < formatos.size(); ++i) estilos.push_back(static_cast<uint32_t>(164 + i));
  for (uint32_t formato : estilos) {
    std::string d(20, '\0');
    d[2] = static_cast<char>(formato & 0xFF);
    d[3] = static_cast<char>(formato >> 8);
    Registro(globais, 0x00E0, d);
  }
  // Sheet records: their offsets are filled once the globals' size is known.
  std::vector<size_t> posicoesOffset;
  for (const Folha& f : folhas) {
    std::string d;
    U32(d, 0);
    d += '\0';
    d += static_cast<char>(f.tipo);
    const std::string nome = Latin1(f.nome);
    d += static_cast<char>(nome.size());
    d += '\0';
    d += nome;
    posicoesOffset.push_back(globais.size() + 4);
    Registro(globais, 0x0085, d);
  }
  // The shared text table, continued past 8224 bytes a record.
  {
    constexpr size_t kMax = 8224;
    std::string atual;
    U32(atual, static_cast<uint32_t>(textos.size()));
    U32(atual, static_cast<uint32_t>(textos.size()));
    uint16_t tipo = 0x00FC;
    auto fecha = [&] {
      Registro(globais, tipo, atual);
      atual.clear();
      tipo = 0x003C;
    };
    for (const std::string& t : textos) {
      if (atual.size() + 3 + 1 > kMax) fecha();
      U16(atual, static_cast<uint32_t>(t.size()));
      atual += '\0';
      size_t feito = 0;
      for (;;) {
        const size_t cabe = std::min(kMax - atual.size(), t.size() - feito);
        atual.append(t, feito, cabe);
        feito += cabe;
        if (feito == t.size()) break;
        fecha();
        atual += '\0';  // each continued piece repeats the flags
      }
    }
    fecha();
  }
  Registro(globais, 0x000A, {});

  std::string fluxo = globais;
  for (size_t i = 0; i < folhas.size(); ++i) {
    const Folha& f = folhas[i];
    const auto offset = static_cast<uint32_t>(fluxo.size());
    for (int b = 0; b < 4; ++b) fluxo[posicoesOffset[i] + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
    Registro(fluxo, 0x0809, Bof(f.tipo == 2 ? 0x0020 : 0x0010));
    if (f.tipo == 0) {
      uint32_t linhas = f.linhas;
      uint16_t colunas = f.colunas;
      if (linhas == 0)
        for (const Celula& c : f.celulas) {
          linhas = std::max(linhas, c.linha + c.repeticoes);
          colunas = std::max<uint16_t>(colunas, static_cast<uint16_t>(c.coluna + 1));
        }
      std::string d;
      U32(d, 0);
      U32(d, linhas);
      U16(d, 0);
      U16(d, colunas);
      U16(d, 0);
      Registro(fluxo, 0x0200, d);  // DIMENSION
      if (f.dialogo) Registro(fluxo, 0x0081, std::string("\x10\x04", 2));  // WSBOOL
      for (const Celula& c : f.celulas)
      for (uint32_t k = 0; k < c.repeticoes; ++k) {
        std::string r;
        U16(r, c.linha + k);
        U16(r, c.coluna);
        const uint32_t xf = c.formato >= 0 ? static_cast<uint32_t>(3 + c.formato)
                            : c.tipo == Celula::Data ? 1 : c.tipo == Celula::DataHora ? 2 : 0;
        if (c.formula) {
          fluxo += Formula(c, c.linha + k, xf, calculo);
        } else if (c.tipo == Celula::Logico) {
          U16(r, 0);
          r += static_cast<char>(c.numero != 0);
          r += '\0';
          Registro(fluxo, 0x0205, r);  // BOOLERR
        } else if (c.tipo == Celula::Texto) {
          U16(r, 0);
          U32(r, indices.at(c.texto));
          Registro(fluxo, 0x00FD, r);  // LABELSST
        } else {
          U16(r, xf);
          char bytes[8];
          std::memcpy(bytes, &c.numero, 8);
          r.append(bytes, 8);
          Registro(fluxo, 0x0203, r);  // NUMBER
        }
      }
    }
    for (const Folha::Numeros& n : f.numeros) {
      std::string r;
      U16(r, n.linha);
      U16(r, n.coluna);
      for (int32_t v : n.valores) {
        U16(r, n.xf);
        U32(r, static_cast<uint32_t>(v) << 2 | 0x02);
      }
      U16(r, static_cast<uint32_t>(n.coluna + n.valores.size() - 1));
      Registro(fluxo, 0x00BD, r);
    }
    Registro(fluxo, 0x000A, {});
  }
  return fluxo;
}

inline void Escreve(const std::string& caminho, const std::vector<Folha>& folhas, bool data1904 = false,
                    const std::vector<std::string>& formatos = {}, Calculo calculo = Calculo::Guardado) {
  std::ofstream(caminho, std::ios::binary) << planilha::xls::Composto(Fluxo(folhas, data1904, formatos, calculo));
}

}  // namespace escritor_xls
