// A failed save or delete of the edit base loses nothing and writes nothing
// halfway: a fault is injected at each statement the operation sends to the
// database (the apply, the commit callback's own writes through "Data_Base",
// the commit), one run per statement. After each failure the operation has
// raised, the tables hold what they held before, no transaction is left open
// and the form's row is as the person left it; then the same operation without
// a fault writes exactly the intended rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/Application.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

const char* const kLost = "ORA-03113: end-of-file on communication channel";
const char* const kTabelas[] = {"KAVRO.T_SF", "KAVRO.T_SF_ITEM", "KAVRO.T_SF_LOG"};
using Conteudo = std::map<std::string, std::vector<std::string>>;

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO.T_SF (ID NUMBER(5) NOT NULL, NOME VARCHAR2(30), CONSTRAINT PK_T_SF PRIMARY KEY (ID))");
    db.Exec("CREATE TABLE KAVRO.T_SF_ITEM (ID_PAI NUMBER(5) NOT NULL, SEQ NUMBER(3) NOT NULL, TEXTO VARCHAR2(30))");
    db.Exec("CREATE TABLE KAVRO.T_SF_LOG (TEXTO VARCHAR2(30))");
    db.Exec("INSERT INTO KAVRO.T_SF VALUES (1, 'um')");
    db.Exec("INSERT INTO KAVRO.T_SF VALUES (2, 'dois')");
    db.Exec("INSERT INTO KAVRO.T_SF_ITEM VALUES (1, 1, 'do um')");
    db.Exec("INSERT INTO KAVRO.T_SF_ITEM VALUES (2, 1, 'velho')");
    upd.InsertSQL().Add("INSERT INTO KAVRO.T_SF (ID, NOME) VALUES (:ID, :NOME)");
    upd.ModifySQL().Add("UPDATE KAVRO.T_SF SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID");
    upd.DeleteSQL().Add("DELETE FROM KAVRO.T_SF WHERE ID = :OLD_ID");
    q.Name = "MainTable";
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT ID, NOME FROM KAVRO.T_SF ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    apaga.SetDatabaseName("Data_Base");
    apaga.SQL().Add("DELETE FROM KAVRO.T_SF_ITEM WHERE ID_PAI = :ID");
    insere.SetDatabaseName("Data_Base");
    insere.SQL().Add("INSERT INTO KAVRO.T_SF_ITEM (ID_PAI, SEQ, TEXTO) VALUES (:ID, :SEQ, :TEXTO)");
    form = ui::CreateForm<TF_DetailGrid5>(&ui::App());
    // The callback rewrites the row's items: deleted with the row, two new
    // ones (its name and its name with "!") when it is saved. A deleted row is
    // no longer the current one: its id is kept before the delete.
    form->OnCommit = [this](bool excluindo) {
      const int64_t id = excluindo ? idExcluido : q.FieldByName("ID").AsInteger();
      apaga.ParamByName("ID").SetAsInteger(id);
      apaga.ExecSQL();
      if (excluindo) return;
      for (int seq : {1, 2}) {
        insere.ParamByName("ID").SetAsInteger(id);
        insere.ParamByName("SEQ").SetAsInteger(seq);
        insere.ParamByName("TEXTO").SetAsString(q.FieldByName("NOME").AsString() + (seq == 2 ? "!" : ""));
        insere.ExecSQL();
      }
    };
  }
  void TearDown() override {
    db.Server().InjectFault(nullptr);
    form->Free();
  }

  //! Every row of the tables involved, read without the injector.
  Conteudo Tabelas() {
    Conteudo c;
    for (const char* t : kTabelas) {
      std::vector<std::string>& rows = c[t];
      for (const auto& r : db.Session().Execute(std::string("SELECT * FROM ") + t).rows) {
        std::string linha;
        for (const core::Variant& v : r) linha += (linha.empty() ? "" : "|") + v.AsString();
        rows.push_back(linha);
      }
      std::sort(rows.begin(), rows.end());
    }
    return c;
  }

  //! Runs prepara (without faults) and then opera with a fault injected at
  //! its 1st, 2nd, 3rd... statement, calling confere after each failure, until
  //! opera succeeds without reaching the fault. Returns the number of the
  //! statement that was never reached: one more than opera sends.
  uint64_t Percorre(const std::function<void()>& prepara, const std::function<void()>& opera,
                    const std::function<void()>& confere) {
    for (uint64_t n = 1; n < 30; ++n) {
      SCOPED_TRACE("fault at statement " + std::to_string(n));
      prepara();
      uint64_t alcancado = 0;
      db.Server().InjectFault([&alcancado, n](const oradb::StatementProbe& p) {
        alcancado = p.count;
        return p.count == n ? std::string(kLost) : std::string();
      });
      bool falhou = false;
      try {
        opera();
      } catch (const core::EDatabaseError& e) {
        falhou = true;
        EXPECT_STREQ(e.what(), kLost);
      }
      db.Server().InjectFault(nullptr);
      if (!falhou) {
        EXPECT_LT(alcancado, n);
        return n;
      }
      EXPECT_EQ(alcancado, n);
      EXPECT_FALSE(db.Database().InTransaction());
      confere();
    }
    ADD_FAILURE() << "the operation never succeeded";
    return 0;
  }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction script;
  data::UpdateSQL upd;
  data::Query q;
  data::Query apaga;
  data::Query insere;
  TF_DetailGrid5* form = nullptr;
  int64_t idExcluido = 0;
};

// --- Saving ----------------------------------------------------------------------------

struct CasoGrava {
  const char* nome;
  bool novo;                 // NovoRegistro (an insert) instead of AlteraRegistro
  bool transacaoDoChamador;  // the caller opened a transaction and wrote a log row in it
};

class GravaFaults : public SaveFaults, public ::testing::WithParamInterface<CasoGrava> {};

TEST_P(GravaFaults, AFaultAtAnyStatementLosesNothingAndKeepsTheRowInEdit) {
  const CasoGrava& c = GetParam();
  const Conteudo antes = Tabelas();
  const int id = c.novo ? 3 : 2;
  const std::string nome = c.novo ? "três" : "DOIS";
  uint64_t fim = 0;
  script.OnModal("F_DetailGrid5", [&](ui::Form&) {
    ASSERT_EQ(q.State(), c.novo ? data::dsInsert : data::dsEdit);
    if (c.novo) q.FieldByName("ID").SetAsInteger(id);
    q.FieldByName("NOME").SetAsString(nome);
    fim = Percorre(
        [&] {
          if (!c.transacaoDoChamador) return;
          db.Database().StartTransaction();
          db.Exec("INSERT INTO KAVRO.T_SF_LOG VALUES ('chamador')");
        },
        [&] { form->Grava(); },
        [&] {
          // Rolled back, the caller's own work included, as the save documents.
          EXPECT_EQ(Tabelas(), antes);
          EXPECT_EQ(q.State(), data::dsEdit);
          EXPECT_TRUE(q.UpdatesPending());
          EXPECT_EQ(q.GetUpdateStatus(), c.novo ? data::UpdateStatus::Inserted : data::UpdateStatus::Modified);
          EXPECT_EQ(q.FieldByName("ID").AsInteger(), id);
          EXPECT_EQ(q.FieldByName("NOME").AsString(), nome);
          EXPECT_EQ(q.RecordCount(), c.novo ? 3 : 2);
        });
    EXPECT_EQ(q.State(), data::dsBrowse);
    EXPECT_FALSE(q.UpdatesPending());
  });
  if (c.novo) {
    form->NovoRegistro(q);
  } else {
    ASSERT_TRUE(q.Locate("ID", core::Variant(id)));
    form->AlteraRegistro(q);
  }

  // The row, a delete and two inserts of items, the commit.
  EXPECT_EQ(fim, 6u);
  EXPECT_FALSE(db.Database().InTransaction());
  Conteudo depois = antes;
  if (c.novo) {
    depois["KAVRO.T_SF"] = {"1|um", "2|dois", "3|três"};
    depois["KAVRO.T_SF_ITEM"] = {"1|1|do um", "2|1|velho", "3|1|três", "3|2|três!"};
  } else {
    depois["KAVRO.T_SF"] = {"1|um", "2|DOIS"};
    depois["KAVRO.T_SF_ITEM"] = {"1|1|do um", "2|1|DOIS", "2|2|DOIS!"};
  }
  if (c.transacaoDoChamador) depois["KAVRO.T_SF_LOG"] = {"chamador"};  // committed with the save
  EXPECT_EQ(Tabelas(), depois);
}

INSTANTIATE_TEST_SUITE_P(Casos, GravaFaults,
                         ::testing::Values(CasoGrava{"NewRow", true, false}, CasoGrava{"ChangedRow", false, false},
                                           CasoGrava{"ChangedRowInTheCallersTransaction", false, true}),
                         [](const ::testing::TestParamInfo<CasoGrava>& i) { return std::string(i.param.nome); });

// --- Deleting --------------------------------------------------------------------------

TEST_F(SaveFaults, AFaultAtAnyStatementOfExcluiRegistroLosesNothingAndBringsTheRowBack) {
  const Conteudo antes = Tabelas();
  const uint64_t fim = Percorre(
      [&] {
        ASSERT_TRUE(q.Locate("ID", core::Variant(2)));
        idExcluido = 2;
        script.Answer(ui::mrYes);
      },
      [&] { form->ExcluiRegistro(q, true, 0); },
      [&] {
        EXPECT_EQ(Tabelas(), antes);
        EXPECT_FALSE(q.UpdatesPending());
        EXPECT_EQ(q.State(), data::dsBrowse);
        EXPECT_EQ(q.RecordCount(), 2);
        ASSERT_TRUE(q.Locate("ID", core::Variant(2)));
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "dois");
      });

  // The row, its items, the commit.
  EXPECT_EQ(fim, 4u);
  EXPECT_FALSE(db.Database().InTransaction());
  Conteudo depois = antes;
  depois["KAVRO.T_SF"] = {"1|um"};
  depois["KAVRO.T_SF_ITEM"] = {"1|1|do um"};
  EXPECT_EQ(Tabelas(), depois);
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(q.RecordCount(), 1);
}

}  // namespace
