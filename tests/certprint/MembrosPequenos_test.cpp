// The members of the small template, each where it differs from the Pelmaro
// certificate: page shapes, continuation notes, observation texts, the
// validity line, the modeloGuia choice, the 34-character consignee and the
// blocks with rules of their own (Quessal certificate, Quibra Cassilandia
// guide), on the demo load with report queries of chosen rows.
#include <gtest/gtest.h>

#include "ImpressaoTeste.h"
#include "platform/core/Exceptions.h"

namespace {

using certtest::Repete;
using certtest::Textos;
using Impressao = certtest::ImpressaoTeste;

//! Order 2703 invoices only the inedible product 2702.
void PedidoNaoComestivel(Impressao& p) {
  p.f.PedidoNaoComestivel();
  p.f.Pedidos({2703});
}

// One expected write: page, line and column as the layout passes them, and the text with its
// padding. Leading blanks are part of the value, so a right-aligned number has to match in width
// too.
struct Celula {
  int pagina, linha, coluna;
  std::string texto;  // "" with vazio: nothing written there
  bool vazio = false;
};

// Em returns a list of the texts written at a position, and it is compared with a list of one. A
// missing write fails, and so does a second write at the same position, even with the same text.
// The caso label tells which table entry failed.
void Confere(const Impressao& p, const std::vector<Celula>& celulas, const std::string& caso) {
  for (const Celula& c : celulas) {
    if (c.vazio)
      EXPECT_TRUE(p.Em(c.pagina, c.linha, c.coluna).empty()) << caso << " " << c.linha << "," << c.coluna;
    else
      EXPECT_EQ(p.Em(c.pagina, c.linha, c.coluna), Textos{c.texto}) << caso << " " << c.pagina << ":" << c.linha
                                                                    << "," << c.coluna;
  }
}

// Each member runs on the same two rows and the same order, 2799. Members with the check must
// abort with the message before anything is written; the others must print.
TEST(MembrosPequenos, TheEdibleCheckGuardsOnlyTheMembersThatHaveIt) {
  struct Caso {
    const char* exportacao;
    bool verifica;
  };
  // The check doesn't follow the kind of document: the Quessal guide has it while the Brintova
  // certificate doesn't. A shared rule for certificates or guides would break this table.
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_quessal", true},
      {"ex_ImpressaoGuiaTransitoQuessal", true},
      {"ex_impressao_certificado_sanitario_pelvo_alimentos", true},
      {"ex_impressao_certificado_sanitario_brintova", false},
      {"ex_impressao_guia_transito_quibra_cassilandia", false},
      {"ex_impressao_guia_transito_brintova", false},
      {"ex_impressao_guia_transito_pelmaro", false},
      {"ex_impressao_guia_transito_pelvo_alimentos", false},
  };
  for (const Caso& caso : casos) {
    // A fresh fixture for each export, so writes and messages of one member can't satisfy the
    // expectations of the next.
    Impressao p(2, {}, {2799});
    if (caso.verifica) {
      EXPECT_THROW(p.Imprime(caso.exportacao), core::EAbort) << caso.exportacao;
      EXPECT_EQ(p.f.interaction.LastMessage().text, "Não há produtos para imprimir!");
      EXPECT_TRUE(p.f.Escritas().empty()) << caso.exportacao;
    } else {
      p.Imprime(caso.exportacao);
      EXPECT_FALSE(p.f.Escritas().empty()) << caso.exportacao;
    }
    // Checked after both outcomes: neither an aborted print nor a finished one may leave anything
    // behind the colons of the four orders.
    EXPECT_EQ(p.f.Lotes(), (Textos{"2701::", "2702::", "2703::", "2704::"})) << caso.exportacao;
  }
}

// --- Quessal certificate ------------------------------------------------------------

TEST(CertificadoQuessal, EdibleRowsShiftFourLeftAndBreakAtTen) {
  Impressao p(11);
  p.f.form->edVias->SetValue(2);
  p.Imprime("ex_impressao_certificado_sanitario_quessal");
  EXPECT_EQ(p.Paginas(), 2);
  std::vector<Celula> celulas{
      {1, 15, 4, "PRODUTO 01"},
      {1, 15, 72, "      1.234,500"},
      {1, 15, 92, "    10,00"},
      {1, 15, 109, "CAIXAS"},
      {1, 25, 22, "NF11"},
      {1, 25, 55, "0"},
      {1, 25, 72, "     12.345,000"},
      {1, 25, 92, "  100,000"},
      {1, 25, 109, "0 GRAUS"},
      {1, 25, 124, "CONTINUA..."},
      {1, 27, 33, "CHAPECO - SC"},
      {1, 27, 89, "FRIGORIFICO VALE"},
      {1, 28, 33, "VALE VERDE"},
      {1, 28, 89, "CLIENTE UM"},
      {1, 29, 33, "VALE VERDE - S.I.F 1234"},
      {1, 29, 89, "TRANSPORTES SUL"},
      {1, 30, 33, "RODOVIARIO - MKX4B21"},
      {1, 30, 89, "LAGES - SC"},
      {1, 31, 89, "004512"},
      {1, 31, 33, "", true},
      {1, 33, 71, "02"},
      {1, 35, 62, Repete(' ', 17) + "Chapecó - SC,"},
      {1, 35, 94, "16"},
      {1, 35, 107, "Dezembro"},
      {1, 35, 130, "26"},
      {2, 15, 4, "PRODUTO 11"},
      {2, 25, 124, "", true},
  };
  for (int linha = 16; linha <= 24; ++linha) celulas.push_back({2, linha, 4, Repete('*', 132)});
  Confere(p, celulas, "edible");
}

TEST(CertificadoQuessal, InedibleProductsTwelveRowsFromLineTwelveAndAShortBlock) {
  Impressao p(12);
  PedidoNaoComestivel(p);
  p.f.form->edVias->SetValue(2);
  p.f.form->PelquinDateTimeEdit3->SetTime(core::EncodeTime(6, 15, 0, 0));
  p.Imprime("ex_impressao_certificado_sanitario_quessal");
  EXPECT_EQ(p.Paginas(), 1);
  Confere(p,
          {{1, 12, 4, "PRODUTO 01"},
           {1, 12, 76, "      1.234,500"},
           {1, 12, 96, "    10,00"},
           {1, 12, 113, "CAIXAS"},
           {1, 23, 4, "PRODUTO 12"},
           {1, 25, 22, "NF12"},
           {1, 25, 76, "     14.814,000"},
           {1, 25, 96, "  120,000"},
           {1, 25, 113, "0 GRAUS"},
           {1, 31, 33, "06:15:00"},
           {1, 31, 89, "004512"},
           {1, 27, 89, "FRIGORIFICO VALE"},
           {1, 35, 75, "16"},
           {1, 35, 103, "Dezembro"},
           {1, 35, 121, "26"},
           {1, 27, 33, "", true},
           {1, 28, 33, "", true},
           {1, 29, 33, "", true},
           {1, 30, 33, "", true},
           {1, 33, 71, "", true},
           {1, 35, 62, "", true}},
          "inedible");
}

// The general observation is printed in upper case and the memo keeps its case. Label, GERAL and
// corpo take 5 characters each, so 117 asterisks complete the 132 of the line.
TEST(CertificadoQuessal, TheObservationPartsJoinWithoutBlanks) {
  Impressao p(1);
  p.f.form->edObsGeral->SetText("geral");
  p.f.form->Memo1->SetText("corpo");
  p.Imprime("ex_impressao_certificado_sanitario_quessal");
  EXPECT_EQ(p.Em(1, 16, 4), Textos{"OBS: GERALcorpo" + Repete('*', 117)});
}

// --- Brintova certificate and guide -------------------------------------------------

TEST(CertificadoBrintova, ValidityLinesAndTheNoteOnTheLineLastPrinted) {
  struct Caso {
    const char* nome;
    bool validade;  // row 22 (line 36) carries a validity text
    int linhaNota;
  };
  for (const Caso& caso : {Caso{"plain rows", false, 36}, Caso{"validity on the last line", true, 37}}) {
    // The map replaces a column of the report query by an SQL expression. The blanks around the
    // validity text are deliberate: the expected line starts with the text at column 7, so it must
    // be trimmed.
    Impressao p(23, {{"producao_validade_produto",
                      caso.validade ? "CASE WHEN NR = 22 THEN '  VALIDADE 12/2027 ' END" : "NULL"}});
    p.Imprime("ex_impressao_certificado_sanitario_brintova");
    std::vector<Celula> celulas{
        {1, 15, 7, "PRODUTO 01"},
        {1, 15, 93, "      1.234,500"},
        {1, 15, 113, "       10,00"},
        {1, 15, 130, "CAIXAS"},
        {1, 36, 7, "PRODUTO 22"},
        {1, caso.linhaNota, 135, "CONTINUA..."},
        {1, 38, 20, "NF23"},
        {1, 38, 93, "     27.159,000"},
        {1, 38, 130, "0 GRAUS"},
        {1, 38, 113, "", true},  // no quantity total
        {1, 43, 35, "", true},  // the origin only under "METODO_C"
        {1, 44, 28, "CAMINHAO BAU"},
        {1, 46, 25, "004512"},
        {1, 51, 67, Repete(' ', 12) + "CHAPECO - SC"},
        {1, 51, 115, "16"},
        {1, 51, 124, "Dezembro"},
        {1, 51, 152, "2026"},
        {2, 15, 7, "PRODUTO 23"},
    };
    // Text and filling make 150 characters (16 + 134), from column 7 to 156. The note at column
    // 135 of the same line is a separate write, so both cells can be checked.
    if (caso.validade) celulas.push_back({1, 37, 7, "VALIDADE 12/2027" + Repete('*', 134)});
    Confere(p, celulas, caso.nome);
  }
}

TEST(GuiaBrintova, TwentyOneProductsAPageButTwentyTwoItemLines) {
  struct Caso {
    const char* nome;
    bool checkBox1;
    std::vector<Celula> celulas;
  };
  const Caso casos[] = {
      {"validity on line 35",
       true,
       {{1, 35, 7, "PRODUTO 21"},
        {1, 36, 7, "VAL 21" + Repete('*', 144)},
        {1, 37, 135, "CONTINUA..."},
        {1, 38, 20, "NF22"},
        {1, 38, 113, "", true},
        {2, 15, 7, "PRODUTO 22"},
        {2, 15, 113, "    10,00"},
        {2, 16, 7, "OBS: obs" + Repete('*', 142)}}},
      {"without validity lines",
       false,
       {{1, 35, 7, "PRODUTO 21"},
        {1, 36, 7, "", true},
        {1, 36, 135, "CONTINUA..."},
        {2, 15, 7, "PRODUTO 22"}}},
  };
  for (const Caso& caso : casos) {
    // Only row 21, the last on page 1, has a validity text. The query is the same in both cases,
    // so the second proves that an unticked CheckBox1 suppresses a text the row does have.
    Impressao p(22, {{"producao_validade_produto", "CASE WHEN NR = 21 THEN 'VAL ' || NR END"}});
    p.f.form->CheckBox1->SetChecked(caso.checkBox1);
    p.f.form->Memo1->SetText("obs");
    p.Imprime("ex_impressao_guia_transito_brintova");
    Confere(p, caso.celulas, caso.nome);
  }
}

TEST(GuiaBrintova, WithoutValidityTheObservationStartsOnLine36) {
  Impressao p(21);
  p.f.form->CheckBox1->SetChecked(false);
  p.f.form->Memo1->SetText("obs");
  p.Imprime("ex_impressao_guia_transito_brintova");
  EXPECT_EQ(p.Paginas(), 1);
  EXPECT_EQ(p.Em(1, 36, 7), Textos{"OBS: obs" + Repete('*', 142)});
}

// --- Quessal guide -------------------------------------------------------------------

TEST(GuiaQuessal, TheBlockPrintsTheOverrideAndTodayWhileTheFormKeepsTheRow) {
  Impressao p(11);
  p.f.form->edit_consignatario->SetText("CLIENTE DIGITADO");
  // A date unlike the fixture's current day: if the block printed it, the day and year would read
  // 02 and 27 instead of 16 and 26.
  p.f.form->edit_data_emissao->SetDate(core::EncodeDate(2027, 3, 2));
  p.Imprime("ex_ImpressaoGuiaTransitoQuessal");
  Confere(p,
          {{1, 15, 5, "PRODUTO 01"},
           {1, 15, 77, "      1.234,500"},
           {1, 15, 97, "    10,00"},
           {1, 15, 114, "CAIXAS"},
           {1, 26, 20, "NF11"},
           {1, 26, 97, "  100,000"},
           {1, 26, 125, "CONTINUA..."},
           {1, 28, 90, "FRIGORIFICO VALE"},
           {1, 29, 90, "CLIENTE DIGITADO"},
           {1, 30, 90, "TRANSPORTES SUL"},
           {1, 34, 70, "00"},
           {1, 36, 95, "16"},
           {1, 36, 131, "26"},
           {2, 15, 5, "PRODUTO 11"}},
          "quessal guide");
  // The typed consignee is only printed here; the form's reference keeps the value of the row. The
  // Pelvo Alimentos certificate differs: there the typed text reaches this field.
  EXPECT_EQ(p.f.form->consignatarioReferencia, "CLIENTE UM");
}

// --- Quibra Cassilandia guide ---------------------------------------------------------

TEST(GuiaQuibraCassilandia, ClosingLineAndMemoLinesInsteadOfFilling) {
  struct Caso {
    const char* nome;
    int linhas;
    const char* memo;
    int paginas;
    std::vector<std::pair<int, int>> linhasPagina;  // (page, line)
    std::vector<std::string> texto;                 // as printed, one per linhasPagina
  };
  // Whole lines are compared here instead of single writes, so the expected texts carry the blanks
  // before their first column: one for column 2, five for column 6.
  const std::string p1 = " PRODUTO 01", coluna6 = "     ";
  const Caso casos[] = {
      {"5 rows, no memo", 5, "", 1, {{1, 15}, {1, 16}, {1, 17}},
       {" PRODUTO 05", " " + Repete('*', 76), ""}},
      {"12 rows, no memo", 12, "", 1, {{1, 22}, {1, 23}}, {" PRODUTO 12", ""}},
      {"12 rows, two memo lines", 12, "linha um\r\nlinha dois", 2, {{2, 10}, {2, 11}, {2, 12}},
       {"", coluna6 + "OBS : linha um", coluna6 + "      linha dois"}},
      {"memo beyond the page", 10, "a\r\nb\r\nc\r\nd", 2, {{1, 21}, {1, 22}, {2, 11}, {2, 12}, {2, 13}},
       {" " + Repete('*', 76), coluna6 + "OBS : a", coluna6 + "OBS : b", coluna6 + "      c", coluna6 + "      d"}},
  };
  for (const Caso& caso : casos) {
    Impressao p(caso.linhas);
    p.f.form->Memo1->SetText(caso.memo);
    p.Imprime("ex_impressao_guia_transito_quibra_cassilandia");
    EXPECT_EQ(p.Paginas(), caso.paginas) << caso.nome;
    for (size_t i = 0; i < caso.linhasPagina.size(); ++i) {
      const auto [pagina, linha] = caso.linhasPagina[i];
      EXPECT_EQ(p.InicioLinha(pagina, linha, caso.texto[i]), caso.texto[i]) << caso.nome << " " << pagina << ":" << linha;
    }
    EXPECT_EQ(p.Linha(1, 11).substr(0, p1.size()), p1) << caso.nome;
    // This guide never prints the continuation note, not even in the cases with two pages.
    for (const auto& w : p.f.Escritas()) EXPECT_NE(w.text, "CONTINUA...") << caso.nome;
  }
}

TEST(GuiaQuibraCassilandia, TheBillingMethodDecidesSifListCopiesObservationAndDate) {
  struct Caso {
    bool metodoC;
    std::vector<Celula> celulas;
  };
  const Caso casos[] = {
      {false,
       {{1, 28, 28, "S.I.F."},
        {1, 28, 33, " 11"},
        {1, 28, 38, " 22"},
        {1, 28, 43, " 33"},
        {1, 28, 22, "", true},
        {1, 24, 91, "    20,00"},
        {1, 31, 59, "02"},
        {1, 32, 10, "", true},
        {1, 35, 40, Repete(' ', 12) + "CHAPECO - SC"},
        {1, 35, 81, "16"},
        {1, 35, 91, "Dezembro"},
        {1, 36, 120, "2026"}}},
      {true,
       {{1, 28, 28, "", true},
        {1, 28, 47, ",11"},
        {1, 28, 52, ",22"},
        {1, 28, 57, ",33"},
        {1, 28, 22, "VALE VERDE - S.I.F 1234"},
        {1, 24, 91, "    20,00"},
        {1, 31, 55, "02"},
        {1, 32, 10, Repete('A', 82)},
        {1, 33, 10, Repete('B', 82)},
        {1, 34, 20, Repete(' ', 12) + "CHAPECO - SC"},
        {1, 34, 70, "16"},
        {1, 34, 115, "26"}}},
  };
  for (const Caso& caso : casos) {
    Impressao p(2, {{"OBSERVACAO_CERTIFICADO", "RPAD('A', 82, 'A') || RPAD('B', 82, 'B') || 'CCCC'"}});
    p.f.MetodoC(caso.metodoC);
    // Three fixed rows replace the form's own query, which gives the list a known length and
    // order.
    p.f.form->Q_SIF->SQL().SetText(
        "SELECT '11' SIF FROM DUAL UNION ALL SELECT '22' FROM DUAL UNION ALL SELECT '33' FROM DUAL");
    p.f.form->edVias->SetValue(2);
    p.Imprime("ex_impressao_guia_transito_quibra_cassilandia");
    Confere(p, caso.celulas, caso.metodoC ? "METODO_C" : "other method");
  }
}

// Twelve rows fill page 1, so page 2 holds only the memo. Its page sums are zero, and the other
// method prints those; METODO_C prints the sums of the whole print, 12 x 1.234,500 and 12 x 10,00.
TEST(GuiaQuibraCassilandia, UnderTheBillingMethodAMemoPageShowsTheFormsSums) {
  for (bool metodoC : {false, true}) {
    Impressao p(12);
    p.f.MetodoC(metodoC);
    p.f.form->Memo1->SetText("linha um\r\nlinha dois");
    p.Imprime("ex_impressao_guia_transito_quibra_cassilandia");
    ASSERT_EQ(p.Paginas(), 2);
    EXPECT_EQ(p.Em(2, 24, 68), Textos{metodoC ? "     14.814,000" : "          0,000"}) << metodoC;
    EXPECT_EQ(p.Em(2, 24, 91), Textos{metodoC ? "   120,00" : "     0,00"}) << metodoC;
  }
}

// --- Pelmaro guide -------------------------------------------------------------------

TEST(GuiaPelmaro, ModeloGuiaPicksThePageShapeAndTheBlock) {
  struct Caso {
    int modelo;
    int linhas;
    std::vector<Celula> celulas;
  };
  const Caso casos[] = {
      {0, 10,
       {{1, 15, 8, "PRODUTO 01"},
        {1, 15, 110, "CAIXAS"},
        {1, 23, 8, "PRODUTO 09"},
        {1, 25, 25, "NF10"},
        {1, 26, 125, "CONTINUA..."},
        {1, 29, 95, "TRANSPORTES SUL"},
        {1, 30, 30, "RODOVIARIO"},
        {1, 30, 55, "SHIPPER REF"},
        {1, 35, 50, Repete(' ', 11) + "CHAPECO - SC,"},
        {1, 35, 134, "26"},
        {2, 15, 8, "PRODUTO 10"}}},
      {1, 13,
       {{1, 16, 8, "PRODUTO 01"},
        {1, 16, 114, "CAIXAS"},
        {1, 27, 8, "PRODUTO 12"},
        {1, 29, 32, "NF13"},
        {1, 30, 125, "CONTINUA..."},
        {1, 35, 102, "SHIPPER REF"},
        {1, 37, 28, "RODOVIARIO - MKX4B21"},
        {1, 49, 50, Repete(' ', 11) + "CHAPECO - SC,"},
        {2, 16, 8, "PRODUTO 13"}}},
  };
  for (const Caso& caso : casos) {
    Impressao p(caso.linhas);
    p.f.form->modeloGuia = caso.modelo;
    p.f.form->edit_embarcador->SetText("SHIPPER REF");
    p.Imprime("ex_impressao_guia_transito_pelmaro");
    Confere(p, caso.celulas, "modeloGuia " + std::to_string(caso.modelo));
  }
}

// 15 characters of text and 113 asterisks make the first slice of 128. The next product line is
// still filled, with a full slice of asterisks.
TEST(GuiaPelmaro, ObservationWithoutBlanksInSlicesOf128) {
  Impressao p(1);
  p.f.form->edObsGeral->SetText("geral");
  p.f.form->Memo1->SetText("corpo");
  p.Imprime("ex_impressao_guia_transito_pelmaro");
  EXPECT_EQ(p.Em(1, 16, 8), Textos{"OBS: GERALcorpo" + Repete('*', 113)});
  EXPECT_EQ(p.Em(1, 17, 8), Textos{Repete('*', 128)});
}

// --- Pelvo Alimentos certificate and guide --------------------------------------------

TEST(CertificadoPelvoAlimentos, TheConsigneeKeepsItsFirst34Characters) {
  const std::string longo = "AÇOUGUE SÃO JOSÉ LTDA - FILIAL CENTRO E REGIÃO SU";  // 50 characters
  // The cut counts characters, not bytes. Three accented letters lie within these 34; in UTF-8
  // each takes two bytes, so a cut at 34 bytes would end three characters earlier.
  const std::string corte = "AÇOUGUE SÃO JOSÉ LTDA - FILIAL CEN";
  // The long name comes once from the row and once from the form, over a short name in the row.
  // Both ways must give the same cut, on paper and in the form's reference.
  for (bool sobreposicao : {false, true}) {
    Impressao p(2, {{"CONSIGNATARIO", sobreposicao ? "'CLIENTE UM'" : "'" + longo + "'"}});
    if (sobreposicao) p.f.form->edit_consignatario->SetText(longo);
    p.Imprime("ex_impressao_certificado_sanitario_pelvo_alimentos");
    EXPECT_EQ(p.Em(1, 27, 89), Textos{corte}) << sobreposicao;
    EXPECT_EQ(p.f.form->consignatarioReferencia, corte) << sobreposicao;
    EXPECT_EQ(p.Em(1, 12, 7), Textos{"PRODUTO 01"});
    EXPECT_EQ(p.Em(1, 24, 25), Textos{"NF2"});
    EXPECT_EQ(p.Em(1, 25, 125), Textos{}) << "no break";
  }
}

TEST(GuiaPelvoAlimentos, BothBlockRoutinesPrintTheSame) {
  std::vector<std::string> paginas[2];
  for (int modelo : {0, 1}) {
    Impressao p(13);
    p.f.form->modeloGuia = modelo;
    p.f.form->Memo1->SetText("obs");
    p.Imprime("ex_impressao_guia_transito_pelvo_alimentos");
    // The model is also the index into paginas, so the loop may only use 0 and 1.
    paginas[modelo] = p.TextoPaginas();
    Confere(p,
            {{1, 12, 13, "PRODUTO 01"},
             {1, 12, 119, "CAIXAS"},
             {1, 24, 33, "NF13"},
             {1, 24, 125, "CONTINUA..."},
             {1, 26, 34, "VALE VERDE"},
             {1, 33, 38, Repete(' ', 11) + "CHAPECO - SC,"},
             {2, 13, 13, "OBS: obs" + Repete('*', 117)}},
            "modeloGuia " + std::to_string(modelo));
  }
  // Comparing the complete page text also catches differences at positions that the cell list
  // doesn't name.
  EXPECT_EQ(paginas[0], paginas[1]);
}

// The typed brand doesn't just replace the row's VALE VERDE at column 34: it is written at column
// 30, and nothing may remain at the old position.
TEST(GuiaPelvoAlimentos, TheTickedBrandMovesToColumn30) {
  Impressao p(1);
  p.f.form->CheckBox2->SetChecked(true);
  p.f.form->edtMarca->SetText("MARCA 2");
  p.Imprime("ex_impressao_guia_transito_pelvo_alimentos");
  EXPECT_EQ(p.Em(1, 26, 30), Textos{"MARCA 2"});
  EXPECT_TRUE(p.Em(1, 26, 34).empty());
}

}  // namespace

namespace {

// The page the host opens for each export (its row) holds every position the
// layout writes: no position is refused and no line lies below the page.
TEST(PaginaDoHost, HoldsEveryPositionOfTheSmallAndFormMethodLayouts) {
  const char* exportacoes[] = {
      "ex_impressao_certificado_sanitario_quessal",         "ex_impressao_certificado_sanitario_brintova",
      "ex_impressao_certificado_sanitario_pelmaro",         "ex_impressao_certificado_sanitario_pelvo_alimentos",
      "ex_ImpressaoGuiaTransitoQuessal",                    "ex_impressao_guia_transito_quibra_cassilandia",
      "ex_impressao_guia_transito_brintova",                "ex_impressao_guia_transito_pelmaro",
      "ex_impressao_guia_transito_pelvo_alimentos",         "ex_impressao_certificado_sanitario_sorvela",
      "ex_ImpressaoGuiaTransitoQuibra",                     "ex_impressao_guia_transito_sorvela",
      "ex_impressao_guia_transito_nerbasco",
  };
  // Both models run for every export, since modeloGuia can select another block with other
  // positions.
  for (const char* exportacao : exportacoes)
    for (int modelo : {0, 1}) {
      const auto& linha = certificado::Exportacao(exportacao);
      // 23 rows are one more than the 22 of the Brintova certificate, so even that page breaks. A
      // validity text on every row, an observation, copies, a time and a two-line memo bring in
      // the optional writes as well.
      Impressao p(23, {{"producao_validade_produto", "'VALIDADE'"}, {"OBSERVACAO_CERTIFICADO", "'OBSERVACAO'"}});
      p.f.form->modeloGuia = modelo;
      p.f.form->colunaInicial = 0;
      p.f.form->edVias->SetValue(2);
      p.f.form->PelquinDateTimeEdit3->SetTime(core::EncodeTime(6, 15, 0, 0));
      p.f.form->Memo1->SetText("uma linha\r\noutra linha");
      // The printer gets the width from the export's own row, so a column beyond it is reported
      // through OnErro. Must be set before Imprime.
      p.f.form->RDprint1->TamanhoQteColunas = linha.colunas;
      std::vector<std::string> erros;
      p.f.form->RDprint1->OnErro = [&erros](const std::string& e) { erros.push_back(e); };
      p.Imprime(exportacao);
      // The message is only evaluated when the expectation fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(erros.empty()) << exportacao << " modeloGuia " << modelo << ": " << erros.front();
      // The line limit is compared here from the recorded writes, because only the width was given
      // to the printer above.
      for (const auto& w : p.f.Escritas())
        EXPECT_LE(w.line, linha.linhas) << exportacao << " modeloGuia " << modelo << " writes " << w.text;
    }
}

}  // namespace
