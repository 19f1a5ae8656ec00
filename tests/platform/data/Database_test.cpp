// Database: names, adopting the host's session, connecting itself, transactions.
#include "platform/data/Database.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "support/StandInDb.h"

namespace data {
namespace {

// Registered names are unique regardless of case, so one lookup can match only one database. A
// miss gives nullptr rather than an exception, and taking a name that differs only in case from a
// registered one is refused.
TEST(Database, FoundByNameWithoutRegardToCase) {
  testsupport::StandInDb db;
  for (const char* name : {"Data_Base", "data_base", "Data_base", "DATA_BASE"})
    EXPECT_EQ(Database::Find(name), &db.Database()) << name;
  EXPECT_EQ(Database::Find("Outra"), nullptr);
  Database other;
  EXPECT_THROW(other.SetDatabaseName("data_BASE"), core::EDatabaseError);
}

TEST(Database, AdoptsOnlyASessionOfItsKindAndDropsWithoutClosing) {
  testsupport::StandInDb db;
  Database& base = db.Database();
  Query q("Data_Base");
  q.SQL().Add("SELECT 1 X FROM DUAL");
  q.Open();
  EXPECT_EQ(base.DataSetCount(), 1);

  // DropSession closes the open datasets first, then hands back the very pointer that was adopted,
  // with the session still open. The host owns the session throughout.
  oradb::Session* dropped = base.DropSession();
  EXPECT_EQ(dropped, &db.Session());
  EXPECT_FALSE(q.Active());  // its datasets were closed
  EXPECT_TRUE(db.Session().IsOpen());

  auto foreign = db.Server().OpenSession("OUTRO");
  foreign->State().sessionName = "Outra sessao";
  // The refusal has to come before the session is taken, so that base stays disconnected and can
  // still adopt the right one below.
  EXPECT_THROW(base.AdoptSession(foreign.get()), core::EDatabaseError);
  EXPECT_FALSE(base.Connected());
  base.AdoptSession(&db.Session());
  EXPECT_THROW(base.AdoptSession(&db.Session()), core::EDatabaseError);  // already connected
  q.Open();
  EXPECT_EQ(q.FieldByName("X").AsInteger(), 1);
}

TEST(Database, ConnectsItselfFromItsParamsAndRunsAfterConnect) {
  testsupport::StandInDb db;
  db.Server().CreateUser("WEBHOOK", "segredo");
  Database::RegisterServer("PRODUCAO", &db.Server());
  Database own("DB_Proprio");
  // The server was registered as PRODUCAO and is looked up here as producao, so server names
  // ignore case too.
  own.Params().Add("SERVER NAME=producao");
  own.Params().Add("USER NAME=WEBHOOK");
  own.Params().Add("PASSWORD=errada");
  int connects = 0;
  own.AfterConnect = [&](Database&) { ++connects; };
  EXPECT_THROW(own.Open(), core::EDatabaseError);
  EXPECT_FALSE(own.Connected());

  own.Params().SetValue("PASSWORD", "segredo");
  own.Open();
  // One call after two attempts: the attempt with the wrong password did not reach the handler.
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(own.Handle()->State().user, "WEBHOOK");

  // Its own connection commits independently of the host's open transaction.
  db.Exec("CREATE TABLE T_LOG_INTEGRACAO (ID NUMBER(10))");
  db.Database().StartTransaction();
  Query q("db_proprio");
  q.SQL().Add("INSERT INTO T_LOG_INTEGRACAO VALUES (1)");
  q.ExecSQL();
  db.Database().Rollback();
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM T_LOG_INTEGRACAO").AsInteger(), 1);
  own.Close();
  EXPECT_FALSE(own.Connected());

  // A failing after-connect handler fails the connect and leaves no connection.
  own.AfterConnect = [](Database& d) {
    // The handler queries the database by name while Open is still running, so the connection must
    // already be usable at this point. The error raised by the block travels out of ExecSQL and
    // the handler into Open.
    Query role(d.DatabaseName());
    role.SQL().Add("BEGIN RAISE_APPLICATION_ERROR(-20001, 'sem papel'); END;");
    role.ExecSQL();
  };
  EXPECT_THROW(own.Open(), core::EDatabaseError);
  EXPECT_FALSE(own.Connected());
  // The registration is static and holds a pointer to this test's local server, so it is cleared
  // before that server is destroyed.
  Database::RegisterServer("PRODUCAO", nullptr);
}

TEST(Database, DestroyedWhileADataSetRefusesToCloseLeavesItNoPointerToIt) {
  testsupport::StandInDb db;
  auto own = std::make_unique<Database>("Outra_Base");
  own->AdoptSession(&db.Session());
  Query byName("outra_base"), given;
  given.SetDatabase(own.get());
  for (Query* q : {&byName, &given}) {
    q->SQL().Add("SELECT 1 X FROM DUAL");
    q->Open();
    // EAbort from BeforeClose vetoes the close, so the destructor cannot rely on closing its
    // datasets. It must detach both the query bound by name and the one bound by pointer.
    q->BeforeClose = [](DataSet&) { throw core::EAbort(); };
  }
  own.reset();
  EXPECT_TRUE(db.Session().IsOpen());  // adopted: only dropped
  EXPECT_THROW(given.GetDatabase(), core::EDatabaseError);
  for (Query* q : {&byName, &given}) {
    q->BeforeClose = nullptr;
    q->Close();  // must not reach the freed database
    EXPECT_FALSE(q->Active());
  }
}

}  // namespace
}  // namespace data
