// The steps the certificate layouts share, run on the demo load as a member
// would run them: the edible check, the stamp of the entry lots with its
// transaction, and the rows, page breaks, observation slices and filling of
// the item area at a member's numbers.
#include "certprint/CertificadoComum.h"

#include <gtest/gtest.h>

#include "CertificadoFixture.h"
#include "platform/core/Exceptions.h"

namespace {

using certtest::CertificadoFixture;
using LinhasTexto = std::vector<std::string>;

// Each entry is lot, document type and document number; both trailing parts empty means the lot
// carries no stamp.
const LinhasTexto kLotesIntactos{"2701::", "2702::", "2703::", "2704::"};

// Orders 2701 and 2702 give 1, alone or together, and 2703 gives 0. An order without products, and
// an empty order list, end in one error message followed by EAbort.
TEST(VerificaComestivel, TheEdibleGeometryWinsAndNoProductAborts) {
  struct Caso {
    std::vector<int> pedidos;
    int esperado;  // -1: the message and the silent abort
  };
  const Caso casos[] = {{{2702}, 1}, {{2701}, 1}, {{2701, 2702}, 1}, {{2703}, 0}, {{2799}, -1}, {{}, -1}};
  for (const auto& caso : casos) {
    CertificadoFixture f;
    f.PedidoNaoComestivel();
    f.Pedidos(caso.pedidos);
    if (caso.esperado >= 0) {
      EXPECT_EQ(certificado::VerificaComestivel(), caso.esperado);
      EXPECT_TRUE(f.interaction.Messages().empty());
      continue;
    }
    EXPECT_THROW(certificado::VerificaComestivel(), core::EAbort);
    ASSERT_EQ(f.interaction.Messages().size(), 1u);
    EXPECT_EQ(f.interaction.LastMessage().text, "Não há produtos para imprimir!");
    EXPECT_EQ(f.interaction.LastMessage().type, ui::MsgType::Error);
    EXPECT_EQ(f.interaction.LastMessage().buttons, std::vector<ui::MsgButton>{ui::MsgButton::OK});
  }
}

// A member of the small shape: first item line 10, two items a page, slices
// of 20 characters; its data block prints the page's running values.
struct MembroDeTeste {
  explicit MembroDeTeste(CertificadoFixture& f)
      : impressao(&f.variavel, Geometria(), [](certificado::ImpressaoCertificado& i, certificado::Quebra onde) {
          i.FechaPaginaPadrao([&i] { Bloco(i); }, 20, onde == certificado::Quebra::AntesDaLinha ? 5 : 6);
        }) {}
  static certificado::GeometriaItens Geometria() {
    certificado::GeometriaItens g;
    g.primeiraLinha = 10;
    g.itensPorPagina = 2;
    g.colunaDescricao = 3;
    g.colunaPeso = 45;
    g.colunaQuantidade = 61;
    g.colunaNatureza = 71;
    g.larguraFatia = 20;
    return g;
  }
  // Prints the sums of the current page, not of the document: they go back to zero after a page
  // closes, so page 2 of the three-row case shows 1.600,000 and not 5.000,000.
  static void Bloco(certificado::ImpressaoCertificado& i) {
    i.Imp(18, 3, certificado::Notas(i.Form()) + " " + certificado::Peso(i.somaPeso) +
                     certificado::Quantidade(i.somaQuantidade));
  }
  //! The whole document: edible check, references, stamp, rows, observation, filling, final block.
  void Imprime() {
    // First, so that orders without products abort before a lot is stamped or a character is
    // written.
    certificado::VerificaComestivel("/*PRG#8641*/");
    const auto ref = certificado::LeValoresReferencia(impressao.Form(), false);
    // Stamps before printing; the change stays in a transaction until Conclui, so a failure in a
    // later step can undo it.
    impressao.MarcaDocumentoLotes();
    impressao.ImprimeLinhas(ref, [](certificado::ImpressaoCertificado& i) {
      i.Imp(i.linha, 90, i.Form().Relatorio().FieldByName("SEQUENCIAL_PEDIDO").AsString());
    });
    impressao.ImprimeObservacao({impressao.Form().edObsGeral->Text(), impressao.Form().Memo1->Text()});
    impressao.PreencheAreaItens();
    Bloco(impressao);
    // Has to come last: it ends the transaction the stamp opened.
    impressao.Conclui();
  }
  certificado::ImpressaoCertificado impressao;
};

// Rows one and two fill page 1 and row three opens page 2, leaving one line for the observation.
// The text is 5 + 13 + 19 = 37 characters: 20 go on page 2 and 17 on page 3, padded with three
// asterisks, and a full line of asterisks closes the area.
TEST(ImpressaoCertificado, RowsPagesObservationAndFillingAtTheMembersNumbers) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.Abre();
  f.form->edObsGeral->SetText("carga lacrada");  // an upper-case edit
  f.form->Memo1->Lines().SetText("  conferida   \r\n por  José  ");  // parts join with nothing between
  MembroDeTeste membro(f);
  membro.Imprime();

  const auto paginas = f.form->RDprint1->Sessao().Report()->TextPages();
  ASSERT_EQ(paginas.size(), 3u);
  const std::string nove(9, '\n');
  EXPECT_EQ(paginas[0], nove +
                            "  COXA E SOBRECOXA DE FRANGO CONGELADA            2.400,000    120,00 CAIXAS             2701\n"
                            "  FARINHA DE VISCERAS                             1.000,000     40,00 SACOS              2701\n" +
                            std::string(6, '\n') + "  1501 a 1502       3.400,000   160,00\n" +
                            "\n    CONTINUA...\n");
  EXPECT_EQ(paginas[1], nove +
                            "  COXA E SOBRECOXA DE FRANGO CONGELADA            1.600,000     80,00 CAIXAS             2702\n"
                            "  OBS: CARGA LACRADAco\n" + std::string(6, '\n') +
                            "  1501 a 1502       1.600,000    80,00\n\n     CONTINUA...\n");
  EXPECT_EQ(paginas[2], nove +
                            "  nferida por  José***\n"
                            "  ********************\n" +
                            std::string(6, '\n') + "  1501 a 1502           0,000     0,00\n");
  // The running values of the last row went to the form, with the references.
  EXPECT_EQ(f.form->somaQuantidade, 80);
  // These are page 2's values: page 3 has no rows, and its zero sums do not reach the form.
  EXPECT_EQ(f.form->somaPeso, 1600);
  EXPECT_EQ(f.form->consignatarioReferencia, "DIVERSOS");
  EXPECT_TRUE(f.form->diversosVerificado);
  EXPECT_EQ(f.form->PaginasNovas(), 2);
}

// Two rows fill the page exactly. The break has to wait for a further row or text, so without one
// no empty second page appears. The block adds 2400 + 1000 = 3400 and 120 + 40 = 160.
TEST(ImpressaoCertificado, RowsEndingWithThePageAndNoObservationStayOnIt) {
  CertificadoFixture f;
  f.Pedidos({2701});
  f.Abre();
  MembroDeTeste membro(f);
  membro.Imprime();
  const auto paginas = f.form->RDprint1->Sessao().Report()->TextPages();
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(f.Em(18, 3), LinhasTexto{"1501       3.400,000   160,00"});
}

// The orders have products, so the edible check passes, but the report query returns no row. The
// stamp is then skipped, the observation starts on the first item line, and the block prints zero
// sums.
TEST(ImpressaoCertificado, AnEmptyReportStillPrintsObservationFillingAndBlock) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.Abre(
      "SELECT NOTA.NOTA_SAIDA NOTAS, 'C' CONSIGNATARIO, 'D' DESTINO FROM KAVRO_MAT.NOTA_SAIDA NOTA WHERE 1 = 0");
  f.form->Memo1->Lines().SetText("texto");
  MembroDeTeste membro(f);
  membro.Imprime();
  const auto paginas = f.form->RDprint1->Sessao().Report()->TextPages();
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(paginas[0], std::string(9, '\n') + "  OBS: texto**********\n  ********************\n" +
                            std::string(6, '\n') + "             0,000     0,00\n");
  EXPECT_EQ(f.Lotes(), kLotesIntactos);
  EXPECT_FALSE(f.form->diversosVerificado);
}

// With rdprint2 set the writes go to the second printer component, and with gravaCamposFormulario
// off the form's references and sums keep their initial values.
TEST(ImpressaoCertificado, AMemberOnRDprint2LeavesTheFormsRunningFields) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.form->Relatorio().Open();
  f.form->RDprint2->TamanhoQteColunas = 136;
  f.form->RDprint2->Abrir();
  auto g = MembroDeTeste::Geometria();
  g.rdprint2 = true;
  g.gravaCamposFormulario = false;
  certificado::ImpressaoCertificado impressao(&f.variavel, g, [](certificado::ImpressaoCertificado& i, auto) {
    i.FechaPaginaPadrao([] {}, i.linha - 1, 124);
  });
  impressao.ImprimeLinhas(certificado::LeValoresReferencia(*f.form, false));
  const auto& escritas = f.form->RDprint2->Sessao().Report()->Writes();
  ASSERT_FALSE(escritas.empty());
  for (const auto& w : escritas) EXPECT_EQ(w.component, "RDprint2");
  // Index 8 because two rows write four cells each, 0 to 7, and the empty block writes nothing.
  EXPECT_EQ(escritas[8].text, "CONTINUA...");
  EXPECT_EQ(escritas[8].line, 11);
  EXPECT_EQ(f.form->consignatarioReferencia, "");
  EXPECT_EQ(f.form->somaPeso, 0);
  EXPECT_TRUE(f.form->diversosVerificado);  // VerificaDiversos runs in every template
}

// A report column is read only where its value is used: a column an edit
// replaces may be missing, and a row that fails keeps what it placed before.
TEST(ImpressaoCertificado, AColumnIsReadOnlyWhereItsValueIsUsed) {
  struct Caso {
    bool comEdicoes;
    std::string erro;  // empty: no error
  };
  for (const Caso& caso : {Caso{true, ""}, Caso{false, "Field 'CONSIGNATARIO' not found"}}) {
    CertificadoFixture f;
    f.Pedidos({2701});
    f.Abre("SELECT 'X' DESTINO FROM DUAL");
    if (caso.comEdicoes) {
      f.form->edit_consignatario->SetText(" Cliente ");
      f.form->edit_remetente->SetText("Remetente");
      f.form->edit_embarcador->SetText("Embarcador");
      f.form->edit_notas->SetText("77");
    }
    try {
      const auto ref = certificado::LeValoresReferencia(*f.form, true);
      EXPECT_EQ(ref.consignatario, " Cliente ");
      EXPECT_EQ(ref.remetente, "Remetente");
      EXPECT_EQ(ref.embarcador, "Embarcador");
      EXPECT_EQ(ref.destino, "X");
      EXPECT_EQ(certificado::Notas(*f.form), "77");
      // Reached when nothing was raised, so the case that expects an error fails here instead of
      // passing silently.
      EXPECT_EQ(caso.erro, "");
    } catch (const core::Exception& e) {
      EXPECT_EQ(e.what(), caso.erro);
    }
  }

  CertificadoFixture f;
  f.Pedidos({2701});
  f.Abre("SELECT 'CARNE' DESCRICAO, 2 PESO, 'X' DESTINO, 'C' CONSIGNATARIO FROM DUAL");
  certificado::ImpressaoCertificado impressao(&f.variavel, MembroDeTeste::Geometria(), {});
  try {
    impressao.ImprimeLinhas(certificado::LeValoresReferencia(*f.form, false));
    ADD_FAILURE() << "a row without its quantity was printed";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Field 'QUANTIDADE' not found");
  }
  EXPECT_EQ(f.Em(10, 3), LinhasTexto{"CARNE"});
  EXPECT_EQ(f.Em(10, 45), LinhasTexto{"          2,000"});
  EXPECT_TRUE(f.Em(10, 61).empty());
}

// Item 0 stamps G, items 1 and 2 stamp C, followed by the form's numeroDocumento. Lot 2704 must
// stay blank, which shows that the update is limited to part of the table.
TEST(MarcaDocumentoLotes, StampsTheCompanysLotsWithTheChosenDocument) {
  struct Caso {
    int item;
    const char* tipo;
  };
  for (const Caso caso : {Caso{0, "G"}, Caso{1, "C"}, Caso{2, "C"}}) {
    CertificadoFixture f;
    f.Pedidos({2701, 2702});
    f.Abre();
    f.form->PelquinRadioGroup1->SetItemIndex(caso.item);
    f.form->numeroDocumento = 77;
    {
      certificado::ImpressaoCertificado impressao(&f.variavel, {}, {});
      impressao.MarcaDocumentoLotes("/*PRG# 6111*/");
      EXPECT_TRUE(f.lib.Database().InTransaction());
      impressao.Conclui();
    }
    EXPECT_FALSE(f.lib.Database().InTransaction());
    const std::string marca = std::string(caso.tipo) + ":77";
    EXPECT_EQ(f.Lotes(), (LinhasTexto{"2701:" + marca, "2702:" + marca, "2703:" + marca, "2704::"})) << caso.item;
  }
}

// CONSIGNATARIO and DESTINO exist, so the references are read and the stamp is made; the first
// missing column is met in the rows. Without a transaction of the host, the failed print rolls its
// own back.
TEST(MarcaDocumentoLotes, APrintThatFailsAfterTheStampLeavesTheLotsAsTheyWere) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.Abre();
  f.form->numeroDocumento = 77;
  f.form->Relatorio().Close();  // a report column the layout reads is then missing
  f.form->Relatorio().SQL().SetText("SELECT 'A' CONSIGNATARIO, 'X' DESTINO FROM DUAL");
  f.form->Relatorio().Open();
  // The temporary is destroyed while the exception unwinds, so the checks that follow see the
  // state after its cleanup.
  EXPECT_THROW(MembroDeTeste(f).Imprime(), core::Exception);
  EXPECT_EQ(f.Lotes(), kLotesIntactos);
  EXPECT_FALSE(f.lib.Database().InTransaction());

  // Inside the host's transaction the host decides: the stamp stays pending.
  f.lib.Database().StartTransaction();
  EXPECT_THROW(MembroDeTeste(f).Imprime(), core::Exception);
  EXPECT_TRUE(f.lib.Database().InTransaction());
  EXPECT_EQ(f.Lotes()[0], "2701:C:77");
  f.lib.Database().Rollback();
  EXPECT_EQ(f.Lotes(), kLotesIntactos);
}

// The test opens the dataset but not the printer, so with rows to stamp the call raises before a
// lot changes.
TEST(MarcaDocumentoLotes, NothingIsStampedWithoutAnOpenReportOrWithoutRows) {
  CertificadoFixture f;
  f.Pedidos({2701, 2702});
  f.form->Relatorio().Open();
  certificado::ImpressaoCertificado impressao(&f.variavel, {}, {});
  try {
    impressao.MarcaDocumentoLotes();
    ADD_FAILURE() << "stamped without an open report";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  }
  EXPECT_EQ(f.Lotes(), kLotesIntactos);

  // The dataset is reopened to run again for an order without rows. The printer is still closed,
  // yet no error comes: an empty report returns before that check.
  f.Pedidos({2799});
  f.form->Relatorio().Close();
  f.form->Relatorio().Open();
  impressao.MarcaDocumentoLotes();  // an empty report stamps nothing
  EXPECT_EQ(f.Lotes(), kLotesIntactos);
  EXPECT_FALSE(f.lib.Database().InTransaction());
}

// The abort comes from the first step of Imprime, so writes, lots and form fields must be as
// before the call.
TEST(VerificaComestivel, WithoutProductsTheLayoutLeavesNoTrace) {
  CertificadoFixture f;
  f.Pedidos({2799});
  f.Abre();
  EXPECT_THROW(MembroDeTeste(f).Imprime(), core::EAbort);
  EXPECT_TRUE(f.Escritas().empty());
  EXPECT_EQ(f.Lotes(), kLotesIntactos);
  EXPECT_EQ(f.form->consignatarioReferencia, "");
  EXPECT_FALSE(f.form->diversosVerificado);
  EXPECT_TRUE(f.form->RDprint1->Aberto());  // left for the host to close
}

}  // namespace
