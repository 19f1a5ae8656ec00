// NotaEntradaFixture: the library after DBSync (LibraryFixture), the scripted
// Interaction, a spool folder with one printer, the host's entry-invoice list
// form with its RDprint and the entry-invoice form, and the invoices the
// tests print: parties, a carrier-less invoice and helpers to add items,
// payable titles and observations.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hostforms/U_Nota_Entrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/print/CharPrinter.h"
#include "platform/print/Printers.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace entryprint::testing {

using Rotina = void (*)(ui::Component*, print::CharPrinter*, double);

inline std::vector<std::string> Linhas(const std::string& pagina) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  while (inicio < pagina.size()) {
    size_t fim = pagina.find('\n', inicio);
    if (fim == std::string::npos) fim = pagina.size();
    linhas.push_back(pagina.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return linhas;
}

//! What one call of a layout did.
struct Impressao {
  std::string resultado;          //!< "ok", "abort" or "error: <text>"
  std::vector<std::string> paginas;  //!< the printed report's pages; empty when nothing was printed
  std::vector<print::CharPrintWrite> escritas;  //!< the printed report's writes
  int largura = 0;                              //!< TamanhoQteColunas after the call

  //! count characters of line (1-based) from column (1-based) of the first page.
  std::string Em(int linha, int coluna, int count) const {
    if (paginas.empty()) return "";
    std::vector<std::string> linhas = Linhas(paginas[0]);
    if (linha < 1 || linha > static_cast<int>(linhas.size())) return std::string(count, ' ');
    std::string texto = core::Copy(linhas[linha - 1], coluna, count);
    return texto + std::string(count - core::Length(texto), ' ');
  }
  //! A text expected at a line and column (1-based) of the first page.
  struct Texto {
    int linha;
    int coluna;
    std::string texto;
  };
  //! Expects each text at its place on the first page: as many characters as it has.
  void Espera(std::initializer_list<Texto> textos) const { Espera(std::span<const Texto>(textos.begin(), textos.size())); }
  //! Expects each text of a table at its place on page (0-based) of the text
  //! pages: as many characters as it has, so a blank after a text shows where
  //! it was cut.
  void Espera(std::span<const Texto> textos, size_t pagina = 0) const {
    for (const Texto& t : textos)
      EXPECT_EQ(NaPagina(pagina, t.linha, t.coluna, core::Length(t.texto)), t.texto)
          << "page " << pagina + 1 << ", line " << t.linha << ", column " << t.coluna;
  }
  //! Expects each text to be exactly what was written at its place of page
  //! (1-based): for texts that a later text covers on the page.
  void EsperaEscritos(std::span<const Texto> textos, int pagina = 1) const {
    for (const Texto& t : textos)
      EXPECT_EQ(Escrito(t.linha, t.coluna, pagina), t.texto)
          << "written on page " << pagina << ", line " << t.linha << ", column " << t.coluna;
  }
  //! The text written at (linha, coluna) of page (1-based), the last write there; "<none>" when none was.
  std::string Escrito(int linha, int coluna, int pagina = 1) const {
    std::string texto = "<none>";
    for (const auto& w : escritas)
      if (w.page == pagina && w.line == linha && w.column == coluna) texto = w.text;
    return texto;
  }
  //! count characters of line (1-based) from column (1-based) of page (0-based).
  std::string NaPagina(size_t pagina, int linha, int coluna, int count) const {
    if (pagina >= paginas.size()) return "<no page>";
    std::vector<std::string> linhas = Linhas(paginas[pagina]);
    std::string texto =
        linha >= 1 && linha <= static_cast<int>(linhas.size()) ? core::Copy(linhas[linha - 1], coluna, count) : "";
    return texto + std::string(count - core::Length(texto), ' ');
  }
  //! The whole line (1-based) of the first page, right-trimmed.
  std::string Linha(int linha) const {
    if (paginas.empty()) return "";
    std::vector<std::string> linhas = Linhas(paginas[0]);
    return linha >= 1 && linha <= static_cast<int>(linhas.size()) ? linhas[linha - 1] : "";
  }
};

class NotaEntradaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "entryprint-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    spool_ = pattern;
    std::filesystem::create_directories(spool_ / "Matricial");
    backend_ = print::MakeSpoolBackend(spool_.string());
    print::SetPrinterBackend(backend_.get());
    lib_ = std::make_unique<testsupport::LibraryFixture>();
    ui_ = std::make_unique<testsupport::ScriptedInteraction>();
    lista_ = std::make_unique<TF_Nota_Entrada_Lista>();
    form_ = std::make_unique<TF_Nota_Entrada>();
    Cadastros();
  }
  void TearDown() override {
    form_.reset();
    lista_.reset();
    ui_.reset();
    lib_.reset();
    print::SetPrinterBackend(nullptr);
    std::filesystem::remove_all(spool_);
  }

  testsupport::LibraryFixture& Lib() { return *lib_; }
  testsupport::ScriptedInteraction& Ui() { return *ui_; }
  print::CharPrinter& Rd() { return *lista_->RDprint; }
  TF_Nota_Entrada& Form() { return *form_; }

  oradb::Result Exec(const std::string& sql) { return lib_->Exec(sql); }
  core::Variant Scalar(const std::string& sql) { return lib_->Scalar(sql); }

  //! Parties 123 (client and supplier, "Açougue São João"), companies 1, 3, 4
  //! and 5, category, operation nature, title kinds and materials 1..30.
  void Cadastros() {
    for (int e : {1, 3, 4, 5})
      Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (" + std::to_string(e) + ", 'Empresa " +
           std::to_string(e) + "')");
    Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CODIGO_ENTIDADE, TIPO_ENTIDADE, CPF_CNPJ, ENDERECO, NUMERO,"
         " BAIRRO, CIDADE, CEP, FONE, UF, INSCRICAO_ESTADUAL) VALUES (123, 'Açougue São João', 123, 'J',"
         " '12.345.678/0001-95', 'Rua A', '10', 'Centro', 'Chapecó', '89801-000', '3322-1100', 'SC', '254.1')");
    Exec("INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (123, 'Açougue São João', 123)");
    Exec("INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (123, 123)");
    Exec("INSERT INTO KAVRO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (1, 'Compra')");
    Exec("INSERT INTO KAVRO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('1.101', 'Compra')");
    Exec("INSERT INTO KAVRO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (1, 'TIT')");
    Exec("INSERT INTO KAVRO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (2, 'ADT')");
    Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (1, 'Acém')");
    Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (2, 'Boi gordo')");
    for (int m = 3; m <= 30; ++m)
      Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (" + std::to_string(m) + ", 'Material " +
           (m < 10 ? "0" : "") + std::to_string(m) + "')");
  }

  //! Invoice seq of company empresa, party 123, no carrier, totals as given.
  void Nota(int seq, int empresa, double total, const std::string& observacoes = "") {
    Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
         " CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_ENTRADA,"
         " TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES) VALUES (" +
         std::to_string(seq) + ", " + std::to_string(seq) + ", " + std::to_string(empresa) +
         ", 123, 123, 1, '1.101', TO_DATE('14/12/2026', 'DD/MM/YYYY'), TO_DATE('15/12/2026', 'DD/MM/YYYY'), " +
         Num(total) + ", " + Num(total) + ", 0, " + (observacoes.empty() ? "NULL" : "'" + observacoes + "'") + ")");
  }
  void Item(int seq, int item, int material, double quantidade, double unitario, double total, double icms) {
    Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
         " SEQUENCIAL_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, VALOR_IPI)"
         " VALUES (" + std::to_string(item) + ", " + std::to_string(seq) + ", " + std::to_string(material) + ", " +
         std::to_string(item + 5000) + ", 'KG', " + Num(quantidade) + ", " + Num(unitario) + ", " + Num(total) + ", " +
         Num(icms) + ", 0)");
  }
  //! n items of materials 3.. on invoice seq, keys from primeiro.
  void Itens(int seq, int n, int primeiro = 100) {
    for (int i = 0; i < n; ++i) Item(seq, primeiro + i, 3 + i, 1, 10, 10, 0);
  }
  void Duplicata(int seq, int titulo, const std::string& numero, double valor, int especie = 1) {
    Exec("INSERT INTO KAVRO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA,"
         " SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (" +
         std::to_string(titulo) + ", " + std::to_string(seq) + ", " + std::to_string(especie) + ", '" + numero +
         "', TO_DATE('14/01/2027', 'DD/MM/YYYY'), " + Num(valor) + ")");
  }
  core::Variant UsoInterno(int seq) {
    return Scalar("SELECT USO_INTERNO FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
  }

  //! Calls the routine as the host calls an export, with the list form's
  //! RDprint and the entry-invoice form as owner.
  Impressao Imprime(Rotina rotina, double nota) {
    Impressao r;
    const std::uint64_t antes = Rd().Sessao().Serial();
    try {
      rotina(form_.get(), &Rd(), nota);
      r.resultado = "ok";
    } catch (const core::EAbort&) {
      r.resultado = "abort";
    } catch (const std::exception& e) {
      r.resultado = std::string("error: ") + e.what();
    }
    const print::CharPrintReport* ultimo = Rd().Sessao().LastReport();
    if (ultimo && Rd().Sessao().Serial() != antes) {
      r.paginas = ultimo->TextPages();
      r.escritas = ultimo->Writes();
    }
    r.largura = Rd().TamanhoQteColunas;
    return r;
  }

  static std::string Num(double v) {
    std::string s = std::to_string(v);
    return s;
  }

 private:
  std::filesystem::path spool_;
  std::unique_ptr<print::PrinterBackend> backend_;
  std::unique_ptr<testsupport::LibraryFixture> lib_;
  std::unique_ptr<testsupport::ScriptedInteraction> ui_;
  std::unique_ptr<TF_Nota_Entrada_Lista> lista_;
  std::unique_ptr<TF_Nota_Entrada> form_;
};

}  // namespace entryprint::testing
