// The Quibra layout on the stand-in database: the printer dialog of every
// call, the entry mark by the sales parameters, the duplicates run
// together, every item field printed, the limit and the observation chunks.
#include <gtest/gtest.h>

#include <string>

#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaFixture.h"

namespace entryprint::testing {
namespace {

using NotaEntradaQuibraTest = NotaEntradaFixture;

// "XX" only for IMPRIME_TIPO_NOTA 2 or 3; the duplicates as one text.
TEST_F(NotaEntradaQuibraTest, EntryMarkAndDuplicates) {
  struct Caso {
    int tipo;  // -1: no parameter row
    bool marca;
  };
  int seq = 100;
  for (const Caso& c : {Caso{2, true}, Caso{3, true}, Caso{0, false}, Caso{1, false}, Caso{4, false}, Caso{-1, false}}) {
    Exec("DELETE FROM KAVRO_VEN.PARAMETROS");
    if (c.tipo >= 0)
      Exec("INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA) VALUES (1, " + std::to_string(c.tipo) + ")");
    Nota(++seq, 1, 10);
    Impressao r = Imprime(ImprimeNotaEntradaQuibra, seq);
    ASSERT_EQ(r.resultado, "ok") << c.tipo;
    EXPECT_EQ(r.Em(8, 119, 2) == "XX", c.marca) << c.tipo;
  }
  Nota(120, 1, 1000);
  Exec("INSERT INTO KAVRO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO,"
       " NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (1, 120, 1, '101', TO_DATE('10/01/2024', 'DD/MM/YYYY'), 500)");
  Exec("INSERT INTO KAVRO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO,"
       " NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (2, 120, 1, '102', TO_DATE('10/02/2024', 'DD/MM/YYYY'), 500)");
  Impressao r = Imprime(ImprimeNotaEntradaQuibra, 120);
  EXPECT_EQ(r.Escrito(24, 9), "101 - 10/01/2024 - 500,00102 - 10/02/2024 - 500,00");
  EXPECT_EQ(r.Escrito(7, 150), "000120");
  EXPECT_EQ(r.Escrito(68, 107), "000120");
  EXPECT_EQ(r.Escrito(17, 9), " 00000123 - Açougue São João");
  EXPECT_EQ(r.largura, 170);
}

// Every item field, zero included, with the item's own unit value; 13 items
// on lines 28 to 40, 14 stop; observations as stored in chunks of 80.
TEST_F(NotaEntradaQuibraTest, ItemsLimitAndObservations) {
  const std::string obs = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
  Nota(200, 1, 130, obs);
  Itens(200, 13);
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO = 0, VALOR_TOTAL = 0, ICMS = 0"
       " WHERE SEQUENCIAL_ITEM_ENTRADA = 100");
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 12.5, ICMS = 12 WHERE SEQUENCIAL_ITEM_ENTRADA = 101");
  Impressao r = Imprime(ImprimeNotaEntradaQuibra, 200);
  ASSERT_EQ(r.resultado, "ok");
  for (int l = 28; l <= 40; ++l) EXPECT_EQ(r.Em(l, 99, 2), "KG") << l;
  EXPECT_EQ(r.Escrito(28, 6), "3");
  EXPECT_EQ(r.Escrito(28, 110), "000");
  EXPECT_EQ(r.Escrito(28, 122), "      0,00");
  EXPECT_EQ(r.Escrito(28, 148), "      0,00");
  EXPECT_EQ(r.Escrito(28, 159), "0,00");
  EXPECT_EQ(r.Escrito(29, 122), "     12,50");
  EXPECT_EQ(r.Escrito(29, 159), "12,00");
  EXPECT_EQ(r.Escrito(41, 7), std::string(80, 'a'));
  EXPECT_EQ(r.Escrito(42, 7), std::string(80, 'b'));
  EXPECT_EQ(r.Escrito(43, 7), std::string(40, 'c'));

  Nota(201, 1, 140, obs);
  Itens(201, 14, 300);
  Impressao demais = Imprime(ImprimeNotaEntradaQuibra, 201);
  EXPECT_EQ(demais.resultado, "abort");
  EXPECT_TRUE(demais.paginas.empty());
  EXPECT_EQ(Ui().Messages().back().text, "A nota possui mais itens que o permitido!");
  EXPECT_FALSE(Rd().Aberto());
}

// The dialog after the report opens, on every call; the component's first
// print asks a second time at its end. Cancel in the first: nothing printed,
// no flag, no report left open, and the next call asks again.
TEST_F(NotaEntradaQuibraTest, PrinterDialogOnEveryCall) {
  Nota(300, 1, 10);
  Ui().Printer(std::nullopt);
  Impressao cancelada = Imprime(ImprimeNotaEntradaQuibra, 300);
  EXPECT_EQ(cancelada.resultado, "abort");
  EXPECT_TRUE(cancelada.paginas.empty());
  EXPECT_TRUE(UsoInterno(300).IsClear());
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_EQ(Ui().PrinterSetups().size(), 1u);
  EXPECT_EQ(Rd().Tag(), 0);

  Impressao primeira = Imprime(ImprimeNotaEntradaQuibra, 300);
  EXPECT_EQ(primeira.resultado, "ok");
  EXPECT_EQ(primeira.paginas.size(), 1u);
  EXPECT_EQ(Ui().PrinterSetups().size(), 3u);
  EXPECT_EQ(UsoInterno(300).AsString(), "I");
  EXPECT_EQ(Imprime(ImprimeNotaEntradaQuibra, 300).resultado, "ok");
  EXPECT_EQ(Ui().PrinterSetups().size(), 4u);
}

}  // namespace
}  // namespace entryprint::testing
