// The continuous layouts with page carry-over on the stand-in database: each
// member's pages, carry lines, starred boxes, totals and extras; the last
// item moved by the observations; the company read and dispatch; the
// printer dialog before the printed flag; failures that leave nothing.
#include "entryprint/NotaEntradaContinua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entryprint/NotaEntradaFixture.h"
#include "platform/print/CharPrintTypes.h"

namespace entryprint::testing {
namespace {

class NotaEntradaContinuaTest : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    for (int m = 31; m <= 60; ++m)
      Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (" + std::to_string(m) + ", 'Material " +
           std::to_string(m) + "')");
  }
  //! Invoice seq of company empresa with n items of 10,00 (materials 3.. in name order).
  void NotaItens(int seq, int n, const std::string& observacoes = "", int empresa = 1) {
    Nota(seq, empresa, n * 10.0, observacoes);
    for (int i = 0; i < n; ++i) Item(seq, seq * 100 + i, 3 + i, 1, 10, 10, 0);
  }
  //! The lines of page (0-based) holding an item (its unit "KG" at column unidade).
  static std::vector<int> LinhasDeItens(const Impressao& r, size_t pagina, int unidade) {
    std::vector<int> linhas;
    std::vector<std::string> texto = Linhas(r.paginas.at(pagina));
    for (size_t l = 0; l < texto.size(); ++l)
      if (core::Copy(texto[l], unidade, 2) == "KG") linhas.push_back(static_cast<int>(l + 1));
    return linhas;
  }
  static std::vector<int> Sequencia(int de, int ate) {
    std::vector<int> v;
    for (int i = de; i <= ate; ++i) v.push_back(i);
    return v;
  }
};

// Every member with one item more than its page holds: the first page full,
// the carry-over below it, starred boxes; the second page's header, carry-in
// and last item, totals and extras at the member's positions.
TEST_F(NotaEntradaContinuaTest, EachMemberBreaksAPageAtItsLines) {
  struct Membro {
    Rotina rotina;
    const char* nome;
    int colunas, l0, porPagina, unidade;
    bool spooler;
    Posicao numero;
    int estiloNumero;  // as written: without a pitch bit the default 20 cpi is added
    Posicao canhoto, natureza, cliente, documento, hora;
    int estiloNatureza;
    Posicao primeiroAsterisco, totalProdutos, transportadora, placa, pesoLiquido, extraNumero;
  };
  const Membro membros[] = {
      {ImprimeNotaEntradaTesqualsDaduradezadi, "Tesquals", 165, 23, 32, 79, true, {2, 147}, 33, {83, 147}, {9, 1},
       {12, 1}, {12, 108}, {16, 142}, 64, {59, 17}, {59, 145}, {64, 3}, {64, 107}, {68, 149}, {}},
      {ImprimeNotaEntradaVastoriContinuo, "Continuo", 160, 27, 25, 89, true, {4, 147}, 136, {84, 147}, {10, 2},
       {13, 2}, {13, 104}, {17, 150}, 128, {57, 17}, {57, 145}, {63, 3}, {63, 107}, {67, 149}, {}},
      {ImprimeNotaEntradaVastoriVivuzezo, "Vivuzezo", 165, 27, 24, 75, true, {1, 147}, 136, {81, 147}, {9, 2},
       {13, 3}, {13, 104}, {19, 150}, 128, {53, 18}, {53, 145}, {60, 3}, {60, 98}, {65, 145}, {}},
      {ImprimeNotaEntradaVastoriZuvezoze, "Zuvezoze", 165, 25, 25, 89, false, {3, 147}, 136, {83, 147}, {9, 3},
       {12, 3}, {12, 108}, {16, 150}, 128, {52, 19}, {52, 145}, {58, 3}, {58, 107}, {62, 149}, {69, 108}},
  };
  int seq = 100;
  for (const Membro& m : membros) {
    ++seq;
    NotaItens(seq, m.porPagina + 1);
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET PESO_LIQUIDO = 1000, PLACA_VEICULO = 'ABC-1234' WHERE SEQUENCIAL_NOTA_ENTRADA = " +
         std::to_string(seq));
    Impressao r = Imprime(m.rotina, seq);
    ASSERT_EQ(r.resultado, "ok") << m.nome;
    ASSERT_EQ(r.paginas.size(), 2u) << m.nome;
    EXPECT_EQ(r.largura, m.colunas) << m.nome;
    EXPECT_EQ(Rd().UsaGerenciadorImpr, m.spooler) << m.nome;
    EXPECT_EQ(Rd().TamanhoQteLinhas, 88);
    EXPECT_EQ(Rd().FonteTamanhoPadrao, print::S20cpp);

    EXPECT_EQ(LinhasDeItens(r, 0, m.unidade), Sequencia(m.l0 + 1, m.l0 + m.porPagina)) << m.nome;
    EXPECT_EQ(LinhasDeItens(r, 1, m.unidade), std::vector<int>{m.l0 + 2}) << m.nome;
    const std::string transportado = std::to_string(m.porPagina * 10) + ",00";
    EXPECT_EQ(r.NaPagina(0, m.l0 + m.porPagina + 1, 10, 34), "A TRANSPORTAR....           " + transportado) << m.nome;
    EXPECT_EQ(r.NaPagina(1, m.l0 + 1, 10, 34), "DE TRANSPORTE....           " + transportado) << m.nome;
    EXPECT_EQ(r.NaPagina(0, m.primeiroAsterisco.linha, m.primeiroAsterisco.coluna, 8), "********") << m.nome;
    EXPECT_EQ(r.NaPagina(1, m.primeiroAsterisco.linha, m.primeiroAsterisco.coluna, 8), "0,00    ") << m.nome;
    EXPECT_EQ(r.NaPagina(1, m.totalProdutos.linha, m.totalProdutos.coluna, 10),
              "    " + std::to_string((m.porPagina + 1) * 10) + ",00")
        << m.nome;
    EXPECT_EQ(r.NaPagina(1, m.transportadora.linha, m.transportadora.coluna, 7), "O Mesmo") << m.nome;
    EXPECT_EQ(r.NaPagina(1, m.pesoLiquido.linha, m.pesoLiquido.coluna, 10), "  1.000,00") << m.nome;
    // Header on both pages, the number and the stub in their styles.
    for (int pagina : {1, 2}) {
      bool numero = false, canhoto = false, placa = false;
      for (const auto& w : r.escritas) {
        if (w.page != pagina) continue;
        if (w.line == m.numero.linha && w.column == m.numero.coluna) numero = w.text == "000" + std::to_string(seq) && w.style == m.estiloNumero;
        if (w.line == m.canhoto.linha && w.column == m.canhoto.coluna) canhoto = w.text == "000" + std::to_string(seq);
        if (w.line == m.placa.linha && w.column == m.placa.coluna) placa = w.text == "ABC-1234" && w.style == print::Comp12;
        if (w.line == m.natureza.linha && w.column == m.natureza.coluna) {
          EXPECT_EQ(w.style, m.estiloNatureza) << m.nome;
        }
      }
      EXPECT_TRUE(numero) << m.nome << " page " << pagina;
      EXPECT_TRUE(canhoto) << m.nome << " page " << pagina;
      EXPECT_EQ(placa, pagina == 2) << m.nome << " page " << pagina;
      EXPECT_EQ(r.NaPagina(pagina - 1, m.cliente.linha, m.cliente.coluna, 28), " 00000123 - Açougue São João") << m.nome;
      EXPECT_EQ(r.NaPagina(pagina - 1, m.documento.linha, m.documento.coluna, 18), "12.345.678/0001-95") << m.nome;
      EXPECT_EQ(r.NaPagina(pagina - 1, m.natureza.linha, m.natureza.coluna, 6), "Compra") << m.nome;
      EXPECT_EQ(r.NaPagina(pagina - 1, m.hora.linha, m.hora.coluna + 2, 1), ":") << m.nome;
    }
    if (m.extraNumero.linha > 0) {
      EXPECT_EQ(r.NaPagina(1, m.extraNumero.linha, m.extraNumero.coluna, 6), "000" + std::to_string(seq)) << m.nome;
      EXPECT_EQ(r.NaPagina(0, m.extraNumero.linha, m.extraNumero.coluna, 6), "      ") << m.nome;
    }
    EXPECT_EQ(UsoInterno(seq).AsString(), "I") << m.nome;
  }
}

// Tesquals: a page of 32 items needs no carry lines; the last item moves to
// a new page when the observations would not fit under it; observations
// wrap at exactly 130 characters; the extras of the last page.
TEST_F(NotaEntradaContinuaTest, TesqualsItemsObservationsAndExtras) {
  NotaItens(201, 32);
  Impressao cheia = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 201);
  ASSERT_EQ(cheia.paginas.size(), 1u);
  EXPECT_EQ(LinhasDeItens(cheia, 0, 79), Sequencia(24, 55));
  EXPECT_EQ(cheia.paginas[0].find("TRANSP"), std::string::npos);
  EXPECT_EQ(cheia.Em(83, 35, 37), "Cliente:  00000123 - Açougue São João");
  EXPECT_EQ(cheia.Em(83, 100, 19), "Valor Total: 320,00");
  EXPECT_EQ(cheia.Em(14, 84, 6), "Centro");

  NotaItens(202, 33);
  Impressao quebra = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 202);
  ASSERT_EQ(quebra.paginas.size(), 2u);
  EXPECT_EQ(quebra.NaPagina(0, 56, 10, 35), "A TRANSPORTAR....           320,00 ");
  EXPECT_EQ(quebra.NaPagina(1, 24, 10, 35), "DE TRANSPORTE....           320,00 ");
  EXPECT_EQ(quebra.NaPagina(1, 25, 2, 2), "35");
  EXPECT_EQ(quebra.NaPagina(0, 68, 55, 5), "*****");
  EXPECT_EQ(quebra.NaPagina(0, 64, 101, 2), "* ");
  EXPECT_EQ(quebra.NaPagina(0, 66, 129, 3), "** ");

  // 131 characters: two lines, 130 and 1, cut inside a word; 31 items and
  // the two lines fit (33), 31 items and 131 + 130 characters (3 lines) do not.
  const std::string obs = std::string(129, 'a') + "bc";
  NotaItens(203, 30, obs);
  Impressao observacoes = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 203);
  ASSERT_EQ(observacoes.paginas.size(), 1u);
  EXPECT_EQ(observacoes.Linha(54), "          " + std::string(129, 'a') + "b");
  EXPECT_EQ(observacoes.Linha(55), "          c");
  NotaItens(204, 31, obs + std::string(130, 'd'));
  Impressao move = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 204);
  ASSERT_EQ(move.paginas.size(), 2u);
  EXPECT_EQ(LinhasDeItens(move, 0, 79), Sequencia(24, 53));
  EXPECT_EQ(move.NaPagina(0, 54, 10, 34), "A TRANSPORTAR....           300,00");
  EXPECT_EQ(LinhasDeItens(move, 1, 79), std::vector<int>{25});
  EXPECT_EQ(move.NaPagina(1, 26, 11, 3), "aaa");
  EXPECT_EQ(move.NaPagina(1, 27, 11, 3), "cdd");
  EXPECT_EQ(move.NaPagina(1, 28, 11, 3), "d  ");

  // Blank observations and no items: header and totals only, flag set.
  Nota(205, 1, 0, "   ");
  Impressao vazia = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 205);
  ASSERT_EQ(vazia.paginas.size(), 1u);
  EXPECT_EQ(vazia.Em(59, 17, 4), "0,00");
  EXPECT_EQ(UsoInterno(205).AsString(), "I");
}

// The company read: Vastori members hand companies 4 and 5 to the branch
// form (no report of their own), Tesquals prints them; a failed read shows
// the warning and prints with the member's own form.
TEST_F(NotaEntradaContinuaTest, CompanyReadAndDispatch) {
  NotaItens(301, 2, "", 4);
  NotaItens(302, 2, "", 5);
  for (Rotina rotina : {ImprimeNotaEntradaVastoriContinuo, ImprimeNotaEntradaVastoriVivuzezo,
                        ImprimeNotaEntradaVastoriZuvezoze}) {
    Impressao quatro = Imprime(rotina, 301);
    EXPECT_EQ(quatro.resultado, "abort");
    ASSERT_EQ(quatro.paginas.size(), 1u);
    EXPECT_EQ(quatro.largura, 150);  // the branch form's width
    EXPECT_EQ(Imprime(rotina, 302).resultado, "abort");
    EXPECT_FALSE(Rd().Aberto());
  }
  Impressao tesquals = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 301);
  EXPECT_EQ(tesquals.resultado, "ok");
  EXPECT_EQ(tesquals.largura, 165);

  Ui().ClearRecords();
  Lib().Server().InjectFault([](const oradb::StatementProbe& p) {
    return std::string(p.sql).find("SELECT /*PRG #7955*/ codigo_empresa") != std::string::npos
               ? "ORA-03113: end-of-file on communication channel"
               : "";
  });
  Impressao falha = Imprime(ImprimeNotaEntradaVastoriContinuo, 301);
  Lib().Server().InjectFault(nullptr);
  EXPECT_EQ(falha.resultado, "ok");
  EXPECT_EQ(falha.largura, 160);
  ASSERT_EQ(Ui().Messages().size(), 1u);
  EXPECT_EQ(Ui().Messages()[0].text, "Nota Fiscal não encontrada para impressão.");
  EXPECT_EQ(Ui().Messages()[0].caption, ".:: Advertência ::.");
  EXPECT_EQ(Ui().Messages()[0].type, ui::MsgType::Warning);

  // An invoice that does not exist: an empty report, no flag, no message.
  Ui().ClearRecords();
  Impressao ausente = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 99999);
  EXPECT_EQ(ausente.resultado, "ok");
  EXPECT_TRUE(ausente.paginas.empty());
  EXPECT_TRUE(Ui().Messages().empty());
  EXPECT_FALSE(Rd().Aberto());
}

// The printer dialog while Tag is 0, asked before the invoice is marked:
// Cancel prints nothing and sets no flag. A fault at the items query or the
// flag block: nothing printed, no report open, no flag, the error reaches
// the caller.
TEST_F(NotaEntradaContinuaTest, PrinterDialogBeforeTheFlagAndFailures) {
  NotaItens(401, 3);
  Ui().Printer(std::nullopt);
  Impressao cancelada = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 401);
  EXPECT_EQ(cancelada.resultado, "ok");
  EXPECT_TRUE(cancelada.paginas.empty());
  EXPECT_TRUE(UsoInterno(401).IsClear());
  EXPECT_EQ(Rd().Tag(), 1);
  EXPECT_EQ(Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 401).paginas.size(), 1u);
  EXPECT_EQ(Ui().PrinterSetups().size(), 1u);
  EXPECT_EQ(UsoInterno(401).AsString(), "I");

  NotaItens(402, 3);
  for (const char* alvo : {"QTD_ITENS", "USO_INTERNO = 'I'"}) {
    Lib().Server().InjectFault([alvo](const oradb::StatementProbe& p) {
      return std::string(p.sql).find(alvo) != std::string::npos ? "ORA-03113: end-of-file on communication channel"
                                                                  : "";
    });
    Impressao falha = Imprime(ImprimeNotaEntradaVastoriVivuzezo, 402);
    Lib().Server().InjectFault(nullptr);
    EXPECT_EQ(falha.resultado, "error: ORA-03113: end-of-file on communication channel") << alvo;
    EXPECT_TRUE(falha.paginas.empty()) << alvo;
    EXPECT_FALSE(Rd().Aberto()) << alvo;
    EXPECT_TRUE(UsoInterno(402).IsClear()) << alvo;
  }
}

}  // namespace
}  // namespace entryprint::testing
