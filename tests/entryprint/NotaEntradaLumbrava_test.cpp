// The Lumbrava continuous layouts on the stand-in database through the host's
// entry-invoice form: items over pages with the carry lines and starred
// boxes, the item lines of both variants, the party from the screen's client
// or rural property, the number issued on the first print, and failures.
#include "entryprint/NotaEntradaLumbrava.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entryprint/NotaEntradaFixture.h"

namespace entryprint::testing {
namespace {

std::string Em(const Impressao& r, size_t pagina, int linha, int coluna, int count) {
  return r.NaPagina(pagina, linha, coluna, count);
}

class NotaEntradaLumbravaTest : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    Exec("UPDATE KAVRO_FIN.CLIENTE SET CGC = '12345678000195', FONE = '3322-1100', ENDERECO = 'Rua A', NUMERO = '10',"
         " BAIRRO = 'Centro', CIDADE = 'Chapecó', UF = 'SC', CEP = '89800000', INSCRICAO_ESTADUAL = '254.1'"
         " WHERE CODIGO_CLIENTE = 123");
    Exec("INSERT INTO KAVRO_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 4520)");
  }

  //! An own-issued invoice seq of company 1 without a number, n items of
  //! valor each (materials in name order), opened on the screen.
  void NotaPropria(int seq, int n, double valor = 10, const std::string& observacoes = "") {
    Nota(seq, 1, n * valor, observacoes);
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NULL, DATA_ENTRADA = DATA_ENTRADA + 0.5"
         " WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
    for (int i = 0; i < n; ++i) Item(seq, seq * 1000 + i, 3 + i % 28, 1, valor, valor, 0);
    Form().AbreNota(seq);
  }

  //! The lines of each page that hold an item (its unit "KG" at column 93).
  static std::vector<std::vector<int>> LinhasDeItens(const Impressao& r) {
    std::vector<std::vector<int>> paginas;
    for (size_t p = 0; p < r.paginas.size(); ++p) {
      paginas.emplace_back();
      std::vector<std::string> linhas = Linhas(r.paginas[p]);
      for (size_t l = 0; l < linhas.size(); ++l)
        if (core::Copy(linhas[l], 93, 2) == "KG") paginas.back().push_back(static_cast<int>(l + 1));
    }
    return paginas;
  }
};

// Items run 19 to the first page and 18 to a page that opens with a carry-in
// line; a page filled by the last item leaves the final block to a page of
// its own; with nothing carried the next page holds 19 again; and no item
// ever runs into the totals, however many there are.
TEST_F(NotaEntradaLumbravaTest, ItemsOverPages) {
  struct Caso {
    int itens;
    double valor;
    std::vector<int> porPagina;  // items on each page
  };
  const Caso casos[] = {
      {0, 10, {0}},         {19, 10, {19}},        {20, 10, {20}},      {21, 10, {19, 2}},
      {37, 10, {19, 18, 0}}, {40, 10, {19, 18, 3}}, {40, 0, {19, 19, 2}},
      {200, 10, {19, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 1}},
  };
  int seq = 500;
  for (const Caso& c : casos) {
    NotaPropria(++seq, c.itens, c.valor);
    Impressao r = Imprime(ImprimeNotaEntradaLumbrava, seq);
    ASSERT_EQ(r.resultado, "ok") << c.itens;
    const auto paginas = LinhasDeItens(r);
    ASSERT_EQ(paginas.size(), c.porPagina.size()) << c.itens;
    for (size_t p = 0; p < paginas.size(); ++p) {
      const bool transporte = p > 0 && c.valor > 0;
      EXPECT_EQ(paginas[p].size(), static_cast<size_t>(c.porPagina[p])) << c.itens << " page " << p + 1;
      for (size_t i = 0; i < paginas[p].size(); ++i)
        EXPECT_EQ(paginas[p][i], 19 + static_cast<int>(i) + (transporte ? 1 : 0)) << c.itens << " page " << p + 1;
      EXPECT_EQ(Em(r, p, 19, 32, 13) == "DE TRANSPORTE", transporte && !paginas[p].empty()) << c.itens << " " << p;
      const bool ultima = p + 1 == paginas.size();
      EXPECT_EQ(Em(r, p, 38, 32, 13) == "A TRANSPORTAR", !ultima) << c.itens << " page " << p + 1;
      EXPECT_EQ(Em(r, p, 41, 24, 6) == "******", !ultima) << c.itens << " page " << p + 1;
      EXPECT_EQ(Em(r, p, 53, 78, 30), "CODIGO DO POSTO FISCAL: 0418-7") << c.itens;
      EXPECT_EQ(Em(r, p, 64, 124, 4), "4521") << c.itens;
    }
    Exec("UPDATE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4520");
  }
}

TEST_F(NotaEntradaLumbravaTest, CarryLinesAndBoxesOfABrokenPage) {
  NotaPropria(600, 21);
  Impressao r = Imprime(ImprimeNotaEntradaLumbrava, 600);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  EXPECT_EQ(Em(r, 0, 38, 32, 28), "A TRANSPORTAR....    190,00 ");
  for (auto [linha, coluna, texto] : std::vector<std::tuple<int, int, std::string>>{
           {41, 24, "******"}, {41, 114, "******"}, {43, 114, "******"}, {46, 24, "****************"},
           {46, 109, "***"}, {48, 114, "*********"}, {50, 30, "***"}, {50, 46, "*****"}, {50, 64, "DIVERSAS"},
           {50, 119, "*******"}, {64, 124, "4521"}, {3, 130, "4521"}, {3, 112, "X"}})
    EXPECT_EQ(Em(r, 0, linha, coluna, core::Length(texto)), texto) << linha << "," << coluna;
  EXPECT_EQ(Em(r, 0, 43, 24, 6), "******");
  EXPECT_EQ(Em(r, 1, 19, 32, 28), "DE TRANSPORTE .....  190,00 ");
  EXPECT_EQ(Em(r, 1, 20, 33, 11), "Material 22");
  EXPECT_EQ(Em(r, 1, 21, 33, 11), "Material 23");
  // The final block on the last page only.
  EXPECT_EQ(Em(r, 1, 41, 105, 21), "               210,00");
  EXPECT_EQ(Em(r, 1, 43, 105, 21), "               210,00");
  EXPECT_EQ(Em(r, 1, 41, 72, 4), "0,00");
  EXPECT_EQ(Em(r, 1, 46, 24, 7), "O Mesmo");
  EXPECT_EQ(Em(r, 1, 46, 91, 1), "2");
  EXPECT_EQ(Em(r, 1, 50, 30, 2), "21");
  EXPECT_EQ(Em(r, 1, 50, 102, 9), "    0,000");
}

// The final block reads each figure from its own column, at its place and width.
TEST_F(NotaEntradaLumbravaTest, FinalBlockPutsEachFigureInItsPlace) {
  NotaPropria(800, 1);
  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET PESO_BRUTO = 1234.5, PESO_LIQUIDO = 1000.25, FRETE = 7.5,"
       " ESPECIE_VOLUMES = 'CAIXA' WHERE SEQUENCIAL_NOTA_ENTRADA = 800");
  Impressao r = Imprime(ImprimeNotaEntradaLumbrava, 800);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  r.Espera({{50, 102, "1.234,500"},
            {50, 119, "1.000,250"},
            {43, 24, "           7,50"},
            {43, 105, "                10,00"},
            {50, 46, "CAIXA"}});
}

// Both item lines: codes right-aligned to 7, rates in percent (a null one
// with nothing before the sign), the newer line's IPI columns.
TEST_F(NotaEntradaLumbravaTest, ItemLinesOfBothVariants) {
  Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (901, 'Acém de primeira com osso e sem pele')");
  NotaPropria(700, 0);
  Item(700, 7001, 901, 2.5, 1234.5, 3086.25, 12);
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '010', IPI = 5, VALOR_IPI = 154.31"
       " WHERE SEQUENCIAL_ITEM_ENTRADA = 7001");
  Item(700, 7002, 1, 1, 10, 10, 0);
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET ICMS = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = 7002");

  Impressao r = Imprime(ImprimeNotaEntradaLumbrava, 700);
  ASSERT_EQ(r.resultado, "ok");
  EXPECT_EQ(r.largura, 137);
  EXPECT_EQ(Rd().FonteTamanhoPadrao, print::S17cpp);
  EXPECT_EQ(Rd().TamanhoQteLinhas, 68);
  EXPECT_EQ(Rd().TamanhoQteLPP, print::Oito);
  // Name order: "Acém" (material 1) before "Acém de primeira...".
  EXPECT_EQ(Em(r, 0, 19, 24, 7), "      1");
  EXPECT_EQ(Em(r, 0, 19, 133, 5), "    %");
  EXPECT_EQ(Em(r, 0, 20, 24, 7), "    901");
  EXPECT_EQ(Em(r, 0, 20, 33, 35), "Acém de primeira com osso e sem pe ");
  EXPECT_EQ(Em(r, 0, 20, 89, 3), "010");
  EXPECT_EQ(Em(r, 0, 20, 93, 2), "KG");
  EXPECT_EQ(Em(r, 0, 20, 95, 10), "     2,500");
  EXPECT_EQ(Em(r, 0, 20, 107, 10), "  1.234,50");
  EXPECT_EQ(Em(r, 0, 20, 122, 11), "   3.086,25");
  EXPECT_EQ(Em(r, 0, 20, 133, 5), "  12%");

  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL, NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 700");
  Form().AbreNota(700);
  Impressao novo = Imprime(ImprimeNotaEntradaLumbravaNovo, 700);
  ASSERT_EQ(novo.resultado, "ok");
  // The newer line's columns overlap; each field is written whole at its column.
  EXPECT_EQ(novo.Escrito(20, 24), "    901");
  EXPECT_EQ(novo.Escrito(20, 33), "Acém de primeira com osso e sem pe");
  EXPECT_EQ(novo.Escrito(20, 80), "010");
  EXPECT_EQ(novo.Escrito(20, 88), "KG");
  EXPECT_EQ(novo.Escrito(20, 89), "     2,500");
  EXPECT_EQ(novo.Escrito(20, 96), "  1.234,50");
  EXPECT_EQ(novo.Escrito(20, 111), "   3.086,25");
  EXPECT_EQ(novo.Escrito(20, 123), "12%");
  EXPECT_EQ(novo.Escrito(20, 127), " 5%");
  EXPECT_EQ(novo.Escrito(20, 129), "   154,31");
  EXPECT_EQ(novo.Escrito(19, 123), "  %");
  EXPECT_EQ(novo.Escrito(19, 127), "  %");
  EXPECT_EQ(novo.Escrito(20, 133), "<none>");
  // A blank written over a character keeps it: the IPI rate's sign stays.
  EXPECT_EQ(Em(novo, 0, 20, 127, 11), " 5%  154,31");
}

// The party: the screen's client, or the rural property chosen on the
// screen (its CNPJ when it has one, "null" fields blank on every page).
TEST_F(NotaEntradaLumbravaTest, ClientOrRuralProperty) {
  Exec("INSERT INTO KAVRO_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO, INSCRICAO_ESTADUAL,"
       " INSCRICAO_PRODUTOR, CNPJ, CIDADE, CEP, UF) VALUES (7, 'Linha Tafona km 3', NULL, NULL, 'PR-77', '98765432000110',"
       " 'Xaxim', '89825000', 'SC')");
  Exec("INSERT INTO KAVRO_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO, INSCRICAO_ESTADUAL, CNPJ,"
       " CIDADE, UF) VALUES (8, 'Sítio Boa Vista', 'Interior', '255.9', NULL, NULL, NULL)");
  // Without property: the client's address, registration, CEP as stored
  // on the first page and in its 99999-999 form on the next ones.
  NotaPropria(801, 21);
  Impressao cliente = Imprime(ImprimeNotaEntradaLumbrava, 801);
  ASSERT_EQ(cliente.paginas.size(), 2u);
  EXPECT_EQ(Em(cliente, 0, 11, 24, 25), "123- Açougue São João    ");
  EXPECT_EQ(Em(cliente, 0, 11, 101, 14), "12345678000195");
  EXPECT_EQ(Em(cliente, 0, 11, 126, 10), "14/12/2026");
  EXPECT_EQ(Em(cliente, 0, 13, 24, 8), "Rua A 10");
  EXPECT_EQ(Em(cliente, 0, 13, 81, 6), "Centro");
  EXPECT_EQ(Em(cliente, 0, 13, 109, 9), "89800000 ");
  EXPECT_EQ(Em(cliente, 1, 13, 109, 9), "89800-000");
  EXPECT_EQ(Em(cliente, 0, 13, 126, 11), "15/12/2026 ");
  EXPECT_EQ(Em(cliente, 0, 15, 126, 9), " 12:00:00");
  EXPECT_EQ(Em(cliente, 0, 15, 24, 7), "Chapecó");
  EXPECT_EQ(Em(cliente, 0, 15, 75, 9), "3322-1100");
  EXPECT_EQ(Em(cliente, 0, 15, 92, 2), "SC");
  EXPECT_EQ(Em(cliente, 0, 15, 102, 5), "254.1");
  EXPECT_EQ(Em(cliente, 0, 8, 24, 6), "Compra");
  EXPECT_EQ(Em(cliente, 0, 8, 50, 5), "1.101");

  // A client abroad: no registration, CEP or state on any page.
  Exec("UPDATE KAVRO_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 123");
  NotaPropria(802, 21);
  Impressao exterior = Imprime(ImprimeNotaEntradaLumbrava, 802);
  for (size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(Em(exterior, p, 13, 109, 9), "         ") << p;
    EXPECT_EQ(Em(exterior, p, 15, 92, 2), "  ") << p;
    EXPECT_EQ(Em(exterior, p, 15, 102, 5), "     ") << p;
  }

  struct Caso {
    double propriedade;
    const char* documento;  // at (11, 101)
    const char* endereco;
    const char* bairro;
    const char* cidade;
    const char* inscricao;
    double gravada;  // ID_PROPRIEDADE_RURAL of the invoice afterwards (0: null)
  };
  const Caso casos[] = {
      {7, "98765432000110", "Linha Tafona km 3", "      ", "Xaxim", "PR-77", 7},
      {8, "12345678000195", "Sítio Boa Vista  ", "Interior", "       ", "255.9", 8},
      {99, "12345678000195", "Rua A 10         ", "Centro", "Chapecó", "     ", 0},
  };
  int seq = 810;
  for (const Caso& c : casos) {
    NotaPropria(++seq, 21);
    Form().idPropriedadeRural = c.propriedade;
    Impressao r = Imprime(ImprimeNotaEntradaLumbrava, seq);
    ASSERT_EQ(r.paginas.size(), 2u) << c.propriedade;
    for (size_t p = 0; p < 2; ++p) {
      EXPECT_EQ(Em(r, p, 11, 101, 14), c.documento) << c.propriedade;
      EXPECT_EQ(Em(r, p, 13, 24, core::Length(c.endereco)), c.endereco) << c.propriedade;
      EXPECT_EQ(Em(r, p, 13, 81, core::Length(c.bairro)), c.bairro) << c.propriedade << " page " << p;
      EXPECT_EQ(Em(r, p, 15, 24, core::Length(c.cidade)), c.cidade) << c.propriedade << " page " << p;
      EXPECT_EQ(Em(r, p, 15, 102, core::Length(c.inscricao)), c.inscricao) << c.propriedade;
    }
    core::Variant gravada =
        Scalar("SELECT ID_PROPRIEDADE_RURAL FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
               std::to_string(seq));
    EXPECT_EQ(gravada.IsClear() ? 0 : gravada.AsFloat(), c.gravada) << c.propriedade;
  }
  Form().idPropriedadeRural = 0;
}

// The first print issues the number (1000001 prints "000001"); a reprint
// prints the same pages and writes nothing.
TEST_F(NotaEntradaLumbravaTest, NumberIssuedOnceAndReprintIdentical) {
  Exec("UPDATE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999");
  NotaPropria(900, 3, 10, "Gado recebido no curral 3.");
  Impressao primeira = Imprime(ImprimeNotaEntradaLumbrava, 900);
  ASSERT_EQ(primeira.resultado, "ok");
  EXPECT_EQ(Em(primeira, 0, 3, 130, 6), "000001");
  EXPECT_EQ(Em(primeira, 0, 64, 124, 6), "000001");
  EXPECT_EQ(Em(primeira, 0, 36, 33, 26), "Gado recebido no curral 3.");
  EXPECT_EQ(Scalar("SELECT NOTA_ENTRADA || USO_INTERNO FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900")
                .AsString(),
            "1000001I");
  EXPECT_EQ(Form().Q_Nota_Entrada.FieldByName("nota_entrada").AsString(), "1000001");
  EXPECT_FALSE(Form().Q_Nota_Entrada.UpdatesPending());

  Form().AbreNota(900);
  Impressao segunda = Imprime(ImprimeNotaEntradaLumbrava, 900);
  ASSERT_EQ(segunda.resultado, "ok");
  EXPECT_EQ(segunda.paginas, primeira.paginas);
  EXPECT_EQ(Scalar("SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA").AsString(), "1000001");
}

// Failures: an owner that is not the entry-invoice form, a company without
// number table, a fault at the items query: nothing printed, no report open,
// nothing written.
TEST_F(NotaEntradaLumbravaTest, FailuresPrintAndWriteNothing) {
  TF_Nota_Entrada_Lista outro;
  NotaPropria(950, 2);
  try {
    ImprimeNotaEntradaLumbrava(&outro, &Rd(), 950);
    ADD_FAILURE() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("TF_Nota_Entrada_Lista"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Rd().Aberto());

  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 3 WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
  Form().AbreNota(950);
  Impressao semSequencia = Imprime(ImprimeNotaEntradaLumbrava, 950);
  EXPECT_NE(semSequencia.resultado.find("A empresa 3"), std::string::npos) << semSequencia.resultado;
  EXPECT_TRUE(semSequencia.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(UsoInterno(950).IsClear());

  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
  Form().AbreNota(950);
  Lib().Server().InjectFault([](const oradb::StatementProbe& p) {
    return std::string(p.sql).find("ALIQUOTA_IPI") != std::string::npos ? "ORA-03113: end-of-file on communication channel"
                                                                        : "";
  });
  Impressao falha = Imprime(ImprimeNotaEntradaLumbrava, 950);
  Lib().Server().InjectFault(nullptr);
  EXPECT_EQ(falha.resultado, "error: ORA-03113: end-of-file on communication channel");
  EXPECT_TRUE(falha.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
  // The number was issued before the items were read; the reprint uses it.
  Form().AbreNota(950);
  Impressao depois = Imprime(ImprimeNotaEntradaLumbrava, 950);
  EXPECT_EQ(depois.resultado, "ok");
  EXPECT_EQ(Em(depois, 0, 3, 130, 4), "4521");
}

}  // namespace
}  // namespace entryprint::testing
