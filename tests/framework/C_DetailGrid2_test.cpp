#include "framework/C_DetailGrid2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetailGridFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Translation.h"

namespace {

//! A record window of the product register's kind: two data-aware edits and
//! its own Novo and Grava, which the base must reach through the virtual table.
class TF_Teste2 : public TF_DetailGrid2 {
 public:
  explicit TF_Teste2(ui::Component* owner) : TF_DetailGrid2(owner) {
    SetName("F_Teste2");
    DS = ui::New<ui::DataSourceComponent>(this, "DS");
    edtId = testsupport::RecordEdit(this, DS, "edtId", "ID");
    edtNome = testsupport::RecordEdit(this, DS, "edtNome", "NOME");
    edtNome->OnExit = [this](ui::Component*) { ++saidasNome; };
    OnShow = [this](ui::Component* s) {
      ++shows;
      TF_DetailGrid2::FormShow(s);
    };
  }
  UI_CLASS_NAME("TF_Teste2")

  void Novo() override {
    TF_DetailGrid2::Novo();
    MainTable->FieldByName("NOME").SetAsString("novo corte");
  }
  void Grava() override {
    ++gravacoes;
    TF_DetailGrid2::Grava();
  }

  ui::DataSourceComponent* DS;
  ui::DBEdit* edtId;
  ui::DBEdit* edtNome;
  int saidasNome = 0;
  int gravacoes = 0;
  int shows = 0;
};

class DetailGrid2 : public testsupport::DetailGridFixture<TF_Teste2> {
 protected:
  DetailGrid2() : DetailGridFixture("T_DG2") {}
  void SetUp() override {
    OpenTable();
    form = ui::CreateForm<TF_Teste2>(&ui::App());
    form->DS->SetDataSet(&q);
    form->FirstTabField = form->edtId;
  }
};

TEST_F(DetailGrid2, ExcluiRegistroAlwaysAsksAndDeletesOnYesOnly) {
  // In English only the menu items follow; the question stays Portuguese.
  ui::LangDispatcher idioma;
  form->siLang_F_DetailGrid2->SetDispatcher(&idioma);
  idioma.SetActiveLanguage(3);
  EXPECT_EQ(form->Novo1->Caption(), "&New");
  EXPECT_EQ(form->B_Novo->Caption(), "&Novo");
  for (int resposta : {ui::mrNo, ui::mrYes}) {
    script.ClearRecords();
    script.Answer(resposta);
    std::vector<bool> callback;
    form->OnCommit = [&](bool excluindo) { callback.push_back(excluindo); };
    q.First();
    form->ExcluiRegistro(q);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Deseja excluir registro?");
    EXPECT_EQ(script.Messages()[0].buttons, (std::vector<ui::MsgButton>{ui::MsgButton::Yes, ui::MsgButton::No}));
    const bool exclui = resposta == ui::mrYes;
    EXPECT_EQ(Linhas("ID = 1"), exclui ? 0 : 1);
    EXPECT_EQ(q.RecordCount(), exclui ? 1 : 2);
    EXPECT_EQ(callback, exclui ? std::vector<bool>{true} : std::vector<bool>{});
  }
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_FALSE(db.Database().InTransaction());
}

TEST_F(DetailGrid2, ConsultaRegistroGivesSavingBackEnabled) {
  form->B_Grava->SetEnabled(false);  // the descendant had disabled saving
  form->Novo1->SetEnabled(false);
  q.Locate("ID", core::Variant(2));
  script.OnModal("F_Teste2", [&](ui::Form&) {
    EXPECT_EQ(q.State(), data::dsBrowse);
    for (ui::Control* b : {static_cast<ui::Control*>(form->B_Grava), static_cast<ui::Control*>(form->B_Novo)})
      EXPECT_FALSE(b->Enabled()) << b->Name();
    EXPECT_FALSE(form->Grava1->Enabled());
    EXPECT_FALSE(form->Novo1->Enabled());
  });
  form->ConsultaRegistro(q);
  EXPECT_TRUE(form->B_Grava->Enabled());
  EXPECT_TRUE(form->B_Novo->Enabled());
  EXPECT_TRUE(form->Grava1->Enabled());
  EXPECT_TRUE(form->Novo1->Enabled());
}

TEST_F(DetailGrid2, AViewAfterADeniedChangeRunsTheShowLogic) {
  // The show logic reopens the row's child data: a view of the next row
  // after a read-only change must run it again.
  db.Session().State().noUpdate = 1;
  q.Locate("ID", core::Variant(1));
  form->AlteraRegistro(q);
  ASSERT_EQ(form->shows, 1);
  q.Locate("ID", core::Variant(2));
  form->ConsultaRegistro(q);
  EXPECT_EQ(form->shows, 2);
}

TEST_F(DetailGrid2, TheButtonsRunTheDescendantsNovoAndGravaWhichFlushesTheEdit) {
  script.OnModal("F_Teste2", [&](ui::Form& f) {
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "novo corte");  // NovoRegistro reached the override
    EXPECT_EQ(f.ActiveControl(), form->edtId);
    ui::user::Enter(*form->edtId, "7");
    ui::user::Enter(*form->edtNome, "sete");  // still pending in the focused edit
    ui::user::Click(*form->B_Novo);
    EXPECT_EQ(Linhas("ID = 7 AND NOME = 'sete'"), 1);
    EXPECT_EQ(q.State(), data::dsInsert);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "novo corte");
    ui::user::Enter(*form->edtId, "8");
    ui::user::Enter(*form->edtNome, "oito");
    ui::user::Click(*form->B_Grava);
  });
  form->NovoRegistro(q);
  EXPECT_EQ(form->gravacoes, 2);
  // Once per save, and once more when the new row's show took the focus back to the first field.
  EXPECT_EQ(form->saidasNome, 3);
  EXPECT_EQ(Linhas("ID = 8 AND NOME = 'oito'"), 1);
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_TRUE(script.Messages().empty());
}

TEST_F(DetailGrid2, ClosingWithTheFocusedEditChangedAsks) {
  // Only the focused edit holds the change: it counts, so closing asks, and No cancels.
  q.Locate("ID", core::Variant(1));
  script.OnModal("F_Teste2", [&](ui::Form& f) {
    ui::user::Enter(*form->edtNome, "UM");
    script.Answer(ui::mrCancel);
    ui::user::Close(f);
    EXPECT_TRUE(f.Visible());
    script.Answer(ui::mrYes);
    ui::user::Close(f);
  });
  form->AlteraRegistro(q);
  ASSERT_EQ(script.Messages().size(), 2u);
  EXPECT_EQ(script.Messages()[0].text, "Dados alterados. Deseja gravar o registro?");
  EXPECT_EQ(Linhas("ID = 1 AND NOME = 'UM'"), 1);
  EXPECT_EQ(form->gravacoes, 1);

  // Change denied: read-only, and closing asks nothing.
  script.ClearRecords();
  db.Session().State().noUpdate = 1;
  script.OnModal("F_Teste2", [&](ui::Form& f) {
    EXPECT_FALSE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->B_Sair->Enabled());
    ui::user::Enter(*form->edtNome, "alterado");
    ui::user::Key(f, ui::VK_ESCAPE);
  });
  form->AlteraRegistro(q);
  EXPECT_TRUE(script.Messages().empty());
  EXPECT_EQ(Linhas("NOME = 'alterado'"), 0);
  EXPECT_EQ(q.State(), data::dsBrowse);
}

}  // namespace
