// The full template through the Vastori certificate and guide exports, on the
// demo load with a report query of chosen rows: the page geometries, the
// observation lines and filler lines, the data block with the form's values,
// and the stamp of the entry lots with the host's transaction. Pages are
// checked line by line: this text at this column, the rest of the line blank.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "ImpressaoCompleta.h"

namespace {

constexpr const char* kCertificado = "ex_impressao_certificado_sanitario_vastori";
constexpr const char* kGuia = "ex_impressao_guia_transito_vastori";

using certtest::Linha;
using certtest::Linhas;
using certtest::Texto;
using Completa = certtest::ImpressaoCompleta;

// The seven blanks make the x's start at column 8, where the descriptions start, and end at column
// 127.
const std::string kFiller = std::string(7, ' ') + std::string(120, 'x');

//! Row n of the default rows on the edible certificate.
std::string LinhaProduto(int n) {
  // Weight is padded to 15 characters and quantity to 10, so the expected texts carry their
  // leading blanks. The columns are those of the edible certificate and do not fit the inedible
  // one.
  return Texto(
      {{8, "PRODUTO " + std::to_string(n)}, {80, "      1.234,500"}, {103, "     48,00"}, {122, "CX"}});
}

// --- Pages and product lines ---------------------------------------------------------

TEST(ModeloCompleto, EachGeometryPrintsItsPagesRowsTotalsAndBlock) {
  struct Caso {
    const char* exportacao;
    int pedido;  // 2701 edible, 2703 inedible
    int primeira, itens, peso, quantidade, natureza, linhaBloco;
  };
  // The lines of a geometry hang together: the last item line is primeira + itens - 1, one blank
  // line follows, and the block starts on the line after that. For the first case this gives 16 +
  // 18 - 1 = 33, then 34 blank, then 35.
  const Caso casos[] = {
      {kCertificado, 2701, 16, 18, 80, 103, 122, 35},
      {kCertificado, 2703, 19, 14, 78, 100, 119, 34},
      {kGuia, 2701, 17, 18, 80, 103, 122, 36},
      {kGuia, 2703, 17, 17, 80, 103, 122, 35},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(c.pedido));
    Linha modelo;
    modelo.pedido = c.pedido;
    // One row more than a page holds forces exactly one page break, leaving a single row on page
    // 2.
    auto linhas = Linhas(c.itens + 1, modelo);
    linhas.back().notas = "9999";  // the row opening page 2
    // Values unlike those of the other rows show whether page 2 adds up its own rows or carries
    // the totals of page 1 along.
    linhas.back().peso = 10;
    linhas.back().quantidade = 2;
    Completa i(linhas);
    ASSERT_EQ(i.Imprime(c.exportacao), "");
    ASSERT_EQ(i.Paginas().size(), 2u);
    auto linhaProduto = [&](int n, const std::string& peso, const std::string& quantidade) {
      return Texto({{8, "PRODUTO " + std::to_string(n)},
                    {c.peso, peso},
                    {c.quantidade, quantidade},
                    {c.natureza, "CX"}});
    };
    EXPECT_EQ(i.Em(1, c.primeira - 1), "");
    EXPECT_EQ(i.Em(1, c.primeira), linhaProduto(1, "      1.234,500", "     48,00"));
    EXPECT_EQ(i.Em(1, c.primeira + c.itens - 1), linhaProduto(c.itens, "      1.234,500", "     48,00"));
    EXPECT_EQ(i.Em(1, c.primeira + c.itens), "");
    // The page's totals, with the invoices of the row that opens page 2.
    const double peso = 1234.5 * c.itens;
    // For 18 rows the weight is 1234.5 * 18 = 22221, printed as 22.221,000, and the quantity is 48
    // * 18 = 864,00.
    EXPECT_EQ(i.Em(1, c.linhaBloco),
              Texto({{30, "9999"},
                     {60, "0"},
                     {c.peso, core::PadLeft(core::FormatFloat(",0.000", peso), 15)},
                     {c.quantidade, core::PadLeft(core::FormatFloat(",0.00", 48.0 * c.itens), 10)}}));
    EXPECT_EQ(i.Em(2, c.primeira), linhaProduto(c.itens + 1, "         10,000", "      2,00"));
    for (int l = c.primeira + 1; l < c.primeira + c.itens; ++l) EXPECT_EQ(i.Em(2, l), kFiller) << l;
    // The totals start again after the break: this block shows 10,000 and 2,00, the values of its
    // one row.
    EXPECT_EQ(i.Em(2, c.linhaBloco),
              Texto({{30, "9999"}, {60, "0"}, {c.peso, "         10,000"}, {c.quantidade, "      2,00"}}));
    EXPECT_EQ(i.f.form->PaginasNovas(), 1);
    // Rows, filler lines and block items must all be written with the same style value.
    for (const auto& w : i.f.Escritas()) EXPECT_EQ(w.style, 64) << w.line << "/" << w.column;
  }
}

TEST(ModeloCompleto, AFullPageWithoutObservationIsOnePageWithOneBlock) {
  Completa i(Linhas(18));
  ASSERT_EQ(i.Imprime(kCertificado), "");
  ASSERT_EQ(i.Paginas().size(), 1u);
  EXPECT_EQ(i.Em(1, 33), LinhaProduto(18));
  EXPECT_EQ(i.Em(1, 34), "");
  int blocos = 0;
  // The position of the invoice numbers serves as the mark of a block. Writes are counted rather
  // than texts read, so a second block printed over the first would give 2.
  for (const auto& w : i.f.Escritas()) blocos += w.line == 35 && w.column == 30;
  EXPECT_EQ(blocos, 1);
}

TEST(ModeloCompleto, TheEdibleCheckOfTheFirstOrderStopsAPrintWithoutProducts) {
  Linha semNota;
  semNota.pedido = 2799;
  // The first list has a row with products behind the one without, and must still stop, because
  // the check looks at the first row's order alone. The second list covers a report without rows.
  for (const auto& linhas : {std::vector<Linha>{semNota, Linha{}}, std::vector<Linha>{}}) {
    Completa i(linhas);
    EXPECT_EQ(i.Imprime(kCertificado), "abort");
    ASSERT_EQ(i.f.interaction.Messages().size(), 1u);
    EXPECT_EQ(i.f.interaction.LastMessage().text, "Não há produtos para imprimir!");
    EXPECT_EQ(i.f.interaction.LastMessage().type, ui::MsgType::Error);
    EXPECT_EQ(i.f.interaction.LastMessage().buttons, std::vector<ui::MsgButton>{ui::MsgButton::OK});
    // The check has to come before output, stamps and transaction: after the abort no text is
    // written, no lot is marked and no transaction is left open.
    EXPECT_TRUE(i.f.Escritas().empty());
    EXPECT_EQ(i.f.Lotes(), (std::vector<std::string>{"2701::", "2702::", "2703::", "2704::"}));
    EXPECT_FALSE(i.f.lib.Database().InTransaction());
  }
}

TEST(ModeloCompleto, AnOrderWithEdibleAndInedibleProductsPrintsTheEdiblePageWhateverTheItemsOrder) {
  struct Caso {
    int pedido;
    const char* exportacao;
    int linha;  // of the first row
    int bloco;  // line of the invoice numbers
  };
  const Caso casos[] = {{2705, kCertificado, 16, 35}, {2706, kCertificado, 16, 35},
                        {2705, kGuia, 17, 36},        {2706, kGuia, 17, 36}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(c.pedido));
    Linha l;
    l.pedido = c.pedido;
    Completa i({l});
    // The mixed orders must be set up before the print, whose check looks up the products of the
    // row's order.
    i.PedidosComestivelENao();
    ASSERT_EQ(i.Imprime(c.exportacao), "");
    EXPECT_EQ(i.Em(1, c.linha), Texto({{8, "PICANHA"}, {80, "      1.234,500"}, {103, "     48,00"}, {122, "CX"}}));
    EXPECT_EQ(i.Escrito(1, c.bloco, 30), "1501");
  }
}

TEST(ModeloCompleto, ACertificateWhoseFirstRowHasNoEmissionDatePrintsToday) {
  Linha l;
  // Without a date on the first row the block falls back to today, which is the 16th here. Rows
  // with their default date print the 15th, so the two sources can be told apart.
  l.emissao = std::nullopt;
  auto linhas = Linhas(2, l);
  linhas[1].emissao = "01/02/2025";  // only the first row counts
  Completa i(linhas);
  ASSERT_EQ(i.Imprime(kCertificado), "");
  EXPECT_EQ(i.Em(1, 50), Texto({{64, std::string(18, ' ') + "Chapecó - SC"}, {101, "16"}, {115, "Dezembro"},
                                {150, "2026"}}));
}

// --- Observation lines -----------------------------------------------------------------

TEST(ModeloCompleto, TheObservationReservesTheLastItemLinesBySlicesOf120Characters) {
  const std::string a120(120, 'a');
  struct Caso {
    const char* nome;
    std::string memo;
    int linhas;                             // rows of the print
    int ultimaFiller;                       // 0: none
    std::map<int, std::string> observacao;  // line -> text from column 8
  };
  const Caso casos[] = {
      {"1 character", "z", 3, 32, {{33, "z"}}},
      {"120 characters", a120, 3, 32, {{33, a120}}},
      {"121 characters", a120 + "b", 3, 31, {{32, a120}, {33, "b"}}},
      {"960 characters",
       std::string(960, 'c'),
       3,
       25,
       {{26, std::string(120, 'c')}, {33, std::string(120, 'c')}}},
      {"a slice starting with blanks", a120 + "   dez", 3, 31, {{32, a120}, {33, "dez"}}},
      {"accents before the cut",
       std::string("ção") + std::string(116, 'a') + "zy",
       3,
       31,
       {{32, "ção" + std::string(116, 'a') + "z"}, {33, "y"}}},
      {"hard breaks are two blanks", "linha um\nlinha dois", 3, 32, {{33, "linha um  linha dois"}}},
      {"the rows fill the lines above it",
       std::string(200, 'd'),
       16,
       0,
       {{32, std::string(120, 'd')}, {33, std::string(80, 'd')}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Completa i(Linhas(c.linhas));
    i.f.form->Memo1->SetText(c.memo);
    ASSERT_EQ(i.Imprime(kCertificado), "");
    ASSERT_EQ(i.Paginas().size(), 1u);
    const int primeiraLivre = 16 + c.linhas;
    EXPECT_EQ(i.Em(1, primeiraLivre - 1), LinhaProduto(c.linhas));
    for (int l = primeiraLivre; l <= c.ultimaFiller; ++l) EXPECT_EQ(i.Em(1, l), kFiller) << l;
    for (const auto& [linha, texto] : c.observacao) EXPECT_EQ(i.Em(1, linha), Texto({{8, texto}})) << linha;
    EXPECT_EQ(i.Em(1, 34), "");
  }
}

TEST(ModeloCompleto, ALastRowTextWithNothingReservedGetsItsLinesAndThePrintEnds) {
  auto linhas = Linhas(3);
  // Only the last row carries a text, so nothing was reserved for it while the first rows printed.
  // It still has to land on the bottom item line, 33, with filler lines between it and the rows.
  linhas.back().observacao = "CARGA LACRADA";
  Completa i(linhas);
  ASSERT_EQ(i.Imprime(kCertificado), "");
  ASSERT_EQ(i.Paginas().size(), 1u);
  for (int l = 19; l <= 32; ++l) EXPECT_EQ(i.Em(1, l), kFiller) << l;
  EXPECT_EQ(i.Em(1, 33), Texto({{8, "CARGA LACRADA"}}));
  EXPECT_EQ(i.Em(1, 34), "");
}

TEST(ModeloCompleto, ATextOver960CharactersStaysInTheItemAreaAndThePrintEnds) {
  std::string texto;
  // The alphabet repeats every 26 characters, which does not divide 120, so neighbouring slices
  // begin with different letters and a wrong offset shows up in the comparison.
  for (int n = 0; texto.size() < 1000; ++n) texto += static_cast<char>('A' + n % 26);
  Linha modelo;
  modelo.observacao = texto;
  // A text of 1000 characters needs nine slices, but at most eight lines are reserved. That leaves
  // 18 - 8 = 10 rows for page 1 and the other four for page 2, while the ninth slice needs a third
  // page.
  Completa i(Linhas(14, modelo));
  ASSERT_EQ(i.Imprime(kCertificado), "");
  ASSERT_EQ(i.Paginas().size(), 3u);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(i.Em(p, 34), "") << p;
  // Page 1: ten rows, then the first row's text on the eight reserved lines.
  EXPECT_EQ(i.Em(1, 25), LinhaProduto(10));
  EXPECT_EQ(i.Em(1, 26), Texto({{8, texto.substr(0, 120)}}));
  EXPECT_EQ(i.Em(1, 33), Texto({{8, texto.substr(840, 120)}}));
  // Page 2: the last four rows, filler lines, the last row's text; page 3 its rest.
  EXPECT_EQ(i.Em(2, 19), LinhaProduto(14));
  for (int l = 20; l <= 25; ++l) EXPECT_EQ(i.Em(2, l), kFiller) << l;
  EXPECT_EQ(i.Em(2, 26), Texto({{8, texto.substr(0, 120)}}));
  EXPECT_EQ(i.Em(2, 33), Texto({{8, texto.substr(840, 120)}}));
  for (int l = 16; l <= 25; ++l) EXPECT_EQ(i.Em(3, l), kFiller) << l;
  EXPECT_EQ(i.Em(3, 26), Texto({{8, texto.substr(960)}}));
  EXPECT_EQ(i.Em(3, 27), "");
  // Page 3 has no rows of its own, so its totals are zero, but the block is still printed with the
  // invoice numbers.
  EXPECT_EQ(i.Em(3, 35), Texto({{30, "1501"}, {60, "0"}, {80, "          0,000"}, {103, "      0,00"}}));
}

// --- Data block --------------------------------------------------------------------------

TEST(ModeloCompleto, TheDataBlockTakesTheFormsValues) {
  using Ajuste = std::function<void(TF_CertificadoInspecao&)>;
  using Esperado = std::map<std::pair<int, int>, std::optional<std::string>>;  // (line, column) -> text
  struct Caso {
    const char* nome;
    Ajuste ajuste;
    Esperado esperado;
    std::string origem = "";  // ESTABELECIMENTO_ORIGEM of the row
  };
  // The cases fix which source wins for a block item. A filled edit goes before the row's value,
  // except that the row's origin establishment goes before the S.I.F. edit. A ticked transfer
  // takes its own edits even when they are empty. Blanks count as a value in the consignee edit,
  // but as empty in the S.I.F. edit.
  const Caso casos[] = {
      {"defaults",
       [](TF_CertificadoInspecao&) {},
       {{{35, 122}, std::nullopt},
        {{35, 60}, "0"},
        {{47, 99}, std::nullopt},
        {{45, 49}, std::nullopt},
        {{37, 37}, "CONCORDIA - SC"},
        {{37, 106}, "FRIGORIFICO VALE VERDE"},
        {{39, 37}, "VALE VERDE"},
        {{39, 106}, "CLIENTE PLANALTO"},
        {{41, 49}, "SIF - 1234"},
        {{41, 106}, "TRANSPORTES SUL"},
        {{43, 36}, "ROD: MKX4B21 / QJT7C09"},
        {{43, 106}, "LAGES - SC"},
        {{45, 106}, "004512"},
        {{50, 64}, std::string(18, ' ') + "Chapecó - SC"},
        {{50, 101}, "15"},
        {{50, 115}, "Dezembro"},
        {{50, 150}, "2026"}}},
      {"degrees, copies and seal time",
       [](TF_CertificadoInspecao& f) {
         // The degrees, the copies and the seal time print nothing by default. Once set, the
         // degrees get the word GRAUS, the copies two digits and the time its seconds.
         f.edGrau1->SetText("-18");
         f.edVias->SetValue(2);
         f.PelquinDateTimeEdit3->SetTime(core::EncodeTime(14, 30, 0, 0));
       },
       {{{35, 122}, "-18 GRAUS"}, {{47, 99}, "02"}, {{45, 49}, "14:30:00"}}},
      {"DIVERSOS",
       [](TF_CertificadoInspecao& f) { f.quantidadeSelecionada = 2; },
       {{{39, 106}, "DIVERSOS"}, {{43, 106}, "DIVERSOS"}}},
      {"a filled destination wins over DIVERSOS",
       [](TF_CertificadoInspecao& f) {
         // More than one selected order turns both consignee and destination into DIVERSOS. The
         // destination edit then replaces its own item and leaves the consignee as it is.
         f.quantidadeSelecionada = 2;
         f.edit_destino->SetText("ITAJAI - SC");
       },
       {{{39, 106}, "DIVERSOS"}, {{43, 106}, "ITAJAI - SC"}}},
      {"a consignee of blanks prints its blanks",
       [](TF_CertificadoInspecao& f) { f.edit_consignatario->SetText("   "); },
       {{{39, 106}, "   "}}},
      {"transfer ticked with its edits empty",
       [](TF_CertificadoInspecao& f) { f.CheckBox2->SetChecked(true); },
       {{{37, 37}, ""}, {{37, 106}, ""}, {{39, 37}, ""}, {{41, 49}, ""}, {{41, 106}, ""}}},
      {"transfer edits",
       [](TF_CertificadoInspecao& f) {
         // The row of this case also has an origin establishment, which would win over the S.I.F.
         // edit. With the transfer ticked, the transfer's edit must win over it.
         f.CheckBox2->SetChecked(true);
         f.edtPontoEmbarque->SetText("CHAPECO - SC");
         f.edtRemetente->SetText("REMETENTE T");
         f.edtMarca->SetText("MARCA T");
         f.edtEstabelecimentoOrigem->SetText("ORIGEM T");
         f.edtEmbarcador->SetText("EMBARCADOR T");
       },
       {{{37, 37}, "CHAPECO - SC"},
        {{37, 106}, "REMETENTE T"},
        {{39, 37}, "MARCA T"},
        {{41, 49}, "ORIGEM T"},
        {{41, 106}, "EMBARCADOR T"}},
       "VALE VERDE - S.I.F 1234"},
      {"the S.I.F. edit",
       [](TF_CertificadoInspecao& f) { f.EdtSIF->SetText("4321"); },
       {{{41, 49}, "SIF - 4321"}}},
      {"a S.I.F. edit of blanks",
       [](TF_CertificadoInspecao& f) { f.EdtSIF->SetText("  "); },
       {{{41, 49}, "SIF - 1234"}}},
      {"the row's origin establishment",
       [](TF_CertificadoInspecao& f) { f.EdtSIF->SetText("4321"); },
       {{{41, 49}, "VALE VERDE - S.I.F 1234"}},
       "VALE VERDE - S.I.F 1234"},
      {"overrides of the edits and the emission date",
       [](TF_CertificadoInspecao& f) {
         f.edit_notas->SetText("1501 a 1509");
         // These are other controls than the transfer's: edit_remetente and edtRemetente are
         // separate edits, and here the transfer is not ticked.
         f.edit_remetente->SetText("REMETENTE E");
         f.edit_embarcador->SetText("EMBARCADOR E");
         // The date is printed in three pieces at columns of their own: the day with two digits,
         // the month's name and the year.
         f.edit_data_emissao->SetDate(core::EncodeDate(2024, 3, 5));
       },
       {{{35, 30}, "1501 a 1509"},
        {{37, 106}, "REMETENTE E"},
        {{41, 106}, "EMBARCADOR E"},
        {{50, 101}, "05"},
        {{50, 115}, "Março"},
        {{50, 150}, "2024"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Linha l;
    l.origem = c.origem;
    Completa i({l});
    // The adjustment works on the form after the fixture has prepared it and before the print
    // reads it.
    c.ajuste(*i.f.form);
    ASSERT_EQ(i.Imprime(kCertificado), "");
    for (const auto& [posicao, texto] : c.esperado) {
      const auto escrito = i.Escrito(1, posicao.first, posicao.second);
      // A missing or empty expectation accepts both no write at all and a write of blanks. A text
      // of blanks is not empty, so the consignee case is compared exactly.
      if (texto && !texto->empty()) {
        EXPECT_EQ(escrito, texto) << posicao.first << "/" << posicao.second;
      } else {
        EXPECT_TRUE(!escrito || core::Trim(*escrito).empty()) << posicao.first << "/" << posicao.second;
      }
    }
    if (std::string(c.nome) == "transfer ticked with its edits empty") {
      EXPECT_EQ(i.Em(1, 37), "");
      EXPECT_EQ(i.Em(1, 39), Texto({{106, "CLIENTE PLANALTO"}}));
      EXPECT_EQ(i.Em(1, 41), "");
    }
  }
}

// The year normally stands at column 150. It moves to 148 in the last block alone, and there only
// for edible products with IMPRIME_DADOS_CERTIFICADO at 1. The cases change one condition at a
// time, and the first page must show column 150 in all of them.
TEST(ModeloCompleto, TheGuidesDateIsTodayAndItsLastEdibleBlockMovesTheYear) {
  struct Caso {
    int pedido;
    int imprimeDados;
    int linha, colunaAnoFinal;
    // Nineteen rows are more than either guide geometry holds, 18 edible or 17 inedible, so the
    // print has a first and a last block to compare.
    int linhas = 19;
    std::string observacaoUltima = "";  // of the last row
  };
  // 17 rows and a last-row text of two lines: the closing loop breaks the page.
  const Caso casos[] = {{2701, 1, 51, 148},
                        {2701, 0, 51, 150},
                        {2703, 1, 50, 150},
                        {2701, 1, 51, 148, 17, std::string(200, 'o')}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.pedido) + " " + std::to_string(c.imprimeDados) + " " +
                 std::to_string(c.linhas));
    Linha modelo;
    modelo.pedido = c.pedido;
    auto linhas = Linhas(c.linhas, modelo);
    linhas.back().observacao = c.observacaoUltima;
    Completa i(linhas);
    i.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V",
                 {{"V", core::Variant(c.imprimeDados)}});
    ASSERT_EQ(i.Imprime(kGuia), "");
    const std::string cidade = std::string(18, ' ') + "Chapecó - SC";
    const int ultima = static_cast<int>(i.Paginas().size());
    // With exactly two pages, page 1 is the block of a break and page 2 the closing one.
    ASSERT_EQ(ultima, 2);
    EXPECT_EQ(i.Em(1, c.linha), Texto({{64, cidade}, {101, "16"}, {115, "Dezembro"}, {150, "2026"}}));
    EXPECT_EQ(i.Em(ultima, c.linha),
              Texto({{64, cidade}, {101, "16"}, {115, "Dezembro"}, {c.colunaAnoFinal, "2026"}}));
  }
}

TEST(ModeloCompleto, APageTooNarrowForTheYearPrintsTheRestAndReportsThePosition) {
  Completa i({Linha{}});
  std::vector<std::string> erros;
  // The printer component reports a bad position through this event, so the test can collect the
  // messages instead of having the print stop.
  i.f.form->RDprint1->OnErro = [&](const std::string& e) { erros.push_back(e); };
  // The year's column, 150, lies beyond the 136 columns given here, while the month at column 115
  // still fits. The print must return no error and lose the year alone.
  ASSERT_EQ(i.Imprime(kCertificado, 136), "");
  EXPECT_EQ(erros, std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 50, Coluna 150"});
  EXPECT_EQ(i.Em(1, 50),
            Texto({{64, std::string(18, ' ') + "Chapecó - SC"}, {101, "15"}, {115, "Dezembro"}}));
  EXPECT_EQ(i.Em(1, 16), Texto({{8, "PICANHA"}, {80, "      1.234,500"}, {103, "     48,00"}, {122, "CX"}}));
}

TEST(ModeloCompleto, AParameterQueryWithoutItsColumnFailsWhenTheBlockReachesTheYear) {
  Completa i({Linha{}});
  // The replaced query still opens but has no IMPRIME_DADOS_CERTIFICADO. The column is needed to
  // place the year, so the failure comes after city, day and month have been written.
  i.f.form->Q_Verifica_Imprime_Dados->SQL().SetText(
      "SELECT NVL(SOMA_FRETE_NOTA, 0) SOMA_FRETE_NOTA FROM KAVRO_VEN.PARAMETROS "
      "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Imprime hands back the error's text, and finding the column's name in it shows that this
  // lookup was what failed.
  EXPECT_NE(i.Imprime(kCertificado).find("IMPRIME_DADOS_CERTIFICADO"), std::string::npos);
  EXPECT_EQ(i.Em(1, 50),
            Texto({{64, std::string(18, ' ') + "Chapecó - SC"}, {101, "15"}, {115, "Dezembro"}}));
}

// A member's description: a position of one block place, a column that
// depends on the value's source, and the text hooks.
//! A test member: the edible certificate's item area for both geometries,
//! block item c on line 35 + c at column 10.
certificado::completo::Membro MembroDeTeste() {
  using namespace certificado::completo;
  Membro m;
  Geometria g{.primeiraLinha = 16, .itensPorPagina = 18,
              .colunaDescricao = 8, .colunaPeso = 80, .colunaQuantidade = 103, .colunaNatureza = 122,
              .bloco = {}, .excecoes = {}};
  // Each block item gets a line of its own, so a test can work out a position from the enum value,
  // as in 35 + Ano, and two items cannot overwrite each other.
  for (int c = 0; c < kCampos; ++c) g.bloco[static_cast<certificado::completo::Campo>(c)] = {35 + c, 10};
  // Both kinds share one geometry, so a difference between edible and inedible prints must come
  // from a hook and not from the layout.
  m.comestivel = m.naoComestivel = g;
  m.sqlComestivel = SqlComestivel();
  m.sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA");
  return m;
}

TEST(ModeloCompleto, TheMemoTextHasEveryKindOfLineBreakAsOneCrLf) {
  struct Caso {
    const char* texto;
    const char* esperado;
  };
  const Caso casos[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\r\nb", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},   // LF then CR: two breaks
      {"a\r\r\nb", "a\r\n\r\nb"},  // a lone CR, then CR LF
      {"a\r\n\nb", "a\r\n\r\nb"},  // CR LF, then a lone LF
      {"\r", "\r\n"},
      {"\nab\r", "\r\nab\r\n"},
      {"x\r\n\r\n", "x\r\n\r\n"},
  };
  ui::Memo memo(nullptr);
  for (const Caso& c : casos) {
    // PrintToString writes the control characters as escapes, so a failing case can be recognised
    // by its trace.
    SCOPED_TRACE(testing::PrintToString(std::string(c.texto)));
    memo.SetText(c.texto);
    EXPECT_EQ(certificado::completo::TextoMemo(memo), c.esperado);
  }
}

TEST(ModeloCompleto, AMembersDescriptionMovesItemsByPlaceAndSourceAndChangesTexts) {
  using namespace certificado::completo;
  Membro m = MembroDeTeste();
  // The first exception moves the seal number to column 20 only in the block of a break among the
  // rows. The second moves the destination only in the closing block, and only when its value
  // comes from the report. Both geometries get them.
  for (Geometria* g : {&m.comestivel, &m.naoComestivel})
    g->excecoes = {{Local::QuebraLinhas, NumeroLacre, {49, 20}},
                   {Local::Final, Destino, {47, 20}, Excecao::Quando::ValorDoRelatorio}};
  m.textoMemo = [](TF_CertificadoInspecao& f) { return TextoMemo(*f.Memo1); };  // untrimmed
  // The hook receives the finished text of every block item and returns what is printed. Here it
  // cuts the consignee to seven characters, CLIENTE PLANALTO to CLIENTE, and passes the others
  // through.
  m.textoCampo = [](const Contexto&, certificado::completo::Campo campo, std::optional<std::string> texto) {
    if (campo == Consignatario && texto) texto = core::Copy(*texto, 1, 7);
    return texto;
  };
  for (const bool destinoDaEdicao : {false, true}) {
    SCOPED_TRACE(destinoDaEdicao);
    Linha modelo;
    modelo.observacao = "obs";
    Completa i(Linhas(19, modelo));
    // The line break prints as two blanks and one more separates the row's text: 116 + 2 + 1 + 3 =
    // 122. The first slice ends at the o of obs, and bs goes to the next line. Two lines are
    // reserved, so page 1 holds 16 rows.
    i.f.form->Memo1->SetText(std::string(116, 'm') + "\n");  // kept with its CR LF: 122 characters
    if (destinoDaEdicao) i.f.form->edit_destino->SetText("ITAJAI - SC");
    ASSERT_EQ(i.Imprime(m), "");
    ASSERT_EQ(i.Paginas().size(), 2u);
    EXPECT_EQ(i.Em(1, 31), LinhaProduto(16));
    EXPECT_EQ(i.Em(1, 32), Texto({{8, std::string(116, 'm') + "   o"}}));
    EXPECT_EQ(i.Em(1, 33), Texto({{8, "bs"}}));
    EXPECT_EQ(i.Em(1, 43), Texto({{10, "CLIENTE"}}));
    // The same item stands at column 20 on page 1, where the break among the rows applies, and at
    // its usual column 10 on the closing page.
    EXPECT_EQ(i.Escrito(1, 49, 20), "004512");  // the seal number of a break among the rows
    EXPECT_EQ(i.Escrito(2, 49, 10), "004512");
    const std::string destino = destinoDaEdicao ? "ITAJAI - SC" : "LAGES - SC";
    EXPECT_EQ(i.Escrito(1, 47, 10), destino);
    // On the closing page the column depends on where the value came from: 10 for the typed
    // destination, 20 for the report's. On page 1 it is 10 for both, since the exception names the
    // closing block.
    EXPECT_EQ(i.Escrito(2, 47, destinoDaEdicao ? 10 : 20), destino);
  }
}

// The steps a member may hook: after the edible check, on the reference
// values, and on a block item knowing the geometry that prints.
TEST(ModeloCompleto, AMembersHooksRunAtTheirStepsWithTheGeometryChosen) {
  using namespace certificado::completo;
  struct Caso {
    int pedido;  // 2701 edible, 2703 inedible, 2799 without products
    std::string chamadas, embarcador, ano;
  };
  const Caso casos[] = {
      {2701, "verificado;", "C PRODUTO 1", "C 2026"},
      {2703, "verificado;", "N PRODUTO 1", "N 2026"},
      {2799, "", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedido);
    Linha modelo;
    modelo.pedido = c.pedido;
    Completa i(Linhas(2, modelo));
    // The lots are read before the print, so the hook can tell whether a stamp was already made
    // when it runs.
    const std::vector<std::string> semMarca = i.f.Lotes();
    std::string chamadas;
    Membro m = MembroDeTeste();
    // The hook adds its mark only if it runs before output and stamps. If the steps changed
    // places, the string would stay empty and the case would fail.
    m.aposVerificacao = [&](TF_CertificadoInspecao&) {
      // Nothing printed or stamped yet.
      if (i.f.Escritas().empty() && i.f.Lotes() == semMarca) chamadas += "verificado;";
    };
    // The description is read from the row the report stands on. PRODUTO 1 is expected although
    // there are two rows, so the reference values must be taken on the first one.
    m.referencia = [](TF_CertificadoInspecao& f, bool comestivel, certificado::ValoresReferencia& r) {
      r.embarcador = (comestivel ? "C " : "N ") + f.Relatorio().FieldByName("DESCRICAO").AsString();
    };
    m.textoCampo = [](const Contexto& contexto, certificado::completo::Campo campo, std::optional<std::string> texto) {
      // The year's text is dereferenced without a test, which relies on the block passing a value
      // for this item.
      if (campo == Ano) texto = (contexto.comestivel ? "C " : "N ") + *texto;
      return texto;
    };
    EXPECT_EQ(i.Imprime(m), c.chamadas.empty() ? "abort" : "");
    EXPECT_EQ(chamadas, c.chamadas);
    // For the order without products the empty string already shows that the hook after the check
    // did not run, and there is no block to look at.
    if (c.chamadas.empty()) continue;
    EXPECT_EQ(i.Escrito(1, 35 + Embarcador, 10), c.embarcador);
    EXPECT_EQ(i.Escrito(1, 35 + Ano, 10), c.ano);
  }
}

// --- Stamp of the entry lots ---------------------------------------------------------------

TEST(ModeloCompleto, TheStampFollowsTheFormsDocumentAndTheHostsTransaction) {
  struct Caso {
    const char* exportacao;
    int item;  // PelquinRadioGroup1
    std::vector<std::string> lotes;
  };
  // Rows: order 2701 product 2702, then order 2702 product 2701. Lot 2704
  // carries another plant's S.I.F. and is never stamped.
  const Caso casos[] = {
      {kCertificado, 0, {"2701::", "2702:G:9001", "2703:G:9001", "2704::"}},
      {kCertificado, 2, {"2701::", "2702:C:9001", "2703:C:9001", "2704::"}},
      {kGuia, 1, {"2701::", "2702:C:9001", "2703::", "2704::"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(c.item));
    Linha a, b;
    // The certificate marks the lots of both rows, 2702 and 2703. The guide marks lot 2702 alone,
    // the one of the first row.
    a.produto = 2702;
    b.pedido = 2702;
    Completa i({a, b});
    i.f.form->PelquinRadioGroup1->SetItemIndex(c.item);
    i.f.form->numeroDocumento = 9001;
    // The print must join the transaction that is already open. The rollback below then takes the
    // stamps away, which would not happen if the print had committed them.
    i.f.lib.Database().StartTransaction();
    ASSERT_EQ(i.Imprime(c.exportacao), "");
    EXPECT_TRUE(i.f.lib.Database().InTransaction());  // the host's, left open
    EXPECT_EQ(i.f.Lotes(), c.lotes);
    i.f.lib.Database().Rollback();
    EXPECT_EQ(i.f.Lotes(), (std::vector<std::string>{"2701::", "2702::", "2703::", "2704::"}));

    // Without a transaction of the host's the print commits its own.
    ASSERT_EQ(i.Imprime(c.exportacao), "");
    // The print opened this transaction itself, so it also has to close it, and the stamps stay.
    EXPECT_FALSE(i.f.lib.Database().InTransaction());
    EXPECT_EQ(i.f.Lotes(), c.lotes);
  }
}

TEST(ModeloCompleto, AFailingStampReachesTheCallerWithTheRowsBeforeItPrinted) {
  auto linhas = Linhas(5);
  // The rows now pair orders and products as 2701/2701, 2701/2702, 2702/2701, 2701/2701 and
  // 2702/2702. The first three reach lots 2701, 2702 and 2703, the fourth repeats the first, and
  // the fifth reaches lot 2799, added below.
  linhas[1].produto = 2702;
  linhas[2].pedido = 2702;
  linhas[4].pedido = 2702;
  linhas[4].produto = 2702;  // its lot's update fails
  Completa i(linhas);
  i.f.lib.Exec(
      "INSERT INTO KAVRO_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
      "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (2799, 2799, 2702, 2702, 1, 1)");
  i.f.lib.Exec(
      "INSERT INTO KAVRO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (2799, "
      "2799)");
  // The lot needs the plant's own S.I.F., 1234. With another one it would be left out of the
  // stamping, and the trigger would not fire.
  i.f.lib.Exec(
      "INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_SIF, ID_ITEM_PEDIDO_LOTE) VALUES (2799, "
      "'1234', "
      "2799)");
  // The trigger refuses lot 2799 alone, so the stamps of the earlier rows succeed and the failure
  // comes at the fifth row.
  i.f.lib.Exec(
      "CREATE TRIGGER KAVRO_PCP.TG_LOTE_ENTRADA_FALHA BEFORE UPDATE ON KAVRO_PCP.LOTE_ENTRADA FOR EACH ROW "
      "WHEN (NEW.ID_LOTE_ENTRADA = 2799) BEGIN RAISE_APPLICATION_ERROR(-20001, 'lote bloqueado'); END;");
  i.f.form->numeroDocumento = 9001;
  i.f.lib.Database().StartTransaction();
  EXPECT_NE(i.Imprime(kCertificado).find("lote bloqueado"), std::string::npos);
  for (int l = 16; l <= 19; ++l) EXPECT_EQ(i.Em(1, l), LinhaProduto(l - 15)) << l;
  EXPECT_EQ(i.Em(1, 20), "");
  // A failure must leave the host's transaction open with the earlier stamps still in it, so the
  // host decides whether to keep or undo them.
  EXPECT_TRUE(i.f.lib.Database().InTransaction());
  EXPECT_EQ(i.f.Lotes(),
            (std::vector<std::string>{"2701:C:9001", "2702:C:9001", "2703:C:9001", "2704::", "2799::"}));
  i.f.lib.Database().Rollback();
  EXPECT_EQ(i.f.Lotes(), (std::vector<std::string>{"2701::", "2702::", "2703::", "2704::", "2799::"}));
}

}  // namespace
