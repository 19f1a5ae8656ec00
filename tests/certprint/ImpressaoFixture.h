// ImpressaoFixture: what the template prints of the certificate tests share
// (ImpressaoCompleta for the full template, ImpressaoMedio for the medium
// one): the certificate fixture, report rows numbered "PRODUTO 1" to
// "PRODUTO n", an export call whose raise is read back as text, and the
// print's writes looked up by page, line and column.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CertificadoFixture.h"
#include "platform/core/Exceptions.h"

namespace certtest {

//! n rows like modelo, described "PRODUTO 1" ... "PRODUTO n" (a row type with a descricao).
template <class Linha>
std::vector<Linha> Numeradas(int n, const Linha& modelo) {
  std::vector<Linha> linhas;
  for (int i = 1; i <= n; ++i) {
    Linha l = modelo;
    l.descricao = "PRODUTO " + std::to_string(i);
    linhas.push_back(l);
  }
  return linhas;
}

class ImpressaoFixture {
 public:
  const std::vector<print::CharPrintWrite>& Escritas() const { return f.Escritas(); }
  //! The last write at (linha, coluna) of page p, if any.
  std::optional<print::CharPrintWrite> Escrita(int p, int linha, int coluna) const {
    std::optional<print::CharPrintWrite> escrita;
    for (const auto& w : Escritas())
      if (w.page == p && w.line == linha && w.column == coluna) escrita = w;
    return escrita;
  }
  //! The text of that write.
  std::optional<std::string> Escrito(int p, int linha, int coluna) const {
    if (auto escrita = Escrita(p, linha, coluna)) return escrita->text;
    return std::nullopt;
  }

  CertificadoFixture f;

 protected:
  //! Runs chamada; what it raised, as text ("" for none, "abort" for the silent abort).
  static std::string Chama(const std::function<void()>& chamada) {
    try {
      chamada();
      return "";
    } catch (const core::EAbort&) {
      return "abort";
    } catch (const std::exception& e) {
      return e.what();
    }
  }
};

}  // namespace certtest
