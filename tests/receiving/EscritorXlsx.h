// EscritorXlsx: writes small packages in the XLSX format from the XML of
// their sheet, for the spreadsheet reader's tests and benchmarks, so a
// hostile or unusual sheet (formulas with their cached results, error
// cells, a cell written twice, a long piece of markup) is made by a few
// lines instead of being kept as a fixture. The workbook holds one sheet;
// style 1 shows a date (built-in format 14). A part of a package may be
// replaced by one deflated here from a block repeated, so a part of a
// gigabyte takes a moment. Test code only; no bound is checked: the tests
// write what they need.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace escritor_xlsx {

//! The sheet part holding linhas (the rows' XML) in its sheetData.
inline std::string Folha(const std::string& linhas) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         linhas + "</sheetData></worksheet>";
}

//! The shared-text part holding textos.
inline std::string Textos(const std::vector<std::string>& textos) {
  std::string x = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (const std::string& t : textos) x += "<si><t>" + t + "</t></si>";
  return x + "</sst>";
}

//! Writes the package caminho with folha as its sheet part and, when
//! given, textos as its shared-text part; its serial dates count from
//! 01/01/1904 when data1904.
inline void Escreve(const std::string& caminho, const std::string& folha,
                    const std::optional<std::string>& textos = std::nullopt, bool data1904 = false) {
  std::vector<std::pair<std::string, std::string>> partes = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       + std::string(data1904 ? "<workbookPr date1904=\"1\"/>" : "") +
           "<sheets><sheet name=\"Rastreados\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/styles.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
       "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
      {"xl/worksheets/sheet1.xml", folha},
  };
  if (textos) partes.emplace_back("xl/sharedStrings.xml", *textos);
  int erro = 0;
  zip_t* z = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (z == nullptr) throw std::runtime_error("the package was not created");
  for (const auto& [nome, conteudo] : partes) {
    zip_source_t* s = zip_source_buffer(z, conteudo.data(), conteudo.size(), 0);
    const zip_int64_t i = s != nullptr ? zip_file_add(z, nome.c_str(), s, ZIP_FL_OVERWRITE) : -1;
    if (i < 0) {
      if (s != nullptr) zip_source_free(s);
      zip_discard(z);
      throw std::runtime_error("the part " + nome + " was not added");
    }
    // The fastest deflate: a part of tens of megabytes is written in a moment.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
  }
  // The buffers are read at the close, while partes still holds them.
  if (zip_close(z) != 0) {
    zip_discard(z);
    throw std::runtime_error("the package was not written");
  }
}

//! A part of a package as it is stored: raw deflate data, the size and CRC of what it inflates to.
struct ParteComprimida {
  std::string deflate;
  uint64_t tamanho = 0;
  uLong crc = 0;
};

//! inicio, then bloco vezes over, then fim, deflated; each piece is flushed
//! whole, so bloco is compressed once and repeated: a part of a gigabyte
//! takes a moment.
inline ParteComprimida Comprime(const std::string& inicio, const std::string& bloco = {}, int vezes = 0,
                         const std::string& fim = {}) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  auto passa = [&](const std::string& texto, int flush) {
    std::string saida;
    std::vector<char> buffer(65536);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
    z.avail_in = static_cast<uInt>(texto.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      saida.append(buffer.data(), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    return saida;
  };
  auto crc = [](const std::string& t) {
    return crc32(0, reinterpret_cast<const Bytef*>(t.data()), static_cast<uInt>(t.size()));
  };
  ParteComprimida p;
  p.deflate = passa(inicio, Z_FULL_FLUSH);
  const std::string repetido = passa(bloco, Z_FULL_FLUSH);
  p.crc = crc(inicio);
  for (int i = 0; i < vezes; ++i) {
    p.deflate += repetido;
    p.crc = crc32_combine(p.crc, crc(bloco), static_cast<z_off_t>(bloco.size()));
  }
  p.deflate += passa(fim, Z_FINISH);
  deflateEnd(&z);
  p.crc = crc32_combine(p.crc, crc(fim), static_cast<z_off_t>(fim.size()));
  p.tamanho = inicio.size() + bloco.size() * static_cast<uint64_t>(vezes) + fim.size();
  return p;
}

//! texto n times over.
inline std::string Vezes(const std::string& texto, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += texto;
  return r;
}

//! Replaces (or adds) the part nome of the package xlsx with parte, whose
//! headers give tamanhoDeclarado as its size when it is not 0.
inline void SubstituiParte(const std::string& xlsx, const std::string& nome, const ParteComprimida& parte,
                    uint64_t tamanhoDeclarado = 0) {
  struct Fonte {
    const ParteComprimida& parte;
    uint64_t tamanho;
    size_t lido = 0;
    zip_error_t erro{};
  };
  auto* fonte = new Fonte{parte, tamanhoDeclarado != 0 ? tamanhoDeclarado : parte.tamanho};
  zip_error_init(&fonte->erro);
  // The data goes into the package as it is, already compressed.
  const zip_source_callback chamada = [](void* u, void* dados, zip_uint64_t n,
                                         zip_source_cmd_t cmd) -> zip_int64_t {
    auto* f = static_cast<Fonte*>(u);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        f->lido = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const size_t k = std::min<size_t>(n, f->parte.deflate.size() - f->lido);
        std::memcpy(dados, f->parte.deflate.data() + f->lido, k);
        f->lido += k;
        return static_cast<zip_int64_t>(k);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(dados);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = f->tamanho;
        st->comp_size = f->parte.deflate.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = static_cast<zip_uint32_t>(f->parte.crc);
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->erro, dados, n);
      case ZIP_SOURCE_FREE:
        delete f;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&f->erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  };
  int erro = 0;
  zip_t* z = zip_open(xlsx.c_str(), 0, &erro);
  if (z == nullptr) {
    delete fonte;
    throw std::runtime_error("the package " + xlsx + " was not opened");
  }
  zip_source_t* s = zip_source_function(z, chamada, fonte);
  if (s == nullptr || zip_file_add(z, nome.c_str(), s, ZIP_FL_OVERWRITE) < 0 || zip_close(z) != 0) {
    const std::string erroZip = zip_strerror(z);
    zip_discard(z);
    throw std::runtime_error("the part " + nome + " was not written: " + erroZip);
  }
}

//! The text of the part nome of the package xlsx.
inline std::string LeParte(const std::string& xlsx, const std::string& nome) {
  int erro = 0;
  zip_t* z = zip_open(xlsx.c_str(), ZIP_RDONLY, &erro);
  std::string texto;
  if (zip_file_t* f = z != nullptr ? zip_fopen(z, nome.c_str(), 0) : nullptr) {
    char bloco[4096];
    zip_int64_t n;
    while ((n = zip_fread(f, bloco, sizeof bloco)) > 0) texto.append(bloco, static_cast<size_t>(n));
    zip_fclose(f);
  }
  if (z != nullptr) zip_discard(z);
  return texto;
}

}  // namespace escritor_xlsx
