// The small template through its exports, on the demo load (orders 2701 and
// 2702 with their invoices and entry lots) with a report query of chosen
// rows: the Pelmaro certificate step by step (rows, page breaks, the data
// block's positions and sources, the observation slices, the stamp), then
// what each other member does differently.
#include <gtest/gtest.h>

#include "CertificadoFixture.h"
#include "ImpressaoTeste.h"
#include "certprint/ExportacoesCertificado.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace {

using certtest::CertificadoFixture;
using certtest::Textos;

// The lots as they stand before a stamp: both fields after the first are empty. Tests of a print
// that fails, is refused or has no rows compare against this, while a stamped lot reads like
// "2701:G:4321".
const Textos kLotesIntactosPequeno{"2701::", "2702::", "2703::", "2704::"};

using Impressao = certtest::ImpressaoTeste;

// Runs the export by its registered name on the fixture's own variable. An exception from the
// print passes through to the caller, which the refusal and failure tests rely on.
void Imprime(CertificadoFixture& f, const char* exportacao) {
  certificado::Executa(certificado::Exportacao(exportacao), &f.variavel);
}

std::string Asteriscos(int n) { return certtest::Repete('*', n); }

constexpr const char* kPelmaro = "ex_impressao_certificado_sanitario_pelmaro";

TEST(CertificadoPelmaro, ElevenRowsBreakBeforeTheLastWithTheBlockOfThePage) {
  Impressao p(11);
  Imprime(p.f, kPelmaro);
  EXPECT_EQ(certtest::Paginas(p.f), 2);
  struct Celula {
    int pagina, linha, coluna;
    std::string texto;
  };
  const Celula celulas[] = {
      {1, 14, 5, "PRODUTO 01"},
      {1, 14, 78, "      1.234,500"},
      {1, 14, 95, "    10,00"},
      {1, 14, 111, "CAIXAS"},
      {1, 23, 5, "PRODUTO 10"},
      // The block of page 1 reads the row about to print on page 2.
      {1, 24, 20, "NF11"},
      {1, 24, 54, "0"},
      {1, 24, 78, "     12.345,000"},
      {1, 24, 95, "  100,000"},
      {1, 24, 111, "0 GRAUS"},
      {1, 25, 125, "CONTINUA..."},
      {1, 26, 25, "CHAPECO - SC"},
      {1, 26, 93, "FRIGORIFICO VALE"},
      {1, 27, 24, "VALE VERDE"},
      {1, 27, 94, "CLIENTE UM"},
      {1, 28, 28, "VALE VERDE - S.I.F 1234"},
      {1, 28, 93, "TRANSPORTES SUL"},
      {1, 29, 25, "RODOVIARIO - MKX4B21"},
      {1, 29, 92, "LAGES - SC"},
      {1, 30, 93, "004512"},
      {1, 33, 95, "16"},
      {1, 33, 105, "Dezembro"},
      {1, 33, 134, "26"},
      {2, 14, 5, "PRODUTO 11"},
      {2, 24, 20, "NF11"},
      {2, 24, 78, "      1.234,500"},
      {2, 24, 95, "   10,000"},
  };
  // The comparison is with the whole list of texts at the cell, so a second write at the same
  // position fails as surely as a wrong text.
  for (const Celula& c : celulas)
    EXPECT_EQ(p.Em(c.pagina, c.linha, c.coluna), Textos{c.texto}) << c.pagina << "," << c.linha << "," << c.coluna;
  // With one row on page 2 and no observation, the nine row lines left are struck out with
  // asterisks.
  for (int linha = 15; linha <= 23; ++linha) EXPECT_EQ(p.Em(2, linha, 5), Textos{Asteriscos(132)}) << linha;
  // Nothing else on the continuation line, no seal time, no copies, no "OBS: ".
  EXPECT_TRUE(p.Em(2, 25, 125).empty());
  EXPECT_TRUE(p.Em(1, 30, 29).empty());
  EXPECT_TRUE(p.Em(1, 31, 61).empty());
  EXPECT_EQ(p.f.form->consignatarioReferencia, "CLIENTE UM");
  EXPECT_EQ(p.f.form->destinoReferencia, "LAGES - SC");
  // After the print the form keeps the sums of the last page, not of the report: 1234.5 here,
  // where all eleven rows would make 13579.5.
  EXPECT_EQ(p.f.form->somaPeso, 1234.5);
  EXPECT_EQ(p.f.form->somaQuantidade, 10);
  // Counts the breaks, not the pages: a print of two pages has one.
  EXPECT_EQ(p.f.form->PaginasNovas(), 1);
}

TEST(CertificadoPelmaro, TenRowsAndNoObservationMakeOnePage) {
  Impressao p(10);
  Imprime(p.f, kPelmaro);
  EXPECT_EQ(certtest::Paginas(p.f), 1);
  EXPECT_EQ(p.Em(1, 23, 5), Textos{"PRODUTO 10"});
  EXPECT_TRUE(p.Em(1, 25, 125).empty());
}

TEST(CertificadoPelmaro, TheBlockTakesOverridesDiversosAndTheTransferTab) {
  struct Caso {
    const char* nome;
    std::vector<int> pedidos;
    std::map<std::string, std::string> edicoes;  // control -> text
    bool transferencia;
    // Keyed by line and column on page 1; a cell not listed is not checked.
    std::map<std::pair<int, int>, std::string> esperado;
  };
  // Each override acts on its own item: with two orders a typed consignee replaces DIVERSOS while
  // the destination keeps it. An override of blanks still counts as typed, except the shipper's,
  // which is trimmed to nothing and gives way to TRANSPORTES SUL. On the transfer tab the cell at
  // 27,24 has no edit filled in and expects one write of an empty text, which differs from no
  // write at all.
  const Caso casos[] = {
      {"two orders: DIVERSOS",
       {2701, 2702},
       {},
       false,
       {{{27, 94}, "DIVERSOS"}, {{29, 92}, "DIVERSOS"}, {{26, 93}, "FRIGORIFICO VALE"}}},
      {"overrides print as typed for their own item",
       {2701, 2702},
       {{"edit_consignatario", " ACOUGUE BOM "}, {"edit_remetente", "REMETENTE X"}, {"edit_notas", "77"}},
       false,
       {{{27, 94}, " ACOUGUE BOM "}, {{29, 92}, "DIVERSOS"}, {{26, 93}, "REMETENTE X"}, {{24, 20}, "77"}}},
      {"the block's overrides of blanks print their blanks; the reference shipper's is trimmed",
       {2701, 2702},
       {{"edit_consignatario", "   "}, {"edit_destino", "  "}, {"edit_notas", " "}, {"edit_embarcador", "  "}},
       false,
       {{{27, 94}, "   "}, {{29, 92}, "  "}, {{24, 20}, " "}, {{28, 93}, "TRANSPORTES SUL"}}},
      {"transfer tab: its edits, an empty one printed empty",
       {2701},
       {{"edtPontoEmbarque", "PORTO"}, {"edtRemetente", "FILIAL"}, {"edtEstabelecimentoOrigem", "ORIGEM 2"},
        {"edtEmbarcador", "EMB 2"}},
       true,
       {{{26, 25}, "PORTO"}, {{26, 93}, "FILIAL"}, {{27, 24}, ""}, {{28, 28}, "ORIGEM 2"}, {{28, 93}, "EMB 2"}}},
  };
  for (const Caso& caso : casos) {
    Impressao p(1, {}, caso.pedidos);
    // The edits must be set before the print reads them. Each name has to belong to a control
    // derived from CustomEdit, as the result of the cast is used at once.
    for (const auto& [controle, texto] : caso.edicoes)
      dynamic_cast<ui::CustomEdit*>(p.f.form->FindComponent(controle))->SetText(texto);
    p.f.form->CheckBox2->SetChecked(caso.transferencia);
    Imprime(p.f, kPelmaro);
    for (const auto& [celula, texto] : caso.esperado)
      EXPECT_EQ(p.Em(1, celula.first, celula.second), Textos{texto}) << caso.nome << " at " << celula.first << ","
                                                                     << celula.second;
  }
}

// Values set on the form fill cells that otherwise stay unwritten (seal time, copies). The date is
// split over three cells: 2 March 2027 gives "02", "Março" and "27", with day and copies padded to
// two digits.
TEST(CertificadoPelmaro, SealTimeCopiesAndEmissionDate) {
  Impressao p(1);
  p.f.form->PelquinDateTimeEdit3->SetTime(core::EncodeTime(18, 45, 0, 0));
  p.f.form->edVias->SetValue(3);
  p.f.form->edit_data_emissao->SetDate(core::EncodeDate(2027, 3, 2));
  Imprime(p.f, kPelmaro);
  EXPECT_EQ(p.Em(1, 30, 29), Textos{"18:45:00"});
  EXPECT_EQ(p.Em(1, 31, 61), Textos{"03"});
  EXPECT_EQ(p.Em(1, 33, 95), Textos{"02"});
  EXPECT_EQ(p.Em(1, 33, 105), Textos{"Março"});
  EXPECT_EQ(p.Em(1, 33, 134), Textos{"27"});
}

TEST(CertificadoPelmaro, ObservationSlicesOf132CharactersFilledWithAsterisks) {
  struct Caso {
    int corpo;  // characters of Memo1; the text is "OBS: " and the body
    Textos linha15, linha16;
  };
  // "OBS: " takes 5 of the 132 characters. A body of 127 fills the first slice exactly and must
  // not leave an empty slice behind; at 128 one letter spills over and is padded with 131
  // asterisks.
  const Caso casos[] = {
      {127, {"OBS: " + std::string(127, 'A')}, {Asteriscos(132)}},
      {128, {"OBS: " + std::string(127, 'A')}, {"A" + Asteriscos(131)}},
  };
  for (const Caso& caso : casos) {
    Impressao p(1);
    p.f.form->Memo1->SetText(std::string(static_cast<size_t>(caso.corpo), 'A'));
    Imprime(p.f, kPelmaro);
    EXPECT_EQ(p.Em(1, 15, 5), caso.linha15) << caso.corpo;
    EXPECT_EQ(p.Em(1, 16, 5), caso.linha16) << caso.corpo;
  }
}

TEST(CertificadoPelmaro, ObservationSlicesAreCutFromTheFrontAndOnlyPadded) {
  // "OBS: " and the memo, its lines trimmed and joined by one blank: slices
  // of 132 characters from line 15, the last padded with "*", none trimmed;
  // then the fill lines of 132 "*".
  struct Caso {
    std::string memo;
    Textos linhas;
  };
  // Each "é" takes two bytes in UTF-8, so dropping two bytes removes one whole letter and leaves
  // 127. The case shows that slices are measured in characters: a cut by bytes would end the first
  // line far too early.
  std::string e128;
  for (int k = 0; k < 128; ++k) e128 += "é";
  const std::string e127 = e128.substr(2);
  // The padding completes 132: "OBS: carga" has 10 characters and takes 122 asterisks, and 254
  // letters with the prefix make 259, that is 132 and 127, leaving 5.
  const Caso casos[] = {
      {"carga", {"OBS: carga" + Asteriscos(122)}},
      {std::string(254, 'a'), {"OBS: " + std::string(127, 'a'), std::string(127, 'a') + Asteriscos(5)}},
      {"um\r\n  dois  \r\ntres", {"OBS: um dois tres" + Asteriscos(115)}},
      {e128, {"OBS: " + e127, "é" + Asteriscos(131)}},
      // The joining blank starts the second slice and stays.
      {std::string(127, 'a') + "\r\nb", {"OBS: " + std::string(127, 'a'), " b" + Asteriscos(130)}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.memo);
    Impressao p(1);
    p.f.form->Memo1->SetText(c.memo);
    Imprime(p.f, kPelmaro);
    int linha = 15;
    for (const std::string& esperada : c.linhas) {
      EXPECT_EQ(p.Em(1, linha, 5), Textos{esperada}) << linha;
      ++linha;
    }
    EXPECT_EQ(p.Em(1, linha, 5), Textos{Asteriscos(132)}) << linha;
  }
}

TEST(CertificadoPelmaro, TheThreeObservationPartsJoinWithOneBlank) {
  Impressao p(10);
  p.f.form->edObsGeral->SetText(" geral ");
  p.f.form->Memo1->SetText("  corpo um  \r\n  corpo dois ");
  Imprime(p.f, kPelmaro);
  // The observation goes to page 2 after the full page's block and note.
  EXPECT_EQ(p.Em(1, 25, 125), Textos{"CONTINUA..."});
  const std::string texto = "OBS: GERAL corpo um corpo dois";
  // Size in bytes serves as length only because this text is plain ASCII: 30 characters, hence 102
  // asterisks.
  EXPECT_EQ(p.Em(2, 14, 5), Textos{texto + Asteriscos(132 - static_cast<int>(texto.size()))});
  EXPECT_EQ(p.Em(2, 23, 5), Textos{Asteriscos(132)});
  // No row was printed on page 2, so its weight total is zero.
  EXPECT_EQ(p.Em(2, 24, 78), Textos{"          0,000"});
}

// Item 0 stamps "G", items 1 and 2 both stamp "C". Lots 2703 and 2704 stay blank, and the
// transaction must be closed when the print returns.
TEST(CertificadoPelmaro, TheDocumentKindChosenIsStampedOnTheOrdersLots) {
  struct Caso {
    int item;
    std::string tipo;
  };
  for (const Caso& caso : {Caso{0, "G"}, Caso{1, "C"}, Caso{2, "C"}}) {
    Impressao p(2);
    p.f.form->PelquinRadioGroup1->SetItemIndex(caso.item);
    Imprime(p.f, kPelmaro);
    EXPECT_EQ(p.f.Lotes(), (Textos{"2701:" + caso.tipo + ":4321", "2702:" + caso.tipo + ":4321", "2703::", "2704::"}));
    EXPECT_FALSE(p.f.lib.Database().InTransaction());
  }
}

TEST(CertificadoPelmaro, APrintThatRaisesAfterTheStampLeavesTheLots) {
  // The blank entry for NATUREZA_VOLUME makes the lookup of that field fail while a row is
  // printed.
  Impressao p(2, {{"NATUREZA_VOLUME", ""}});
  try {
    Imprime(p.f, kPelmaro);
    ADD_FAILURE() << "printed a row without its volume kind";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Field 'NATUREZA_VOLUME' not found");
  }
  // The stamp must be undone along with the failed print, and no transaction left open.
  EXPECT_EQ(p.f.Lotes(), kLotesIntactosPequeno);
  EXPECT_FALSE(p.f.lib.Database().InTransaction());
}

// The report query has three rows, so the refusal comes from the order, not from an empty report.
// It happens before anything is written, stamped or copied to the form's reference fields.
TEST(CertificadoPelmaro, OrdersWithoutInvoicedProductsPrintNothing) {
  Impressao p(3, {}, {2799});
  EXPECT_THROW(Imprime(p.f, kPelmaro), core::EAbort);
  EXPECT_EQ(p.f.interaction.LastMessage().text, "Não há produtos para imprimir!");
  EXPECT_TRUE(p.f.Escritas().empty());
  EXPECT_EQ(p.f.Lotes(), kLotesIntactosPequeno);
  EXPECT_EQ(p.f.form->consignatarioReferencia, "");
}

TEST(CertificadoPelmaro, AnEmptyReportPrintsObservationFillAndBlockWithoutStamp) {
  Impressao p(0);
  p.f.form->Memo1->SetText("texto");
  Imprime(p.f, kPelmaro);
  EXPECT_EQ(p.Em(1, 14, 5), Textos{"OBS: texto" + Asteriscos(122)});
  EXPECT_EQ(p.Em(1, 23, 5), Textos{Asteriscos(132)});
  EXPECT_EQ(p.Em(1, 24, 78), Textos{"          0,000"});
  EXPECT_EQ(p.f.Lotes(), kLotesIntactosPequeno);
  EXPECT_FALSE(p.f.form->diversosVerificado);
}

}  // namespace
