// The medium-template certificates through their exports: the product lines
// and pages, the closing line and the observation slices, the data blocks
// with the form's values, and each member's own rules (per-invoice pages and
// the order set, reserved observation lines, totals only in the last block,
// the billing date).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MedioFixture.h"
#include "host/ImpressaoCertificadoHost.h"
#include "platform/core/Text.h"

namespace {

using namespace certtest;

constexpr const char* kOrlosta = "ex_impressao_certificado_sanitario_orlosta";
constexpr const char* kOrlostaNorte = "ex_impressao_certificado_sanitario_orlostanorte";
constexpr const char* kCalvindo = "ex_impressao_certificado_sanitario_calvindo";
constexpr const char* kDramen = "ex_impressao_certificado_sanitario_dramen";
constexpr const char* kDramenPara = "ex_impressao_certificado_sanitario_dramen_para";
constexpr const char* kPradomi = "ex_impressao_certificado_sanitario_pradomi";

// --- Every member through the host -----------------------------------------------

TEST(ModeloMedio, EveryMemberPrintsTheDemoLoadThroughTheHostAndStampsNothing) {
  int membros = 0;
  for (const auto& e : certificado::Exportacoes()) {
    if (e.modelo != certificado::Modelo::Medio) continue;
    SCOPED_TRACE(e.exportacao);
    ++membros;
    certtest::CertificadoFixture f;
    const host::PedidoImpressao pedido{e.exportacao, {2701, 2702}, {{"Memo1", "Carga conferida."}}, ""};
    const host::ResultadoImpressao r =
        host::ImprimeCertificado(f.lib.Session(), pedido, [&](void* form) { certificado::Executa(e, form); });
    EXPECT_EQ(r.resultado, "ok");
    EXPECT_FALSE(r.paginas.empty());
    EXPECT_TRUE(r.lotesMarcados.empty());
    std::string texto;
    for (const auto& pagina : r.paginas) texto += pagina;
    EXPECT_NE(texto.find("COXA E SOBRECOXA DE FRANGO CONGELADA"), std::string::npos);
  }
  EXPECT_EQ(membros, 13);
}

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
      {1, {}},
      {2, {2}},
      {126, {126}},
      {127, {126, 1}},
      {252, {126, 126}},
      {253, {126, 126, 1}},
      {400, {126, 126, 126}},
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

// --- OrlostaNorte -----------------------------------------------------------------

TEST(CertificadoOrlostaNorte, RebuildsKeyZeroFromTheSelectedOrders) {
  ImpressaoMedio i;
  i.f.lib.Exec(
      "INSERT INTO KAVRO_VEN.PEDIDO (ID_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
      "SEQUENCIAL_ROMANEIO) VALUES (2703, 2703, 1, 2701, 2701)");
  i.f.Pedidos({2701, 9999});
  ASSERT_EQ(i.Imprime(kOrlostaNorte, std::vector<int>{2701, 2702, 2703}, ""), "");
  auto r = i.f.lib.Exec("SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO");
  std::vector<std::string> chave;
  for (const auto& row : r.rows) chave.push_back(row[0].AsString());
  EXPECT_EQ(chave, (std::vector<std::string>{"2701", "2702", "2703"}));
}

TEST(CertificadoOrlostaNorte, EachInvoiceEndsItsPageWithItsNumberAndTotals) {
  ImpressaoMedio i;
  ItensNaNota(i, 2701, 2710, 1);
  ItensNaNota(i, 2702, 2720, 2);
  i.f.form->Memo1->SetText("Inspecionado.");
  ASSERT_EQ(i.Imprime(kOrlostaNorte, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 2);
  EXPECT_EQ(i.Em(1, 11, 9), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  EXPECT_EQ(i.Em(1, 12, 9), "FARINHA DE VISCERAS DE AVES (NAO COMESTIVEL)");
  EXPECT_EQ(i.Em(1, 13, 9), "CORTE 2710");
  EXPECT_EQ(i.NaLinha(1, 14), 0);
  // The finished invoice's number and totals, the next invoice's row values.
  EXPECT_EQ(i.Em(1, 24, 22), "1501");
  EXPECT_EQ(i.Em(1, 24, 76), "      3.900,000");
  EXPECT_EQ(i.Em(1, 24, 96), "    185,00");
  EXPECT_EQ(i.Em(1, 29, 86), "Itajaí - SC");
  EXPECT_EQ(i.Em(1, 26, 86), "Frigorífico Vale Verde Ltda");
  EXPECT_EQ(i.Em(1, 30, 86), "004512");
  EXPECT_EQ(i.Em(1, 28, 86), "Frigorífico Vale Verde Ltda");  // Q_Empresa's name
  EXPECT_TRUE(i.Contendo("CONTINUA").empty());
  // Page 2: the second invoice, the closing line, the observation and its block.
  EXPECT_EQ(i.Em(2, 11, 9), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  EXPECT_EQ(i.Em(2, 13, 9), "CORTE 2721");
  EXPECT_EQ(i.Em(2, 14, 9), std::string(73, '*'));
  EXPECT_EQ(i.Em(2, 15, 9), "Inspecionado.");
  EXPECT_EQ(i.Em(2, 24, 22), "1502");
  EXPECT_EQ(i.Em(2, 24, 76), "      2.600,000");
  // The consignee is the first row's on every invoice's block.
  EXPECT_EQ(i.Em(1, 27, 86), "Comercial de Carnes Planalto Ltda");
  EXPECT_EQ(i.Em(2, 27, 86), "Comercial de Carnes Planalto Ltda");
}

// --- Calvindo ------------------------------------------------------------------------

TEST(CertificadoCalvindo, AShortObservationTakesTheLastTwoLinesOfAPage) {
  ImpressaoMedio i;
  ItensNaNota(i, 2701, 2710, 10);  // invoice 1501: 12 items
  i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
  i.f.form->Memo1->SetText("Observacao");
  ASSERT_EQ(i.Imprime(kCalvindo, {}, ""), "");
  EXPECT_EQ(i.Em(1, 20, 9), "CORTE 2717");
  EXPECT_EQ(i.Em(1, 21, 9), std::string(126, '*'));
  EXPECT_EQ(i.Em(1, 22, 9), "Obs:Observacao" + std::string(112, 'X'));
  EXPECT_EQ(i.Escrita(1, 22, 9)->component, "RDprint1");
  EXPECT_EQ(i.Em(1, 23, 124), "CONTINUA...");
  EXPECT_EQ(i.Em(1, 24, 22), "1501");
  EXPECT_EQ(i.Em(1, 24, 76), "      7.400,000");
  // The 11th item opens page 2; after the invoice's last item the
  // observation prints again and the item area fills with 'X'.
  EXPECT_EQ(i.Em(2, 11, 9), "CORTE 2718");
  EXPECT_EQ(i.Em(2, 12, 9), "CORTE 2719");
  EXPECT_EQ(i.Em(2, 13, 9), std::string(126, '*'));
  EXPECT_EQ(i.Em(2, 14, 9), "Obs:Observacao" + std::string(112, 'X'));
  for (int l = 15; l <= 22; ++l) EXPECT_EQ(i.Em(2, l, 9), std::string(126, 'X')) << l;
  EXPECT_EQ(i.Em(3, 11, 9), "COXA E SOBRECOXA DE FRANGO CONGELADA");
  // The date line shows the server's date without an emission date on the form.
  EXPECT_EQ(i.Em(3, 34, 76), "16");
  EXPECT_EQ(i.Em(3, 34, 126), "26");
}

TEST(CertificadoCalvindo, WithoutObservationOneLineOfAsterisksClosesTheItems) {
  // A memo of blanks and line breaks is no observation either.
  for (const char* memo : {"", " \r\n  "}) {
    SCOPED_TRACE(testing::PrintToString(std::string(memo)));
    ImpressaoMedio i;
    i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = ' '");
    i.f.form->Memo1->SetText(memo);
    i.f.form->edit_data_emissao->SetDate(core::EncodeDate(2026, 3, 5));
    i.f.form->edit_consignatario->SetText("CONSIGNATARIO DO FORM");
    ASSERT_EQ(i.Imprime(kCalvindo, {}, ""), "");
    EXPECT_EQ(i.Paginas(), 2);
    EXPECT_EQ(i.Em(2, 12, 9), std::string(126, '*'));
    EXPECT_EQ(i.Escrita(2, 12, 9)->style, 64);
    EXPECT_EQ(i.Em(2, 13, 9), std::nullopt);
    EXPECT_EQ(i.Em(1, 27, 86), "CONSIGNATARIO DO FORM");
    EXPECT_EQ(i.Em(2, 34, 76), "05");
    EXPECT_EQ(i.Em(2, 34, 86), "Março");
  }
}

TEST(ModeloMedio, TheFormsSenderAndShipperOverridesReplaceTheRows) {
  // The members whose reference values take the form's overrides (after the
  // VIZUDIVOR rule): each override goes to its own place in the block.
  struct Caso {
    const char* exportacao;
    int linhaRemetente, colunaRemetente, linhaEmbarcador, colunaEmbarcador;
  };
  const Caso casos[] = {
      {kCalvindo, 26, 86, 28, 86},
      {"ex_impressao_guia_transito_orlosta", 29, 84, 32, 86},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    ImpressaoMedio i;
    i.f.form->edit_remetente->SetText("REMETENTE DO FORM");
    i.f.form->edit_embarcador->SetText("EMBARCADOR DO FORM");
    ASSERT_EQ(i.Imprime(c.exportacao, {}, ""), "");
    EXPECT_EQ(i.Em(1, c.linhaRemetente, c.colunaRemetente), "REMETENTE DO FORM");
    EXPECT_EQ(i.Em(1, c.linhaEmbarcador, c.colunaEmbarcador), "EMBARCADOR DO FORM");
  }
}

TEST(CertificadoCalvindo, AnObservationLongerThanThePageNeverReachesTheDataBlock) {
  ImpressaoMedio i;
  i.f.form->Memo1->SetText(std::string(2000, 'o'));
  ASSERT_EQ(i.Imprime(kCalvindo, {}, ""), "");
  for (const auto& w : i.Escritas()) {
    if (w.component == "RDprint1") {
      EXPECT_LE(w.line, 22) << "page " << w.page;
    }
  }
  EXPECT_FALSE(i.Contendo(std::string(126, 'o')).empty());
}

TEST(CertificadoCalvindo, ObservationLinesOf126AfterTheRowOfAsterisks) {
  // Invoice 1501 of 12 items: the text (126 '*', "Obs:", the memo joined
  // with the order's observation by one blank, trimmed) reserves one line
  // per started 126 characters, the last lines of page 1. Each line is the
  // next 126 characters (padded with 'X' when fewer are left), trimmed, CR
  // and LF as blanks.
  struct Caso {
    std::string memo;
    std::optional<std::string> observacaoPedido;
    std::vector<std::string> linhas;
  };
  const std::string asteriscos(126, '*');
  std::string e122;
  for (int k = 0; k < 122; ++k) e122 += "é";
  const Caso casos[] = {
      {"Observacao", std::nullopt, {asteriscos, "Obs:Observacao" + std::string(112, 'X')}},
      // The memo's own blanks stay inside the join: only the whole is trimmed.
      {"  carga  ", "fria", {asteriscos, "Obs:carga   fria" + std::string(110, 'X')}},
      // A blank memo or a blank observation is trimmed away with the blank that joins them.
      {" \r\n ", "  fria ", {asteriscos, "Obs:fria" + std::string(118, 'X')}},
      {" carga\r\n ", "   ", {asteriscos, "Obs:carga" + std::string(117, 'X')}},
      {std::string(122, 'a'), std::nullopt, {asteriscos, "Obs:" + std::string(122, 'a')}},
      {std::string(123, 'a'), std::nullopt, {asteriscos, "Obs:" + std::string(122, 'a'), "a" + std::string(125, 'X')}},
      // 122 letters of two bytes are 122 characters: two lines.
      {e122, std::nullopt, {asteriscos, "Obs:" + e122}},
      {"um\r\ndois", std::nullopt, {asteriscos, "Obs:um  dois" + std::string(114, 'X')}},
      {std::string(121, 'a') + "\r\nb", std::nullopt,
       {asteriscos, "Obs:" + std::string(121, 'a'), "b" + std::string(124, 'X')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.memo);
    ImpressaoMedio i;
    ItensNaNota(i, 2701, 2710, 10);
    i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :O",
                 {{"O", c.observacaoPedido ? core::Variant(*c.observacaoPedido) : core::Variant::Null()}});
    i.f.form->Memo1->SetText(c.memo);
    ASSERT_EQ(i.Imprime(kCalvindo, {}, ""), "");
    const int primeira = 23 - static_cast<int>(c.linhas.size());
    EXPECT_EQ(i.Em(1, primeira - 1, 9).value_or("").substr(0, 6), "CORTE ");
    for (size_t k = 0; k < c.linhas.size(); ++k)
      EXPECT_EQ(i.Em(1, primeira + static_cast<int>(k), 9), c.linhas[k]) << primeira + static_cast<int>(k);
  }
}

TEST(CertificadoCalvindo, ALastCharacterLeftAtAFullPageIsNotPrinted) {
  // Invoice 1501 (2 items) prints the short text of order 2701 after its
  // last item; invoice 1502 (11 items) prints it again after its 10th, and
  // the text is then built from order 2702: "Obs:M " and 1,255 characters of
  // its observation, 11 lines of 126 and one character. After the 11th item,
  // alone on page 3, the 11 lines fill the page and the last character, "É"
  // (two bytes), is left: one character does not keep the loop going on a
  // full page.
  ImpressaoMedio i;
  ItensNaNota(i, 2702, 2720, 10);
  i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL WHERE SEQUENCIAL_PEDIDO = 2701");
  i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :O WHERE SEQUENCIAL_PEDIDO = 2702",
               {{"O", core::Variant(std::string(1254, 'o') + "É")}});
  i.f.form->Memo1->SetText("M");
  ASSERT_EQ(i.Imprime(kCalvindo, {}, ""), "");
  EXPECT_EQ(i.Paginas(), 3);
  EXPECT_EQ(i.Em(2, 22, 9), "Obs:M" + std::string(121, 'X'));
  EXPECT_EQ(i.Em(3, 12, 9), std::string(126, '*'));
  EXPECT_EQ(i.Em(3, 13, 9), "Obs:M " + std::string(120, 'o'));
  EXPECT_EQ(i.Em(3, 22, 9), std::string(126, 'o'));
  EXPECT_TRUE(i.Contendo("É").empty());
}

// --- Dramen, Dramen Para, Pradomi ----------------------------------------------------

TEST(CertificadoDramen, OnlyTheLastBlockPrintsTotalsAndTheEmbarkationPointIsCut) {
  LinhaMedio modelo;
  modelo.pontoEmbarque = "São José dos Pinhais - PR";
  ImpressaoMedio i(LinhasMedio(21, modelo));
  i.f.form->Memo1->SetText(std::string(126, 'm'));
  ASSERT_EQ(i.Imprime(kDramen), "");
  EXPECT_EQ(i.Paginas(), 3);
  EXPECT_EQ(i.Em(1, 15, 6), "PRODUTO 1");
  EXPECT_EQ(i.Em(1, 15, 68), "      1.234,500");
  EXPECT_EQ(i.Escrita(1, 15, 6)->component, "RDprint1");
  EXPECT_EQ(i.Em(1, 24, 124), "CONTINUA...");
  for (int p = 1; p <= 2; ++p) {
    EXPECT_FALSE(i.Em(p, 25, 68)) << p;
    EXPECT_FALSE(i.Em(p, 25, 92)) << p;
    EXPECT_EQ(i.Em(p, 25, 22), "1501");
  }
  EXPECT_EQ(i.Em(3, 25, 68), "      1.234,500");
  EXPECT_EQ(i.Em(3, 25, 92), "     10,00");
  EXPECT_EQ(i.Em(3, 35, 54), "São José dos Pinhais ");
  EXPECT_EQ(i.Escrita(3, 35, 54)->style, 16);
  // Page 3: the row, the closing line, one observation line, the temperature.
  EXPECT_EQ(i.Em(3, 16, 6), std::string(73, '*'));
  EXPECT_EQ(i.Em(3, 17, 6), std::string(126, 'm'));
  EXPECT_EQ(i.Em(3, 18, 6), "Produto mantido a -18 graus durante todo o transporte.");
  EXPECT_EQ(i.Em(3, 19, 6), "Temp.: 0 GRAUS");
  EXPECT_EQ(i.Em(3, 27, 90), "1234 - FRIGORIFICO VALE VERDE");
  EXPECT_EQ(i.Em(3, 29, 90), "1234 - FRIGORIFICO VALE VERDE");
  EXPECT_EQ(i.Em(3, 28, 28), "VALE VERDE - S.I.F.: 1234");
  EXPECT_EQ(i.Em(3, 35, 92), "15");  // the first row's emission date
  EXPECT_FALSE(i.Em(3, 33, 71));     // no copies
  EXPECT_FALSE(i.Em(3, 31, 35));     // no seal time
}

TEST(CertificadoDramen, ObservationLinesOf126WhileTwoCharactersAreLeft) {
  // One row, the closing line on 16: from line 17, lines of the next 126
  // characters of the memo joined with the order's observation, trimmed,
  // CR and LF as blanks, while the trimmed rest holds at least two
  // characters; then the temperature.
  struct Caso {
    std::string memo;
    std::string observacaoPedido;
    std::vector<std::string> linhas;
  };
  const std::string a126(126, 'a');
  const Caso casos[] = {
      {"", "", {}},
      {"a", "", {}},
      {"ab", "", {"ab"}},
      {"a", "b", {"a b"}},
      {a126, "", {a126}},
      {a126 + "b", "", {a126}},
      {a126 + " bc", "", {a126, "bc"}},
      {a126 + "   b   ", "", {a126}},
      // A letter of two bytes is one character: alone it is not printed.
      {a126 + "é", "", {a126}},
      {a126 + "éé", "", {a126, "éé"}},
      {"um\r\ndois", "", {"um  dois"}},
      {std::string(125, 'a') + "\r\n" + std::string(10, 'b'), "", {std::string(125, 'a'), std::string(10, 'b')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.memo + " / " + c.observacaoPedido);
    ImpressaoMedio i(LinhasMedio(1));
    i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :O",
                 {{"O", c.observacaoPedido.empty() ? core::Variant::Null() : core::Variant(c.observacaoPedido)}});
    i.f.form->Memo1->SetText(c.memo);
    ASSERT_EQ(i.Imprime(kDramen), "");
    EXPECT_EQ(i.Em(1, 16, 6), std::string(73, '*'));
    std::vector<std::string> impressas;
    for (const auto& w : i.Escritas())
      if (w.page == 1 && w.column == 6 && w.line >= 17) impressas.push_back(w.text);
    std::vector<std::string> esperadas = c.linhas;
    esperadas.push_back("Temp.: 0 GRAUS");
    EXPECT_EQ(impressas, esperadas);
  }
}

TEST(CertificadoDramen, TheTransferShipperGoesThroughRDprint2) {
  ImpressaoMedio i(LinhasMedio(1));
  i.f.form->CheckBox2->SetChecked(true);
  i.f.form->edtEmbarcador->SetText("EMBARCADOR DA ABA");
  i.f.form->edVias->SetValue(2);
  ASSERT_EQ(i.Imprime(kDramen), "");
  EXPECT_EQ(i.Em(1, 29, 90), "EMBARCADOR DA ABA");
  EXPECT_EQ(i.Escrita(1, 29, 90)->component, "RDprint2");
  EXPECT_EQ(i.Em(1, 28, 28), "");  // the transfer tab's empty brand
  EXPECT_EQ(i.Em(1, 33, 71), "02");
  // Through Imp: the component's default pitch.
  EXPECT_EQ(i.Escrita(1, 33, 71)->style, print::PitchStyle(i.f.form->RDprint1->FonteTamanhoPadrao));
}

TEST(CertificadoDramenPara, FourteenItemsAndNoObservationKeepTheLastBlockOnThePage) {
  ImpressaoMedio i(LinhasMedio(14));
  i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
  ASSERT_EQ(i.Imprime(kDramenPara), "");
  EXPECT_EQ(i.Paginas(), 1);
  EXPECT_EQ(i.Em(1, 28, 4), "PRODUTO 14");
  EXPECT_EQ(i.Em(1, 29, 4), "Temp.: 0 GRAUS");
  EXPECT_EQ(i.Em(1, 30, 66), "     17.283,000");
  EXPECT_EQ(i.Em(1, 32, 88), "1234 - FRIGORIFICO VALE VERDE");
  EXPECT_EQ(i.Escrita(1, 32, 88)->component, "RDprint1");
  EXPECT_EQ(i.Em(1, 40, 125), "2026");
  EXPECT_EQ(i.f.form->RDprint2->FonteTamanhoPadrao, print::S17cpp);
}

TEST(CertificadoDramenPara, TheOrderObservationFollowsTheMemoInSlices) {
  ImpressaoMedio i(LinhasMedio(2));
  i.f.form->Memo1->SetText("Memo.");
  ASSERT_EQ(i.Imprime(kDramenPara), "");
  EXPECT_EQ(i.Em(1, 17, 4), std::string(73, '*'));
  EXPECT_EQ(i.Em(1, 18, 4), "Memo. Produto mantido a -18 graus durante todo o transporte.");
  EXPECT_EQ(i.Em(1, 19, 4), "Temp.: 0 GRAUS");
}

TEST(CertificadoPradomi, CopiesAndTheBillingDateOrToday) {
  struct Caso {
    const char* nome;
    double vias;
    const char* faturamento;  // DATA_FATURAMENTO of company 1 (nullptr: none)
    bool semEmpresa;          // the report has no CODIGO_EMPRESA: the query fails
    bool dataNoForm;
    const char* vi;  // text at 32,55 (nullptr: nothing)
    const char* dia;
    const char* mes;
  } casos[] = {
      {"billing date", 3, "14/11/2026", false, false, "3", "14", "Novembro"},
      {"null billing date", 0, nullptr, false, false, nullptr, "16", "Dezembro"},
      {"failing query", 0, "14/11/2026", true, false, nullptr, "16", "Dezembro"},
      {"date on the form", 1, "14/11/2026", false, true, "1", "05", "Março"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ImpressaoMedio i(LinhasMedio(1));
    if (c.faturamento)
      i.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE(:D, 'DD/MM/YYYY')",
                   {{"D", core::Variant(c.faturamento)}});
    i.f.form->edVias->SetValue(c.vias);
    if (c.dataNoForm) i.f.form->edit_data_emissao->SetDate(core::EncodeDate(2026, 3, 5));
    std::string sql = ImpressaoMedio::SqlLinhas();
    if (c.semEmpresa) sql = core::StringReplace(sql, "1 CODIGO_EMPRESA", "1 OUTRA_EMPRESA");
    ASSERT_EQ(i.Imprime(kPradomi, {}, sql), "");
    EXPECT_EQ(i.Em(1, 32, 55), c.vi ? std::optional<std::string>(c.vi) : std::nullopt);
    EXPECT_EQ(i.Em(1, 34, 66), c.dia);
    EXPECT_EQ(i.Em(1, 34, 71), c.mes);
    EXPECT_EQ(i.Em(1, 34, 89), "26");
  }
}

TEST(CertificadoPradomi, RowsInTheDefaultFontAndObservationSlicesOf86) {
  LinhaMedio modelo;
  modelo.pontoEmbarque = "São José dos Pinhais - PR";
  auto linhas = LinhasMedio(11, modelo);
  linhas[0].descricao = std::string(49, 'd') + "ção";
  ImpressaoMedio i(linhas);
  i.f.lib.Exec("UPDATE KAVRO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
  i.f.form->Memo1->SetText(std::string(86, 'a') + std::string(86, 'b') + "c");
  ASSERT_EQ(i.Imprime(kPradomi), "");
  EXPECT_EQ(i.Em(1, 12, 4), std::string(49, 'd') + "ç");
  EXPECT_EQ(i.Escrita(1, 12, 4)->style, 64);
  EXPECT_EQ(i.Em(1, 12, 55), " 1.234,500");
  EXPECT_EQ(i.Em(1, 12, 66), "  10,00");
  EXPECT_EQ(i.Escrita(1, 12, 55)->style, print::PitchStyle(print::S10cpp));
  EXPECT_EQ(i.Em(1, 22, 4), "CONTINUA...");
  EXPECT_EQ(i.Em(2, 12, 4), "PRODUTO 11");
  EXPECT_EQ(i.Em(2, 13, 3), std::string(90, '*'));
  EXPECT_EQ(i.Em(2, 14, 4), std::string(86, 'a'));
  EXPECT_EQ(i.Em(2, 15, 4), std::string(86, 'b'));
  EXPECT_EQ(i.Em(2, 16, 4), "c");  // a text of 173 characters keeps its last one
  EXPECT_EQ(i.Em(2, 34, 47), "São José dos Pinhais ");
  EXPECT_EQ(i.Em(2, 27, 17), "PRADOMI - SIF 1234");
  EXPECT_EQ(i.f.form->RDprint1->TamanhoQteColunas, 94);
}

}  // namespace
