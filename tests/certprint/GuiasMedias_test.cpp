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

using namespace certtest;

// The export names must match the library's spelling exactly, because lookup is case-sensitive and
// an unknown name raises an exception instead of finding a near match.
constexpr const char* kGuiaOrlosta = "ex_impressao_guia_transito_orlosta";
constexpr const char* kGuiaOrlostaNorte = "ex_impressao_guia_transito_orlostanorte";
constexpr const char* kGuiaHalvestro = "ex_impressao_guia_transito_halvestro";
constexpr const char* kGuiaLumbrava = "ex_impressao_guia_transito_lumbrava";
constexpr const char* kGuiaDramen = "ex_impressao_guia_transito_dramen";
constexpr const char* kGuiaDramenPara = "ex_impressao_guia_transito_dramen_para";
constexpr const char* kGuiaCalvindo = "ex_impressao_guia_transito_calvindovindo";

// --- Orlosta -----------------------------------------------------------------------

TEST(GuiaOrlosta, AShortObservationTakesTheReservedLinesAndFillsTheLastPage) {
  // The load has three rows of its own, and eleven items, CORTE 2710 to CORTE 2720, join order
  // 2701. Page 1 has thirteen row lines, 12 to 24: the three rows take 12 to 14, CORTE 2710 falls
  // on 15 and CORTE 2719 on 24, so CORTE 2720 alone moves to page 2.
  ImpressaoMedio i;
  ItensNaNota(i, 2701, 2710, 11);  // 14 rows of product and order
  i.f.form->Memo1->SetText("Observacao");
  // The braces leave the optional order list unset, so the fixture's own orders print. This
  // differs from an explicit empty vector, which selects no order at all. The empty SQL text makes
  // the guide use its own statement.
  ASSERT_EQ(i.Imprime(kGuiaOrlosta, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.Em(1, 12, 5), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  EXPECT_EQ(i.Em(1, 12, 76), "      2.400,000");
  EXPECT_EQ(i.Em(1, 12, 96), "   120,00");
  EXPECT_EQ(i.Em(1, 24, 5), "CORTE 2719");
  EXPECT_EQ(i.Em(1, 25, 5), std::string(126, '*'));
  // The closing line of a full page goes through RDprint1, while the one after the last row, on
  // page 2, goes through RDprint2. Checking the component tells the two paths apart even though
  // the text is the same.
  EXPECT_EQ(i.Escrita(1, 25, 5)->component, "RDprint1");
  // The text is filled with X up to the width of the asterisk line: "Obs:" is 4 characters and
  // "Observacao" 10, so 126 - 14 = 112 are added.
  EXPECT_EQ(i.Em(1, 26, 5), "Obs:Observacao" + std::string(112, 'X'));
  EXPECT_EQ(i.Em(1, 27, 18), "1501 a 1502");
  EXPECT_TRUE(i.Contendo("CONTINUA").empty());
  // Page 2: the last row, then the observation again and lines of 'X'.
  EXPECT_EQ(i.Em(2, 12, 5), "CORTE 2720");
  EXPECT_EQ(i.Em(2, 13, 5), std::string(126, '*'));
  EXPECT_EQ(i.Escrita(2, 13, 5)->component, "RDprint2");
  EXPECT_EQ(i.Em(2, 14, 5), "Obs:Observacao" + std::string(112, 'X'));
  for (int l = 15; l <= 26; ++l) EXPECT_EQ(i.Em(2, l, 5), std::string(126, 'X')) << l;
  // The weight is the page's own and not the load's: page 2 holds only CORTE 2720, which weighs
  // 500.
  EXPECT_EQ(i.Em(2, 27, 76), "        500,000");
}

// With no observation, the closing line is 74 asterisks instead of 126 and nothing is printed
// below it until the data block.
TEST(GuiaOrlosta, WithoutMemoTheItemsCloseWithAsterisksAndTheBlockHasTheLoadsValues) {
  ImpressaoMedio i;
  i.f.form->edVias->SetValue(0);
  ASSERT_EQ(i.Imprime(kGuiaOrlosta, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 1);
  // Rows by product code; the block's row values are the last row's (order 2701's).
  EXPECT_EQ(i.Em(1, 14, 5), "FARINHA DE VISCERAS DE AVES (NAO COMESTIVEL)");
  EXPECT_EQ(i.Em(1, 15, 5), std::string(74, '*'));
  EXPECT_EQ(i.Escrita(1, 15, 5)->style, 16);
  EXPECT_EQ(i.NaLinha(1, 16), 0);
  // Each case is a line, a column and the exact text expected there. The weight of 5.000,000 is
  // the sum of the three rows: 2.400 and 1.000 from order 2701 and 1.600 from order 2702.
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
  // Em returns an empty optional when nothing was written at a position, so this requires that no
  // write took place. A write of empty text would fail here; other tests compare with "" to
  // require exactly that.
  EXPECT_FALSE(i.Em(1, 37, 74));  // no copies when edVias is 0
  // The report must now hold the guide's own statement, recognised by its NOTA_INI, since the test
  // passed no SQL.
  EXPECT_NE(i.f.form->Relatorio().SQL().Text().find("NOTA_INI"), std::string::npos);
}

// CheckBox2 switches the block from the report's values to the edits of the tab. Each edit gets a
// different text so that a value printed in the wrong place shows up.
TEST(GuiaOrlosta, TheTransferTabReplacesTheLoadsValues) {
  ImpressaoMedio i;
  TF_CertificadoInspecao& f = *i.f.form;
  f.CheckBox2->SetChecked(true);
  f.edtPontoEmbarque->SetText("PORTO");
  f.edtRemetente->SetText("REMETENTE DA ABA");
  f.edtEstabelecimentoOrigem->SetText("ORIGEM DA ABA");
  f.edtEmbarcador->SetText("EMBARCADOR DA ABA");
  f.edVias->SetValue(3);
  ASSERT_EQ(i.Imprime(kGuiaOrlosta, {}, ""), "");
  EXPECT_EQ(i.Em(1, 29, 28), "PORTO");
  EXPECT_EQ(i.Em(1, 29, 84), "REMETENTE DA ABA");
  EXPECT_EQ(i.Em(1, 32, 35), "ORIGEM DA ABA");
  EXPECT_EQ(i.Em(1, 32, 86), "EMBARCADOR DA ABA");
  // The number of copies is padded to two digits, so 3 prints as "03".
  EXPECT_EQ(i.Em(1, 37, 74), "03");
}

// --- OrlostaNorte --------------------------------------------------------------------

TEST(GuiaOrlostaNorte, PrintsEightShownMemoLinesAndGivesTheMemoBack) {
  ImpressaoMedio i(LinhasMedio(2));
  std::string memo;
  // Twenty memo lines are far more than the eight the guide prints, so the cut is exercised. The
  // last check then needs all twenty back in the memo, not only the printed ones.
  for (int n = 1; n <= 20; ++n) memo += (n > 1 ? "\r\n" : "") + std::string("linha ") + std::to_string(n);
  i.f.form->Memo1->SetWrapWidth(40);
  i.f.form->Memo1->SetText(memo);
  ASSERT_EQ(i.Imprime(kGuiaOrlostaNorte), "");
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
  ASSERT_EQ(i.Imprime(kGuiaOrlostaNorte), "");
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
    // The length is the leading blank plus the 74 characters of the widened line. The checks that
    // follow allow only blanks and X, and ask for at least one X, so a blank line would not pass
    // as filler.
    EXPECT_EQ(core::Length(*linha), 75) << l;
    EXPECT_EQ(linha->find_first_not_of(" X"), std::string::npos) << l;
    EXPECT_NE(linha->find('X'), std::string::npos) << l;
  }
  EXPECT_EQ(i.NaLinha(2, 19), 0);
  EXPECT_EQ(i.Em(2, 24, 76), "          0,000");
  EXPECT_EQ(i.f.form->Memo1->Text(), "");
}

// --- Halvestro, Lumbrava, Dramen, Dramen Para -------------------------------------

TEST(GuiaHalvestro, ElevenRowsAndAOneLineMemo) {
  auto linhas = LinhasMedio(11);
  // The last row gets its own invoice and a small weight so that the two pages can be told apart.
  // Page 1 totals its ten printed rows, 10 x 1.234,5 = 12.345, but its block shows invoice 1599,
  // that of the eleventh row, which opens page 2.
  linhas.back().notas = "1599";
  linhas.back().peso = 10;
  ImpressaoMedio i(linhas);
  // With a billing date stored, the block prints that day, month and year. The next test leaves it
  // unset and gets the current day instead.
  i.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('14/11/2026', 'DD/MM/YYYY')");
  i.f.form->Memo1->SetText("Carga lacrada.");
  ASSERT_EQ(i.Imprime(kGuiaHalvestro), "");
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.Em(1, 14, 6), "PRODUTO 1");
  EXPECT_EQ(i.Em(1, 14, 70), "      1.234,500");
  EXPECT_EQ(i.Em(1, 14, 90), "    10,00");
  EXPECT_EQ(i.Em(1, 24, 25), "1599");
  EXPECT_EQ(i.Em(1, 24, 70), "     12.345,000");
  EXPECT_EQ(i.Em(1, 24, 110), "Temp.: 0 GRAUS");
  EXPECT_EQ(i.Em(1, 27, 31), "CONCORDIA - SC");
  EXPECT_EQ(i.Em(1, 28, 25), "HALVESTRO - S.I.F.: 6184");
  EXPECT_EQ(i.Em(1, 31, 90), "004512 / S.I.F 1234");
  EXPECT_FALSE(i.Em(1, 31, 39));
  EXPECT_EQ(i.Em(1, 32, 80), "0");
  EXPECT_EQ(i.Em(1, 35, 33), core::PadLeft("Chapecó - SC", 30));
  EXPECT_EQ(i.Escrita(1, 35, 33)->component, "RDprint1");
  EXPECT_EQ(i.Escrita(1, 35, 33)->style, 16);
  EXPECT_EQ(i.Em(1, 35, 88), "14");
  EXPECT_EQ(i.Em(1, 35, 99), "Novembro");
  EXPECT_EQ(i.Em(1, 35, 126), "26");
  EXPECT_EQ(i.Em(2, 14, 6), "PRODUTO 11");
  EXPECT_EQ(i.Em(2, 15, 6), std::string(74, '*'));
  EXPECT_EQ(i.Em(2, 16, 6), "OBS:");
  EXPECT_EQ(i.Em(2, 16, 12), " Carga lacrada.");
  EXPECT_EQ(i.Em(2, 24, 70), "         10,000");
  EXPECT_TRUE(i.Contendo("CONTINUA").empty());
  EXPECT_EQ(i.f.form->Memo1->Text(), "Carga lacrada.");
  // The guide leaves this font size on the form's RDprint2 after it ends, so a later print on the
  // same form starts from it.
  EXPECT_EQ(i.f.form->RDprint2->FonteTamanhoPadrao, print::S17cpp);
}

// The memo's outer blanks are trimmed and the row's observation is added after one blank, giving
// "Carga lacrada na origem. Manter congelado.", which wraps at 20 into the three lines checked.
// Afterwards the memo holds its original text, outer blanks included.
TEST(GuiaHalvestro, TheFirstRowsObservationJoinsTheMemoWhileTheGuidePrints) {
  LinhaMedio modelo;
  modelo.observacao = "Manter congelado.";
  ImpressaoMedio i(LinhasMedio(1, modelo));
  i.f.form->Memo1->SetWrapWidth(20);
  i.f.form->Memo1->SetText("  Carga lacrada na origem.  ");
  i.f.form->CheckBox2->SetChecked(true);
  i.f.form->edtRemetente->SetText("REMETENTE DA ABA");
  ASSERT_EQ(i.Imprime(kGuiaHalvestro), "");
  EXPECT_EQ(i.Em(1, 16, 12), " Carga lacrada na");
  EXPECT_EQ(i.Em(1, 17, 12), " origem. Manter");
  EXPECT_EQ(i.Em(1, 18, 12), " congelado.");
  EXPECT_EQ(i.Em(1, 27, 90), "REMETENTE DA ABA");
  EXPECT_EQ(i.Em(1, 28, 25), "HALVESTRO - S.I.F.: 6184");  // the tab's brand is empty
  EXPECT_EQ(i.Em(1, 35, 88), "16");                        // no billing date: today
  EXPECT_EQ(i.f.form->Memo1->Text(), "  Carga lacrada na origem.  ");
}

TEST(GuiasMedias, AFailedPrintGivesMemo1ItsTextBack) {
  struct Caso {
    const char* exportacao;
    // This is the memo's text after the failure. Dramen Para and Lumbrava leave it without its
    // outer blanks, while the other three restore it character for character.
    const char* depois;
  } casos[] = {
      {kGuiaHalvestro, "  Obs. do formulario  "},    {kGuiaDramen, "  Obs. do formulario  "},
      {kGuiaDramenPara, "Obs. do formulario"},       {kGuiaLumbrava, "Obs. do formulario"},
      {kGuiaOrlostaNorte, "  Obs. do formulario  "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    LinhaMedio modelo;
    // Halvestro adds the row's observation to the memo while it prints, so finding the form's text
    // alone afterwards shows that the memo was put back although the print was interrupted.
    modelo.observacao = "Manter congelado.";
    ImpressaoMedio i(LinhasMedio(2, modelo));
    i.f.form->Memo1->SetText("  Obs. do formulario  ");
    // Without SIF the first data block fails.
    const std::string sql = core::StringReplace(ImpressaoMedio::SqlLinhas(), "R.SIF, ", "");
    EXPECT_NE(i.Imprime(c.exportacao, {}, sql), "");
    EXPECT_EQ(i.f.form->Memo1->Text(), c.depois);
  }
}

TEST(GuiaLumbrava, PagesOf68LinesPackagesAndTheBlocksRules) {
  struct Caso {
    const char* nome;
    // The copies are printed even when zero, as "00", whereas Orlosta then prints nothing.
    double vias;
    std::string lacre;
    bool dataNoForm;
    const char* vi;
    // An unset value means that no write may happen at the seal's position, which is what an empty
    // seal number must give, even though the SIF part is still known.
    std::optional<std::string> lacreImpresso;
    const char* dia;
  } casos[] = {
      {"zero copies", 0, "004512", false, "00", "004512 / S.I.F 1234", "14"},
      {"no seal", 2, "", true, "02", std::nullopt, "05"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    LinhaMedio modelo;
    modelo.numeroLacre = c.lacre;
    auto linhas = LinhasMedio(2, modelo);
    // Two selected orders with different consignees are set up here, and both flags about them
    // must still be off on the form once the guide has ended.
    linhas[1].consignatario = "OUTRO CLIENTE";
    ImpressaoMedio i(linhas);
    i.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('14/11/2026', 'DD/MM/YYYY')");
    i.f.form->quantidadeSelecionada = 2;
    i.f.form->edVias->SetValue(c.vias);
    // The form's date wins over the billing date: the second case prints day 05 although
    // 14/11/2026 is stored, while the first, with no date on the form, prints 14.
    if (c.dataNoForm) i.f.form->edit_data_emissao->SetDate(core::EncodeDate(2026, 3, 5));
    ASSERT_EQ(i.Imprime(kGuiaLumbrava), "");
    EXPECT_EQ(i.Em(1, 19, 4), "PRODUTO 1");
    EXPECT_EQ(i.Em(1, 19, 95), "     7,00");
    EXPECT_EQ(i.Em(1, 19, 115), "SACOS");
    EXPECT_EQ(i.Em(1, 21, 2), std::string(78, '*'));
    // The packages add up to 2 x 7 = 14. The total is padded to ten characters, one more than the
    // quantity on a row.
    EXPECT_EQ(i.Em(1, 39, 95), "     14,00");
    EXPECT_EQ(i.Em(1, 44, 23), "LUMBRAVA");
    EXPECT_EQ(i.Escrita(1, 44, 23)->style, 128);
    EXPECT_EQ(i.Em(1, 51, 71), c.vi);
    EXPECT_EQ(i.Em(1, 50, 84), c.lacreImpresso);
    EXPECT_EQ(i.Em(1, 54, 66), "CONCORDIA - SC");
    EXPECT_EQ(i.Em(1, 54, 97), c.dia);
    EXPECT_EQ(i.Em(1, 54, 127), "2026");
    EXPECT_FALSE(i.f.form->diversosVerificado);
    EXPECT_FALSE(i.f.form->imprimeDiversos);
    // The page length and line spacing chosen for this guide stay on the form's RDprint2 after the
    // print.
    EXPECT_EQ(i.f.form->RDprint2->TamanhoQteLinhas, 68);
    EXPECT_EQ(i.f.form->RDprint2->TamanhoQteLPP, print::Oito);
  }
}

TEST(GuiaDramen, ObservationLinesWidenedTo72AndTheSenderWithTheCompanysSif) {
  ImpressaoMedio i(LinhasMedio(1));
  i.f.form->Memo1->SetWrapWidth(80);  // the host's setting: one memo line of 80
  // The text is 30 + 1 + 49 = 80 characters, exactly the wrap width, so it stays one memo line
  // although it is longer than the 72 the guide widens to.
  i.f.form->Memo1->SetText(std::string(30, 'a') + " " + std::string(49, 'b'));
  ASSERT_EQ(i.Imprime(kGuiaDramen), "");
  EXPECT_EQ(i.Em(1, 16, 6), std::string(74, '*'));
  EXPECT_EQ(i.Em(1, 17, 12), " " + Justifica(std::string(30, 'a') + " " + std::string(49, 'b'), 72));
  EXPECT_EQ(i.Em(1, 27, 90), "1234 - FRIGORIFICO VALE VERDE");
  EXPECT_EQ(i.Em(1, 29, 90), "1234 - TRANSPORTES SUL");
  EXPECT_EQ(i.Em(1, 28, 25), "VALE VERDE - S.I.F.: 1234");
  EXPECT_EQ(i.Em(1, 35, 91), "15");
}

// Comparing with "" requires a write of empty text at each position. Halvestro differs: it falls
// back to its own brand when the tab's edit is empty.
TEST(GuiaDramen, TheTransferTabPrintsEvenEmptyEdits) {
  ImpressaoMedio i(LinhasMedio(1));
  i.f.form->CheckBox2->SetChecked(true);
  ASSERT_EQ(i.Imprime(kGuiaDramen), "");
  EXPECT_EQ(i.Em(1, 28, 25), "");
  EXPECT_EQ(i.Em(1, 27, 90), "");
  EXPECT_EQ(i.Em(1, 35, 54), "");
}

TEST(GuiaDramenPara, ABreakAmongTheObservationLinesMovesNumbersAndSeries) {
  ImpressaoMedio i(LinhasMedio(13));
  i.f.form->Memo1->SetText("primeira\r\nsegunda");
  ASSERT_EQ(i.Imprime(kGuiaDramenPara), "");
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.Em(1, 28, 4), std::string(74, '*'));
  EXPECT_EQ(i.Em(1, 30, 27), "1501");
  EXPECT_EQ(i.Em(1, 30, 50), "0");
  EXPECT_FALSE(i.Em(1, 30, 23));
  EXPECT_EQ(i.Em(2, 15, 4), "OBS:");
  EXPECT_EQ(i.Escrita(2, 15, 4)->style, 16);
  EXPECT_EQ(i.Em(2, 15, 10), " " + Justifica("primeira", 72));
  EXPECT_EQ(i.Em(2, 16, 10), " " + Justifica("segunda", 72));
  EXPECT_EQ(i.Em(2, 30, 23), "1501");
  EXPECT_EQ(i.Em(2, 30, 53), "0");
  EXPECT_EQ(i.Em(2, 40, 125), "2026");
}

// --- Calvindo -------------------------------------------------------------------------

TEST(GuiaCalvindo, EachInvoiceEndsItsPageWithTheInvoiceBlock) {
  ImpressaoMedio i;
  // Order 2701 ends page 1 with three rows weighing 2.400 + 1.000 + 500 = 3.900. Order 2702 has
  // 1.600 + 2 x 500 = 2.600 on page 2.
  ItensNaNota(i, 2701, 2710, 1);
  ItensNaNota(i, 2702, 2720, 2);
  i.f.form->Memo1->SetWrapWidth(60);
  i.f.form->Memo1->SetText(std::string(400, 'o'));
  ASSERT_EQ(i.Imprime(kGuiaCalvindo, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 3);
  EXPECT_EQ(i.Em(1, 12, 5), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  EXPECT_EQ(i.Em(1, 14, 5), "CORTE 2710");
  EXPECT_EQ(i.Em(1, 24, 22), "1501");
  EXPECT_EQ(i.Em(1, 24, 76), "      3.900,000");
  EXPECT_EQ(i.Em(1, 24, 97), "    185,00");
  EXPECT_EQ(i.Em(1, 29, 86), "Itajaí - SC");
  EXPECT_EQ(i.Em(1, 34, 126), "26");
  EXPECT_FALSE(i.Em(1, 27, 18));
  EXPECT_EQ(i.Em(2, 12, 5), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  EXPECT_EQ(i.Em(2, 14, 5), "CORTE 2721");
  EXPECT_EQ(i.Em(2, 15, 5), std::string(74, '*'));
  // Ten memo lines: "OBS:" on the first, five slices, then lines without text.
  EXPECT_EQ(i.Em(2, 16, 5), "OBS:");
  EXPECT_EQ(i.Em(2, 16, 9), std::string(126, 'o'));
  // Slices are 126 characters wide. Three full ones use 378 of the 400 letters, leaving 22, and 52
  // pairs of blank and X fill the remaining 104.
  EXPECT_EQ(i.Em(2, 19, 9), std::string(22, 'o') + ReplicaTexto(" X", 52));
  int fatias = 0;
  for (const auto& w : i.Escritas()) fatias += w.column == 9;
  EXPECT_EQ(fatias, 5);
  // Twelve item lines while the observation prints: the ninth memo line opens page 3.
  EXPECT_EQ(i.NaLinha(2, 24), 0);
  EXPECT_EQ(i.Em(2, 27, 18), "1502");
  EXPECT_EQ(i.Em(2, 27, 76), "      2.600,000");
  EXPECT_EQ(i.Em(2, 31, 28), "CARIMBO OFICIAL");
  EXPECT_EQ(i.Em(2, 32, 35), "VALE VERDE - S.I.F 1234");
  EXPECT_EQ(i.Em(2, 39, 128), "2026");
  EXPECT_EQ(i.Em(3, 12, 5), "OBS:");
  EXPECT_EQ(i.Em(3, 13, 5), std::nullopt);
  // Page 3 carries only the rest of the observation, so its weight is zero.
  EXPECT_EQ(i.Em(3, 27, 76), "          0,000");
  EXPECT_EQ(i.f.form->Memo1->Text(), std::string(400, 'o'));
}

TEST(GuiaCalvindo, ObservationLinesNeverReachThePageBlock) {
  // 14 items and the closing line leave 15 lines used: the observation
  // starts on a new page instead of on the page block's lines.
  ImpressaoMedio i;
  ItensNaNota(i, 2701, 2710, 12);
  i.f.form->Memo1->SetWrapWidth(60);
  i.f.form->Memo1->SetText("Curta.");
  ASSERT_EQ(i.Imprime(kGuiaCalvindo, std::vector<int>{2701}, ""), "");
  EXPECT_EQ(i.Em(1, 25, 5), "CORTE 2721");
  EXPECT_EQ(i.Em(1, 26, 5), std::string(74, '*'));
  for (const auto& w : i.Escritas()) {
    if (w.text == "OBS:" || w.column == 9) {
      EXPECT_LE(w.line, 23) << "page " << w.page;
    }
  }
  EXPECT_EQ(i.Em(2, 12, 5), "OBS:");
}

TEST(GuiaCalvindo, WithoutSelectedOrdersOnlyTheObservationAndOneBlockPrint) {
  ImpressaoMedio i;
  i.f.form->Memo1->SetWrapWidth(60);
  i.f.form->Memo1->SetText("Sem pedidos.");
  // An explicit empty vector selects no orders, unlike the unset list used elsewhere, so no row
  // prints.
  ASSERT_EQ(i.Imprime(kGuiaCalvindo, std::vector<int>{}, ""), "");
  EXPECT_EQ(i.Paginas(), 1);
  EXPECT_EQ(i.Em(1, 12, 5), "OBS:");
  EXPECT_EQ(i.Em(1, 12, 9), "Sem pedidos." + ReplicaTexto(" X", 57));
  EXPECT_EQ(i.Em(1, 27, 76), "          0,000");
  EXPECT_EQ(i.Em(1, 27, 18), "");
  EXPECT_FALSE(i.Em(1, 24, 22));
  // The empty selection must leave no row with key 0 behind in the table.
  auto r = i.f.lib.Exec("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0");
  EXPECT_EQ(r.rows[0][0].AsString(), "0");
}


// --- The memo cut of OrlostaNorte and Calvindo ---------------------------------------

// Both guides keep the memo's first N shown lines (8 and 10): the text is
// cut where shown line N + 1 begins. Here every line is one long word but
// line N, which is short because the long word that opens line N + 1 does
// not fit after it: no part of that word may be printed.
TEST(GuiasMedias, TheMemoCutKeepsNothingOfTheFirstDeletedLine) {
  struct Caso {
    const char* exportacao;
    int linhas, largura;
    std::optional<std::vector<int>> pedidos;
    std::string sql;  // "": the guide's own statement
  };
  const Caso casos[] = {
      {kGuiaOrlostaNorte, 8, 40, std::nullopt, ImpressaoMedio::SqlLinhas()},
      {kGuiaCalvindo, 10, 60, std::vector<int>{}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    std::string memo;
    for (int l = 1; l < c.linhas; ++l) memo += std::string(static_cast<size_t>(c.largura - 1), 'a') + " ";
    memo += "curta " + std::string(static_cast<size_t>(c.largura - 1), 'z') + " fim";
    ImpressaoMedio i(LinhasMedio(1));
    i.f.form->Memo1->SetWrapWidth(c.largura);
    i.f.form->Memo1->SetText(memo);
    ASSERT_EQ(i.Imprime(c.exportacao, c.pedidos, c.sql), "");
    std::string impresso;
    for (const auto& w : i.Escritas()) {
      if (w.column != 9) continue;
      // The writes are joined because Calvindo prints in slices that ignore word ends, so "curta"
      // could be split between two of them.
      impresso += w.text;
      EXPECT_EQ(w.text.find('z'), std::string::npos) << "line " << w.line << ": " << w.text;
      EXPECT_EQ(w.text.find("fim"), std::string::npos) << "line " << w.line << ": " << w.text;
    }
    // Without this check the test would also pass if the guide printed none of the memo or cut
    // line N away as well.
    EXPECT_NE(impresso.find("curta"), std::string::npos);
  }
}

}  // namespace
