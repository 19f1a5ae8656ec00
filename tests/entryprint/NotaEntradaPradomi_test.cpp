// The Pradomi and Ternalux layouts on the stand-in database through the
// host's entry-invoice form: the screen's client and carrier, items and
// stored observation lines, the item limit, the preview left on.
#include <gtest/gtest.h>

#include <string>

#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaFixture.h"
#include "entryprint/NotaEntradaPadrao.h"
#include "platform/print/CharPrintTypes.h"

namespace entryprint::testing {
namespace {

class NotaEntradaPradomiTest : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    Exec("UPDATE KAVRO_FIN.CLIENTE SET CGC = '12345678000195', FONE = '3322-1100', ENDERECO = 'Rua A', NUMERO = '10',"
         " BAIRRO = 'Centro', CIDADE = 'Chapecó', UF = 'SC', CEP = '89800-000', INSCRICAO_ESTADUAL = '254.1'"
         " WHERE CODIGO_CLIENTE = 123");
    Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (5,"
         " 'Transportes Ágil', '11222333000144')");
    Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (6, 'Frota Sul')");
  }
  //! Invoice seq with n items and the screen's carrier transportadora.
  void NotaTela(int seq, int n, const std::string& observacoes = "", int transportadora = 5) {
    Nota(seq, 1, n * 10.0, observacoes);
    Itens(seq, n, seq * 100);
    Form().AbreNota(seq);
    Form().Q_Nota_Entrada.Edit();
    Form().Q_Nota_Entrada.FieldByName("sequencial_transportadora").SetAsFloat(transportadora);
  }
};

// Pradomi: header, items on 25 to 35, stored observation lines right below,
// the item limit on items alone; Ternalux: items on 32 to 51, the limit at 21.
TEST_F(NotaEntradaPradomiTest, ItemsObservationsAndLimits) {
  NotaTela(101, 11, "Primeira linha\r\nSegunda linha\r\n  terceira ");
  Impressao r = Imprime(ImprimeNotaEntradaPradomi, 101);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  EXPECT_EQ(r.largura, 83);
  EXPECT_EQ(Rd().TamanhoQteLinhas, 72);
  EXPECT_EQ(Rd().FonteTamanhoPadrao, print::S10cpp);
  EXPECT_EQ(r.Escrito(6, 61), "XX");
  EXPECT_EQ(r.Escrito(6, 70), "000101");
  EXPECT_EQ(r.Escrito(14, 2), "Açougue São João");
  EXPECT_EQ(r.Escrito(14, 53), "12.345.678/0001-95");
  EXPECT_EQ(r.Escrito(14, 73), "14/12/2026");
  EXPECT_EQ(r.Escrito(16, 2), "Rua A 10");
  EXPECT_EQ(r.Escrito(16, 62), "89800-000");
  EXPECT_EQ(r.Escrito(18, 49), "SC");
  EXPECT_EQ(r.Escrito(18, 53), "254.1");
  for (int l = 25; l <= 35; ++l) EXPECT_EQ(r.Escrito(l, 44), "KG") << l;
  EXPECT_EQ(r.Escrito(25, 2), "    3");
  EXPECT_EQ(r.Escrito(25, 8), "Material 03");
  EXPECT_EQ(r.Escrito(25, 46), "      1,00");
  EXPECT_EQ(r.Escrito(25, 57), "  10,00");
  EXPECT_EQ(r.Escrito(25, 65), "     10,00");
  EXPECT_EQ(r.Escrito(36, 8), "Primeira linha");
  EXPECT_EQ(r.Escrito(37, 8), "Segunda linha");
  EXPECT_EQ(r.Escrito(38, 8), "  terceira ");
  EXPECT_EQ(r.Escrito(47, 70), "    110,00");
  EXPECT_EQ(r.Escrito(49, 36), "0,00");
  EXPECT_EQ(r.Escrito(52, 2), "Transportes Ágil");
  EXPECT_EQ(r.Escrito(52, 50), "2");
  EXPECT_EQ(r.Escrito(52, 65), "11.222.333/0001-44");
  EXPECT_EQ(r.Escrito(69, 71), "000101");
  for (const auto& w : r.escritas) {
    if (w.line == 25) { EXPECT_EQ(w.style, print::Comp12) << w.column; }
    if (w.line == 6 && w.column == 70) { EXPECT_EQ(w.style & print::Expandido, print::Expandido); }
    if (w.line == 11 && w.column == 2) { EXPECT_EQ(w.style, print::Comp17); }
  }

  NotaTela(102, 12, "uma linha");
  Impressao demais = Imprime(ImprimeNotaEntradaPradomi, 102);
  EXPECT_EQ(demais.resultado, "abort");
  EXPECT_TRUE(Ui().Previews().size() == 1u);
  EXPECT_EQ(Ui().Messages().back().text, "A nota possui mais itens que o permitido!");
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(UsoInterno(102).IsClear());

  NotaTela(103, 20);
  Impressao ternalux = Imprime(ImprimeNotaEntradaTernalux, 103);
  ASSERT_EQ(ternalux.resultado, "ok");
  EXPECT_EQ(ternalux.largura, 175);
  for (int l = 32; l <= 51; ++l) EXPECT_EQ(ternalux.Em(l, 111, 2), "KG") << l;
  // Quantity and unit both readable where the form puts both at column 100.
  EXPECT_EQ(ternalux.Em(32, 100, 13), "      1,00 KG");
  EXPECT_EQ(ternalux.Escrito(4, 155), "000103");
  EXPECT_EQ(ternalux.Escrito(17, 90), "Centro");
  EXPECT_EQ(ternalux.Escrito(90, 151), "000103");
  NotaTela(104, 21);
  EXPECT_EQ(Imprime(ImprimeNotaEntradaTernalux, 104).resultado, "abort");
}

// The screen's client and carrier: an invoice without carrier prints the
// screen's, one with its own carrier that one; a client abroad prints no
// postcode, state or registration; right-alignment of codes and values.
TEST_F(NotaEntradaPradomiTest, ScreenClientAndCarrier) {
  NotaTela(201, 1, "", 6);
  EXPECT_EQ(Imprime(ImprimeNotaEntradaPradomi, 201).Escrito(52, 2), "Frota Sul");

  Nota(202, 1, 10);
  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 202");
  Item(202, 2021, 12, 1, 12345.67, 12345.67, 0);
  Form().AbreNota(202);
  Form().Q_Nota_Entrada.Edit();
  Form().Q_Nota_Entrada.FieldByName("sequencial_transportadora").SetAsFloat(6);
  Exec("UPDATE KAVRO_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 123");
  Impressao r = Imprime(ImprimeNotaEntradaPradomi, 202);
  ASSERT_EQ(r.resultado, "ok");
  EXPECT_EQ(r.Escrito(52, 2), "Transportes Ágil");
  EXPECT_EQ(r.Escrito(25, 2), "   12");
  EXPECT_EQ(r.Escrito(25, 57), "12.345,67");
  EXPECT_EQ(r.Escrito(16, 62), "");
  EXPECT_EQ(r.Escrito(18, 49), "");
  EXPECT_EQ(r.Escrito(18, 53), "");

  // Nothing found (a client that does not exist): nothing printed, no flag.
  Form().Q_Nota_Entrada.FieldByName("codigo_cliente").SetAsFloat(999);
  Impressao ausente = Imprime(ImprimeNotaEntradaPradomi, 202);
  EXPECT_EQ(ausente.resultado, "ok");
  EXPECT_TRUE(ausente.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
}

// The preview: every Pradomi print previews, closing it sets the flag, and the
// component previews the next print of a layout that leaves the setting
// alone. A closed screen query fails before anything opens.
TEST_F(NotaEntradaPradomiTest, PreviewStaysOnAndClosedScreenQueryFails) {
  NotaTela(301, 2);
  Impressao r = Imprime(ImprimeNotaEntradaPradomi, 301);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(Ui().Previews().size(), 1u);
  EXPECT_EQ(UsoInterno(301).AsString(), "I");
  Nota(302, 1, 10);
  EXPECT_EQ(Imprime(ImprimeNotaEntradaVastori, 302).resultado, "ok");
  EXPECT_EQ(Ui().Previews().size(), 2u);

  Form().Q_Nota_Entrada.Cancel();
  Form().Q_Nota_Entrada.Close();
  Impressao fechada = Imprime(ImprimeNotaEntradaPradomi, 301);
  EXPECT_EQ(fechada.resultado.rfind("error: ", 0), 0u) << fechada.resultado;
  EXPECT_TRUE(fechada.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
}

}  // namespace
}  // namespace entryprint::testing
