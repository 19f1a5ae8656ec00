// Rules several layouts share, checked where they print: a report row
// without an emission date prints today's date (the test's clock:
// 16/12/2026); the host form's Memo1 shows the lines its 450 pixels of
// Courier New hold, so the guides that print it line by line print the whole
// text; an override of blanks in a data block prints its blanks (the small
// template's: ModeloPequeno_test).
#include <gtest/gtest.h>

#include "ImpressaoTeste.h"
#include "MedioFixture.h"
#include "platform/core/Text.h"
#include "platform/print/ReportText.h"

namespace {

using certtest::ImpressaoMedio;
using certtest::LinhasMedio;

//! The medium fixture's report statement with a null DATA_EMISSAO.
std::string SqlSemDataEmissao() {
  const std::string sql = ImpressaoMedio::SqlLinhas();
  const std::string data = "TO_DATE('15/12/2026', 'DD/MM/YYYY') DATA_EMISSAO";
  EXPECT_NE(sql.find(data), std::string::npos);
  return core::StringReplace(sql, data, "NULL DATA_EMISSAO");
}

TEST(DataEmissaoNula, TheDramenMembersPrintTodaysDate) {
  struct Celula {
    int linha, coluna;
    const char* texto;
  };
  struct Caso {
    const char* exportacao;
    std::vector<Celula> data;  // day, month name, year
  } casos[] = {
      {"ex_impressao_guia_transito_dramen", {{35, 91, "16"}, {35, 103, "Dezembro"}, {35, 132, "26"}}},
      {"ex_impressao_certificado_sanitario_dramen", {{35, 92, "16"}, {35, 102, "Dezembro"}, {35, 132, "26"}}},
      {"ex_impressao_guia_transito_dramen_para", {{40, 75, "16"}, {40, 98, "Dezembro"}, {40, 125, "2026"}}},
      {"ex_impressao_certificado_sanitario_dramen_para",
       {{40, 75, "16"}, {40, 98, "Dezembro"}, {40, 125, "2026"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    ImpressaoMedio i(LinhasMedio(1));
    ASSERT_EQ(i.Imprime(c.exportacao, {}, SqlSemDataEmissao()), "");
    for (const Celula& d : c.data) {
      EXPECT_EQ(i.Em(1, d.linha, d.coluna), d.texto) << d.linha << "," << d.coluna;
    }
    EXPECT_TRUE(i.Contendo("1899").empty());
  }
}

TEST(DataEmissaoNula, TheSorvelaCertificateBlockPrintsTodaysDate) {
  certtest::ImpressaoTeste p(1, {{"DATA_EMISSAO", "NULL"}});
  p.Imprime("ex_impressao_certificado_sanitario_sorvela");
  EXPECT_EQ(p.Em(1, 34, 94), certtest::Textos{"16"});
  EXPECT_EQ(p.Em(1, 34, 106), certtest::Textos{"Dezembro"});
  EXPECT_EQ(p.Em(1, 34, 135), certtest::Textos{"2026"});
}

// --- Overrides of blanks in the form-method block ------------------------------------------

TEST(SobreposicaoDeBrancos, TheSorvelaCertificateBlockPrintsTheBlanks) {
  certtest::ImpressaoTeste p(1);
  p.f.form->edit_notas->SetText(" ");
  p.f.form->edit_consignatario->SetText("   ");
  p.f.form->edit_destino->SetText("  ");
  p.Imprime("ex_impressao_certificado_sanitario_sorvela");
  EXPECT_EQ(p.Em(1, 23, 30), certtest::Textos{" "});
  EXPECT_EQ(p.Em(1, 27, 103), certtest::Textos{"   "});
  EXPECT_EQ(p.Em(1, 29, 96), certtest::Textos{"  "});
}

// --- Memo1 of the host form -------------------------------------------------------------

TEST(Memo1DoFormulario, ShowsTheCharactersOf450PixelsOfCourierNew) {
  certtest::CertificadoFixture f;
  ui::Memo& memo = *f.form->Memo1;
  EXPECT_EQ(memo.Width(), 450);
  EXPECT_EQ(memo.Font().Name, "Courier New");
  EXPECT_EQ(memo.Font().Size, 8);
  EXPECT_TRUE(memo.WordWrap());
  EXPECT_EQ(memo.WrapWidth(), 67);
  // The memo breaks a paragraph where the report layer breaks it in a box
  // 450 pixels wide in the same font.
  const std::string texto =
      "Produto mantido congelado a -18 graus durante todo o transporte, carga lacrada na origem "
      "e inspecionada pelo servico oficial; a temperatura foi registrada em cada parada do veiculo.";
  memo.SetText(texto);
  print::TextMeasurer medida;
  const print::ReportFont courier{.name = "Courier New", .size = 8};
  const auto esperadas =
      medida.Lines(courier, texto, 450 * print::PointsPerUnit(print::ReportUnits::Pixels), true);
  EXPECT_EQ(memo.WrappedLines().Lines(), esperadas);
  EXPECT_GT(esperadas.size(), 2u);
}

TEST(Memo1DoFormulario, TheHalvestroGuidePrintsAWholeParagraphInTheMemosLines) {
  // 25 words of 9 characters and 24 blanks: 249 characters; a line of 67
  // characters holds 6 words (59 characters; 7 take 69).
  std::vector<std::string> palavras;
  for (int n = 1; n <= 25; ++n)
    palavras.push_back(std::string(n < 10 ? "produto0" : "produto") + std::to_string(n));
  auto junta = [&](int de, int ate) {
    std::string texto;
    for (int n = de; n <= ate; ++n) texto += (n > de ? " " : "") + palavras[static_cast<size_t>(n - 1)];
    return texto;
  };
  const std::string memo = junta(1, 25);
  ASSERT_EQ(core::Length(memo), 249);

  ImpressaoMedio i(LinhasMedio(1));
  i.f.form->Memo1->SetText(memo);
  ASSERT_EQ(i.Imprime("ex_impressao_guia_transito_halvestro"), "");
  EXPECT_EQ(i.Em(1, 14, 6), "PRODUTO 1");
  EXPECT_EQ(i.Em(1, 15, 6), std::string(74, '*'));
  EXPECT_EQ(i.Em(1, 16, 6), "OBS:");
  EXPECT_EQ(i.Em(1, 16, 12), " " + junta(1, 6));
  EXPECT_EQ(i.Em(1, 17, 12), " " + junta(7, 12));
  EXPECT_EQ(i.Em(1, 18, 12), " " + junta(13, 18));
  EXPECT_EQ(i.Em(1, 19, 12), " " + junta(19, 24));
  EXPECT_EQ(i.Em(1, 20, 12), " " + junta(25, 25));
  EXPECT_FALSE(i.Em(1, 21, 12));
  EXPECT_EQ(i.Contendo("OBS:").size(), 1u);
  EXPECT_EQ(i.f.form->Memo1->Text(), memo);
}

}  // namespace
