// The medium-template transit guides through their exports: product lines
// and pages, the closing line, the observation as each guide lays it out
// (reserved lines, memo lines, slices), the data blocks with the form's
// values and the billing date, and what the guides leave on the form.
#include <gtest/gtest.h>

#include "MedioFixture.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/Rotinas_Recebimento.h"

namespace {

using certtest::ImpressaoMedio;
using certtest::ItensNaNota;
using certtest::LinhaMedio;
using certtest::LinhasMedio;

constexpr const char* kOrlosta = "ex_impressao_guia_transito_orlosta";
constexpr const char* kOrlostaNorte = "ex_impressao_guia_transito_orlostanorte";

// --- Orlosta -----------------------------------------------------------------------

TEST(GuiaOrlosta, AShortObservationTakesTheReservedLinesAndFillsTheLastPage) {
  ImpressaoMedio i;
  ItensNaNota(i, 2701, 2710, 11);  // 14 rows of product and order
  i.f.form->Memo1->SetText("Observacao");
  ASSERT_EQ(i.Imprime(kOrlosta, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.Em(1, 12, 5), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  EXPECT_EQ(i.Em(1, 12, 76), "      2.400,000");
  EXPECT_EQ(i.Em(1, 12, 96), "   120,00");
  EXPECT_EQ(i.Em(1, 24, 5), "CORTE 2719");
  EXPECT_EQ(i.Em(1, 25, 5), std::string(126, '*'));
  EXPECT_EQ(i.Escrita(1, 25, 5)->component, "RDprint1");
  EXPECT_EQ(i.Em(1, 26, 5), "Obs:Observacao" + std::string(112, 'X'));
  EXPECT_EQ(i.Em(1, 27, 18), "1501 a 1502");
  EXPECT_TRUE(i.Contendo("CONTINUA").empty());
  // Page 2: the last row, then the observation again and lines of 'X'.
  EXPECT_EQ(i.Em(2, 12, 5), "CORTE 2720");
  EXPECT_EQ(i.Em(2, 13, 5), std::string(126, '*'));
  EXPECT_EQ(i.Escrita(2, 13, 5)->component, "RDprint2");
  EXPECT_EQ(i.Em(2, 14, 5), "Obs:Observacao" + std::string(112, 'X'));
  for (int l = 15; l <= 26; ++l) EXPECT_EQ(i.Em(2, l, 5), std::string(126, 'X')) << l;
  EXPECT_EQ(i.Em(2, 27, 76), "        500,000");
}

TEST(GuiaOrlosta, WithoutMemoTheItemsCloseWithAsterisksAndTheBlockHasTheLoadsValues) {
  ImpressaoMedio i;
  i.f.form->edVias->SetValue(0);
  ASSERT_EQ(i.Imprime(kOrlosta, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 1);
  // Rows by product code; the block's row values are the last row's (order 2701's).
  EXPECT_EQ(i.Em(1, 14, 5), "FARINHA DE VISCERAS DE AVES (NAO COMESTIVEL)");
  EXPECT_EQ(i.Em(1, 15, 5), std::string(74, '*'));
  EXPECT_EQ(i.Escrita(1, 15, 5)->style, 16);
  EXPECT_EQ(i.NaLinha(1, 16), 0);
  struct Caso {
    int linha, coluna;
    std::string texto;
  } casos[] = {
      {27, 18, "1501 a 1502"},
      {27, 76, "      5.000,000"},
      {27, 96, "   240,00"},
      {27, 122, "0 GRAUS"},
      {29, 28, "Chapecó - SC"},
      {29, 84, "Frigorífico Vale Verde Ltda"},
      {31, 28, "CARIMBO OFICIAL"},
      {32, 35, "VALE VERDE - S.I.F 1234"},
      {34, 84, "Lages - SC"},
      {35, 35, "00:00:00"},
      {35, 84, "004512 / S.I.F 1234"},
      {39, 72, "Chapecó"},
      {39, 98, "16"},
      {39, 110, "Dezembro"},
      {39, 128, "2026"},
  };
  for (const Caso& c : casos) EXPECT_EQ(i.Em(1, c.linha, c.coluna), c.texto) << c.linha << "," << c.coluna;
  EXPECT_FALSE(i.Em(1, 37, 74));  // no copies when edVias is 0
  EXPECT_NE(i.f.form->Relatorio().SQL().Text().find("NOTA_INI"), std::string::npos);
}

TEST(GuiaOrlosta, TheTransferTabReplacesTheLoadsValues) {
  ImpressaoMedio i;
  TF_CertificadoInspecao& f = *i.f.form;
  f.CheckBox2->SetChecked(true);
  f.edtPontoEmbarque->SetText("PORTO");
  f.edtRemetente->SetText("REMETENTE DA ABA");
  f.edtEstabelecimentoOrigem->SetText("ORIGEM DA ABA");
  f.edtEmbarcador->SetText("EMBARCADOR DA ABA");
  f.edVias->SetValue(3);
  ASSERT_EQ(i.Imprime(kOrlosta, {}, ""), "");
  EXPECT_EQ(i.Em(1, 29, 28), "PORTO");
  EXPECT_EQ(i.Em(1, 29, 84), "REMETENTE DA ABA");
  EXPECT_EQ(i.Em(1, 32, 35), "ORIGEM DA ABA");
  EXPECT_EQ(i.Em(1, 32, 86), "EMBARCADOR DA ABA");
  EXPECT_EQ(i.Em(1, 37, 74), "03");
}

// --- OrlostaNorte --------------------------------------------------------------------

TEST(GuiaOrlostaNorte, PrintsEightShownMemoLinesAndGivesTheMemoBack) {
  ImpressaoMedio i(LinhasMedio(2));
  std::string memo;
  for (int n = 1; n <= 20; ++n) memo += (n > 1 ? "\r\n" : "") + std::string("linha ") + std::to_string(n);
  i.f.form->Memo1->SetWrapWidth(40);
  i.f.form->Memo1->SetText(memo);
  ASSERT_EQ(i.Imprime(kOrlostaNorte), "");
  EXPECT_EQ(i.Em(1, 11, 9), "PRODUTO 1");
  EXPECT_EQ(i.Em(1, 13, 9), std::string(74, '*'));
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(i.Em(1, 13 + n, 9), " " + Justifica("linha " + std::to_string(n), 74)) << n;
  EXPECT_EQ(i.NaLinha(1, 22), 0);
  EXPECT_EQ(i.Contendo("OBS:").size(), 1u);
  EXPECT_EQ(i.Escrita(1, 14, 9)->style, 16);
  EXPECT_EQ(i.Em(1, 30, 86), "004512 / S.I.F 1234");
  EXPECT_EQ(i.Em(1, 28, 30), "VALE VERDE - S.I.F 1234");
  EXPECT_EQ(i.Em(1, 34, 78), "16");
  EXPECT_EQ(i.Em(1, 34, 128), "26");
  EXPECT_EQ(i.f.form->Memo1->Text(), memo);
}

TEST(GuiaOrlostaNorte, AnEmptyMemoPrintsEightLinesOfTheFillerOnANewPage) {
  ImpressaoMedio i(LinhasMedio(12));
  i.f.form->Memo1->SetWrapWidth(40);
  ASSERT_EQ(i.Imprime(kOrlostaNorte), "");
  // A full page and an empty memo: no closing line; the filler lines are
  // the observation, so the full page is closed (without "CONTINUA...").
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.NaLinha(1, 23), 0);
  EXPECT_EQ(i.Em(1, 24, 76), "     14.814,000");
  EXPECT_TRUE(i.Contendo("CONTINUA").empty());
  EXPECT_EQ(i.Contendo("OBS:").size(), 1u);
  for (int l = 11; l <= 18; ++l) {
    auto linha = i.Em(2, l, 9);
    ASSERT_TRUE(linha) << l;
    EXPECT_EQ(core::Length(*linha), 75) << l;
    EXPECT_EQ(linha->find_first_not_of(" X"), std::string::npos) << l;
    EXPECT_NE(linha->find('X'), std::string::npos) << l;
  }
  EXPECT_EQ(i.NaLinha(2, 19), 0);
  EXPECT_EQ(i.Em(2, 24, 76), "          0,000");
  EXPECT_EQ(i.f.form->Memo1->Text(), "");
}

}  // namespace
