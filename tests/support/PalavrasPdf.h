// The words of a PDF with their boxes, as pdftotext -bbox (poppler-utils)
// reads them back: what a reader of the PDF sees, and where. Header only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

//! One word of a PDF page, its box in points from the page's top left corner.
struct PalavraPdf {
  int pagina;  //!< 1-based
  std::string texto;  //!< UTF-8
  double xMin, yMin, xMax, yMax;
};

//! The words of every page of the PDF at path, in pdftotext's reading order.
inline std::vector<PalavraPdf> PalavrasDoPdf(const std::filesystem::path& pdf) {
  const std::filesystem::path html = std::filesystem::path(pdf).replace_extension(".bbox.html");
  const std::string command = "pdftotext -bbox -enc UTF-8 '" + pdf.string() + "' '" + html.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(html);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(html);
  auto numero = [&](size_t at, const char* atributo) {
    const size_t p = text.find(atributo, at);
    return p == std::string::npos ? 0.0 : std::stod(text.substr(p + std::char_traits<char>::length(atributo)));
  };
  std::vector<PalavraPdf> palavras;
  int pagina = 0;
  size_t proximaPagina = text.find("<page");
  for (size_t at = text.find("<word"); at != std::string::npos; at = text.find("<word", at + 1)) {
    while (proximaPagina != std::string::npos && proximaPagina < at) {
      ++pagina;
      proximaPagina = text.find("<page", proximaPagina + 1);
    }
    const size_t inicio = text.find('>', at) + 1;
    std::string palavra = text.substr(inicio, text.find('<', inicio) - inicio);
    // The few entities pdftotext writes for the characters of markup.
    for (const auto& [entidade, caractere] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"},
                                              {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}}) {
      for (size_t p = palavra.find(entidade); p != std::string::npos; p = palavra.find(entidade, p + 1))
        palavra.replace(p, entidade.size(), caractere);
    }
    palavras.push_back({pagina, palavra, numero(at, "xMin=\""), numero(at, "yMin=\""), numero(at, "xMax=\""),
                        numero(at, "yMax=\"")});
  }
  return palavras;
}

}  // namespace testsupport
