#include "framework/C_EntryGrid5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/StdCtrls.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

//! A list window as the registers build one: the wrapped SQL with its marker
//! lines, a data grid that the listing prints, a view, and an edit form.
class TF_Lista5 : public TF_EntryGrid5 {
 public:
  explicit TF_Lista5(ui::Component* owner) : TF_EntryGrid5(owner) {
    SetName("F_Lista5");
    SetCaption("Cortes");
    MainTable->SQL().Add("SELECT * FROM (SELECT ID, NOME FROM KAVRO.T_EG5)");
    // Each marker sits on a line of its own after the wrapped SELECT. Filtering and ordering
    // rewrite the text around these lines, and the tests count them to see that none is lost or
    // doubled.
    MainTable->SQL().Add("/* Clausula WHERE */");
    MainTable->SQL().Add("/* Clausula ORDER BY */");
    UPD_MainTable->InsertSQL().Add("INSERT INTO KAVRO.T_EG5 (ID, NOME) VALUES (:ID, :NOME)");
    // The row is found by :OLD_ID and only NOME is set, so this statement never writes a changed
    // ID.
    UPD_MainTable->ModifySQL().Add("UPDATE KAVRO.T_EG5 SET NOME = :NOME WHERE ID = :OLD_ID");
    UPD_MainTable->DeleteSQL().Add("DELETE FROM KAVRO.T_EG5 WHERE ID = :OLD_ID");
    cxGrid1 = ui::New<ui::DBGrid>(this, "cxGrid1");
    cxGrid1->SetParent(this);
    cxGrid1->SetDataSource(DS_MainTable);
    cxGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { CliqueTitulo(c); };
    cxGrid1DBTableView1 = ui::New<ui::GridView>(this, "cxGrid1DBTableView1");
    cxGrid1DBTableView1->SetParent(this);
    cxGrid1DBTableView1->SetDataSource(DS_MainTable);
    // Creates colID and then colNOME. The order matters, because the ordering test takes the NOME
    // column as Columns(1).
    for (const char* f : {"ID", "NOME"}) cxGrid1DBTableView1->CreateColumn(std::string("col") + f)->FieldName = f;
    F_Detalhe = ui::CreateForm<TF_DetailGrid5>(this);
    B_Novo->OnClick = [this](ui::Component*) { F_Detalhe->NovoRegistro(*MainTable); };
    // This handler calls the base class's click step itself and only then has the edit form delete
    // the row.
    B_Exclui->OnClick = [this](ui::Component* s) {
      TF_EntryGrid5::B_ExcluiClick(s);
      F_Detalhe->ExcluiRegistro(*MainTable, true, 0);
    };
    // Printing works from this pointer, not from the grids present on the form; while it is null,
    // B_Print gives no preview.
    Grid = cxGrid1;
  }
  UI_CLASS_NAME("TF_Lista5")

  ui::DBGrid* cxGrid1;
  ui::GridView* cxGrid1DBTableView1;
  TF_DetailGrid5* F_Detalhe;
};

class EntryGrid5 : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO.T_EG5 (ID NUMBER(5) NOT NULL, NOME VARCHAR2(30))");
    form = ui::CreateForm<TF_Lista5>(&ui::App());
  }
  // The form goes here, before the fixture's members are destroyed, so the database and the script
  // outlive it.
  void TearDown() override { form->Free(); }

  // Inserts IDs 1 to n, named "corte 1" and so on; 0 inserts nothing. The table has no unique key,
  // so a second call without a delete would duplicate the IDs.
  void Linhas(int n) {
    for (int i = 1; i <= n; ++i)
      db.Exec("INSERT INTO KAVRO.T_EG5 VALUES (:ID, :NOME)",
              {{"ID", core::Variant(i)}, {"NOME", core::Variant("corte " + std::to_string(i))}});
  }
  // Counts the SQL lines that contain the text, not its occurrences: two markers on one line would
  // count as 1.
  int Marcas(const std::string& marca) {
    int n = 0;
    for (int i = 0; i < form->MainTable->SQL().Count(); ++i)
      if (form->MainTable->SQL()[i].find(marca) != std::string::npos) ++n;
    return n;
  }
  //! Queues a filter dialog that adds the criterion campo operador valor and accepts.
  void Filtra(const std::string& campo, const std::string& operador, const std::string& valor) {
    // The strings are captured by value because the handler runs at a later click, after Filtra
    // has returned.
    script.OnModal("F_FiltroGlobal2", [=](ui::Form& f) {
      auto& d = static_cast<TF_FiltroGlobal2&>(f);
      d.Q_Criterio->Append();
      d.Q_Criterio->FieldByName("CAMPO").SetAsString(campo);
      d.Q_Criterio->FieldByName("OPERADOR").SetAsString(operador);
      d.Q_Criterio->FieldByName("VALOR1").SetAsString(valor);
      // The appended criterion is posted before OK is pressed, so it is a finished row when the
      // dialog is accepted.
      d.Q_Criterio->Post();
      ui::user::Click(*d.B_OK);
    });
  }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction script;
  TF_Lista5* form = nullptr;
};

// Each case empties the table, refills it and sets all three rights, so nothing carries over from
// the case before. Insert depends on its right alone, while change, delete and print also need a
// row: with no rows and full rights only B_Novo is enabled. The menu items must match their
// buttons.
TEST_F(EntryGrid5, ButtonsFollowTheRightsAndTheRows) {
  struct Caso {
    const char* nome;
    int linhas;
    int noInsert, noUpdate, noDelete;
    bool novo, altera, exclui, imprime;
  } casos[] = {
      {"empty list", 0, 0, 0, 0, true, false, false, false},
      {"rows, all allowed", 2, 0, 0, 0, true, true, true, true},
      {"delete denied", 2, 0, 0, 1, true, true, false, true},
      {"change denied: the edit form opens read-only", 2, 0, 1, 0, true, true, true, true},
      {"insert denied", 0, 1, 0, 0, false, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db.Exec("DELETE FROM KAVRO.T_EG5");
    Linhas(c.linhas);
    auto& s = db.Session().State();
    s.noInsert = c.noInsert;
    s.noUpdate = c.noUpdate;
    s.noDelete = c.noDelete;
    // Closing the query keeps the next Show from going on with the rows fetched for the previous
    // case.
    form->MainTable->Close();
    form->Show();
    EXPECT_EQ(form->B_Novo->Enabled(), c.novo);
    EXPECT_EQ(form->B_Altera->Enabled(), c.altera);
    EXPECT_EQ(form->B_Exclui->Enabled(), c.exclui);
    EXPECT_EQ(form->B_Print->Enabled(), c.imprime);
    EXPECT_EQ(form->Novo1->Enabled(), c.novo);
    EXPECT_EQ(form->Altera1->Enabled(), c.altera);
    EXPECT_EQ(form->Exclui1->Enabled(), c.exclui);
    EXPECT_EQ(form->Imprime1->Enabled(), c.imprime);
    EXPECT_TRUE(form->Filtro1->Enabled());
    EXPECT_TRUE(form->Sair1->Enabled());
    form->Close();
  }
}

TEST_F(EntryGrid5, ButtonsFollowPostsAndDeletes) {
  form->Show();
  EXPECT_FALSE(form->B_Altera->Enabled());
  script.OnModal("F_DetailGrid5", [&](ui::Form& f) {
    auto& d = static_cast<TF_DetailGrid5&>(f);
    d.MainTable->FieldByName("ID").SetAsInteger(9);
    d.MainTable->FieldByName("NOME").SetAsString("cupim");
    ui::user::Click(*d.B_Grava);
  });
  ui::user::Click(*form->B_Novo);
  EXPECT_TRUE(form->B_Altera->Enabled());
  EXPECT_TRUE(form->Exclui1->Enabled());
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.T_EG5").AsInteger(), 1);

  script.Answer(ui::mrYes);
  ui::user::Click(*form->B_Exclui);
  EXPECT_FALSE(form->B_Altera->Enabled());
  EXPECT_FALSE(form->B_Print->Enabled());
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.T_EG5").AsInteger(), 0);

  // A hidden button keeps the state its descendant gave it.
  form->B_Exclui->SetVisible(false);
  // The list is empty by now, so a visible B_Exclui would be disabled by the next call. Staying
  // enabled shows that the hidden button was passed over, and its menu item follows it.
  form->B_Exclui->SetEnabled(true);
  form->Ativa_Desativa_Botoes();
  EXPECT_TRUE(form->B_Exclui->Enabled());
  EXPECT_TRUE(form->Exclui1->Enabled());
}

TEST_F(EntryGrid5, FilterCriteriaAreRememberedUntilTheWindowCloses) {
  Linhas(3);
  form->Show();
  Filtra("ID", "IGUAL", "2");
  ui::user::Click(*form->B_Filtro);
  EXPECT_EQ(form->MainTable->RecordCount(), 1);
  EXPECT_EQ(form->F_FiltroGlobal2, nullptr);  // released
  // The criteria outlive the released dialog because the list window holds its own copy of them.
  EXPECT_EQ(form->Q_Criterio_Filtro2->RecordCount(), 1);

  // The second dialog starts with the first one's criteria.
  int criterios = -1;
  script.OnModal("F_FiltroGlobal2", [&](ui::Form& f) {
    auto& d = static_cast<TF_FiltroGlobal2&>(f);
    criterios = d.Q_Criterio->RecordCount();
    d.Q_Criterio->First();
    EXPECT_EQ(d.Q_Criterio->FieldByName("VALOR1").AsString(), "2");
    ui::user::Click(*d.B_Cancela);
  });
  ui::user::Click(*form->B_Filtro);
  EXPECT_EQ(criterios, 1);
  EXPECT_EQ(form->MainTable->RecordCount(), 1);  // a cancelled dialog changes nothing
  EXPECT_EQ(form->Q_Criterio_Filtro2->RecordCount(), 1);

  // Closed and shown again: the dialog starts empty.
  form->Close();
  form->Show();
  // criterios still holds 1 from the previous dialog, so the 0 expected below also proves that
  // this handler ran.
  script.OnModal("F_FiltroGlobal2", [&](ui::Form& f) {
    criterios = static_cast<TF_FiltroGlobal2&>(f).Q_Criterio->RecordCount();
  });
  ui::user::Click(*form->B_Filtro);
  EXPECT_EQ(criterios, 0);
  EXPECT_EQ(script.Unused(), "");
}

TEST_F(EntryGrid5, TitleClickAfterAFilterKeepsOneWhereMarker) {
  Linhas(3);
  form->Show();
  Filtra("ID", "MAIOR", "1");
  ui::user::Click(*form->B_Filtro);
  ASSERT_EQ(form->MainTable->RecordCount(), 2);
  // Column 1 is NOME. The second click must replace the ORDER BY line, not add another, and this
  // plain ordering has no direction to toggle.
  ui::RunEvent(form, [&] { form->cxGrid1->ClickTitle(1); });
  ui::RunEvent(form, [&] { form->cxGrid1->ClickTitle(1); });
  EXPECT_EQ(Marcas("/* Clausula WHERE */"), 1);
  EXPECT_EQ(Marcas("/* Clausula ORDER BY */"), 1);
  const data::SQLStrings& sql = form->MainTable->SQL();
  EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"NOME\"");
  EXPECT_EQ(form->MainTable->RecordCount(), 2);  // the filter stays

  // The view's click orders against its sort order: ascending shown, DESC asked.
  ui::GridColumn* nome = form->cxGrid1DBTableView1->Columns(1);
  for (auto [ordem, esperado] : {std::pair{ui::SortOrder::soAscending, "ORDER BY \"NOME\" DESC"},
                                 std::pair{ui::SortOrder::soNone, "ORDER BY \"NOME\" ASC"}}) {
    nome->SetSortOrder(ordem);
    form->CliqueTituloCxGrid(*form->cxGrid1DBTableView1, *nome);
    EXPECT_EQ(sql[sql.Count() - 1], esperado);
    EXPECT_EQ(Marcas("/* Clausula WHERE */"), 1);
    EXPECT_EQ(Marcas("/* Clausula ORDER BY */"), 1);
  }
  // The last pass ordered by NOME ascending and the filter ID > 1 left "corte 2" and "corte 3", so
  // ID 2 comes first; a descending order would give 3.
  form->MainTable->First();
  EXPECT_EQ(form->MainTable->FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(form->MainTable->RecordCount(), 2);
}

TEST_F(EntryGrid5, EnterMovesOnAndStepsThroughTheGridsColumns) {
  // A descendant that switches key preview on gets Enter for every control.
  form->SetKeyPreview(true);
  // The memo is created before the edit, which makes the edit the next control in line when Enter
  // leaves the memo.
  auto* memo = ui::New<ui::Memo>(form, "memoObs");
  memo->SetParent(form);
  auto* edt = ui::New<ui::Edit>(form, "edtBusca");
  edt->SetParent(form);
  form->cxGrid1->AddColumn("ID", "Código", 50);
  form->cxGrid1->AddColumn("NOME", "Nome", 120);
  form->Show();

  // Outside a grid, memos included, Enter is swallowed and the focus moves on.
  ui::user::Key(*memo, ui::VK_RETURN);
  EXPECT_EQ(form->ActiveControl(), edt);
  EXPECT_EQ(memo->Text(), "");

  // In the grid the selected column moves right, from the last back to the first.
  form->SetActiveControl(form->cxGrid1);
  // With two columns the selection goes from 0 to 1 and then wraps to 0, while the focus stays in
  // the grid.
  for (int esperado : {1, 0}) {
    ui::user::Key(*form->cxGrid1, ui::VK_RETURN);
    EXPECT_EQ(form->cxGrid1->SelectedIndex(), esperado);
    EXPECT_EQ(form->ActiveControl(), form->cxGrid1);
  }
}

TEST_F(EntryGrid5, PrintPreviewsTheGridsListing) {
  Linhas(2);
  form->Show();
  // Wider than a portrait page: the third column is there only because the page turned.
  form->cxGrid1->AddColumn("ID", "Código", 300);
  form->cxGrid1->AddColumn("NOME", "Nome", 300);
  form->cxGrid1->AddColumn("NOME", "Descrição", 300);
  ui::user::Click(*form->B_Print);
  ASSERT_EQ(script.Previews().size(), 1u);
  EXPECT_EQ(script.Previews()[0].title, "Listagem Cortes");
  // All the expected texts are looked for on the first page, so a column pushed to a later page
  // would fail the test.
  const std::string& pagina = script.Previews()[0].pages.at(0);
  for (const char* t : {"Listagem Cortes", "Código", "Nome", "Descrição", "corte 1", "corte 2"})
    EXPECT_NE(pagina.find(t), std::string::npos) << t << " in\n" << pagina;
  EXPECT_EQ(F_Listagem5, nullptr);

  // Without a grid or view nothing is printed.
  form->Grid = nullptr;
  // cxGrid1 and the view are still on the form, yet the count stays at 1, the preview from the
  // first click.
  ui::user::Click(*form->B_Print);
  EXPECT_EQ(script.Previews().size(), 1u);
}

}  // namespace
