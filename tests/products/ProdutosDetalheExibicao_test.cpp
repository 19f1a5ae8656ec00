// What the product detail form arranges when it shows (tare right, barcode,
// shipped-quantity probe, document label), its block history with the
// rejection comments, the lazy technical-sheet pages, the context menu of a
// child grid and the close question over child rows not yet written, on the
// library loaded in process with the database stand-in and the scripted
// Interaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/ui/Dispatch.h"
#include "products/U_ProdutosDetalhe.h"

namespace {

using testsupport::ProdutosFixture;

// Checks what the detail form shows and asks, from the database settings up to the question on
// closing. The first two tests change settings in each pass and free the list at its end, so that
// the next pass opens list and form under the new values. The other two work from a single list,
// on the pages, queries and grids of the open form. Dialog steps and answers are queued in script
// before the action that needs them, and whatever remains unused or unexpected is checked
// afterwards.
class ExibicaoDetalhe : public ProdutosFixture {};

TEST_F(ExibicaoDetalhe, TheShowFollowsTheTareRightTheBarcodeSettingTheStockAndTheDocument) {
  struct Caso {
    const char* nome;
    // Both are written to the database before the form opens: tara as the employee's tare right,
    // validaEan as the barcode setting. A validaEan of 1 makes the barcode edit unavailable.
    int tara, validaEan;
    bool movimentou;
    // nullptr stores NULL, while the three blanks are stored as they are; both must give the same
    // label.
    const char* caminho;
    // The expected state, in order: packing and tare edits writable, barcode edit enabled,
    // shipped-quantity group read-only.
    bool taraEditavel, barraEditavel, apuracaoFixa;
    const char* documento;
  };
  // Each case moves several settings, and each setting drives its own controls. The path
  // C:\fichas\picanha.pdf must be shortened to picanha.pdf, while a null or blank path gives
  // "Nenhum".
  const Caso casos[] = {
      {"no rights of note", 0, 0, false, nullptr, false, true, false, "Nenhum"},
      {"tare right, generated barcode", 1, 1, false, "C:\\fichas\\picanha.pdf", true, false, false, "picanha.pdf"},
      {"stock moved, blank document", 1, 0, true, "   ", true, true, true, "Nenhum"},
  };
  lib.Exec("INSERT INTO KAVRO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'TESTE', 'KAVRO_TESTE')");
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO) VALUES (40, 400, 'FT')");
  // Product 901 is tied to sheet 40 once; the passes then change only the document path of that
  // sheet.
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 40 WHERE SEQUENCIAL_PRODUTO = 901");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    lib.Exec("UPDATE KAVRO_RH.FUNCIONARIO SET PERMITE_ALTERAR_TARA_PRODUTO = " + std::to_string(c.tara));
    lib.Exec("UPDATE KAVRO.CONFIG_KAVRO SET VALIDAR_EAN_PRODUTO = " + std::to_string(c.validaEan));
    // Emptied in every pass, so that a movement exists only where the case asks for one.
    lib.Exec("DELETE KAVRO_VEN.CONTA_CORRENTE_PRODUTO");
    if (c.movimentou)
      lib.Exec("INSERT INTO KAVRO_VEN.CONTA_CORRENTE_PRODUTO (ID_CONTA_CORRENTE_PRODUTO, SEQUENCIAL_PRODUTO) "
               "VALUES (1, 901)");
    // NULL has to go in without quotes, or the column would hold the word as text.
    lib.Exec(std::string("UPDATE KAVRO_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = ") +
             (c.caminho == nullptr ? "NULL" : "'" + std::string(c.caminho) + "'"));
    AbreLista();
    bool aberto = false;
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      aberto = true;
      for (ui::Control* e : std::vector<ui::Control*>{d.edtEmbalagemIndividual, d.edtTaraCarretilha, d.DBEdit7})
        EXPECT_EQ(e->ReadOnly(), !c.taraEditavel) << e->Name();
      EXPECT_EQ(d.BotaoCodigo("DBEdit7")->Enabled(), c.taraEditavel);
      EXPECT_EQ(d.DBEdit2->Enabled(), c.barraEditavel);
      EXPECT_EQ(d.DBEdit2->Color(), c.barraEditavel ? ui::clWindow : ui::clMenu);
      EXPECT_EQ(d.rgApuracaoQuantidadeExpedida->ReadOnly(), c.apuracaoFixa);
      EXPECT_EQ(d.lblNomeDocumento->Caption(), c.documento);
      // Checked in every case: the form opens on its first pages whatever the rights and settings
      // are.
      EXPECT_EQ(d.PageControl2->ActivePage(), d.TabInformacoesBasica);
      EXPECT_EQ(d.pgEstoque->ActivePage(), d.tabEstoque);
      // Nothing was typed: closing asks nothing.
      script.ClearRecords();
    });
    EXPECT_TRUE(aberto);
    // Read after Altera has returned. The records were cleared as the last step of the lambda, so
    // a message found here would come from closing the form.
    EXPECT_TRUE(script.Messages().empty());
    F_Produtos->Free();
  }
}

// The comments of a rejected request are joined, at most 512 characters; the
// approval columns show only with the approval workflow.
TEST_F(ExibicaoDetalhe, TheBlockHistoryJoinsTheRejectionCommentsAndShowsApprovalOnlyWithTheWorkflow) {
  // Long enough to pass the limit together: 300 + 2 for the separator + 300 = 602, so the expected
  // text keeps all of the first comment and 210 characters of the second.
  const std::string a(300, 'a'), b(300, 'b');
  // Request 8 has four workflow rows. The first two must be joined in date order; the third is
  // marked 'S' and the fourth carries 30 where the others have 21 or 22, so neither may appear.
  // Plain literals are wrapped in std::string because the braces need a single element type.
  for (const std::string& sql : {
           std::string("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (8, 2, SYSDATE + 1, 'LIBERAR', 'D', "
                       "'KAVRO_TESTE', 1, 'R', 'GESTOR', SYSDATE + 1, 'A', 1)"),
           "INSERT INTO KAVRO_GER.HISTORICO_WORKFLOW VALUES (1, 21, 8, 'N', '" + a + "', SYSDATE)",
           "INSERT INTO KAVRO_GER.HISTORICO_WORKFLOW VALUES (2, 22, 8, 'N', '" + b + "', SYSDATE + 1)",
           std::string("INSERT INTO KAVRO_GER.HISTORICO_WORKFLOW VALUES (3, 21, 8, 'S', 'APROVADO ANTES', SYSDATE)"),
           std::string("INSERT INTO KAVRO_GER.HISTORICO_WORKFLOW VALUES (4, 30, 8, 'N', 'OUTRA TABELA', SYSDATE)"),
       })
    lib.Exec(sql);
  for (const bool workflow : {false, true}) {
    SCOPED_TRACE(workflow ? "workflow" : "no workflow");
    lib.Exec("DELETE KAVRO_MAT.PARAMETRO_MATERIAIS");
    if (workflow)
      lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
    TF_Produtos& lista = AbreLista();
    // With the workflow on, the product is looked for under the third tab. The change handler is
    // called by hand after the index is set, so that the list follows the tab.
    if (workflow) {
      lista.TabControl->SetTabIndex(2);
      lista.TabControlChange(lista.TabControl);
    }
    bool aberto = false;
    Altera(2, [&](TF_ProdutosDetalhe& d) {
      aberto = true;
      data::Query& h = *d.Q_Bloqueio;
      // The inserted request and an earlier block. The inserted one is dated a day ahead and is
      // expected first, so the history runs from newest to oldest.
      ASSERT_EQ(h.RecordCount(), 2);
      h.First();
      EXPECT_EQ(h.FieldByName("DESCRICAO_TIPO").AsString(), "Desbloqueio");
      EXPECT_EQ(h.FieldByName("DESCRICAO_SITUACAO").AsString(), "Reprovado");
      EXPECT_EQ(h.FieldByName("DESCRICAO_OPS").AsString(), (a + "; " + b).substr(0, 512));
      h.Next();
      EXPECT_EQ(h.FieldByName("DESCRICAO_TIPO").AsString(), "Bloqueio");
      // No rejection was inserted for the older row, so its joined comment must be null.
      EXPECT_TRUE(h.FieldByName("DESCRICAO_OPS").IsNull());
      for (ui::DBGridColumn* c : d.BandaAprovacao) EXPECT_EQ(c->Visible, workflow) << c->FieldName;
      EXPECT_EQ(d.pnlSituacao->Visible(), workflow);
      if (workflow) { EXPECT_EQ(d.pnlSituacao->Caption(), "Reprovado"); }
    });
    EXPECT_TRUE(aberto);
    F_Produtos->Free();
  }
}

// The technical-sheet pages in their order; the standards and photos of a
// page open with its type; a context-menu item does nothing while its button
// is disabled.
TEST_F(ExibicaoDetalhe, TheSheetPagesOpenByTypeAndAMenuItemFollowsItsButton) {
  // One standard of each type and a single picture of type EP. A page that ignored its type would
  // show two standards, or a picture on the secondary packing page.
  lib.Exec("INSERT INTO KAVRO_PCP.PADRAO_PRODUTO VALUES (1, 901, 'M', 'SALMONELLA', 'AUSENTE')");
  lib.Exec("INSERT INTO KAVRO_PCP.PADRAO_PRODUTO VALUES (2, 901, 'Q', 'COR', 'VERMELHA')");
  lib.Exec("INSERT INTO KAVRO_PCP.IMAGENS_FICHA_TECNICA (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, "
           "DESCRICAO) VALUES (1, 901, 'EP', 'BANDEJA')");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    std::vector<std::string> abas;
    for (int i = 0; i < d.pgFichaTecnica->PageCount(); ++i) abas.push_back(d.pgFichaTecnica->Pages(i)->Caption());
    EXPECT_EQ(abas, (std::vector<std::string>{"Geral", "Insumos", "Idiomas", "Padrão Microbiológico",
                                              "Características Qualidade", "Tabela Nutricional",
                                              "Características Produto", "Embalagem Primária",
                                              "Embalagem Secundária"}));
    struct Pagina {
      ui::TabSheet* aba;
      // The two standards pages share one query, and so do the two picture pages; the content must
      // therefore change when the page does.
      data::Query* q;
      const char* descricao;  // nullptr: no row
    };
    const Pagina paginas[] = {
        {d.tabPadraoMicrobiologico, d.Q_PadraoProduto(), "SALMONELLA"},
        {d.tabCaracteristicasQualidade, d.Q_PadraoProduto(), "COR"},
        {d.tabFichaEmbalagemPrimaria, d.Q_ImagemFichaTecnica(), "BANDEJA"},
        {d.tabFichaEmbalagemSecundaria, d.Q_ImagemFichaTecnica(), nullptr},
    };
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    for (const Pagina& p : paginas) {
      SCOPED_TRACE(p.aba->Caption());
      // Selected as a user would, because the change of page is what opens the query for that
      // type; the assertion below relies on it.
      ui::user::Select(*d.pgFichaTecnica, p.aba->Caption());
      ASSERT_TRUE(p.q->Active());
      if (p.descricao == nullptr) {
        EXPECT_TRUE(p.q->IsEmpty());
      } else {
        ASSERT_EQ(p.q->RecordCount(), 1);
        EXPECT_EQ(p.q->FieldByName("DESCRICAO").AsString(), p.descricao);
      }
    }

    ui::MenuItem* adiciona = d.grdIdiomas->PopupMenu()->Items().Items(0);
    // The button is switched off directly to show that the menu item obeys the button's state. No
    // dialog is scripted yet, since none may open.
    d.B_AdicionaDescricao->SetEnabled(false);
    script.ClearRecords();
    ui::user::Click(*adiciona);
    EXPECT_TRUE(script.ModalForms().empty());
    d.B_AdicionaDescricao->SetEnabled(true);
    script.OnModal("F_ProdutosDetalheDescricao", [](ui::Form&) {});
    ui::user::Click(*adiciona);
    EXPECT_EQ(script.ModalForms(), std::vector<std::string>{"F_ProdutosDetalheDescricao"});
  });
}

// A standard typed in its grid is kept in its cache until the product is
// saved: closing asks; Cancel keeps everything, No drops it, Yes writes it
// with the product.
TEST_F(ExibicaoDetalhe, ClosingWithAChildRowNotYetWrittenAsksAndEachAnswerTreatsItLikeTheProduct) {
  struct Caso {
    const char* nome;
    // One answer for each time the form is closed. Cancel leaves it open, so that case needs a
    // second answer to get out.
    std::vector<int> respostas;
    int gravadas;
  };
  const Caso casos[] = {
      {"cancel, then no", {ui::mrCancel, ui::mrNo}, 0},
      {"no", {ui::mrNo}, 0},
      {"yes", {ui::mrYes}, 1},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes what an earlier pass may have written, so the count at the end belongs to this case
    // alone.
    lib.Exec("DELETE KAVRO_PCP.PADRAO_PRODUTO");
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      d.PageControl2->SetActivePage(d.TabFichaTecnica);
      ui::user::Select(*d.pgFichaTecnica, "Características Qualidade");
      data::Query& q = *d.Q_PadraoProduto();
      // Appended but not posted on purpose: the close question has to notice a row that is still
      // being typed.
      q.Append();
      q.FieldByName("DESCRICAO").SetAsString("PH");
      q.FieldByName("REFERENCIA").SetAsString("5,4 A 5,8");
      // A posted standard is written at once; the row still being typed is not.
      ASSERT_EQ(q.State(), data::dsInsert);
      script.ClearRecords();
      script.Answer(c.respostas[0]);
      ui::user::Close(d);
      ASSERT_EQ(script.Messages().size(), 1u);
      EXPECT_EQ(script.Messages()[0].text, "Dados alterados. Deseja gravar o registro?");
      if (c.respostas[0] == ui::mrCancel) {
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "PH");
        // The form is still open, so this answer serves the close that follows once the lambda has
        // returned.
        script.Answer(c.respostas[1]);
      } else {
        // Holds for No and Yes alike: whether dropped or written, the row must no longer be
        // pending.
        EXPECT_FALSE(q.UpdatesPending());
      }
    });
    EXPECT_EQ(script.Unused(), "");
    // The test never sets TIPO_PADRAO or the product number, so finding the row under 'Q' and 901
    // also shows that the form filled them in.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_PCP.PADRAO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 901 AND "
                     "TIPO_PADRAO = 'Q' AND DESCRICAO = 'PH'")
                  .AsInteger(),
              c.gravadas);
  }
}

}  // namespace
