// EscritorXls: writes small workbooks in the Excel 97-2003 format (a compound
// file holding one workbook stream) for the spreadsheet reader's tests, so a
// hostile or unusual file is made by a few lines of a test instead of being
// kept as a fixture. Texts go to the shared text table (8-bit characters,
// Latin-1; a text longer than a record continues in the next records, as
// the format asks; equal texts share one entry); numbers with style 1 show as dates (built-in format 14).
// Test code only; no bound is checked: the tests write what they need.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace escritor_xls {

struct Celula {
  uint32_t linha;   // from 0
  uint16_t coluna;  // from 0
  enum { Texto, Numero, Data } tipo;
  std::string texto;  // UTF-8 (Latin-1 characters only)
  double numero = 0;
};

struct Folha {
  std::string nome;
  uint8_t tipo = 0;  // 0 worksheet, 2 chart
  std::vector<Celula> celulas;
  uint32_t linhas = 0;  // the declared dimension: rows and columns (0: from the cells)
  uint16_t colunas = 0;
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

//! The workbook stream: globals (date system, styles, sheets, shared texts), then each sheet.
inline std::string Fluxo(const std::vector<Folha>& folhas, bool data1904 = false) {
  using namespace detalhe;
  auto bof = [](uint16_t tipo) {
    std::string d;
    U16(d, 0x0600);
    U16(d, tipo);
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 0x06);
    return d;
  };
  // Shared texts, each kept once.
  std::vector<std::string> textos;
  std::map<std::string, uint32_t> indices;
  for (const Folha& f : folhas)
    for (const Celula& c : f.celulas)
      if (c.tipo == Celula::Texto && indices.emplace(c.texto, static_cast<uint32_t>(textos.size())).second)
        textos.push_back(Latin1(c.texto));

  std::string globais;
  Registro(globais, 0x0809, bof(0x0005));
  {
    std::string d;
    U16(d, 1200);
    Registro(globais, 0x0042, d);  // CODEPAGE
    d.clear();
    U16(d, data1904 ? 1 : 0);
    Registro(globais, 0x0022, d);  // DATEMODE
  }
  for (uint16_t formato : {uint16_t{0}, uint16_t{14}}) {  // XF 0 general, XF 1 a date
    std::string d(20, '\0');
    d[2] = static_cast<char>(formato);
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
    Registro(fluxo, 0x0809, bof(f.tipo == 2 ? 0x0020 : 0x0010));
    if (f.tipo == 0) {
      uint32_t linhas = f.linhas;
      uint16_t colunas = f.colunas;
      if (linhas == 0)
        for (const Celula& c : f.celulas) {
          linhas = std::max(linhas, c.linha + 1);
          colunas = std::max<uint16_t>(colunas, static_cast<uint16_t>(c.coluna + 1));
        }
      std::string d;
      U32(d, 0);
      U32(d, linhas);
      U16(d, 0);
      U16(d, colunas);
      U16(d, 0);
      Registro(fluxo, 0x0200, d);  // DIMENSION
      for (const Celula& c : f.celulas) {
        std::string r;
        U16(r, c.linha);
        U16(r, c.coluna);
        if (c.tipo == Celula::Texto) {
          U16(r, 0);
          U32(r, indices.at(c.texto));
          Registro(fluxo, 0x00FD, r);  // LABELSST
        } else {
          U16(r, c.tipo == Celula::Data ? 1 : 0);
          char bytes[8];
          std::memcpy(bytes, &c.numero, 8);
          r.append(bytes, 8);
          Registro(fluxo, 0x0203, r);  // NUMBER
        }
      }
    }
    Registro(fluxo, 0x000A, {});
  }
  // A stream under 4096 bytes would go to the small-stream area: padded instead.
  if (fluxo.size() < 4096) fluxo.resize(4096, '\0');
  return fluxo;
}

//! The compound file holding fluxo as its "Workbook" stream (512-byte sectors).
inline std::string Composto(const std::string& fluxo) {
  using namespace detalhe;
  constexpr uint32_t kSetor = 512, kFim = 0xFFFFFFFE, kLivre = 0xFFFFFFFF, kSetorFat = 0xFFFFFFFD;
  const uint32_t setoresFluxo = static_cast<uint32_t>((fluxo.size() + kSetor - 1) / kSetor);
  // Layout: FAT sectors, the directory sector, the stream.
  uint32_t setoresFat = 1;
  while (setoresFat * (kSetor / 4) < setoresFat + 1 + setoresFluxo) ++setoresFat;
  std::vector<uint32_t> fat(setoresFat * (kSetor / 4), kLivre);
  for (uint32_t i = 0; i < setoresFat; ++i) fat[i] = kSetorFat;
  const uint32_t diretorio = setoresFat, inicio = setoresFat + 1;
  fat[diretorio] = kFim;
  for (uint32_t i = 0; i < setoresFluxo; ++i) fat[inicio + i] = i + 1 < setoresFluxo ? inicio + i + 1 : kFim;

  std::string s;
  const unsigned char assinatura[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  s.append(reinterpret_cast<const char*>(assinatura), 8);
  s.append(16, '\0');
  U16(s, 0x003E);
  U16(s, 3);
  U16(s, 0xFFFE);
  U16(s, 9);
  U16(s, 6);
  s.append(6, '\0');
  U32(s, 0);
  U32(s, setoresFat);
  U32(s, diretorio);
  U32(s, 0);
  U32(s, 4096);
  U32(s, kFim);
  U32(s, 0);
  U32(s, kFim);
  U32(s, 0);
  for (uint32_t i = 0; i < 109; ++i) U32(s, i < setoresFat ? i : kLivre);
  for (uint32_t v : fat) U32(s, v);
  // Directory: the root and the stream.
  auto entrada = [&](const std::string& nome, uint8_t tipo, uint32_t filho, uint32_t inicioSetor, uint32_t tamanho) {
    std::string e;
    for (char c : nome) U16(e, static_cast<unsigned char>(c));
    U16(e, 0);
    e.resize(64, '\0');
    U16(e, static_cast<uint32_t>((nome.size() + 1) * 2));
    e += static_cast<char>(tipo);
    e += '\1';
    U32(e, kLivre);
    U32(e, kLivre);
    U32(e, filho);
    e.resize(116, '\0');
    U32(e, inicioSetor);
    U32(e, tamanho);
    U32(e, 0);
    return e;
  };
  s += entrada("Root Entry", 5, 1, kFim, 0);
  s += entrada("Workbook", 2, kLivre, inicio, static_cast<uint32_t>(fluxo.size()));
  s.append(2 * 128, '\0');
  s += fluxo;
  s.resize(512 + (inicio + setoresFluxo) * static_cast<size_t>(kSetor), '\0');
  return s;
}

inline void Escreve(const std::string& caminho, const std::vector<Folha>& folhas, bool data1904 = false) {
  std::ofstream(caminho, std::ios::binary) << Composto(Fluxo(folhas, data1904));
}

}  // namespace escritor_xls
