// The form-method layouts through their exports, on the demo load with report
// queries of chosen rows: the Sorvela certificate on the form's certificate
// block (rows, "FINALIZADO", the separator, the memo slices, the billing
// method's shift) and the Quibra, Sorvela and Nerbasco guides on the form's
// guide blocks (page breaks, the full or short block, the closing line and
// the memo lines, the Nerbasco guide's memo).
#include <gtest/gtest.h>

#include "ImpressaoTeste.h"
#include "platform/core/Exceptions.h"
#include "services/U_KAVRO.h"

namespace {

using certtest::Repete;
using certtest::Textos;
using Impressao = certtest::ImpressaoTeste;

constexpr const char* kCertificadoSorvela = "ex_impressao_certificado_sanitario_sorvela";
constexpr const char* kGuiaQuibra = "ex_ImpressaoGuiaTransitoQuibra";
constexpr const char* kGuiaSorvela = "ex_impressao_guia_transito_sorvela";
constexpr const char* kGuiaNerbasco = "ex_impressao_guia_transito_nerbasco";

//! The company's print parameters, read again by the form's query.
void Parametros(Impressao& p, int imprimeDados, int somaFrete) {
  p.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :I, SOMA_FRETE_NOTA = :S",
               {{"I", core::Variant(imprimeDados)}, {"S", core::Variant(somaFrete)}});
  // A dataset keeps the rows it fetched when it was opened, so the query is closed and opened
  // again after the update. Without this the print would still decide on the earlier flags.
  p.f.form->Q_Verifica_Imprime_Dados->Close();
  p.f.form->Q_Verifica_Imprime_Dados->Open();
}

// --- Sorvela certificate -------------------------------------------------------------

TEST(CertificadoSorvela, RowsFinalizadoAndTheBillingMethodsShift) {
  struct Caso {
    const char* nome;
    int linhas;
    bool metodoC;
    int paginas;
    std::vector<std::tuple<int, int, int, std::string>> celulas;  // page, line, column, text ("": none)
  };
  const Caso casos[] = {
      {"9 rows", 9, false, 1, {{1, 20, 20, "PRODUTO 09"}, {1, 20, 140, ""}, {1, 21, 15, Repete('*', 89)}}},
      {"10 rows", 10, false, 1,
       {{1, 12, 20, "PRODUTO 01"},
        {1, 12, 98, "      1.234,500"},
        {1, 12, 117, "       10,00"},
        {1, 12, 137, "CAIXAS"},
        {1, 21, 140, "FINALIZADO   "},
        {1, 22, 15, ""}}},
      {"10 rows, METODO_C", 10, true, 1,
       {{1, 12, 10, "PRODUTO 01"}, {1, 12, 88, "      1.234,500"}, {1, 21, 130, "FINALIZADO   "}}},
      {"11 rows", 11, false, 2,
       {{1, 21, 140, "CONTINUA..."},
        {2, 12, 20, "PRODUTO 11"},
        {2, 12, 140, "FINALIZADO   "},
        {2, 13, 15, Repete('*', 89)}}},
  };
  for (const Caso& caso : casos) {
    Impressao p(caso.linhas);
    p.f.MetodoC(caso.metodoC);
    p.Imprime(kCertificadoSorvela);
    EXPECT_EQ(p.Paginas(), caso.paginas) << caso.nome;
    // An empty expected text stands for an empty list, meaning that nothing was written at that
    // position. Comparing whole lists also makes a second text in the same place fail the case.
    for (const auto& [pagina, linha, coluna, texto] : caso.celulas)
      EXPECT_EQ(p.Em(pagina, linha, coluna), texto.empty() ? Textos{} : Textos{texto})
          << caso.nome << " " << pagina << ":" << linha << "," << coluna;
  }
}

TEST(CertificadoSorvela, TheMemoPrintsInSlicesOf126WhileItReachesThem) {
  struct Caso {
    int comprimento;
    Textos linha14, linha15, linha16;
  };
  const std::string a(126, 'A'), b(126, 'B');
  // A memo of one character prints nothing, and two are enough to print. At 253 characters the
  // first two slices take 252 and the third gets the one left. At 400 the three slices hold 378,
  // so the last 22 characters are not printed.
  const Caso casos[] = {
      {1, {}, {}, {}},
      {2, {"AA"}, {}, {}},
      {252, {a}, {b}, {}},
      {253, {a}, {b}, {"C"}},  // the 253rd character is printed
      {400, {a}, {b}, {Repete('C', 126)}},
  };
  for (const Caso& caso : casos) {
    Impressao p(1);
    // The source text has 126 + 126 + 200 = 452 characters, more than the longest case needs. A
    // different letter for each slice shows at which character the cut fell.
    std::string texto = (a + b + Repete('C', 200)).substr(0, static_cast<size_t>(caso.comprimento));
    p.f.form->Memo1->SetText(texto);
    p.Imprime(kCertificadoSorvela);
    EXPECT_EQ(p.Em(1, 13, 15), Textos{Repete('*', 89)}) << caso.comprimento;
    EXPECT_EQ(p.Em(1, 14, 15), caso.linha14) << caso.comprimento;
    EXPECT_EQ(p.Em(1, 15, 15), caso.linha15) << caso.comprimento;
    EXPECT_EQ(p.Em(1, 16, 15), caso.linha16) << caso.comprimento;
  }
}

TEST(CertificadoSorvela, StampsTheLotsWithTheDocumentKind) {
  Impressao p(2);
  // Item 0 of the radio group gives the letter G in the stamp. Lots 2703 and 2704 must keep both
  // their kind and their number empty.
  p.f.form->PelquinRadioGroup1->SetItemIndex(0);
  p.Imprime(kCertificadoSorvela);
  EXPECT_EQ(p.f.Lotes(), (Textos{"2701:G:4321", "2702:G:4321", "2703::", "2704::"}));
}

// --- Quibra and Sorvela guides ---------------------------------------------------------

TEST(GuiaQuibra, PageBreaksClosingLineMemoLinesAndTheBlockChosen) {
  struct Caso {
    const char* nome;
    int linhas;
    const char* memo;
    bool curto;  // IMPRIME_DADOS_CERTIFICADO 1 and SOMA_FRETE_NOTA 0
    int paginas;
    std::vector<std::pair<int, int>> linhasPagina;
    std::vector<std::string> texto;  // what the line begins with ("" : blank line)
  };
  const std::string c6 = "     ";
  const Caso casos[] = {
      {"13 rows, no memo", 13, "", false, 2, {{1, 22}, {2, 11}, {2, 12}, {2, 13}},
       {Repete(' ', 9) + "PRODUTO 12", Repete(' ', 9) + "PRODUTO 13", "       " + Repete('*', 73), ""}},
      {"12 rows, no memo", 12, "", false, 1, {{1, 22}}, {Repete(' ', 9) + "PRODUTO 12"}},
      {"12 rows, one memo line", 12, "memo", false, 2, {{2, 10}, {2, 11}, {2, 12}},
       {"", c6 + "OBS : memo", ""}},
  };
  for (const Caso& caso : casos) {
    Impressao p(caso.linhas);
    Parametros(p, 1, caso.curto ? 0 : 1);
    p.f.form->Memo1->SetText(caso.memo);
    p.Imprime(kGuiaQuibra);
    EXPECT_EQ(p.Paginas(), caso.paginas) << caso.nome;
    // The two vectors are read in parallel, so a case needs at least as many texts as positions.
    for (size_t i = 0; i < caso.linhasPagina.size(); ++i) {
      const auto [pagina, linha] = caso.linhasPagina[i];
      EXPECT_EQ(p.InicioLinha(pagina, linha, caso.texto[i]), caso.texto[i]) << caso.nome << " " << pagina << ":" << linha;
    }
    // The full block of each page: the invoice numbers of the row the query stands on, on line 23.
    EXPECT_EQ(p.Em(1, 23, 25), Textos{"NF" + std::to_string(caso.linhas >= 13 ? 13 : caso.linhas)}) << caso.nome;
    EXPECT_TRUE(p.Em(1, 26, 31).empty()) << caso.nome;
  }
  // Rows on the page: description, weight, quantity, volume kind.
  Impressao p(1);
  p.Imprime(kGuiaQuibra);
  EXPECT_EQ(p.Em(1, 11, 10), Textos{"PRODUTO 01"});
  EXPECT_EQ(p.Em(1, 11, 68), Textos{"      1.234,500"});
  EXPECT_EQ(p.Em(1, 11, 92), Textos{"    10,00"});
  EXPECT_EQ(p.Em(1, 11, 108), Textos{"CAIXAS"});
}

TEST(GuiaQuibra, TheShortBlockWhenTheCompanyPrintsDataWithoutFreight) {
  struct Caso {
    int imprimeDados, somaFrete;
    bool curto;
  };
  // The short block needs both conditions: printing the data and not adding the freight. The last
  // case has no freight either, yet still gets the full block.
  for (const Caso& caso : {Caso{1, 0, true}, Caso{1, 1, false}, Caso{0, 0, false}}) {
    Impressao p(2);
    Parametros(p, caso.imprimeDados, caso.somaFrete);
    // The starting column shifts both blocks. The short block's text moves from column 31 to 34
    // and the full block's invoice numbers from 25 to 28.
    p.f.form->colunaInicial = 3;
    p.Imprime(kGuiaQuibra);
    EXPECT_EQ(p.Em(1, 26, 34), caso.curto ? Textos{"SORVELA"} : Textos{}) << caso.imprimeDados << caso.somaFrete;
    EXPECT_EQ(p.Em(1, 23, 28), caso.curto ? Textos{} : Textos{"NF2"}) << caso.imprimeDados << caso.somaFrete;
    // The print must leave the starting column as it found it, or the next print from the same
    // form would be shifted again.
    EXPECT_EQ(p.f.form->colunaInicial, 3);
  }
}

TEST(GuiaSorvela, NineRowsAPageTheTypedConsigneeAndTheSecondBlock) {
  Impressao p(10);
  Parametros(p, 1, 1);
  p.f.form->edit_consignatario->SetText(" CLIENTE DIGITADO ");
  p.Imprime(kGuiaSorvela);
  EXPECT_EQ(p.Paginas(), 2);
  EXPECT_EQ(p.Em(1, 13, 10), Textos{"PRODUTO 01"});
  EXPECT_EQ(p.Em(1, 13, 71), Textos{"      1.234,500"});
  EXPECT_EQ(p.Em(1, 21, 10), Textos{"PRODUTO 09"});
  EXPECT_EQ(p.Em(1, 23, 25), Textos{"NF10"});  // ImprimeDadosGuia2's first line
  EXPECT_EQ(p.Em(2, 13, 10), Textos{"PRODUTO 10"});
  EXPECT_EQ(p.Em(2, 14, 8), Textos{Repete('*', 73)});
  // This guide keeps the typed consignee with its outer blanks, unlike the Nerbasco guide, which
  // trims it.
  EXPECT_EQ(p.f.form->consignatarioReferencia, " CLIENTE DIGITADO ");
  EXPECT_EQ(p.f.Lotes(), (Textos{"2701:C:4321", "2702:C:4321", "2703::", "2704::"}));
}

// --- Nerbasco guide -------------------------------------------------------------------

TEST(GuiaNerbasco, OnePageWhateverItsLengthAndOneBlockAtTheEnd) {
  Impressao p(20);
  p.f.form->edit_consignatario->SetText("  CLIENTE DIGITADO ");
  p.Imprime(kGuiaNerbasco);
  EXPECT_EQ(p.f.form->consignatarioReferencia, "CLIENTE DIGITADO");
  EXPECT_EQ(p.Paginas(), 1);
  EXPECT_EQ(p.f.form->PaginasNovas(), 0);
  EXPECT_EQ(p.Em(1, 15, 7), Textos{"PRODUTO 01"});
  EXPECT_EQ(p.Em(1, 15, 80), Textos{"      1.234,500"});
  EXPECT_EQ(p.Em(1, 15, 101), Textos{"    10,00"});
  EXPECT_EQ(p.Em(1, 15, 117), Textos{"CAIXAS"});
  EXPECT_EQ(p.Em(1, 34, 7), Textos{"PRODUTO 20"});
  EXPECT_TRUE(p.Em(1, 35, 6).empty());  // 9 rows or more and no memo: no closing line
  EXPECT_EQ(p.Em(1, 27, 26), Textos{"NF20"});
  EXPECT_EQ(p.f.Vezes("NF20"), 1);  // one block
}

TEST(GuiaNerbasco, TheMemoCarriesTheOrdersObservationForThePrintAndEndsJoined) {
  struct Caso {
    const char* nome;
    bool falha;
  };
  // The overrides are SQL expressions, hence the inner quotes around their texts. The second case
  // changes NATUREZA_VOLUME so that the print raises.
  for (const Caso& caso : {Caso{"print", false}, Caso{"print that raises", true}}) {
    Impressao p(3, {{"OBSERVACAO_CERTIFICADO", "' conservar congelado '"},
                    {"NATUREZA_VOLUME", caso.falha ? "" : "'CAIXAS'"}});
    p.f.form->Memo1->SetText("  linha um \r\nlinha dois");
    if (caso.falha) {
      EXPECT_THROW(p.Imprime(kGuiaNerbasco), core::Exception) << caso.nome;
    } else {
      p.Imprime(kGuiaNerbasco);
      EXPECT_EQ(p.Em(1, 18, 6), Textos{Repete('*', 73)});
      // The memo keeps its line break: the observation follows its last line.
      EXPECT_EQ(p.Linha(1, 19).substr(0, 19), "     OBS : linha um");
      EXPECT_EQ(p.Linha(1, 20), Repete(' ', 11) + "linha dois conservar congelado");
    }
    // The memo must end up on one line and without the order's observation in both cases, so the
    // cleanup also has to run when the print throws.
    EXPECT_EQ(p.f.form->Memo1->Text(), "linha um linha dois") << caso.nome;
  }
}

}  // namespace
