// The DramenCP layout on the stand-in database: the next-number preview of a
// first print (stored nowhere), the stored number of a reprint, the item
// limit on items alone, the observation lines, the carrier without accents.
#include <gtest/gtest.h>

#include <string>

#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaFixture.h"
#include "platform/print/CharPrintTypes.h"

namespace entryprint::testing {
namespace {

class NotaEntradaDramenCPTest : public NotaEntradaFixture {
 protected:
  //! A stored invoice of company empresa counted (or not) by the preview.
  void Contada(int seq, int empresa, int numero, const char* especie, const char* serie, const char* origem) {
    Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, ESPECIE, SERIE,"
         " ORIGEM) VALUES (" + std::to_string(seq) + ", " + std::to_string(numero) + ", " + std::to_string(empresa) +
         ", '" + especie + "', '" + serie + "', " + (origem ? "'" + std::string(origem) + "'" : "NULL") + ")");
  }
  void Parametros(int empresa, int controla) {
    Exec("INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE) VALUES (" +
         std::to_string(empresa) + ", " + std::to_string(controla) + ", 'NFE', '1')");
  }
  std::string Numero(int seq) {
    return Scalar("SELECT NOTA_ENTRADA FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                  std::to_string(seq)).AsString();
  }
};

// The preview: one above the highest 'NF' invoice not of origin 'D' (a null
// origin counts), or of the parameter row's species and series when it
// controls the numbering; "000001" with nothing counted, "000000" without
// parameter row. The invoice and the number table keep their values; a
// reprint prints the stored number.
TEST_F(NotaEntradaDramenCPTest, NextNumberPreview) {
  Contada(11, 1, 1234, "NF", "1", nullptr);
  Contada(12, 1, 1200, "NF", "1", "C");
  Contada(13, 1, 5000, "NF", "1", "D");
  Contada(14, 1, 3000, "NFE", "1", nullptr);
  Contada(15, 1, 3500, "NFE", "2", nullptr);
  Contada(16, 5, 9000, "NF", "1", nullptr);
  Parametros(3, 0);
  struct Caso {
    int empresa;
    int controla;  // -1: no parameter row
    const char* numero;
  };
  const Caso casos[] = {{1, 0, "001235"}, {1, 1, "003001"}, {3, 0, "000001"}, {4, -1, "000000"}};
  int seq = 100;
  for (const Caso& c : casos) {
    Exec("DELETE FROM KAVRO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    if (c.empresa == 1) Parametros(1, c.controla);
    Nota(++seq, c.empresa, 10);
    Impressao r = Imprime(ImprimeNotaEntradaDramenCP, seq);
    ASSERT_EQ(r.resultado, "ok") << seq;
    EXPECT_EQ(r.Escrito(4, 144), c.numero) << seq;
    EXPECT_EQ(r.Escrito(62, 144), c.numero) << seq;
    EXPECT_EQ(r.Em(4, 124, 2), "XX");
    EXPECT_EQ(UsoInterno(seq).AsString(), "I");
    EXPECT_EQ(Numero(seq), std::to_string(seq)) << "the previewed number is stored nowhere";
  }
  Impressao reimpressao = Imprime(ImprimeNotaEntradaDramenCP, 101);
  EXPECT_EQ(reimpressao.Escrito(4, 144), "000101");
  bool estilo = false;
  for (const auto& w : reimpressao.escritas)
    if (w.line == 62 && w.column == 144) estilo = w.style == print::Comp12;
  EXPECT_TRUE(estilo);
  EXPECT_EQ(reimpressao.largura, 157);
  EXPECT_FALSE(Rd().UsaGerenciadorImpr);
  EXPECT_EQ(Rd().TamanhoQteLinhas, 66);
  EXPECT_EQ(Rd().TamanhoQteLPP, print::Seis);
}

// 13 items on lines 19 to 31 with 240 characters of observations on lines 33
// to 35 (the third chunk trimmed); 14 items stop with the message whatever
// the observations; the carrier's name without accents, the dates at 148.
TEST_F(NotaEntradaDramenCPTest, ItemsObservationsAndCarrier) {
  Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, PLACA) VALUES (5,"
       " 'Transportes Ágil', 'RXA-1B23')");
  const std::string obs = std::string(80, 'a') + std::string(80, 'b') + "  " + std::string(76, 'c') + "  " + "zzz";
  Nota(200, 1, 130, obs);
  Itens(200, 13);
  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 200");
  Impressao r = Imprime(ImprimeNotaEntradaDramenCP, 200);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  for (int l = 19; l <= 31; ++l) EXPECT_EQ(r.Em(l, 81, 2), "KG") << l;
  EXPECT_EQ(r.Em(32, 81, 2), "  ");
  EXPECT_EQ(r.Em(19, 2, 1), "3");
  EXPECT_EQ(r.Em(19, 12, 11), "Material 03");
  EXPECT_EQ(r.Escrito(19, 87), "001");
  EXPECT_EQ(r.Escrito(19, 100), "     10,00");
  EXPECT_EQ(r.Escrito(33, 7), std::string(80, 'a'));
  EXPECT_EQ(r.Escrito(34, 7), std::string(80, 'b'));
  EXPECT_EQ(r.Escrito(35, 7), std::string(76, 'c'));
  EXPECT_EQ(r.paginas[0].find("zzz"), std::string::npos);
  EXPECT_EQ(r.Escrito(44, 2), "Transportes Agil");
  EXPECT_EQ(r.Escrito(44, 102), "RXA-1B23");
  EXPECT_EQ(r.Em(12, 148, 10), "14/12/2026");
  EXPECT_EQ(r.Em(14, 148, 10), "15/12/2026");
  EXPECT_EQ(r.Escrito(39, 138), "    130,00");

  Nota(201, 1, 140);
  Itens(201, 14, 300);
  Impressao demais = Imprime(ImprimeNotaEntradaDramenCP, 201);
  EXPECT_EQ(demais.resultado, "abort");
  EXPECT_TRUE(demais.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
  ASSERT_FALSE(Ui().Messages().empty());
  EXPECT_EQ(Ui().Messages().back().text, "A nota possui mais itens que o permitido!");
  EXPECT_TRUE(UsoInterno(201).IsClear());
}

}  // namespace
}  // namespace entryprint::testing
