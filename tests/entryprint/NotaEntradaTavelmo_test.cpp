// The Tavelmo continuous layout on the stand-in database through the host's
// entry-invoice form: pages of 14 and 13 items with carried totals for any
// count, the item line, the printer dialog before the number is issued, the
// reprint, and a printer failure after the issue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaFixture.h"
#include "platform/print/Printers.h"

namespace entryprint::testing {
namespace {

//! The printers of another back end, whose jobs fail while recusa is set.
class ImpressoraComDefeito : public print::PrinterBackend {
 public:
  explicit ImpressoraComDefeito(print::PrinterBackend& outra) : outra_(outra) {}
  std::string Name() const override { return "com defeito"; }
  std::vector<std::string> PrinterNames() override { return outra_.PrinterNames(); }
  std::string DefaultPrinter() override { return outra_.DefaultPrinter(); }
  print::PrintJobResult Submit(const std::string& printer, const print::PrintJob& job) override {
    if (recusa) throw print::EPrinterError("A impressora " + printer + " recusou o trabalho: sem papel");
    return outra_.Submit(printer, job);
  }
  bool recusa = true;

 private:
  print::PrinterBackend& outra_;
};

class NotaEntradaTavelmoTest : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    Exec("INSERT INTO KAVRO_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 4520)");
    Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (5,"
         " 'Transportes Ágil', '11.222.333/0001-44')");
    Exec("INSERT INTO KAVRO_MAT.ESTADO (UF, NOME) VALUES ('SC', 'Santa Catarina')");
    Exec("UPDATE KAVRO_FIN.CLIENTE SET UF = 'SC', CGC = '12345678000195' WHERE CODIGO_CLIENTE = 123");
    Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) SELECT 1000 + LEVEL, 'Item ' || LPAD(LEVEL, 4, '0')"
         " FROM DUAL CONNECT BY LEVEL <= 300");
  }
  //! Own-issued invoice seq with n items of 10,00 opened on the screen with carrier 5.
  void NotaPropria(int seq, int n) {
    Nota(seq, 1, n * 10.0);
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
    for (int i = 1; i <= n; ++i) Item(seq, seq * 1000 + i, 1000 + i, 1, 10, 10, 12);
    Abre(seq);
  }
  void Abre(int seq) {
    Form().AbreNota(seq);
    Form().Q_Nota_Entrada.Edit();
    Form().Q_Nota_Entrada.FieldByName("sequencial_transportadora").SetAsFloat(5);
  }
  //! The item numbers (of "Item NNNN") on each page, and their lines.
  static std::vector<std::vector<std::pair<int, int>>> Itens(const Impressao& r) {
    std::vector<std::vector<std::pair<int, int>>> paginas;
    for (const std::string& texto : r.paginas) {
      paginas.emplace_back();
      std::vector<std::string> linhas = Linhas(texto);
      for (size_t l = 0; l < linhas.size(); ++l)
        if (core::Copy(linhas[l], 7, 5) == "Item ")
          paginas.back().emplace_back(std::stoi(core::Copy(linhas[l], 12, 4)), static_cast<int>(l + 1));
    }
    return paginas;
  }
};

// 14 items on one page; 15 break after the fourteenth with the carried
// totals; 28 and 29 run 14, 13 and the rest; every count up to 300 prints
// every item once, in order, none below line 36 (above the totals).
TEST_F(NotaEntradaTavelmoTest, PagesForAnyCount) {
  NotaPropria(100, 14);
  Impressao catorze = Imprime(ImprimeNotaEntradaTavelmo, 100);
  ASSERT_EQ(catorze.resultado, "ok");
  ASSERT_EQ(catorze.paginas.size(), 1u);
  EXPECT_EQ(Itens(catorze)[0].front().second, 22);
  EXPECT_EQ(Itens(catorze)[0].back().second, 35);
  EXPECT_EQ(catorze.paginas[0].find("TRANSP"), std::string::npos);

  NotaPropria(101, 15);
  Impressao quinze = Imprime(ImprimeNotaEntradaTavelmo, 101);
  ASSERT_EQ(quinze.paginas.size(), 2u);
  EXPECT_EQ(quinze.NaPagina(0, 36, 28, 27), "A TRANSPORTAR....    140,00");
  EXPECT_EQ(quinze.NaPagina(0, 42, 8, 6), "******");
  EXPECT_EQ(quinze.NaPagina(0, 49, 48, 16), "****************");
  EXPECT_EQ(quinze.NaPagina(1, 23, 1, 27), "DE TRANSPORTE .....  140,00");
  EXPECT_EQ(Itens(quinze)[1], (std::vector<std::pair<int, int>>{{15, 24}}));
  EXPECT_EQ(quinze.NaPagina(1, 42, 80, 16), "          150,00");
  EXPECT_EQ(quinze.NaPagina(1, 47, 4, 16), "Transportes Ágil");
  EXPECT_EQ(quinze.NaPagina(1, 47, 75, 18), "11.222.333/0001-44");
  EXPECT_EQ(quinze.NaPagina(1, 2, 75, 2), "XX");
  EXPECT_EQ(quinze.NaPagina(1, 10, 63, 14), "12345678000195");

  // Every count up to 300 (numbers already issued: reprints).
  NotaPropria(300, 300);
  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I', NOTA_ENTRADA = 77 WHERE SEQUENCIAL_NOTA_ENTRADA = 300");
  Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (1, 1)");
  Abre(300);
  for (int n = 1; n <= 300; ++n) {
    Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = CASE WHEN SEQUENCIAL_ITEM_ENTRADA <= " +
         std::to_string(300000 + n) + " THEN 300 ELSE 1 END WHERE SEQUENCIAL_ITEM_ENTRADA > 300000");
    Impressao r = Imprime(ImprimeNotaEntradaTavelmo, 300);
    ASSERT_EQ(r.resultado, "ok") << n;
    const auto paginas = Itens(r);
    std::vector<int> ordem;
    for (size_t p = 0; p < paginas.size(); ++p) {
      const int primeira = p == 0 ? 22 : 24;
      ASSERT_LE(paginas[p].size(), p == 0 ? 14u : 13u) << n << " page " << p + 1;
      for (size_t k = 0; k < paginas[p].size(); ++k) {
        ASSERT_EQ(paginas[p][k].second, primeira + static_cast<int>(k)) << n << " page " << p + 1;
        ordem.push_back(paginas[p][k].first);
      }
      ASSERT_EQ(r.NaPagina(p, 42, 8, 6) == "******", p + 1 < paginas.size()) << n << " page " << p + 1;
    }
    ASSERT_EQ(static_cast<int>(ordem.size()), n);
    for (int k = 0; k < n; ++k) ASSERT_EQ(ordem[k], k + 1) << n;
    if (n == 27 || n == 28 || n == 29) {
      std::vector<size_t> contagem;
      for (const auto& p : paginas) contagem.push_back(p.size());
      const std::vector<size_t> esperada{14, 13, static_cast<size_t>(n - 27)};
      EXPECT_EQ(contagem, esperada) << n;
    }
  }
}

// The item line, a null rate as 0%; the observations from line P + 27.
TEST_F(NotaEntradaTavelmoTest, ItemLineAndObservations) {
  Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (901, 'Acém')");
  NotaPropria(200, 0);
  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET OBSERVACOES = 'Linha um' || CHR(10) || 'Linha dois'"
       " WHERE SEQUENCIAL_NOTA_ENTRADA = 200");
  Item(200, 2001, 901, 1, 10, 10, 12);
  Item(200, 2002, 1001, 1, 10, 10, 0);
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET ICMS = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = 2002");
  Abre(200);
  Impressao r = Imprime(ImprimeNotaEntradaTavelmo, 200);
  ASSERT_EQ(r.resultado, "ok");
  EXPECT_EQ(r.largura, 166);
  EXPECT_EQ(Rd().FonteTamanhoPadrao, print::S12cpp);
  EXPECT_EQ(r.Escrito(22, 1), "  901");
  EXPECT_EQ(r.Escrito(22, 7), "Acém");
  EXPECT_EQ(r.Escrito(22, 55), "   001");
  EXPECT_EQ(r.Escrito(22, 65), "   10,0000");
  EXPECT_EQ(r.Escrito(22, 79), "      10,00");
  EXPECT_EQ(r.Escrito(22, 91), "   12%");
  EXPECT_EQ(r.Escrito(23, 91), "    0%");
  // P = Int(2 / 15) + 1 = 1: observations from line 28.
  EXPECT_EQ(r.Escrito(28, 20), "Linha um");
  EXPECT_EQ(r.Escrito(29, 20), "Linha dois");
}

// Cancel in the dialog issues nothing; the first print issues the number, a
// reprint writes nothing and prints the same pages; a printer failure after
// the issue leaves the number stored once and the reprint uses it.
TEST_F(NotaEntradaTavelmoTest, DialogIssueReprintAndPrinterFailure) {
  NotaPropria(400, 3);
  Ui().Printer(std::nullopt);
  Impressao cancelada = Imprime(ImprimeNotaEntradaTavelmo, 400);
  EXPECT_EQ(cancelada.resultado, "abort");
  EXPECT_TRUE(cancelada.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(UsoInterno(400).IsClear());
  EXPECT_EQ(Scalar("SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA").AsString(), "4520");

  Impressao primeira = Imprime(ImprimeNotaEntradaTavelmo, 400);
  ASSERT_EQ(primeira.resultado, "ok");
  EXPECT_EQ(Form().Q_Nota_Entrada.FieldByName("nota_entrada").AsString(), "4521");
  Impressao segunda = Imprime(ImprimeNotaEntradaTavelmo, 400);
  EXPECT_EQ(segunda.paginas, primeira.paginas);
  EXPECT_EQ(Scalar("SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA").AsString(), "4521");

  NotaPropria(401, 3);
  print::PrinterBackend& spool = print::CurrentPrinterBackend();
  ImpressoraComDefeito defeito(spool);
  print::SetPrinterBackend(&defeito);
  Impressao falha = Imprime(ImprimeNotaEntradaTavelmo, 401);
  defeito.recusa = false;
  EXPECT_EQ(falha.resultado.rfind("error: ", 0), 0u) << falha.resultado;
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_EQ(Scalar("SELECT NOTA_ENTRADA || USO_INTERNO FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 401")
                .AsString(),
            "4522I");
  Abre(401);
  Impressao depois = Imprime(ImprimeNotaEntradaTavelmo, 401);
  print::SetPrinterBackend(&spool);
  EXPECT_EQ(depois.resultado, "ok");
  EXPECT_EQ(Scalar("SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA").AsString(), "4522");
}

}  // namespace
}  // namespace entryprint::testing
