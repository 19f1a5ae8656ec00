#include "framework/C_EntryGrid2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/C_FiltroGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

constexpr const char* kSelect = "SELECT ID, NOME, VEZES FROM KAVRO.T_EG2 WHERE ID >= :minimo";

//! A list window as the product register builds one: its own main query with
//! a parameter, an update object whose modify statement counts its writes in
//! VEZES, and a data grid whose title click orders the list.
class TF_Lista2 : public TF_EntryGrid2 {
 public:
  explicit TF_Lista2(ui::Component* owner) : TF_EntryGrid2(owner) {
    SetName("F_Lista2");
    SetCaption("Produtos");
    upd.ModifySQL().Add("UPDATE KAVRO.T_EG2 SET NOME = :NOME, VEZES = VEZES + 1 WHERE ID = :OLD_ID");
    Q_Main.SetDatabaseName("Data_Base");
    Q_Main.SQL().Add(kSelect);
    Q_Main.ParamByName("minimo").SetAsInteger(1);
    Q_Main.SetCachedUpdates(true);
    Q_Main.SetUpdateObject(&upd);
    MainTable = &Q_Main;
    DS = ui::New<ui::DataSourceComponent>(this, "DS", &Q_Main);
    DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1");
    DBGrid1->SetParent(this);
    DBGrid1->SetDataSource(DS);
    DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { OnCliqueTitulo(c); };
    edtBusca = ui::New<ui::Edit>(this, "edtBusca");
    edtBusca->SetParent(this);
  }
  //! The controls go before the query they show.
  ~TF_Lista2() override { DestroyComponents(); }
  UI_CLASS_NAME("TF_Lista2")

  data::UpdateSQL upd;
  data::Query Q_Main;
  ui::DataSourceComponent* DS;
  ui::DBGrid* DBGrid1;
  ui::Edit* edtBusca;
};

class EntryGrid2 : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO.T_EG2 (ID NUMBER(5) NOT NULL, NOME VARCHAR2(30), VEZES NUMBER(5) DEFAULT 0)");
    const char* nomes[] = {"picanha", "alcatra", "maminha", "cupim"};
    for (int i = 0; i < 4; ++i)
      db.Exec("INSERT INTO KAVRO.T_EG2 (ID, NOME) VALUES (:ID, :NOME)",
              {{"ID", core::Variant(i + 1)}, {"NOME", core::Variant(nomes[i])}});
    form = ui::CreateForm<TF_Lista2>(&ui::App());
  }
  void TearDown() override { form->Free(); }

  std::vector<int> Ids() {
    std::vector<int> out;
    for (form->MainTable->First(); !form->MainTable->Eof(); form->MainTable->Next())
      out.push_back(form->MainTable->FieldByName("ID").AsInteger());
    return out;
  }
  int Linhas(const std::string& marca) {
    int n = 0;
    const data::SQLStrings& sql = form->MainTable->SQL();
    for (int i = 0; i < sql.Count(); ++i)
      if (sql[i].find(marca) != std::string::npos) ++n;
    return n;
  }
  std::string UltimaLinha() {
    const data::SQLStrings& sql = form->MainTable->SQL();
    return sql[sql.Count() - 1];
  }
  //! Queues a filter dialog in which the person writes criterio and presses OK
  //! (or Cancel); the memo and order list it opened with go to aberto.
  void Filtra(const std::string& criterio, bool ok = true) {
    script.OnModal("F_FiltroGlobal", [=, this](ui::Form& f) {
      auto& d = static_cast<TF_FiltroGlobal&>(f);
      abertoCom = {d.MemoWhere->Text(), d.ListFieldOrderSelect->Items().CommaText()};
      d.MemoWhere->SetText(criterio);
      ui::user::Click(ok ? *d.B_OK : *d.B_Cancela);
    });
    ui::user::Click(*form->B_Filtro);
  }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction script;
  TF_Lista2* form = nullptr;
  std::pair<std::string, std::string> abertoCom;
};

TEST_F(EntryGrid2, ButtonsAreSetFromTheRightsAtShow) {
  struct Caso {
    int noInsert, noUpdate, noDelete;
    bool novo, exclui;
    const char* altera;
  } casos[] = {
      {0, 0, 0, true, true, "&Altera"},
      {0, 1, 0, true, true, "&Visualiza"},
      {1, 0, 1, false, false, "&Altera"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.altera + std::to_string(c.noInsert));
    auto& s = db.Session().State();
    s.noInsert = c.noInsert;
    s.noUpdate = c.noUpdate;
    s.noDelete = c.noDelete;
    form->Show();
    EXPECT_EQ(form->B_Novo->Enabled(), c.novo);
    EXPECT_EQ(form->B_Altera->Caption(), c.altera);
    EXPECT_TRUE(form->B_Altera->Enabled());  // a denied change still views the record
    EXPECT_EQ(form->B_Exclui->Enabled(), c.exclui);
    EXPECT_EQ(form->Novo1->Enabled(), c.novo);
    EXPECT_EQ(form->Exclui1->Enabled(), c.exclui);
    EXPECT_FALSE(form->B_Print->Enabled());  // left as the descendant sets it
    EXPECT_EQ(form->MainTableFiltro, form->MainTable);
    EXPECT_EQ(form->GetSQLPrincipal(), std::string(kSelect) + "\r\n");
    EXPECT_EQ(form->MainTable->RecordCount(), 4);
    form->Close();
    form->MainTable->Close();
  }
}

TEST_F(EntryGrid2, TitleClicksToggleTheDirectionWithOneMarker) {
  form->Show();
  struct Passo {
    int coluna;
    const char* ultima;
    std::vector<int> ids;
  } passos[] = {
      {1, "ORDER BY \"NOME\" ASC /* ORDER ASC */", {2, 4, 3, 1}},
      {1, "ORDER BY \"NOME\" DESC /* ORDER DESC */", {1, 3, 4, 2}},
      {1, "ORDER BY \"NOME\" ASC /* ORDER ASC */", {2, 4, 3, 1}},
      {0, "ORDER BY \"ID\" ASC /* ORDER ASC */", {1, 2, 3, 4}},  // another column starts ascending
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.ultima);
    ui::user::ClickTitle(*form->DBGrid1, p.coluna);
    EXPECT_EQ(UltimaLinha(), p.ultima);
    EXPECT_EQ(Linhas("/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(Linhas("ORDER BY \""), 1);
    EXPECT_EQ(Ids(), p.ids);
  }
  // The first click wrapped the unmarked query as a derived table; the parameter kept its value.
  EXPECT_EQ(form->MainTable->SQL()[0], std::string("SELECT * FROM (") + kSelect);
  EXPECT_EQ(form->MainTable->SQL()[1], ") X");
  EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, "\"ID\"");
  EXPECT_EQ(ui::App().ScreenCursor(), ui::crDefault);

  // The plain ordering of the family list: no direction, remembered as well.
  form->DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { OrdenaColunaGrid(*form->DBGrid1, c); };
  ui::user::ClickTitle(*form->DBGrid1, 1);
  EXPECT_EQ(UltimaLinha(), "ORDER BY \"NOME\"");
  EXPECT_EQ(Linhas("/* Clausula ORDER BY */"), 1);
  EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 4, 3, 1}));
}

TEST_F(EntryGrid2, AFilterIsRememberedAndAnUnchangedOneChangesNothing) {
  form->Show();
  ui::user::ClickTitle(*form->DBGrid1, 1);  // the ordering goes into the dialog
  Filtra("ID > 1");
  EXPECT_EQ(abertoCom, (std::pair<std::string, std::string>{"", "NOME"}));
  EXPECT_EQ(Ids(), (std::vector<int>{2, 4, 3}));
  EXPECT_EQ(form->GetCriterioFiltro(), "ID > 1");
  EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, "NOME");
  const std::string filtrado = form->MainTable->SQL().Text();
  EXPECT_EQ(form->MainTable->ParamByName("minimo").AsInteger(), 1);  // kept through the new text

  // A row arrives behind the list: only a reopen would show it.
  db.Exec("INSERT INTO KAVRO.T_EG2 (ID, NOME) VALUES (5, 'acém')");
  struct Caso {
    const char* nome;
    const char* criterio;
    bool ok;
  } casos[] = {
      {"cancelled", "ID > 3", false},
      {"the same text up to case", "id > 1", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Filtra(c.criterio, c.ok);
    EXPECT_EQ(abertoCom.first, "ID > 1");  // the dialog opens with the last criterion
    EXPECT_EQ(form->MainTable->SQL().Text(), filtrado);
    EXPECT_EQ(form->GetCriterioFiltro(), "ID > 1");
    EXPECT_EQ(form->MainTable->RecordCount(), 3);
  }
  EXPECT_EQ(script.Unused(), "");
}

TEST_F(EntryGrid2, AplicaFiltroAddsTheConditionWithoutTheDialog) {
  form->Show();
  Filtra("ID < 4");
  form->AplicaFiltro("NOME LIKE '%ha'");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(form->ULTIMA_CONDICAO_EXTRA, "NOME LIKE '%ha'");
  EXPECT_EQ(script.ModalForms().size(), 1u);  // only the shown filter

  // The next dialog keeps the extra condition.
  Filtra("ID > 1");
  EXPECT_EQ(Ids(), (std::vector<int>{3}));

  // A condition the database rejects: the message, a silent abort, nothing changed.
  const std::string antes = form->MainTable->SQL().Text();
  EXPECT_THROW(form->AplicaFiltro("NOME LIKE"), core::EAbort);
  EXPECT_NE(script.LastMessage().text.find("Erro no filtro!"), std::string::npos);
  EXPECT_EQ(form->MainTable->SQL().Text(), antes);
  EXPECT_EQ(form->ULTIMA_CONDICAO_EXTRA, "NOME LIKE '%ha'");
  EXPECT_EQ(Ids(), (std::vector<int>{3}));
}

TEST_F(EntryGrid2, AtualizaValueFieldsReloadsTheRowWithoutWritingTheTable) {
  form->Show();
  const core::StringList modifica = form->upd.ModifySQL();
  ASSERT_TRUE(form->MainTable->Locate("ID", core::Variant(3)));
  db.Exec("UPDATE KAVRO.T_EG2 SET NOME = 'MAMINHA' WHERE ID = 3");  // written elsewhere

  form->AtualizaValueFields("ID");
  EXPECT_EQ(form->MainTable->FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "MAMINHA");
  EXPECT_EQ(form->MainTable->FieldByName("NOME").OldValue().AsString(), "MAMINHA");
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);
  EXPECT_FALSE(form->MainTable->UpdatesPending());
  EXPECT_EQ(db.Scalar("SELECT SUM(VEZES) FROM KAVRO.T_EG2").AsInteger(), 0);  // no modify statement ran
  EXPECT_EQ(form->upd.ModifySQL().Lines(), modifica.Lines());

  // A key no longer there leaves the row as it was; an error restores the statement too.
  db.Exec("DELETE FROM KAVRO.T_EG2 WHERE ID = 3");
  form->AtualizaValueFields("ID");
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "MAMINHA");
  EXPECT_ANY_THROW(form->AtualizaValueFields("CAMPO_QUE_NAO_EXISTE"));
  EXPECT_EQ(form->upd.ModifySQL().Lines(), modifica.Lines());
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);

  // A change not yet saved is neither dropped nor written by a reload.
  form->MainTable->Locate("ID", core::Variant(2));
  form->MainTable->Edit();
  form->MainTable->FieldByName("NOME").SetAsString("ALCATRA");
  form->MainTable->Post();
  EXPECT_THROW(form->AtualizaValueFields("ID"), core::Exception);
  EXPECT_TRUE(form->MainTable->UpdatesPending());
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "ALCATRA");
  form->MainTable->CancelUpdates();

  // The restored statement writes again.
  form->MainTable->Locate("ID", core::Variant(1));
  form->MainTable->Edit();
  form->MainTable->FieldByName("NOME").SetAsString("PICANHA");
  form->MainTable->Post();
  form->MainTable->ApplyUpdates();
  form->MainTable->CommitUpdates();
  EXPECT_EQ(db.Scalar("SELECT VEZES FROM KAVRO.T_EG2 WHERE ID = 1 AND NOME = 'PICANHA'").AsInteger(), 1);
}

TEST_F(EntryGrid2, PrintPreviewsTheGridsListingAndEnterMovesOn) {
  form->Show();
  form->DBGrid1->AddColumn("NOME", "Nome", 200);
  form->Grid = form->DBGrid1;
  form->B_Print->SetEnabled(true);
  ui::user::Click(*form->B_Print);
  ASSERT_EQ(script.Previews().size(), 1u);
  EXPECT_EQ(script.Previews()[0].title, "Listagem Produtos");
  const std::string& pagina = script.Previews()[0].pages.at(0);
  for (const char* t : {"Listagem Produtos", "Nome", "picanha", "cupim"})
    EXPECT_NE(pagina.find(t), std::string::npos) << t << " in\n" << pagina;
  EXPECT_EQ(F_Listagem, nullptr);

  // Enter leaves even a grid for the next control.
  form->SetActiveControl(form->DBGrid1);
  ui::user::Key(*form->DBGrid1, ui::VK_RETURN);
  EXPECT_EQ(form->ActiveControl(), form->edtBusca);
}

}  // namespace
