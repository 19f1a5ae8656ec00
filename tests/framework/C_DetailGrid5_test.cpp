/*
 * Drives a record window through saving, deleting, read-only opening, closing with changes and
 * sorting by a grid title. A typical test registers the person's steps with OnModal, then calls
 * NovoRegistro, AlteraRegistro or ConsultaRegistro, which shows the window and runs those steps;
 * the checks after the call see what the closed window left behind. The tests compare three places
 * that must agree: the dataset q with its cached updates, the rows that Linhas counts in the
 * database, and the messages the script recorded. Answers and expected errors have to be queued
 * before the action that uses them.
 */
#include "framework/C_DetailGrid5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetailGridFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dispatch.h"

namespace {

//! A record window as the registers build one on the base: two data-aware
//! edits, two data grids (the second read-only by design), and a tool button
//! that the descendant keeps disabled.
class TF_Teste5 : public TF_DetailGrid5 {
 public:
  // B_Extra starts disabled and DBGrid2 starts read-only so that the tests can tell a true restore
  // from one that simply enables everything. The OnShow set here counts the shows and then calls
  // the base FormShow itself, since assigning the handler replaces whatever was attached before.
  explicit TF_Teste5(ui::Component* owner) : TF_DetailGrid5(owner) {
    SetName("F_Teste5");
    DS = ui::New<ui::DataSourceComponent>(this, "DS");
    edtId = testsupport::RecordEdit(this, DS, "edtId", "ID");
    edtNome = testsupport::RecordEdit(this, DS, "edtNome", "NOME");
    edtNome->OnExit = [this](ui::Component*) { ++saidasNome; };
    DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1");
    DBGrid1->SetParent(this);
    DBGrid1->SetDataSource(DS);
    DBGrid2 = ui::New<ui::DBGrid>(this, "DBGrid2");
    DBGrid2->SetParent(this);
    DBGrid2->SetReadOnly(true);
    B_Extra = ui::New<ui::SpeedButton>(this, "B_Extra");
    B_Extra->SetParent(ToolBar1);
    B_Extra->SetEnabled(false);
    SetActiveControl(edtId);
    OnShow = [this](ui::Component* s) {
      ++shows;
      TF_DetailGrid5::FormShow(s);
    };
  }
  UI_CLASS_NAME("TF_Teste5")

  ui::DataSourceComponent* DS;
  ui::DBEdit* edtId;
  ui::DBEdit* edtNome;
  ui::DBGrid* DBGrid1;
  ui::DBGrid* DBGrid2;
  ui::SpeedButton* B_Extra;
  int shows = 0;
  int saidasNome = 0;
};

class DetailGrid5 : public testsupport::DetailGridFixture<TF_Teste5> {
 protected:
  DetailGrid5() : DetailGridFixture("T_DG5") {}
  void SetUp() override {
    q.Name = "MainTable";
    OpenTable();
    // A second table for the commit callback to write to. Its row count tells whether work done in
    // the callback was committed or rolled back together with the record.
    db.Exec("CREATE TABLE KAVRO.T_DG5_LOG (TEXTO VARCHAR2(30))");
    form = ui::CreateForm<TF_Teste5>(&ui::App());
    form->DS->SetDataSet(&q);
  }
};

// --- Saving --------------------------------------------------------------------------

TEST_F(DetailGrid5, GravaWritesInOneTransactionWithTheCallbackBeforeTheCommit) {
  // The callback runs inside the save's transaction: row 3 can already be counted there, and the
  // log row it inserts is committed along with it. One call, one log row and no open transaction
  // afterwards show that both went in with a single commit.
  int chamadas = 0;
  script.OnModal("F_Teste5", [&](ui::Form&) {
    form->OnCommit = [&](bool excluindo) {
      ++chamadas;
      EXPECT_FALSE(excluindo);
      EXPECT_TRUE(db.Database().InTransaction());
      EXPECT_EQ(Linhas("ID = 3 AND NOME = 'três'"), 1);  // applied, not yet committed
      db.Exec("INSERT INTO KAVRO.T_DG5_LOG VALUES ('callback')");
    };
    ui::user::Enter(*form->edtId, "3");
    ui::user::Enter(*form->edtNome, "três");  // still pending in the edit: the save flushes it
    EXPECT_TRUE(ui::user::Click(*form->B_Grava));
  });
  form->NovoRegistro(q);

  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(form->saidasNome, 1);  // the edit's exit handler ran once for the flush
  EXPECT_FALSE(db.Database().InTransaction());
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(q.State(), data::dsBrowse);
  EXPECT_EQ(Linhas("ID = 3 AND NOME = 'três'"), 1);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.T_DG5_LOG").AsInteger(), 1);
  EXPECT_TRUE(script.Messages().empty());  // no close question after the save
}

TEST_F(DetailGrid5, ACallbackThatRaisesRollsBackAndLeavesTheRowInEdit) {
  // The callback writes its log row before it raises, so the rollback has two things to undo: row
  // 3 and the log entry. The typed values must survive in the dataset, because the second click
  // saves them without anything being typed again.
  script.OnModal("F_Teste5", [&](ui::Form&) {
    form->OnCommit = [&](bool) {
      db.Exec("INSERT INTO KAVRO.T_DG5_LOG VALUES ('callback')");
      throw core::Exception("Erro ao comunicar com o WebHooks falhou");
    };
    ui::user::Enter(*form->edtId, "3");
    ui::user::Enter(*form->edtNome, "três");
    ui::user::Click(*form->B_Grava);  // the error reaches the application; the form stays open
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->ModalDone());
    // The row is new, yet after the failed save it is in dsEdit and not in dsInsert: it was
    // already posted to the cache, and the save reopened it for editing.
    EXPECT_EQ(q.State(), data::dsEdit);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "três");
    EXPECT_FALSE(db.Database().InTransaction());
    EXPECT_EQ(Linhas("ID = 3"), 0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.T_DG5_LOG").AsInteger(), 0);

    // A second try with a working callback saves the same row once.
    form->OnCommit = [](bool) {};
    ui::user::Click(*form->B_Grava);
  });
  // Registered after the script but still in time, because the steps above do not run until
  // NovoRegistro shows the window.
  script.ExpectError("Erro ao comunicar com o WebHooks falhou");
  form->NovoRegistro(q);

  ASSERT_FALSE(script.Messages().empty());
  EXPECT_NE(script.Messages()[0].text.find("Erro ao comunicar com o WebHooks falhou"), std::string::npos);
  EXPECT_EQ(Linhas("ID = 3 AND NOME = 'três'"), 1);
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(DetailGrid5, AnExitHandlerThatRaisesStopsTheSaveAndKeepsTheEditAsItWas) {
  // The handler captures this flag by reference, so the script can switch the refusal off between
  // the two clicks. It also replaces the counter from the constructor and so has to count by
  // itself: one refused exit and one accepted exit make the 2 expected at the end.
  bool recusa = true;
  form->edtNome->OnExit = [&](ui::Component*) {
    ++form->saidasNome;
    if (recusa) throw core::Exception("Nome inválido");
  };
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    ui::user::Enter(*form->edtId, "3");
    ui::user::Enter(*form->edtNome, "três");
    ui::user::Click(*form->B_Grava);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), form->edtNome);  // the focus came back
    EXPECT_EQ(Linhas("ID = 3"), 0);
    recusa = false;
    ui::user::Click(*form->B_Grava);  // the handler is attached again and runs once more
  });
  script.ExpectError("Nome inválido");
  form->NovoRegistro(q);
  EXPECT_EQ(script.Messages().at(0).text.find("Nome inválido") != std::string::npos, true);
  EXPECT_EQ(form->saidasNome, 2);
  EXPECT_EQ(Linhas("ID = 3 AND NOME = 'três'"), 1);
}

TEST_F(DetailGrid5, GravaRaisesTheCallbacksErrorToTheCaller) {
  // No window is shown here, so MainTable is set by hand before Altera and Grava use it. Without a
  // click in between, the callback's error comes straight out of Grava instead of ending up as an
  // application message.
  q.First();
  form->MainTable = &q;
  form->Altera();
  q.FieldByName("NOME").SetAsString("novo");
  form->OnCommit = [](bool) { throw core::Exception("falhou"); };
  EXPECT_THROW(form->Grava(), core::Exception);
  EXPECT_EQ(q.State(), data::dsEdit);
  EXPECT_EQ(Linhas("NOME = 'novo'"), 0);
  EXPECT_FALSE(db.Database().InTransaction());
}

TEST_F(DetailGrid5, GravaCommitsATransactionTheCallerOpened) {
  // The log row is written before Grava, inside the caller's own transaction. Grava joins that
  // transaction and also ends it, so the caller's earlier work is committed with the record and
  // the caller has nothing left to commit.
  db.Database().StartTransaction();
  db.Exec("INSERT INTO KAVRO.T_DG5_LOG VALUES ('antes')");
  q.Locate("ID", core::Variant(2));
  form->MainTable = &q;
  form->Altera();
  q.FieldByName("NOME").SetAsString("DOIS");
  form->Grava();
  EXPECT_FALSE(db.Database().InTransaction());
  EXPECT_EQ(Linhas("ID = 2 AND NOME = 'DOIS'"), 1);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.T_DG5_LOG").AsInteger(), 1);
}

// --- Deleting --------------------------------------------------------------------------

TEST_F(DetailGrid5, ExcluiRegistroAsksAndDeletesOnYesOnly) {
  // When pergunta is false no question appears and retorno stands in for the answer: 0 keeps the
  // row, mrYes deletes it. The cases share one table and run in order, so the rows left go 2, 2,
  // 1, 0; a new deleting case would need another row to start with.
  struct Caso {
    bool pergunta;
    int retorno;
    int resposta;  // 0: no question expected
    bool exclui;
  } casos[] = {
      {true, 0, ui::mrNo, false},
      {false, 0, 0, false},
      {false, ui::mrYes, 0, true},
      {true, 0, ui::mrYes, true},
  };
  int restantes = 2;
  for (const Caso& c : casos) {
    script.ClearRecords();
    if (c.resposta != 0) script.Answer(c.resposta);
    q.First();
    std::vector<bool> callback;
    // The callback captures a vector local to this pass, so it must be assigned anew in each pass.
    // A delete calls it once with true; a refused delete does not call it at all.
    form->OnCommit = [&](bool excluindo) { callback.push_back(excluindo); };
    form->ExcluiRegistro(q, c.pergunta, c.retorno);
    if (c.exclui) --restantes;
    EXPECT_EQ(Linhas(), restantes);
    EXPECT_EQ(q.RecordCount(), restantes);
    EXPECT_EQ(callback, c.exclui ? std::vector<bool>{true} : std::vector<bool>{});
    ASSERT_EQ(script.Messages().size(), c.resposta != 0 ? 1u : 0u);
    if (c.resposta != 0) {
      EXPECT_EQ(script.Messages()[0].text, "Deseja excluir registro?");
      EXPECT_EQ(script.Messages()[0].type, ui::MsgType::Confirmation);
    }
  }
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(DetailGrid5, AFailedDeleteRollsBackAndBringsTheRowBack) {
  // The delete can fail at two points: while the statement is applied, here because its table does
  // not exist, or later in the callback, after the row is gone from the table. Both must end
  // alike, with two rows in the table and in the dataset, no log row and no pending update, which
  // also gives the second case the same start as the first.
  struct Caso {
    const char* nome;
    bool falhaNoApply;
  } casos[] = {{"apply", true}, {"callback", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    upd.DeleteSQL().Clear();
    upd.DeleteSQL().Add(c.falhaNoApply ? "DELETE FROM KAVRO.TABELA_QUE_NAO_EXISTE WHERE ID = :OLD_ID"
                                       : "DELETE FROM KAVRO.T_DG5 WHERE ID = :OLD_ID");
    form->OnCommit = [&](bool) {
      db.Exec("INSERT INTO KAVRO.T_DG5_LOG VALUES ('callback')");
      if (!c.falhaNoApply) throw core::Exception("falhou");
    };
    q.Locate("ID", core::Variant(2));
    script.Answer(ui::mrYes);
    EXPECT_ANY_THROW(form->ExcluiRegistro(q, true, 0));
    EXPECT_FALSE(db.Database().InTransaction());
    EXPECT_EQ(Linhas(), 2);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.T_DG5_LOG").AsInteger(), 0);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_TRUE(q.Locate("ID", core::Variant(2)));
    EXPECT_FALSE(q.UpdatesPending());
  }
}

// --- Read-only mode ---------------------------------------------------------------------

//! Whether every speed button but B_Sair and every menu item but Sair1 is
//! disabled and every data grid read-only.
void EsperaSomenteLeitura(TF_DetailGrid5& f) {
  // Walks the components the form owns, which includes the buttons a test adds with the form as
  // owner. Kinds outside the three branches, such as the edits, are passed over, so this says
  // nothing about whether they can be typed in.
  for (int i = 0; i < f.ComponentCount(); ++i) {
    ui::Component* c = f.Components(i);
    if (auto* b = dynamic_cast<ui::SpeedButton*>(c)) {
      EXPECT_EQ(b->Enabled(), b == f.B_Sair) << b->Name();
    } else if (auto* m = dynamic_cast<ui::MenuItem*>(c)) {
      EXPECT_EQ(m->Enabled(), m == f.Sair1) << m->Name();
    } else if (auto* g = dynamic_cast<ui::DBGrid*>(c)) {
      EXPECT_TRUE(g->ReadOnly()) << g->Name();
    }
  }
}

TEST_F(DetailGrid5, ADeniedChangeIsReadOnlyAndTheNextNewRecordRestoresEverything) {
  // More controls than a fixed store of 512 entries would hold.
  std::vector<ui::SpeedButton*> extras;
  // Every third button, from 0 to 597, starts disabled: 200 disabled and 400 enabled. The mix
  // makes a restore that gives all buttons one state fail, as well as one that shifts the states
  // by an entry.
  for (int i = 0; i < 600; ++i) {
    auto* b = ui::New<ui::SpeedButton>(form, "B_Extra" + std::to_string(i));
    b->SetParent(form->ToolBar1);
    b->SetEnabled(i % 3 != 0);
    extras.push_back(b);
  }
  db.Session().State().noUpdate = 1;
  q.Locate("ID", core::Variant(2));
  // The second pass matters for the saved states: if it stored the disabled controls as the
  // original ones, the checks after the new record would find B_Grava and the enabled extras still
  // disabled.
  for (int vez = 0; vez < 2; ++vez) {  // two denied changes in a row
    script.OnModal("F_Teste5", [&](ui::Form& f) {
      EsperaSomenteLeitura(*form);
      EXPECT_EQ(q.State(), data::dsEdit);
      ui::user::Enter(*form->edtNome, "alterado");  // the edits stay enabled...
      ui::user::Key(f, ui::VK_ESCAPE);             // ...and Esc still closes, without a question
    });
    form->AlteraRegistro(q);
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(q.State(), data::dsBrowse);  // the change was cancelled
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "dois");
    EXPECT_EQ(form->shows, vez + 1);  // the show handler runs on each show
  }
  EXPECT_EQ(Linhas("NOME = 'alterado'"), 0);

  // With the right to change given back, the next window has to undo the read-only mode before the
  // script runs, as its first checks already expect the original states.
  db.Session().State().noUpdate = 0;
  script.OnModal("F_Teste5", [&](ui::Form&) {
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_TRUE(form->B_Grava->Enabled());
    EXPECT_FALSE(form->B_Extra->Enabled());  // the descendant's own state comes back
    for (int i = 0; i < 600; ++i) EXPECT_EQ(extras[i]->Enabled(), i % 3 != 0) << i;
    EXPECT_TRUE(form->Novo1->Enabled());
    EXPECT_TRUE(form->Grava1->Enabled());
    EXPECT_TRUE(form->Adiciona1->Enabled());
    EXPECT_FALSE(form->DBGrid1->ReadOnly());
    EXPECT_TRUE(form->DBGrid2->ReadOnly());
    // An empty store after the restore means that a later read-only opening records the states
    // afresh instead of adding to old entries.
    EXPECT_EQ(form->SavedObjectsCount(), 0);
  });
  form->NovoRegistro(q);
  // Two denied changes and one new record, each shown once.
  EXPECT_EQ(form->shows, 3);
  EXPECT_EQ(q.RecordCount(), 2);  // the new row was cancelled when the window closed
}

TEST_F(DetailGrid5, AViewAfterADeniedChangeRunsTheShowLogic) {
  // The denied change took the show handler away; a view of another row
  // must still run it, or the window shows what it prepared for the first.
  db.Session().State().noUpdate = 1;
  // The three openings alternate between a denied change, a view and another denied change, and
  // the counter must go 1, 2, 3. A handler lost on the way would leave it behind; one attached
  // twice would push it ahead.
  q.Locate("ID", core::Variant(1));
  form->AlteraRegistro(q);
  ASSERT_EQ(form->shows, 1);
  q.Locate("ID", core::Variant(2));
  script.OnModal("F_Teste5", [&](ui::Form&) { EXPECT_FALSE(form->B_Grava->Enabled()); });
  form->ConsultaRegistro(q);
  EXPECT_EQ(form->shows, 2);
  form->AlteraRegistro(q);  // and a later denied change still runs it once
  EXPECT_EQ(form->shows, 3);
}

// --- Closing with a changed row ---------------------------------------------------------

TEST_F(DetailGrid5, ClosingAChangedRowAsksWhetherToSave) {
  // Cancel keeps the window open; the second close answers No.
  q.Locate("ID", core::Variant(1));
  // The three windows build on each other. No discards the typed UM, so the second window starts
  // from um again and has a real change to save; the third opens the saved row, changes nothing
  // and must close without asking.
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    ui::user::Enter(*form->edtNome, "UM");
    script.Answer(ui::mrCancel);
    ui::user::Close(f);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "UM");
    script.Answer(ui::mrNo);
    ui::user::Close(f);
  });
  form->AlteraRegistro(q);
  ASSERT_EQ(script.Messages().size(), 2u);
  EXPECT_EQ(script.Messages()[0].text, "Dados alterados. Deseja gravar o registro?");
  EXPECT_EQ(script.Messages()[0].buttons,
            (std::vector<ui::MsgButton>{ui::MsgButton::Yes, ui::MsgButton::No, ui::MsgButton::Cancel}));
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "um");
  EXPECT_EQ(Linhas("NOME = 'um'"), 1);

  // Yes saves.
  script.ClearRecords();
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    ui::user::Enter(*form->edtNome, "UM");
    script.Answer(ui::mrYes);
    ui::user::Close(f);
  });
  form->AlteraRegistro(q);
  EXPECT_EQ(script.Messages().size(), 1u);
  EXPECT_EQ(Linhas("ID = 1 AND NOME = 'UM'"), 1);
  EXPECT_FALSE(q.UpdatesPending());

  // Unchanged: no question.
  script.ClearRecords();
  script.OnModal("F_Teste5", [&](ui::Form& f) { ui::user::Close(f); });
  form->AlteraRegistro(q);
  EXPECT_TRUE(script.Messages().empty());
}

TEST_F(DetailGrid5, AFailedSaveFromTheCloseQuestionKeepsTheWindowOpen) {
  q.Locate("ID", core::Variant(1));
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    // The first Yes runs into this error, which is reported while the window stays open with UM
    // still in the row. Swapping the callback for a working one then lets the second Yes save and
    // close, so a single failed save does not end the window.
    form->OnCommit = [](bool) { throw core::Exception("falhou ao gravar"); };
    script.ExpectError("falhou ao gravar");
    ui::user::Enter(*form->edtNome, "UM");
    script.Answer(ui::mrYes);
    ui::user::Close(f);
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(form->ModalDone());
    EXPECT_EQ(q.State(), data::dsEdit);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "UM");
    EXPECT_EQ(script.LastMessage().text.find("falhou ao gravar") != std::string::npos, true);
    form->OnCommit = [](bool) {};
    script.Answer(ui::mrYes);
    ui::user::Close(f);
  });
  form->AlteraRegistro(q);
  EXPECT_EQ(Linhas("ID = 1 AND NOME = 'UM'"), 1);
  EXPECT_FALSE(q.UpdatesPending());
}

// Yes twice to a save that fails the same way each time: the window is not
// offered again, the show ends with the error and nothing is written. Yes
// after a different answer, or after the save failed another way, asks again.
TEST_F(DetailGrid5, YesTwiceToASaveThatKeepsFailingEndsTheWindowWithTheError) {
  q.Locate("ID", core::Variant(1));
  int fechamentos = 0;
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    int falhas = 0;
    // The first save fails with one text and later ones with another, so the second failure does
    // not count as a repeat of the first.
    form->OnCommit = [&falhas](bool) { throw core::Exception(++falhas == 1 ? "primeira falha" : "falhou ao gravar"); };
    script.ExpectError("primeira falha");
    script.ExpectError("falhou ao gravar");
    script.ExpectError("Não foi possível fechar o formulário: falhou ao gravar");
    ui::user::Enter(*form->edtNome, "UM");
    // Traced through: Yes fails with the first text, Cancel saves nothing, Yes fails with the
    // second text, and the last Yes fails with that text again. Only this last pair has the same
    // answer and the same error in a row, so the fourth close ends the window.
    for (ui::ModalResult resposta : {ui::mrYes, ui::mrCancel, ui::mrYes, ui::mrYes}) {
      script.Answer(resposta);
      ++fechamentos;
      ui::user::Close(f);
    }
  });
  // Caught by hand so that the exact text can be compared: the fixed prefix followed by the error
  // of the last save. Reaching ADD_FAILURE means that the window closed without raising.
  try {
    form->AlteraRegistro(q);
    ADD_FAILURE() << "the window was left open";
  } catch (const ui::EModalAbandoned& e) {
    EXPECT_STREQ(e.what(), "Não foi possível fechar o formulário: falhou ao gravar");
  }
  // The earlier callback refers to falhas, a local of the script that has ended, so it must not be
  // called again. Replacing it removes that reference from the form.
  form->OnCommit = [](bool) {};
  EXPECT_EQ(fechamentos, 4);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(q.State(), data::dsBrowse);
  EXPECT_TRUE(q.UpdatesPending()) << "the unsaved change waits in the cache for the caller";
  EXPECT_EQ(Linhas("ID = 1 AND NOME = 'um'"), 1);
  // Drops the change that the abandoned window left in the cache, so that it is not still pending
  // when the fixture is taken down.
  q.CancelUpdates();
}

TEST_F(DetailGrid5, ConsultaRegistroDisablesSavingUntilTheWindowCloses) {
  // Only the button is disabled, not the menu item Novo1. After the view each must return to its
  // own earlier state: B_Novo stays disabled while B_Grava, Grava1 and Novo1 are enabled again.
  form->B_Novo->SetEnabled(false);  // a state of the descendant's own
  q.Locate("ID", core::Variant(2));
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    EXPECT_EQ(q.State(), data::dsBrowse);
    EXPECT_FALSE(form->B_Grava->Enabled());
    EXPECT_FALSE(form->B_Novo->Enabled());
    EXPECT_FALSE(form->Grava1->Enabled());
    EXPECT_FALSE(form->Novo1->Enabled());
    ui::user::Enter(*form->edtNome, "visto");  // a data-aware edit can still start an edit
    // The disabled save controls do not block this path: answering Yes to the close question still
    // writes the change, even in a window opened for viewing.
    script.Answer(ui::mrYes);
    ui::user::Close(f);
  });
  form->ConsultaRegistro(q);
  EXPECT_EQ(script.LastMessage().text, "Dados alterados. Deseja gravar o registro?");
  EXPECT_EQ(Linhas("ID = 2 AND NOME = 'visto'"), 1);
  EXPECT_TRUE(form->B_Grava->Enabled());
  EXPECT_FALSE(form->B_Novo->Enabled());
  EXPECT_TRUE(form->Grava1->Enabled());
  EXPECT_TRUE(form->Novo1->Enabled());
}

TEST_F(DetailGrid5, NovoSavesAndStartsAnotherRowWithTheShowLogic) {
  script.OnModal("F_Teste5", [&](ui::Form&) {
    ui::user::Enter(*form->edtId, "7");
    ui::user::Enter(*form->edtNome, "sete");
    // Taken inside the script, after the window's own show, so that the difference of one belongs
    // to the click on B_Novo alone.
    const int antes = form->shows;
    ui::user::Click(*form->B_Novo);
    EXPECT_EQ(form->shows, antes + 1);
    EXPECT_EQ(q.State(), data::dsInsert);
    EXPECT_EQ(form->ActiveControl(), form->edtId);  // back on the first field
    EXPECT_EQ(Linhas("ID = 7"), 1);
  });
  form->NovoRegistro(q);
  EXPECT_EQ(q.RecordCount(), 3);  // the second, empty row was cancelled
}

// --- Grids ---------------------------------------------------------------------------------

TEST_F(DetailGrid5, EnterMovesOnAndWrapsInADataGrid) {
  script.OnModal("F_Teste5", [&](ui::Form& f) {
    ui::user::Key(*form->edtId, ui::VK_RETURN);
    EXPECT_EQ(f.ActiveControl(), form->edtNome);  // an edit passes the focus on
    ASSERT_EQ(form->DBGrid1->ColumnCount(), 2);
    // The grid has two columns, so index 1 is the last. The first Enter wraps to 0 and the next
    // moves to 1, which covers both the wrap and the plain step.
    form->DBGrid1->SetSelectedIndex(1);
    ui::user::Key(*form->DBGrid1, ui::VK_RETURN);
    EXPECT_EQ(form->DBGrid1->SelectedIndex(), 0);  // from the last column back to the first
    ui::user::Key(*form->DBGrid1, ui::VK_RETURN);
    EXPECT_EQ(form->DBGrid1->SelectedIndex(), 1);
  });
  form->ConsultaRegistro(q);
}

TEST_F(DetailGrid5, CliqueTituloOrdersByTheColumnOnce) {
  q.SQL().Clear();
  q.SQL().Add("SELECT * FROM (SELECT ID, NOME FROM KAVRO.T_DG5 WHERE ID > 0)");
  q.Open();
  form->DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { form->CliqueTitulo(&c); };
  // The same column is clicked twice, and the text must still hold four lines: the second click
  // replaces the ORDER BY line instead of adding one. By NOME, dois comes before um, while by ID
  // it would be second, so the first row shows that the new order took effect.
  ui::RunEvent(form, [&] { form->DBGrid1->ClickTitle(1); });
  ui::RunEvent(form, [&] { form->DBGrid1->ClickTitle(1); });
  const core::StringList& sql = q.SQL().Strings();
  ASSERT_EQ(sql.Count(), 4);
  EXPECT_EQ(sql[0], "SELECT * FROM (SELECT ID, NOME FROM KAVRO.T_DG5 WHERE ID > 0)");
  EXPECT_EQ(sql[1], "/* Clausula WHERE */");
  EXPECT_EQ(sql[2], "/* Clausula ORDER BY */");
  EXPECT_EQ(sql[3], "ORDER BY \"NOME\"");
  ASSERT_TRUE(q.Active());
  q.First();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "dois");
  EXPECT_EQ(ui::App().ScreenCursor(), ui::crDefault);
}

TEST_F(DetailGrid5, CliqueTituloAddsTheWhereMarkerOnlyWhenNoOrderByMarkerWasFound) {
  const std::string base = "SELECT * FROM (SELECT ID, NOME FROM KAVRO.T_DG5)";
  // Only the ORDER BY marker decides. If it is present, the line after it is replaced and the
  // lines before it stay, such as WHERE ID > 0. If it is absent, both markers and the new line are
  // appended, so a text that already has the WHERE marker ends up with two; they are SQL comments,
  // and the query still opens.
  struct Caso {
    const char* nome;
    std::vector<std::string> antes;
    std::vector<std::string> depois;
  } casos[] = {
      {"no markers", {base}, {base, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
      {"where marker only",
       {base, "/* Clausula WHERE */"},
       {base, "/* Clausula WHERE */", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
      {"order-by marker only",
       {base, "/* Clausula ORDER BY */", "ORDER BY \"ID\""},
       {base, "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
      {"both markers",
       {base, "/* Clausula WHERE */", "WHERE ID > 0", "/* Clausula ORDER BY */", "ORDER BY \"ID\""},
       {base, "/* Clausula WHERE */", "WHERE ID > 0", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
  };
  form->DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { form->CliqueTitulo(&c); };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    q.SQL().Clear();
    for (const std::string& linha : c.antes) q.SQL().Add(linha);
    q.Open();
    ui::RunEvent(form, [&] { form->DBGrid1->ClickTitle(1); });
    const core::StringList& sql = q.SQL().Strings();
    // Copied into a vector so that one comparison covers the number, order and content of the
    // lines.
    std::vector<std::string> linhas;
    for (int i = 0; i < sql.Count(); ++i) linhas.push_back(sql[i]);
    EXPECT_EQ(linhas, c.depois);
    EXPECT_TRUE(q.Active());
  }
}

}  // namespace
