// DetailGridFixture: what the detail-grid windows' tests share — a table
// KAVRO.<name> (ID, NOME) holding rows 1 'um' and 2 'dois', a query on it with
// cached updates written back through an UpdateSQL, the scripted Interaction,
// and the window under test, freed after each test. Not thread-safe.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace testsupport {

//! A data-aware edit of a test window, on field of ds.
inline ui::DBEdit* RecordEdit(ui::Form* form, ui::DataSourceComponent* ds, const char* name, const char* field) {
  ui::DBEdit* edit = ui::New<ui::DBEdit>(form, name);
  edit->SetParent(form);
  edit->SetDataSource(ds);
  edit->SetDataField(field);
  return edit;
}

template <class Form>
class DetailGridFixture : public ::testing::Test {
 protected:
  //! table: the table's name in schema KAVRO.
  explicit DetailGridFixture(std::string table) : table_("KAVRO." + std::move(table)) {}

  void TearDown() override { form->Free(); }

  //! Creates the table with its two rows and opens q on it, ordered by ID.
  void OpenTable() {
    db.Exec("CREATE TABLE " + table_ + " (ID NUMBER(5) NOT NULL, NOME VARCHAR2(30))");
    db.Exec("INSERT INTO " + table_ + " VALUES (1, 'um')");
    db.Exec("INSERT INTO " + table_ + " VALUES (2, 'dois')");
    upd.InsertSQL().Add("INSERT INTO " + table_ + " (ID, NOME) VALUES (:ID, :NOME)");
    upd.ModifySQL().Add("UPDATE " + table_ + " SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID");
    upd.DeleteSQL().Add("DELETE FROM " + table_ + " WHERE ID = :OLD_ID");
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT ID, NOME FROM " + table_ + " ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
  }

  //! The table's rows that meet where, as the database has them.
  int Linhas(const std::string& where = "1 = 1") {
    return db.Scalar("SELECT COUNT(*) FROM " + table_ + " WHERE " + where).AsInteger();
  }

  StandInDb db;
  ScriptedInteraction script;
  data::UpdateSQL upd;
  data::Query q;
  Form* form = nullptr;

 private:
  std::string table_;
};

}  // namespace testsupport
