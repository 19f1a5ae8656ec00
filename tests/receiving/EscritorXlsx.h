// EscritorXlsx: writes small packages in the XLSX format from the XML of
// their sheet, for the spreadsheet reader's tests and benchmarks, so a
// hostile or unusual sheet (formulas with their cached results, error
// cells, a cell written twice, a long piece of markup) is made by a few
// lines instead of being kept as a fixture. The workbook holds one sheet;
// style 1 shows a date (built-in format 14). Test code only; no bound is
// checked: the tests write what they need.
#pragma once

#include <zip.h>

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
//! given, textos as its shared-text part.
inline void Escreve(const std::string& caminho, const std::string& folha,
                    const std::optional<std::string>& textos = std::nullopt) {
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
    if (s == nullptr || zip_file_add(z, nome.c_str(), s, ZIP_FL_OVERWRITE) < 0) {
      if (s != nullptr) zip_source_free(s);
      zip_discard(z);
      throw std::runtime_error("the part " + nome + " was not added");
    }
  }
  // The buffers are read at the close, while partes still holds them.
  if (zip_close(z) != 0) {
    zip_discard(z);
    throw std::runtime_error("the package was not written");
  }
}

}  // namespace escritor_xlsx
