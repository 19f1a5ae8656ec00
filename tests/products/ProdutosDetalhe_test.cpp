// The product detail form over the list's row: the approval lock and the
// rights by area, and the change history, on the library loaded in process
// with the database stand-in and the scripted Interaction.
#include "products/U_ProdutosDetalhe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/ui/Dispatch.h"
#include "services/U_KAVRO.h"

namespace {

using testsupport::ProdutosFixture;

// Prepares rows with lib.Exec, opens the list and checks the detail form inside the callback that
// Altera runs while the form is up. The two tests share the fixture's database and the script that
// records messages, so the records are cleared before each step whose messages are checked. The
// approval test builds and frees a list for every case, because rights and pending state are set
// up before the form opens. The history test keeps one form open and repeats the search with other
// dates.
class ProdutosDetalhe : public ProdutosFixture {};

// A lock may disable a control or only make it read-only, so both are asked and the tests need not
// know which one a control uses.
bool Editavel(const ui::Control& c) { return c.Enabled() && !c.ReadOnly(); }

TEST_F(ProdutosDetalhe, PendingApprovalLocksEveryAreaAndTheRightsSplitTheFiscalOnes) {
  struct Caso {
    const char* nome;
    bool pendente;
    int pd, fiscal;
    bool basicas, fiscais;
  };
  // A pending approval wins over the rights: the first case holds both rights and still expects
  // both areas locked. In the others each right opens its own area, so pd 0 with fiscal 1 leaves
  // the basic fields locked and the fiscal ones open.
  const Caso casos[] = {
      {"pending approval", true, 1, 1, false, false},
      {"no fiscal right", false, 1, 0, true, false},
      {"no research right", false, 0, 1, false, true},
      {"both rights", false, 1, 1, true, true},
  };
  lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes the pending row of an earlier case, which would otherwise keep the product locked in
    // the cases that test the rights alone.
    lib.Exec("DELETE KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE CODIGO_MATERIAL = 1");
    if (c.pendente)
      lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (7, 1, SYSDATE, 'AJUSTE', 'D', 'KAVRO_TESTE', "
               "1, 'P', NULL, NULL, 'A', 1)");
    lib.Exec("UPDATE KAVRO_VEN.PERMISSAO_PRODUTO SET PESQUISA_DESENVOLVIMENTO = " + std::to_string(c.pd) +
             ", FISCAL = " + std::to_string(c.fiscal));
    TF_Produtos& lista = AbreLista();
    // Only the pending case switches the list to the tab with index 1 before the product is
    // opened.
    if (c.pendente) {
      lista.TabControl->SetTabIndex(1);
      lista.TabControlChange(lista.TabControl);
    }
    script.ClearRecords();
    // Shows that the callback ran; without it a form that never opened would pass, since the
    // checks are inside.
    bool aberto = false;
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      aberto = true;
      // A control of the movement page follows only its own rules.
      auto* movimentacao = ui::New<ui::CheckBox>(&d, "chkSondaMovimentacao");
      movimentacao->SetParent(d.tabMovimentacao);
      // Runs the lock again now that the probe check box exists, so the pass has to meet it and
      // leave it enabled.
      d.BloqueiaEdicaoAprovacao();
      for (ui::Control* e : std::vector<ui::Control*>{d.DBEdit8, d.edtFamilia, d.DBMemo1, d.edtTipoConservacao,
                                                      d.edtPesoPecaMinimo, d.chkEnderecar, d.DBEdit2})
        EXPECT_EQ(Editavel(*e), c.basicas) << e->Name();
      for (ui::Control* b : std::vector<ui::Control*>{d.B_AdicionaDescricao, d.btnAddGtin, d.edtRegistroRotulo})
        EXPECT_EQ(b->Enabled(), c.basicas) << b->Name();
      EXPECT_EQ(d.edtFamilia->Color(), c.basicas ? ui::clWindow : ui::clBtnFace);
      EXPECT_EQ(d.grdIdiomas->Options.Editing, c.basicas);
      for (ui::Control* e : std::vector<ui::Control*>{d.dbGrpICMS, d.edtEFDTipo})
        EXPECT_EQ(Editavel(*e), c.fiscais) << e->Name();
      // These stay enabled in all four cases, even under a pending approval.
      for (ui::Control* b : std::vector<ui::Control*>{d.btnAbrirFotoProduto, d.btnAbrirFotoEmbalagemPrimaria,
                                                      d.btnAbrirFotoEmbalagemSecundaria, movimentacao})
        EXPECT_TRUE(b->Enabled()) << b->Name();
      EXPECT_EQ(d.vSituacaoAprovacao, c.pendente ? "P" : "A");
    });
    EXPECT_TRUE(aberto);
    // The warning is matched by its beginning only, and the test for an empty list comes first
    // because the first message is then read.
    const bool avisou = !script.Messages().empty() &&
                        script.Messages()[0].text.rfind("Existem Solicitações Pendentes de Aprovação", 0) == 0;
    EXPECT_EQ(avisou, c.pendente);
    F_Produtos->Free();
  }
}

// The history belongs to the row: a product whose code no longer equals its
// material code still lists its own changes, and only between the dates.
TEST_F(ProdutosDetalhe, TheChangeHistoryListsTheRowsOwnChangesBetweenTheDates) {
  // Row 901 gives up code 1 before row 902 takes it, so the two never share it. A history searched
  // by that code would now list the change of row 902.
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_PRODUTO = 5 WHERE SEQUENCIAL_PRODUTO = 901");
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_PRODUTO = 1 WHERE SEQUENCIAL_PRODUTO = 902");
  lib.Exec("DELETE KAVRO.PARAMETRO_LOG");
  // Only record 1 fits the default range. Record 2 is recent but its field is not expected in any
  // list, record 3 belongs to another product, and record 4 is 40 days old, so it needs the range
  // that starts 45 days back.
  for (const char* sql : {
           "INSERT INTO KAVRO.PARAMETRO_LOG VALUES (1, 'KAVRO_VEN.PRODUTO', '901', 'DESCRICAO', 'A', 'B', 'KAVRO_TESTE', SYSDATE)",
           "INSERT INTO KAVRO.PARAMETRO_LOG VALUES (2, 'KAVRO_VEN.PRODUTO', '901', 'USUARIO_ALTERACAO', 'X', 'Y', 'KAVRO_TESTE', SYSDATE)",
           "INSERT INTO KAVRO.PARAMETRO_LOG VALUES (3, 'KAVRO_VEN.PRODUTO', '902', 'DESCRICAO', 'C', 'D', 'KAVRO_TESTE', SYSDATE)",
           "INSERT INTO KAVRO.PARAMETRO_LOG VALUES (4, 'KAVRO_VEN.PRODUTO', '901', 'PESO_BRUTO', '1', '2', 'KAVRO_TESTE', SYSDATE - 40)",
       })
    lib.Exec(sql);
  AbreLista();
  struct Caso {
    const char* nome;
    int inicio, fim;  // days from today
    const char* mensagem;
    std::vector<std::string> campos;
  };
  const Caso casos[] = {
      {"the shown range", -30, 0, nullptr, {"DESCRICAO"}},
      {"equal dates", 0, 0, nullptr, {"DESCRICAO"}},
      {"a wider range", -45, 0, nullptr, {"DESCRICAO", "PESO_BRUTO"}},
      {"start after end", 1, 0, "A data inicial não pode ser maior que a data final.", {}},
  };
  Altera(5, [&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.tabHistoricoAlteracao);  // the search button is on its page
    // The cast to an integer drops the time of day, leaving midnight of the server's date, which
    // the date edits are compared with.
    const core::TDateTime hoje = static_cast<double>(static_cast<long long>(GetDataServidor()));
    EXPECT_EQ(d.dedtDataInicial->Date(), hoje - 30);
    EXPECT_EQ(d.dedtDataFinal->Date(), hoje);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      // Closed before each search, so an inactive query afterwards proves that the refused search
      // did not open it.
      d.Q_Historico->Close();
      d.dedtDataInicial->SetDate(hoje + c.inicio);
      d.dedtDataFinal->SetDate(hoje + c.fim);
      script.ClearRecords();
      ui::user::Click(*d.b_executa);
      if (c.mensagem != nullptr) {
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
        EXPECT_FALSE(d.Q_Historico->Active());
        continue;
      }
      std::vector<std::string> campos;
      for (d.Q_Historico->First(); !d.Q_Historico->Eof(); d.Q_Historico->Next()) {
        EXPECT_EQ(d.Q_Historico->FieldByName("CHAVE_TABELA").AsString(), "901");
        campos.push_back(d.Q_Historico->FieldByName("NOME_CAMPO").AsString());
      }
      EXPECT_EQ(campos, c.campos);
    }
    // One missing date is enough for the message; the final date is still filled.
    d.dedtDataInicial->Clear();
    script.ClearRecords();
    ui::user::Click(*d.b_executa);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Informe uma data inicial e final.");
  });
}

}  // namespace
