// The medium-template certificates through their exports: the product lines
// and pages, the closing line and the observation slices, the data blocks
// with the form's values, and each member's own rules (per-invoice pages and
// the order set, reserved observation lines, totals only in the last block,
// the billing date).
#include <gtest/gtest.h>

#include "MedioFixture.h"
#include "platform/core/Text.h"

namespace {

using certtest::ImpressaoMedio;
using certtest::LinhaMedio;
using certtest::LinhasMedio;

constexpr const char* kOrlosta = "ex_impressao_certificado_sanitario_orlosta";

// --- Orlosta ----------------------------------------------------------------------

TEST(CertificadoOrlosta, TwelveRowsFillOnePageWithItsBlock) {
  ImpressaoMedio i(LinhasMedio(12));
  ASSERT_EQ(i.Imprime(kOrlosta), "");
  EXPECT_EQ(i.Paginas(), 1);
  struct Caso {
    int linha, coluna;
    std::string texto;
  };
  const Caso casos[] = {
      {11, 9, "PRODUTO 1"},
      {11, 76, "      1.234,500"},
      {11, 97, "     10,00"},
      {11, 110, "CAIXAS"},
      {22, 9, "PRODUTO 12"},
      {24, 22, "1501"},
      {24, 52, "0"},
      {24, 76, "     14.814,000"},
      {24, 97, "    120,00"},
      {24, 116, "0 GRAUS"},
      {26, 86, "FRIGORIFICO VALE VERDE"},
      {27, 86, "CLIENTE PLANALTO"},
      {28, 86, "TRANSPORTES SUL"},
      {29, 29, "TRUCK PLACA: MKX4B21"},
      {29, 86, "LAGES - SC"},
      {30, 30, "00:00:00"},
      {30, 86, "004512"},
      {31, 61, "00"},
      {34, 76, "16"},
      {34, 86, "Dezembro"},
      {34, 126, "26"},
  };
  for (const Caso& c : casos) EXPECT_EQ(i.Em(1, c.linha, c.coluna), c.texto) << c.linha << "," << c.coluna;
  // No closing line on a full page without an observation, no "CONTINUA...".
  EXPECT_EQ(i.NaLinha(1, 23), 0);
  EXPECT_TRUE(i.Contendo("CONTINUA").empty());
  EXPECT_EQ(i.Escrita(1, 34, 76)->style, 16);
  EXPECT_EQ(i.Escrita(1, 11, 9)->component, "RDprint2");
}

TEST(CertificadoOrlosta, AFullPageWithAMemoGoesOnWithTheObservationOnPageTwo) {
  ImpressaoMedio i(LinhasMedio(12));
  i.f.form->Memo1->SetText("Carga inspecionada.");
  ASSERT_EQ(i.Imprime(kOrlosta), "");
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.Em(1, 22, 124), "CONTINUA...");
  EXPECT_EQ(i.Em(1, 24, 76), "     14.814,000");
  // The page that holds only the observation: no '*' line on its first item line.
  EXPECT_EQ(i.Em(2, 11, 9), "Carga inspecionada.");
  EXPECT_EQ(i.Em(2, 24, 76), "          0,000");
  EXPECT_EQ(i.Em(2, 24, 97), "      0,00");
}

TEST(CertificadoOrlosta, ElevenRowsAndALongMemoCloseThePageBeforeTheFirstSlice) {
  ImpressaoMedio i(LinhasMedio(11));
  i.f.form->Memo1->SetText(std::string(126, 'a') + std::string(126, 'b') + std::string(48, 'c'));
  ASSERT_EQ(i.Imprime(kOrlosta), "");
  EXPECT_EQ(i.Em(1, 22, 9), std::string(73, '*'));
  EXPECT_EQ(i.Escrita(1, 22, 9)->style, 16);
  EXPECT_EQ(i.Em(1, 21, 124), "CONTINUA...");
  EXPECT_EQ(i.Em(2, 11, 9), std::string(126, 'a'));
  EXPECT_EQ(i.Em(2, 12, 9), std::string(126, 'b'));
  EXPECT_EQ(i.Em(2, 13, 9), std::string(48, 'c'));
  EXPECT_EQ(i.Em(2, 24, 76), "          0,000");
}

TEST(CertificadoOrlosta, SlicesPrintWhileTheTextReachesTheirFirstCharacter) {
  // The third slice starts at character 253: a text of exactly 253
  // characters prints it (its last character is not lost).
  struct Caso {
    int tamanho;
    std::vector<int> fatias;  // lengths of the slices printed
  } casos[] = {
      {1, {}}, {2, {2}}, {126, {126}}, {127, {126, 1}}, {252, {126, 126}}, {253, {126, 126, 1}}, {400, {126, 126, 126}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tamanho);
    ImpressaoMedio i(LinhasMedio(1));
    i.f.form->Memo1->SetText(std::string(static_cast<size_t>(c.tamanho), 'o'));
    ASSERT_EQ(i.Imprime(kOrlosta), "");
    std::vector<int> impressas;
    for (int l = 13; l <= 16; ++l)
      if (auto t = i.Em(1, l, 9)) impressas.push_back(core::Length(*t));
    EXPECT_EQ(impressas, c.fatias);
    EXPECT_EQ(i.Em(1, 12, 9), std::string(73, '*'));
  }
}

TEST(CertificadoOrlosta, TheVizudivorRuleTakesCompanyThreeOnlyForTheExactName) {
  struct Caso {
    std::string remetente;
    bool transferencia;
    std::string remetenteImpresso, embarcadorImpresso;
  } casos[] = {
      {"VIZUDIVOR", false, "ORLOSTA ALIMENTOS S.A.", "FRIGORIFICO ORLOSTA LTDA"},
      {"Vizudivor", false, "Vizudivor", "TRANSPORTES SUL"},
      {"VIZUDIVOR", true, "REMETENTE DA ABA", "EMBARCADOR DA ABA"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.remetente + (c.transferencia ? " transfer" : ""));
    LinhaMedio modelo;
    modelo.remetente = c.remetente;
    ImpressaoMedio i(LinhasMedio(2, modelo));
    i.f.lib.Exec(
        "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) "
        "VALUES (3, 'ORLOSTA ALIMENTOS S.A.', 'Orlosta', 'PR')");
    i.f.form->CheckBox2->SetChecked(c.transferencia);
    i.f.form->edtRemetente->SetText("REMETENTE DA ABA");
    i.f.form->edtEmbarcador->SetText("EMBARCADOR DA ABA");
    ASSERT_EQ(i.Imprime(kOrlosta), "");
    EXPECT_EQ(i.Em(1, 26, 86), c.remetenteImpresso);
    EXPECT_EQ(i.Em(1, 28, 86), c.embarcadorImpresso);
  }
}

TEST(CertificadoOrlosta, AnEmptyReportPrintsTheObservationAndOneBlock) {
  ImpressaoMedio i;
  i.f.form->Memo1->SetText("Sem produtos.");
  ASSERT_EQ(i.Imprime(kOrlosta), "");
  EXPECT_EQ(i.Paginas(), 1);
  EXPECT_EQ(i.Em(1, 11, 9), "Sem produtos.");
  EXPECT_EQ(i.Em(1, 24, 76), "          0,000");
  EXPECT_EQ(i.Em(1, 24, 22), "");
}

}  // namespace
