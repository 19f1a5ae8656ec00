// ImpressaoFixture: what the template prints of the certificate tests share
// (ImpressaoCompleta for the full template, ImpressaoMedio for the medium
// one): the certificate fixture, report rows numbered "PRODUTO 1" to
// "PRODUTO n" and written to a report table described column by column, an
// export call whose raise is read back as text, and the print's writes
// looked up by page, line and column.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CertificadoFixture.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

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

//! A column of a test's report table: its name, its SQL type, the row's
//! value and the expression that stores it (":V" the value itself).
template <class Linha>
struct ColunaTeste {
  const char* nome;
  const char* tipo;
  std::function<core::Variant(const Linha&)> valor;
  const char* expressao = ":V";
};

//! A column's value: the row's member, null where an optional one is empty.
template <class Linha, class T>
std::function<core::Variant(const Linha&)> Campo(T Linha::*membro) {
  return [membro](const Linha& l) { return core::Variant(l.*membro); };
}
template <class Linha, class T>
std::function<core::Variant(const Linha&)> Campo(std::optional<T> Linha::*membro) {
  return [membro](const Linha& l) { return l.*membro ? core::Variant(*(l.*membro)) : core::Variant::Null(); };
}

//! Creates the report table (ID NUMBER(5), then the columns in order) and
//! inserts one row per item of linhas, numbered from 1.
template <class Linha>
void CriaTabelaRelatorio(testsupport::LibraryFixture& lib, const std::string& tabela,
                         const std::vector<ColunaTeste<Linha>>& colunas, const std::vector<Linha>& linhas) {
  std::string definicao = "ID NUMBER(5)", valores = ":ID";
  for (size_t c = 0; c < colunas.size(); ++c) {
    definicao += std::string(", ") + colunas[c].nome + " " + colunas[c].tipo;
    valores += ", " + core::StringReplace(colunas[c].expressao, ":V", ":C" + std::to_string(c));
  }
  lib.Exec("CREATE TABLE " + tabela + " (" + definicao + ")");
  for (size_t i = 0; i < linhas.size(); ++i) {
    oradb::Binds binds{{"ID", core::Variant(static_cast<int>(i) + 1)}};
    for (size_t c = 0; c < colunas.size(); ++c)
      binds.push_back({"C" + std::to_string(c), colunas[c].valor(linhas[i])});
    lib.Exec("INSERT INTO " + tabela + " VALUES (" + valores + ")", binds);
  }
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
