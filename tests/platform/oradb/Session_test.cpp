// Sessions of the stand-in: transactions, a second session, table locks,
// credentials, the server clock, column metadata and bind values.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/oradb/Routines.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

using oradb::Bind;
using oradb::ColumnType;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oradb::ServerOptions options = testsupport::OpcoesBancoNovo();
    options.busyTimeoutMs = 200;
    server = schema::AbreServidor(options);
    host = server->OpenSession("kavro");
    host->Execute("CREATE TABLE KAVRO_MAT.T_NOTA (SEQUENCIA NUMBER(10) NOT NULL, EMPRESA NUMBER(5), EMISSAO DATE, OBS VARCHAR2(40))");
  }
  int64_t Count(oradb::Session& s, const std::string& sql) { return s.Execute(sql).rows.at(0).at(0).AsInt64(); }

  std::unique_ptr<oradb::Server> server;
  std::unique_ptr<oradb::Session> host;
};

TEST_F(SessionTest, TransactionsCommitRollBackAndAutocommit) {
  EXPECT_FALSE(host->InTransaction());
  host->StartTransaction();
  EXPECT_THROW(host->StartTransaction(), core::EDatabaseError);
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (1)");
  host->Rollback();
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 0);

  host->StartTransaction();
  auto r = host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL");
  EXPECT_EQ(r.rowsAffected, 2);
  // A failing statement undoes only itself; the transaction goes on.
  EXPECT_THROW(host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (NULL)"), core::EDatabaseError);
  EXPECT_TRUE(host->InTransaction());
  host->Commit();
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 2);
  // Commit and Rollback without a transaction do nothing.
  host->Commit();
  host->Rollback();

  // Closing a session rolls its open work back.
  auto other = server->OpenSession("kavro");
  other->StartTransaction();
  other->Execute("DELETE KAVRO_MAT.T_NOTA");
  other->Close();
  EXPECT_FALSE(other->IsOpen());
  EXPECT_THROW(other->Execute("SELECT 1 FROM DUAL"), core::EDatabaseError);
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 2);
}

TEST_F(SessionTest, SecondSessionLogsWhileTheFirstHoldsItsTransaction) {
  host->StartTransaction();
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (1)");
  // The webhook client's own connection writes the integration tables at once.
  auto webhook = server->OpenSession("kavro");
  auto start = std::chrono::steady_clock::now();
  webhook->Execute("INSERT INTO KAVRO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, CHAVE) VALUES (KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, '1')");
  webhook->Execute("INSERT INTO KAVRO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (1, 1, 'Produtos')");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));  // not blocked
  // The host's open transaction sees the committed log row.
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.INTEGRACAO_LOG"), 1);
  host->Rollback();
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.INTEGRACAO_LOG"), 1);
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 0);
  // Another session writing the same main tables waits, then reports a busy resource.
  host->StartTransaction();
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (5)");
  try {
    webhook->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (6)");
    FAIL() << "expected a busy error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 54);
  }
  host->Commit();
  webhook->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (6)");
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 2);
}

TEST_F(SessionTest, LockTableSerialisesSessionsUntilTheHolderEnds) {
  server->SetLockTimeout(5000);
  auto second = server->OpenSession("kavro");
  host->StartTransaction();
  host->Execute("Begin lock table kavro_mat.t_nota in exclusive mode; End;");
  std::atomic<bool> acquired{false};
  std::thread t([&] {
    second->StartTransaction();
    second->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE");
    acquired = true;
    second->Commit();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(acquired.load());
  host->Commit();
  t.join();
  EXPECT_TRUE(acquired.load());

  // NOWAIT fails at once while another session holds the lock.
  host->StartTransaction();
  host->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE");
  second->StartTransaction();
  try {
    second->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE NOWAIT");
    FAIL() << "expected ORA-00054";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 54);
  }
  host->Rollback();
  second->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE NOWAIT");
  second->Rollback();
}

// Statement-level read consistency: a read in an open transaction sees what
// other sessions committed before it, until the transaction first writes or
// locks; from then on no other session commits under it.
TEST_F(SessionTest, ReadsInATransactionSeeLaterCommitsUntilItWritesOrLocks) {
  auto second = server->OpenSession("kavro");
  host->StartTransaction();
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 0);
  second->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (1000001)");
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 1);

  // The issue of a number: read, lock, read again, write.
  second->StartTransaction();
  second->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE");
  second->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) SELECT MAX(SEQUENCIA) + 1 FROM KAVRO_MAT.T_NOTA");
  std::thread committer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    second->Commit();
  });
  host->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE");  // waits for the commit
  committer.join();
  EXPECT_EQ(Count(*host, "SELECT MAX(SEQUENCIA) + 1 FROM KAVRO_MAT.T_NOTA"), 1000003);
  host->Execute("UPDATE KAVRO_MAT.T_NOTA SET OBS = 'emitida' WHERE SEQUENCIA = 1000002");

  // Holding the lock, the host's transaction keeps the main file's writers
  // waiting (then ORA-00054) but not the integration tables' side file.
  try {
    second->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (7)");
    FAIL() << "expected a busy error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 54);
  }
  second->StartTransaction();
  second->Execute("INSERT INTO KAVRO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, CHAVE) VALUES (KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, '2')");
  second->Commit();
  host->Commit();
  EXPECT_EQ(Count(*second, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE OBS = 'emitida'"), 1);

  // A transaction that only locked holds the main file's write lock too.
  host->StartTransaction();
  host->Execute("LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE");
  EXPECT_THROW(second->Execute("DELETE KAVRO_MAT.T_NOTA"), core::EDatabaseError);
  host->Rollback();
  second->Execute("DELETE KAVRO_MAT.T_NOTA WHERE SEQUENCIA = 1000001");
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 1);
}

// Two sessions on two threads issue numbers as the entry invoices do: a read
// before the lock, LOCK TABLE, MAX + 1, insert, commit. No number is issued
// twice and none is skipped.
TEST(SessionThreads, NumbersIssuedUnderLockTableHaveNoDuplicateAndNoGap) {
  oradb::ServerOptions options;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  auto server = schema::AbreServidor(options);
  server->OpenSession("kavro")->Execute("CREATE TABLE KAVRO_MAT.T_NUMERO (NUMERO NUMBER(10) PRIMARY KEY, SESSAO NUMBER(1))");
  constexpr int kEach = 500;
  std::atomic<int> failures{0};
  auto issue = [&](int who) {
    auto s = server->OpenSession("kavro");
    for (int i = 0; i < kEach; ++i) {
      try {
        s->StartTransaction();
        s->Execute("SELECT NVL(MAX(NUMERO), 0) FROM KAVRO_MAT.T_NUMERO");
        s->Execute("LOCK TABLE KAVRO_MAT.T_NUMERO IN EXCLUSIVE MODE");
        auto next = s->Execute("SELECT NVL(MAX(NUMERO), 0) + 1 FROM KAVRO_MAT.T_NUMERO").rows.at(0).at(0);
        s->Execute("INSERT INTO KAVRO_MAT.T_NUMERO (NUMERO, SESSAO) VALUES (:N, :S)",
                   {{"N", next, ColumnType::Unknown}, {"S", core::Variant(who), ColumnType::Unknown}});
        s->Commit();
      } catch (const core::EDatabaseError&) {
        ++failures;
        s->Rollback();
      }
    }
  };
  std::thread a(issue, 1), b(issue, 2);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  auto check = server->OpenSession("kavro");
  auto r = check->Execute("SELECT COUNT(*), COUNT(DISTINCT NUMERO), MIN(NUMERO), MAX(NUMERO), COUNT(DISTINCT SESSAO) FROM KAVRO_MAT.T_NUMERO");
  const auto& row = r.rows.at(0);
  EXPECT_EQ(row[0].AsInt64(), 2 * kEach);
  EXPECT_EQ(row[1].AsInt64(), 2 * kEach);
  EXPECT_EQ(row[2].AsInt64(), 1);
  EXPECT_EQ(row[3].AsInt64(), 2 * kEach);
  EXPECT_EQ(row[4].AsInt64(), 2);
}

class RolePasswordEnv : public core::EnvWrapper {
 public:
  RolePasswordEnv() : EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == "KAVRO_ROLE_PASSWORD") return password;
    return EnvWrapper::GetEnv(name);
  }
  std::optional<std::string> password;
};

TEST_F(SessionTest, SetRoleChecksThePasswordOfTheDeploymentSetting) {
  RolePasswordEnv env;
  core::ScopedEnv scoped(env);
  // Without the setting the role cannot be enabled.
  EXPECT_THROW(host->Execute("SET ROLE KAVRO_USER IDENTIFIED BY qualquer"), core::EDatabaseError);
  env.password = "s3gredo";
  try {
    host->Execute("SET ROLE KAVRO_USER IDENTIFIED BY errada");
    FAIL() << "expected ORA-01979";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 1979);
    EXPECT_EQ(std::string(e.what()).find("errada"), std::string::npos);
  }
  host->Execute("SET ROLE KAVRO_USER IDENTIFIED BY s3gredo");
  ASSERT_EQ(host->State().roles.size(), 1u);
  EXPECT_EQ(host->State().roles[0], "KAVRO_USER");
}

//! The database settings a test gives; the others come from the process.
class DbSettingsEnv : public core::EnvWrapper {
 public:
  DbSettingsEnv() : EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    auto found = values.find(name);
    if (found != values.end()) return found->second;
    return EnvWrapper::GetEnv(name);
  }
  std::map<std::string, std::string> values;
};

TEST(DbSettings, PageCacheAndLockTimeoutTakeWholeNumbersInRange) {
  DbSettingsEnv env;
  core::ScopedEnv scoped(env);
  EXPECT_EQ(oradb::ConfiguredCacheMb(), 6);
  env.values["PATCHES_DB_CACHE_MB"] = "";
  EXPECT_EQ(oradb::ConfiguredCacheMb(), 6);
  for (const char* good : {"1", "64", "65536"}) {
    env.values["PATCHES_DB_CACHE_MB"] = good;
    EXPECT_EQ(oradb::ConfiguredCacheMb(), std::stoi(good));
  }
  struct Caso {
    const char* setting;
    const char* value;
    const char* message;
  };
  const Caso casos[] = {
      {"PATCHES_DB_CACHE_MB", "0", "PATCHES_DB_CACHE_MB must be a number of megabytes from 1 to 65536, not \"0\""},
      {"PATCHES_DB_CACHE_MB", "65537", "PATCHES_DB_CACHE_MB must be a number of megabytes from 1 to 65536, not \"65537\""},
      {"PATCHES_DB_CACHE_MB", "64MB", "PATCHES_DB_CACHE_MB must be a number of megabytes from 1 to 65536, not \"64MB\""},
      {"PATCHES_DB_LOCK_TIMEOUT", "-1", "PATCHES_DB_LOCK_TIMEOUT must be a number of seconds from 0 to 86400, not \"-1\""},
      {"PATCHES_DB_LOCK_TIMEOUT", "86401",
       "PATCHES_DB_LOCK_TIMEOUT must be a number of seconds from 0 to 86400, not \"86401\""},
      {"PATCHES_DB_LOCK_TIMEOUT", "1s", "PATCHES_DB_LOCK_TIMEOUT must be a number of seconds from 0 to 86400, not \"1s\""},
  };
  for (const Caso& c : casos) {
    env.values.clear();
    env.values[c.setting] = c.value;
    // A server does not open on a setting it cannot read.
    try {
      schema::AbreServidor(testsupport::OpcoesBancoNovo());
      ADD_FAILURE() << c.setting << "=" << c.value << " was accepted";
    } catch (const core::EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // In range, a server opens and runs statements.
  env.values = {{"PATCHES_DB_CACHE_MB", "1"}, {"PATCHES_DB_LOCK_TIMEOUT", "0"}};
  auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
  EXPECT_EQ(server->OpenSession("kavro")->Execute("SELECT 1 FROM DUAL").rows.at(0).at(0).AsInt64(), 1);
}

TEST_F(SessionTest, ConnectChecksTheUserList) {
  server->CreateUser("vendas", "senha1");
  EXPECT_NO_THROW(server->Connect("VENDAS", "senha1"));
  try {
    server->Connect("vendas", "outra");
    FAIL() << "expected ORA-01017";
  } catch (const core::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
  }
  auto s = server->Connect("vendas", "senha1");
  EXPECT_EQ(s->Execute("select user \"USER\" from dual").rows[0][0].AsString(), "VENDAS");
  EXPECT_STREQ(s->Kind(), "oradb");
}

TEST_F(SessionTest, SysdateFollowsTheServerClock) {
  core::TDateTime local = core::CurrentEnv().Now();
  auto r = host->Execute("SELECT SYSDATE \"Data\" FROM DUAL");
  EXPECT_NEAR(r.rows[0][0].AsDateTime(), local, 1.0 / 1440);
  EXPECT_TRUE(r.rows[0][0].IsDateTime());
  server->SetClock([] { return core::CurrentEnv().Now() + 0.125 + 1.0 / 24; });  // over three hours ahead
  r = host->Execute("SELECT SYSDATE \"Data\" FROM DUAL");
  EXPECT_GT(r.rows[0][0].AsDateTime() - core::CurrentEnv().Now(), 0.125);
  server->SetClock(nullptr);
  r = host->Execute("SELECT SYSDATE FROM DUAL");
  EXPECT_NEAR(r.rows[0][0].AsDateTime(), core::CurrentEnv().Now(), 1.0 / 1440);
}

// A clock that moves 0.3 s at every reading, from a time a quarter of a
// second past a whole second: SYSDATE is read once for a statement (every row
// and every occurrence, its triggers too) and holds whole seconds, so a stored
// one is the date its own text reads back as.
TEST_F(SessionTest, SysdateIsOneWholeSecondForAStatement) {
  auto readings = std::make_shared<std::atomic<int>>(0);
  const core::TDateTime start = 45366.5 + 0.25 / 86400;  // 15/03/2024 12:00:00.25
  server->SetClock([readings, start] { return start + 0.3 * (*readings)++ / 86400; });
  auto r = host->Execute("SELECT SYSDATE - SYSDATE, SYSDATE, TO_CHAR(SYSDATE, 'HH24:MI:SS') FROM (SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 5)");
  ASSERT_EQ(r.rows.size(), 5u);
  for (const auto& row : r.rows) {
    EXPECT_EQ(row[0].AsFloat(), 0.0);
    EXPECT_EQ(row[1].AsDateTime(), 45366.5);
    EXPECT_EQ(row[2].AsString(), "12:00:00");
  }
  host->Execute("CREATE TABLE KAVRO.T_AGORA (N NUMBER(3), D DATE)");
  for (int i = 0; i < 4; ++i) host->Execute("INSERT INTO KAVRO.T_AGORA VALUES (" + std::to_string(i) + ", SYSDATE)");
  r = host->Execute(
      "SELECT COUNT(*) FROM KAVRO.T_AGORA WHERE D = TO_DATE(TO_CHAR(D, 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')");
  EXPECT_EQ(r.rows[0][0].AsInteger(), 4);
  // Rows written by one statement share its SYSDATE.
  host->Execute("UPDATE KAVRO.T_AGORA SET D = SYSDATE");
  r = host->Execute("SELECT COUNT(DISTINCT D) FROM KAVRO.T_AGORA");
  EXPECT_EQ(r.rows[0][0].AsInteger(), 1);
  // So do those a statement of a block writes.
  host->Execute("BEGIN INSERT INTO KAVRO.T_AGORA SELECT 10 + LEVEL, SYSDATE FROM DUAL CONNECT BY LEVEL <= 5; END;");
  r = host->Execute("SELECT COUNT(DISTINCT D), COUNT(*) FROM KAVRO.T_AGORA WHERE N > 10");
  EXPECT_EQ(r.rows[0][0].AsInteger(), 1);
  EXPECT_EQ(r.rows[0][1].AsInteger(), 5);
  server->SetClock(nullptr);
}

TEST_F(SessionTest, ColumnMetadataAndTypedValues) {
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA VALUES (:1, :2, :3, :4)",
                {{"1", core::Variant(7), ColumnType::Unknown},
                 {"2", core::Variant(1.0), ColumnType::Unknown},
                 {"3", core::Variant::FromDateTime(45366.5), ColumnType::Unknown},
                 {"4", core::Variant("obs"), ColumnType::Unknown}});
  auto r = host->Execute(
      "SELECT n.*, n.ROWID, TO_CHAR(n.EMISSAO, 'DD/MM/YYYY') TXT, n.EMISSAO + 1 AMANHA, COUNT(*) OVER () QTD, "
      "NVL(n.OBS, 'x') O2 FROM kavro_mat.t_nota n");
  ASSERT_EQ(r.columns.size(), 9u);
  EXPECT_EQ(r.columns[0].name, "SEQUENCIA");
  EXPECT_EQ(r.columns[0].type, ColumnType::Integer);
  EXPECT_FALSE(r.columns[0].nullable);
  EXPECT_EQ(r.columns[0].precision, 10);
  EXPECT_EQ(r.columns[2].type, ColumnType::Date);
  EXPECT_EQ(r.columns[3].type, ColumnType::String);
  EXPECT_EQ(r.columns[3].size, 40);
  EXPECT_EQ(r.columns[4].name, "ROWID");
  EXPECT_EQ(r.columns[4].type, ColumnType::RowId);
  EXPECT_EQ(r.columns[5].type, ColumnType::String);
  EXPECT_EQ(r.columns[6].type, ColumnType::Date);
  EXPECT_EQ(r.columns[7].type, ColumnType::Integer);
  EXPECT_EQ(r.columns[8].size, 40);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].AsInt64(), 7);
  EXPECT_TRUE(r.rows[0][2].IsDateTime());
  EXPECT_DOUBLE_EQ(r.rows[0][2].AsDateTime(), 45366.5);
  EXPECT_TRUE(r.rows[0][4].IsString());
  EXPECT_EQ(r.rows[0][5].AsString(), "15/03/2024");
  EXPECT_DOUBLE_EQ(r.rows[0][6].AsDateTime(), 45367.5);

  // Bind names ignore case; a missing bind is an Oracle error; quoted text keeps its colons.
  r = host->Execute("SELECT OBS || '::' FROM KAVRO_MAT.T_NOTA WHERE SEQUENCIA = :Seq", {{"SEQ", core::Variant(7), ColumnType::Unknown}});
  EXPECT_EQ(r.rows.at(0).at(0).AsString(), "obs::");
  EXPECT_THROW(host->Execute("SELECT 1 FROM DUAL WHERE 1 = :X"), core::EDatabaseError);
  // A text bind typed as a date is read by the session's date format.
  r = host->Execute("SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE TRUNC(EMISSAO) = :D",
                    {{"D", core::Variant("15/03/2024"), ColumnType::Date}});
  EXPECT_EQ(r.rows[0][0].AsInt64(), 1);
}

// A value bound straight into a column is held to the column as a literal
// is: numbers rounded to the column's scale and checked against its
// precision, texts checked against its length in characters, '' stored as
// null, numbers for a text column and texts for a number column converted by
// the session's decimal character.
TEST_F(SessionTest, BindsAreHeldToTheirColumns) {
  host->Execute("CREATE TABLE KAVRO.T_BIND (N5 NUMBER(5), N83 NUMBER(8,3), NM2 NUMBER(6,-2), V2 VARCHAR2(2), V5 VARCHAR2(5), D DATE)");
  struct Case {
    const char* column;
    core::Variant value;
    const char* stored;  //!< the column read back as text, or the error's code
  };
  const Case cases[] = {
      {"N5", core::Variant(int64_t{99999}), "99999"},
      {"N5", core::Variant(int64_t{100000}), "ORA-01438"},
      {"N5", core::Variant(int64_t{-100000}), "ORA-01438"},
      {"N5", core::Variant(12.5), "13"},
      {"N5", core::Variant(99999.5), "ORA-01438"},
      {"N5", core::Variant("1234"), "1234"},
      {"N83", core::Variant(2.00049), "2"},
      {"N83", core::Variant(2.0005), "2,001"},
      {"N83", core::Variant(int64_t{99999}), "99999"},
      {"N83", core::Variant(int64_t{100000}), "ORA-01438"},
      {"N83", core::Variant("12,5"), "12,5"},
      {"NM2", core::Variant(int64_t{12345}), "12300"},
      {"NM2", core::Variant(1250.0), "1300"},
      {"V2", core::Variant("ab"), "ab"},
      {"V2", core::Variant("abc"), "ORA-12899"},
      {"V2", core::Variant("çã"), "çã"},
      {"V2", core::Variant(int64_t{7}), "7"},
      {"V2", core::Variant(int64_t{123}), "ORA-12899"},
      {"V5", core::Variant(1.5), "1,5"},
      {"V5", core::Variant("ações"), "ações"},
      {"V5", core::Variant("ações!"), "ORA-12899"},
      {"V5", core::Variant(""), "null"},
      {"V5", core::Variant::Null(), "null"},
      {"D", core::Variant::FromDateTime(45366.5), "15/03/2024 12:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.value.AsString());
    host->Execute("DELETE FROM KAVRO.T_BIND");
    std::string got;
    try {
      host->Execute(std::string("INSERT INTO KAVRO.T_BIND (") + c.column + ") VALUES (:V)", {{"V", c.value, ColumnType::Unknown}});
      const std::string read = std::string(c.column) == "D" ? "TO_CHAR(D, 'DD/MM/YYYY HH24:MI')" : "TO_CHAR(" + std::string(c.column) + ")";
      const core::Variant v = host->Execute("SELECT " + read + " FROM KAVRO.T_BIND").rows.at(0).at(0);
      got = v.IsClear() ? "null" : v.AsString();
    } catch (const core::EDatabaseError& e) {
      got = std::string(e.what()).substr(0, 9);
    }
    EXPECT_EQ(got, c.stored);
  }
}

// One statement text run again and again finds each bind by its name, wherever
// the caller's list holds it this time: moved, in small letters, beside binds
// the statement does not use; a bind missing is an error that writes nothing.
TEST_F(SessionTest, EachRunFindsItsBindsByNameWhereverTheyStand) {
  const std::string insert = "INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA, EMPRESA, OBS) VALUES (:SEQ, :EMP, :OBS)";
  auto bind = [](const char* name, core::Variant v) { return Bind{name, std::move(v), ColumnType::Unknown}; };
  struct Run {
    oradb::Binds binds;
    const char* stored;  //!< SEQUENCIA|EMPRESA|OBS read back, or the error's code
  };
  const Run runs[] = {
      {{bind("SEQ", int64_t{1}), bind("EMP", int64_t{10}), bind("OBS", "um")}, "1|10|um"},
      {{bind("OBS", "dois"), bind("SEQ", int64_t{2}), bind("EMP", int64_t{20})}, "2|20|dois"},
      {{bind("emp", int64_t{30}), bind("obs", "tres"), bind("seq", int64_t{3})}, "3|30|tres"},
      {{bind("X", int64_t{9}), bind("EMP", int64_t{40}), bind("Y", "outro"), bind("SEQ", int64_t{4}), bind("OBS", "quatro")},
       "4|40|quatro"},
      {{bind("SEQ", int64_t{5}), bind("OBS", "cinco")}, "ORA-01008"},
      {{bind("SEQ", int64_t{6}), bind("EMP", int64_t{60}), bind("OBS", "seis")}, "6|60|seis"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.stored);
    host->Execute("DELETE FROM KAVRO_MAT.T_NOTA");
    std::string got;
    try {
      host->Execute(insert, run.binds);
      const auto rows = host->Execute("SELECT SEQUENCIA, EMPRESA, OBS FROM KAVRO_MAT.T_NOTA").rows;
      ASSERT_EQ(rows.size(), 1u);
      got = rows[0].at(0).AsString() + "|" + rows[0].at(1).AsString() + "|" + rows[0].at(2).AsString();
    } catch (const core::EDatabaseError& e) {
      got = std::string(e.what()).substr(0, 9);
      EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 0);
    }
    EXPECT_EQ(got, run.stored);
  }
}

// A query's rows handed over compact read back as the very Variants of the
// rows handed over as vectors: every type, nulls among them, past the 64
// columns of one bitmap word.
TEST_F(SessionTest, CompactRowsReadAsTheVariantRows) {
  const char* const types[] = {"NUMBER(10)", "NUMBER(12,2)", "DATE", "VARCHAR2(30)", "BLOB"};
  std::string ddl = "CREATE TABLE KAVRO.T_LARGA (", cols, marks;
  constexpr int kColunas = 70;
  for (int c = 0; c < kColunas; ++c) {
    const std::string name = "C" + std::to_string(c);
    ddl += (c ? ", " : "") + name + " " + types[c % 5];
    cols += (c ? ", " : "") + name;
    marks += (c ? ", :" : ":") + std::to_string(c);
  }
  host->Execute(ddl + ")");
  for (int row = 0; row < 4; ++row) {
    oradb::Binds binds;
    for (int c = 0; c < kColunas; ++c) {
      core::Variant v;
      switch (c % 5) {
        case 0: v = core::Variant(int64_t{row * 1000 + c}); break;
        case 1: v = core::Variant(row - c / 7.0); break;
        case 2: v = core::Variant::FromDateTime(45000 + row + c / 4.0); break;
        case 3: v = core::Variant(std::string(static_cast<size_t>(row * 7 + c % 9 + 1), static_cast<char>('a' + c % 26))); break;
        default: v = core::Variant::FromBlob(std::string("\0b\xff", 3) + std::to_string(row)); break;
      }
      if ((row + c) % 3 == 0) v = core::Variant::Null();
      binds.push_back({std::to_string(c), v, ColumnType::Unknown});
    }
    host->Execute("INSERT INTO KAVRO.T_LARGA (" + cols + ") VALUES (" + marks + ")", binds);
  }
  for (const std::string& sql : {
           std::string("SELECT T.*, TO_CHAR(T.C1) TXT, DECODE(T.C0, NULL, 'nulo', T.C0) D, T.C1 || '' S FROM KAVRO.T_LARGA T ORDER BY T.C5"),
           std::string("SELECT C0, C3 FROM KAVRO.T_LARGA WHERE 1 = 0")}) {
    SCOPED_TRACE(sql);
    const oradb::Result vectors = host->Execute(sql);
    const oradb::Result compact = host->Execute(sql, {}, oradb::RowForm::Compact);
    ASSERT_TRUE(compact.compact);
    EXPECT_TRUE(compact.rows.empty());
    ASSERT_EQ(compact.compact->Size(), vectors.rows.size());
    ASSERT_EQ(compact.compact->Columns(), vectors.columns.size());
    for (size_t r = 0; r < vectors.rows.size(); ++r)
      for (size_t c = 0; c < vectors.columns.size(); ++c) {
        const core::Variant expected = vectors.rows[r][c], got = compact.compact->Value(r, c);
        EXPECT_EQ(got.Type(), expected.Type()) << r << "," << c;
        EXPECT_EQ(got.IsNull(), compact.compact->IsNull(r, c)) << r << "," << c;
        if (expected.IsString() || expected.IsBlob()) EXPECT_EQ(got.AsBytes(), expected.AsBytes()) << r << "," << c;
        else EXPECT_TRUE(got == expected) << r << "," << c;
      }
  }
  EXPECT_EQ(host->Execute("SELECT COUNT(*) FROM KAVRO.T_LARGA", {}, oradb::RowForm::Compact).compact->Value(0, 0).AsInt64(), 4);
}

// A text equal to its column's last one shares the stored bytes: each row
// still reads back its own text, whether it repeats the row before, differs
// only in its last byte or its length, or returns to an earlier value after
// other values, nulls and numbers in between.
TEST(RowSetTest, RepeatedTextsReadBackAsEachRowStoredThem) {
  const std::vector<std::vector<std::optional<std::string>>> rows = {
      {"ARQUIVO-1.TXT", "Produto", "abc"},
      {"ARQUIVO-1.TXT", "Produto", "abc"},
      {"ARQUIVO-1.TXX", "Produtos", "ab"},
      {std::nullopt, "Produto", ""},
      {"ARQUIVO-1.TXT", std::nullopt, ""},
      {"ARQUIVO-1.TXT", "produto", "abd"},
      {"", "Produto", "abd"},
  };
  oradb::RowSet set(3);
  for (size_t r = 0; r < rows.size(); ++r) {
    set.BeginRow();
    for (const auto& v : rows[r]) {
      if (!v) set.AddNull();
      else set.AddText(v->data(), v->size());
    }
    set.EndRow();
    if (r == 3) {  // a number among the texts of a column
      set.BeginRow();
      set.AddInt64(42);
      set.AddNull();
      set.AddText("abc", 3);
      set.EndRow();
    }
  }
  ASSERT_EQ(set.Size(), rows.size() + 1);
  size_t at = 0;
  for (size_t r = 0; r < rows.size(); ++r, ++at) {
    for (size_t c = 0; c < 3; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const core::Variant got = set.Value(at, c);
      if (!rows[r][c]) {
        EXPECT_TRUE(got.IsNull());
      } else {
        ASSERT_TRUE(got.IsString());
        EXPECT_EQ(got.AsBytes(), *rows[r][c]);
      }
    }
    if (r == 3) {
      ++at;
      EXPECT_EQ(set.Value(at, 0).AsInt64(), 42);
      EXPECT_TRUE(set.Value(at, 1).IsNull());
      EXPECT_EQ(set.Value(at, 2).AsBytes(), "abc");
    }
  }
}

TEST_F(SessionTest, BlocksAssignOutBindsAndCallRegisteredRoutines) {
  oradb::Routine dobro;
  dobro.name = "KAVRO.DOBRO";
  dobro.resultType = ColumnType::Number;
  dobro.minArgs = dobro.maxArgs = 1;
  dobro.fn = [](oradb::RoutineContext&, const std::vector<core::Variant>& a) { return core::Variant(a[0].AsFloat() * 2); };
  server->RegisterRoutine(dobro);
  auto r = host->Execute("DECLARE V NUMBER; BEGIN V := KAVRO.DOBRO(:A) + 1; :RESULTADO := V; END;",
                         {{"A", core::Variant(20), ColumnType::Unknown}, {"RESULTADO", core::Variant::Null(), ColumnType::Unknown}});
  ASSERT_EQ(r.outBinds.size(), 1u);
  EXPECT_EQ(r.outBinds[0].name, "RESULTADO");
  EXPECT_DOUBLE_EQ(r.outBinds[0].value.AsFloat(), 41);
  EXPECT_DOUBLE_EQ(host->Execute("SELECT dobro(4) FROM dual").rows[0][0].AsFloat(), 8);
}

TEST_F(SessionTest, InjectedFaultsStrikeTheChosenStatementAndLeaveNothingOfIt) {
  const std::string lost = "ORA-03113: end-of-file on communication channel";
  std::vector<std::string> seen;
  uint64_t strike = 0;
  server->InjectFault([&](const oradb::StatementProbe& p) {
    seen.emplace_back(p.sql);
    EXPECT_EQ(p.count, seen.size());
    EXPECT_EQ(&p.session, host.get());
    return p.count == strike ? lost : std::string();
  });

  // Autocommit: the struck statement is not run.
  strike = 1;
  try {
    host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (1)");
    ADD_FAILURE() << "no fault";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.what(), lost);
    EXPECT_EQ(e.OracleCode(), 3113);
  }
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 0);

  // In a transaction the work before the struck statement stays open; a struck
  // commit keeps it uncommitted and the transaction open.
  host->StartTransaction();
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (2)");  // 3
  strike = 4;
  EXPECT_THROW(host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (3)"), core::EDatabaseError);
  EXPECT_TRUE(host->InTransaction());
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 1);  // 5
  strike = 6;
  EXPECT_THROW(host->Commit(), core::EDatabaseError);
  EXPECT_EQ(seen.back(), "COMMIT");
  EXPECT_TRUE(host->InTransaction());
  host->Rollback();
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 0);  // 7

  // A block struck midway (its second dynamic statement) undoes what it did,
  // with and without an open transaction.
  const std::string block =
      "BEGIN EXECUTE IMMEDIATE 'INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (10)';"
      " EXECUTE IMMEDIATE 'INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (11)'; END;";
  for (bool tx : {false, true}) {
    SCOPED_TRACE(tx ? "in a transaction" : "autocommit");
    if (tx) {
      host->StartTransaction();
      host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (20)");
    }
    strike = seen.size() + 3;  // the block, its first statement, its second
    EXPECT_THROW(host->Execute(block), core::EDatabaseError);
    EXPECT_EQ(seen.back(), "INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (11)");
    EXPECT_EQ(host->InTransaction(), tx);
    EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE SEQUENCIA >= 10 AND SEQUENCIA < 20"), 0);
    if (tx) {
      EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE SEQUENCIA = 20"), 1);
      host->Rollback();
    }
  }

  // Removed, statements run again and are no longer counted.
  server->InjectFault(nullptr);
  const size_t asked = seen.size();
  host->Execute(block);
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA"), 2);
  EXPECT_EQ(seen.size(), asked);
}

// A server opened without a schema's setup knows none of its names: objects
// without a schema go to PUBLIC, no tablespace has a file of its own, every
// role is enabled without a password and no routine is there. With a setup,
// each of these follows it.
// The caller's cancel (the host's answer to a signal): a running statement
// stops, a wait for another session's lock gives up, and from then on every
// statement and commit fails with ORA-01013 and nothing more is committed.
// Only transactions that wrote the database's tables count as committed.
class ServerCancel : public ::testing::Test {
 protected:
  void SetUp() override {
    oradb::ServerOptions options = testsupport::OpcoesBancoNovo();
    options.busyTimeoutMs = 60000;  // a wait the cancel must cut short
    options.cancelled = [this] { return cancel.load(); };
    server = schema::AbreServidor(options);
    server->SetLockTimeout(60000);
    host = server->OpenSession("kavro");
    host->Execute("CREATE TABLE KAVRO_MAT.T_NOTA (SEQUENCIA NUMBER(10) NOT NULL, OBS VARCHAR2(40))");
    host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 1000");
    oradb::Routine marca;
    marca.name = "KAVRO.MARCA";
    marca.resultType = ColumnType::Number;
    marca.minArgs = marca.maxArgs = 1;
    marca.fn = [this](oradb::RoutineContext&, const std::vector<core::Variant>& a) {
      running = true;
      return a[0];
    };
    server->RegisterRoutine(marca);
  }
  //! What a statement the caller cancelled did: its error's code (0: none),
  //! whether it had reached the point the cancel waited for, and how long it
  //! went on after the cancel.
  struct Cancelado {
    int code = -1;
    bool reached = false;
    double seconds = 0;
  };
  //! Runs sql on the host's session in a thread of its own and cancels once
  //! reached() holds (the point the case tests: the statement running, a
  //! wait begun), or once the statement ended without reaching it.
  Cancelado CancelWhen(const std::string& sql, const std::function<bool()>& reached) {
    Cancelado r;
    std::atomic<bool> done{false};
    std::atomic<int> code{-1};
    std::thread t([&] {
      code = testsupport::CodigoDoErro(*host, sql);
      done = true;
    });
    while (!(r.reached = reached()) && !done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto sent = std::chrono::steady_clock::now();
    cancel = true;
    t.join();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    r.code = code.load();
    return r;
  }
  int64_t Count(oradb::Session& s, const std::string& sql) { return s.Execute(sql).rows.at(0).at(0).AsInt64(); }

  std::atomic<bool> cancel{false};
  std::atomic<bool> running{false};
  std::unique_ptr<oradb::Server> server;
  std::unique_ptr<oradb::Session> host;
};

TEST_F(ServerCancel, ALongStatementStopsAndNothingMoreIsCommitted) {
  host->StartTransaction();
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA, OBS) VALUES (5001, 'aberta')");
  // A billion rows: the routine in its condition tells that it runs.
  const Cancelado r = CancelWhen("SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA A, KAVRO_MAT.T_NOTA B, KAVRO_MAT.T_NOTA C "
                                 "WHERE KAVRO.MARCA(A.SEQUENCIA) > 0",
                                 [this] { return running.load(); });
  EXPECT_TRUE(r.reached);
  EXPECT_EQ(r.code, 1013);
  EXPECT_LT(r.seconds, 2.0);
  // Nothing more runs or commits: the open work is only rolled back.
  EXPECT_EQ(testsupport::CodigoDoErro(*host, "SELECT 1 FROM DUAL"), 1013);
  try {
    host->Commit();
    ADD_FAILURE() << "committed after the cancel";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 1013);
  }
  host->Rollback();
  cancel = false;
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE SEQUENCIA = 5001"), 0);
}

// A block that takes the cancel's error in its handler and goes on to
// commit commits nothing: its work stays open for the rollback.
TEST_F(ServerCancel, ABlockThatGoesOnAfterTheCancelCommitsNothing) {
  const Cancelado r = CancelWhen("DECLARE N NUMBER; BEGIN\n"
                                 "  INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA, OBS) VALUES (8001, 'bloco');\n"
                                 "  SELECT COUNT(*) INTO N FROM KAVRO_MAT.T_NOTA A, KAVRO_MAT.T_NOTA B, KAVRO_MAT.T_NOTA C\n"
                                 "   WHERE KAVRO.MARCA(A.SEQUENCIA) > 0;\n"
                                 "EXCEPTION WHEN OTHERS THEN\n"
                                 "  INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA, OBS) VALUES (8002, 'depois');\n"
                                 "  COMMIT;\n"
                                 "END;",
                                 [this] { return running.load(); });
  EXPECT_TRUE(r.reached);
  EXPECT_EQ(r.code, 1013);
  host->Rollback();
  cancel = false;
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE SEQUENCIA IN (8001, 8002)"), 0);
}

// The cancel comes once the statement waits (the server counts each wait as
// it begins): the wait itself gives up, not a statement that never began it.
TEST_F(ServerCancel, AWaitForAnotherSessionsLockGivesUp) {
  auto other = server->OpenSession("kavro");
  struct Caso {
    const char* holder;  // what the other session holds
    const char* waiter;  // what then waits for it
  } casos[] = {
      {"INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (6001)", "INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (6002)"},
      {"LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE", "LOCK TABLE KAVRO_MAT.T_NOTA IN EXCLUSIVE MODE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.waiter);
    cancel = false;
    other->StartTransaction();
    other->Execute(c.holder);
    host->StartTransaction();
    const uint64_t waits = server->LockWaitsBegun();
    const Cancelado r = CancelWhen(c.waiter, [&] { return server->LockWaitsBegun() > waits; });
    EXPECT_TRUE(r.reached);
    EXPECT_EQ(r.code, 1013);
    EXPECT_LT(r.seconds, 2.0);
    host->Rollback();
    cancel = false;
    // The holder keeps its work.
    other->Commit();
  }
  EXPECT_EQ(Count(*host, "SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA WHERE SEQUENCIA IN (6001, 6002)"), 1);
}

TEST_F(ServerCancel, CommittedWritesCountOnlyTheDatabasesTables) {
  struct Caso {
    const char* sql;
    uint64_t counted;
  } casos[] = {
      {"SELECT COUNT(*) FROM KAVRO_MAT.T_NOTA", 0},
      {"INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE) VALUES ('X', 'Y')", 0},  // a session's temporary table
      {"INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (7001)", 1},
      {"UPDATE KAVRO_MAT.T_NOTA SET OBS = 'x' WHERE SEQUENCIA = 7001", 1},
      {"INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (1, 'a')", 1},  // the side file
      {"BEGIN INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (7002); INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) "
       "VALUES (7003); END;",
       1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    const uint64_t before = server->CommittedWrites();
    host->Execute(c.sql);
    EXPECT_EQ(server->CommittedWrites() - before, c.counted);
  }
  // A transaction counts at its commit, once; a rolled-back one not at all.
  const uint64_t before = server->CommittedWrites();
  host->StartTransaction();
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (7004)");
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (7005)");
  EXPECT_EQ(server->CommittedWrites(), before);
  host->Rollback();
  EXPECT_EQ(server->CommittedWrites(), before);
  host->StartTransaction();
  host->Execute("INSERT INTO KAVRO_MAT.T_NOTA (SEQUENCIA) VALUES (7006)");
  host->Commit();
  EXPECT_EQ(server->CommittedWrites(), before + 1);
}

TEST(SchemaSetup, TheStandInTakesItsNamesFromTheSetup) {
  {
    auto bare = oradb::Server::Open(oradb::ServerOptions{});
    auto s = bare->OpenSession("qualquer");
    s->Execute("CREATE TABLE T_BARE (A NUMBER(5)) TABLESPACE LADO");
    s->Execute("INSERT INTO PUBLIC.T_BARE (A) VALUES (1)");
    EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM T_BARE").rows[0][0].AsInt64(), 1);
    s->Execute("SET ROLE PAPEL_X");
    EXPECT_THROW(s->Execute("SELECT SO_NUMERO('1a') FROM DUAL"), core::EDatabaseError);
  }
  oradb::ServerOptions options;
  options.busyTimeoutMs = 200;
  options.schema.defaultSchema = "loja";
  options.schema.sideTablespace = "lado";
  options.schema.protectedRoles = {oradb::ProtectedRole{.role = "papel_x", .passwordSetting = "SETTING_QUE_NAO_EXISTE_42"}};
  options.schema.registerRoutines = [](oradb::Server& server) {
    server.RegisterRoutine(oradb::Routine{.name = "LOJA.UM", .resultType = ColumnType::Integer,
                                          .fn = [](oradb::RoutineContext&, const std::vector<core::Variant>&) { return core::Variant(1); }});
  };
  auto server = oradb::Server::Open(options);
  auto host = server->OpenSession("loja");
  auto other = server->OpenSession("loja");
  host->Execute("CREATE TABLE T_LOJA (A NUMBER(5))");
  host->Execute("CREATE TABLE T_LADO (A NUMBER(5)) TABLESPACE LADO");
  EXPECT_EQ(host->Execute("SELECT COUNT(*) FROM LOJA.T_LOJA").rows[0][0].AsInt64(), 0);
  EXPECT_EQ(host->Execute("SELECT UM FROM DUAL").rows[0][0].AsInt64(), 1);
  // The side tablespace's table commits while the main file's transaction stays open.
  host->StartTransaction();
  host->Execute("INSERT INTO T_LOJA (A) VALUES (1)");
  other->Execute("INSERT INTO T_LADO (A) VALUES (2)");
  host->Rollback();
  EXPECT_EQ(other->Execute("SELECT COUNT(*) FROM T_LADO").rows[0][0].AsInt64(), 1);
  try {
    host->Execute("SET ROLE PAPEL_X IDENTIFIED BY nada");
    FAIL() << "expected ORA-01979";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 1979);
    EXPECT_NE(std::string(e.what()).find("'PAPEL_X'"), std::string::npos) << e.what();
  }
}

TEST(ServerClose, ClosesTheSessionsStillOpen) {
  oradb::ServerOptions options;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  auto server = schema::AbreServidor(options);
  auto s = server->OpenSession("kavro");
  s->StartTransaction();
  server.reset();
  EXPECT_FALSE(s->IsOpen());
  EXPECT_THROW(s->Execute("SELECT 1 FROM DUAL"), core::EDatabaseError);
}

TEST(ServerFile, ADatabaseFileKeepsTablesAndSequencesAcrossOpenings) {
  std::string path = core::CurrentEnv().TempFolder() + "/oradb-file-test-" + std::to_string(getpid()) + ".db";
  oradb::RemoveDatabaseFiles(path);
  {
    oradb::ServerOptions options;
    options.path = path;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    auto server = schema::AbreServidor(options);
    auto s = server->OpenSession("kavro");
    EXPECT_EQ(s->Execute("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL").rows[0][0].AsInt64(), 1);
    s->Execute("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')");
  }
  {
    oradb::ServerOptions options;
    options.path = path;
    auto server = schema::AbreServidor(options);
    auto s = server->OpenSession("kavro");
    EXPECT_EQ(s->Execute("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL").rows[0][0].AsInt64(), 2);
    EXPECT_EQ(s->Execute("SELECT RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA").rows.at(0).at(0).AsString(), "Um");
    auto r = s->Execute("SELECT * FROM KAVRO.CLAUSULA_IN");
    EXPECT_EQ(r.columns.size(), 4u);
    EXPECT_THROW(s->Execute("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'x')"), core::EDatabaseError);
  }
  oradb::RemoveDatabaseFiles(path);
}

// DDL on quoted names holding an apostrophe, an underscore and a percent sign
// (the last two LIKE's wildcards): each statement applies wholly and
// survives reopening the file, a drop takes only its own object (a table
// whose name the others match as patterns keeps its unique key's name), and
// a statement that fails partway (the object list refusing the write) leaves
// the catalog, the sequence and the next opening as they were.
TEST(ServerFile, DdlOnQuotedNamesAppliesWhollyOrNotAtAllAndSurvivesReopening) {
  const std::string path = core::CurrentEnv().TempFolder() + "/oradb-quoted-ddl-" + std::to_string(getpid()) + ".db";
  oradb::RemoveDatabaseFiles(path);
  const std::vector<std::string> nomes = {"Q'1", "Q_1", "Q%1"};
  auto abre = [&] { return schema::AbreServidor(testsupport::OpcoesBancoNovo(path)); };
  auto proximo = [](oradb::Session& s, const std::string& seq) {
    return s.Execute("SELECT \"" + seq + "\".NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64();
  };
  auto erro = [](oradb::Session& s, const std::string& sql) -> std::string {
    try {
      s.Execute(sql);
    } catch (const core::EDatabaseError& e) {
      return e.what();
    }
    return "";
  };
  {
    auto server = abre();
    auto s = server->OpenSession("kavro");
    // A table every name matches as a LIKE pattern.
    s->Execute("CREATE TABLE QX1 (ID NUMBER, CONSTRAINT UQ_QX1 UNIQUE (ID))");
    s->Execute("INSERT INTO QX1 VALUES (1)");
    for (const std::string& n : nomes) {
      s->Execute("CREATE TABLE \"" + n + "\" (ID NUMBER, CONSTRAINT \"U" + n + "\" UNIQUE (ID))");
      s->Execute("INSERT INTO \"" + n + "\" VALUES (1)");
      // A sequence's name is its own: tables and sequences share one namespace.
      s->Execute("CREATE SEQUENCE \"S" + n + "\"");
      EXPECT_EQ(proximo(*s, "S" + n), 1);
      EXPECT_EQ(proximo(*s, "S" + n), 2);
    }
    // Kept for the failures below.
    s->Execute("CREATE SEQUENCE \"FAIL'S\"");
    EXPECT_EQ(proximo(*s, "FAIL'S"), 1);
    s->Execute("CREATE TABLE \"FAIL'T\" (ID NUMBER, CONSTRAINT \"FAIL'TK\" UNIQUE (ID))");
    s->Execute("CREATE TRIGGER \"G'T\" BEFORE INSERT ON \"FAIL'T\" FOR EACH ROW BEGIN :NEW.ID := :NEW.ID + 100; END;");
  }
  {
    auto server = abre();
    auto s = server->OpenSession("kavro");
    for (const std::string& n : nomes) {
      SCOPED_TRACE(n);
      EXPECT_NE(erro(*s, "INSERT INTO \"" + n + "\" VALUES (1)").find("ORA-00001: unique constraint (KAVRO.U" + n + ")"),
                std::string::npos);
      EXPECT_GT(proximo(*s, "S" + n), 2);
      s->Execute("DROP TABLE \"" + n + "\"");
      s->Execute("DROP SEQUENCE \"S" + n + "\"");
      EXPECT_NE(erro(*s, "SELECT * FROM \"" + n + "\"").find("ORA-00942"), std::string::npos);
      EXPECT_NE(erro(*s, "SELECT \"S" + n + "\".NEXTVAL FROM DUAL").find("ORA-02289"), std::string::npos);
    }
  }
  {
    auto server = abre();
    auto s = server->OpenSession("kavro");
    for (const std::string& n : nomes) {
      SCOPED_TRACE(n);
      EXPECT_NE(erro(*s, "SELECT * FROM \"" + n + "\"").find("ORA-00942"), std::string::npos);
      EXPECT_NE(erro(*s, "SELECT \"S" + n + "\".NEXTVAL FROM DUAL").find("ORA-02289"), std::string::npos);
    }
    EXPECT_NE(erro(*s, "INSERT INTO QX1 VALUES (1)").find("ORA-00001: unique constraint (KAVRO.UQ_QX1)"),
              std::string::npos);
  }

  // The object list refuses every write naming FAIL: each statement below
  // fails after its first part has run.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const char* evento : {"INSERT", "DELETE"}) {
      const std::string linha = std::string(evento) == "INSERT" ? "new" : "old";
      const std::string sql = std::string("CREATE TRIGGER \"RECUSA_") + evento + "\" BEFORE " + evento +
                              " ON \"ORADB$OBJECTS\" WHEN instr(" + linha +
                              ".name, 'FAIL') > 0 BEGIN SELECT RAISE(ABORT, 'refused'); END";
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
  }
  for (int abertura = 0; abertura < 2; ++abertura) {
    SCOPED_TRACE(abertura == 0 ? "the failing statements" : "after reopening");
    auto server = abre();
    auto s = server->OpenSession("kavro");
    if (abertura == 0) {
      EXPECT_THROW(s->Execute("DROP SEQUENCE \"FAIL'S\""), core::EDatabaseError);
      EXPECT_THROW(s->Execute("CREATE SEQUENCE \"FAIL'N\""), core::EDatabaseError);
      EXPECT_THROW(s->Execute("CREATE TABLE \"FAIL'U\" (ID NUMBER, CONSTRAINT \"FAIL'K\" UNIQUE (ID))"), core::EDatabaseError);
      EXPECT_THROW(s->Execute("CREATE UNIQUE INDEX \"FAIL'I\" ON QX1 (ID)"), core::EDatabaseError);
      EXPECT_THROW(s->Execute("DROP TABLE \"FAIL'T\""), core::EDatabaseError);
    }
    // What failed is not there; what was not dropped is, with its trigger.
    EXPECT_GT(proximo(*s, "FAIL'S"), abertura + 1);
    EXPECT_NE(erro(*s, "SELECT \"FAIL'N\".NEXTVAL FROM DUAL").find("ORA-02289"), std::string::npos);
    EXPECT_NE(erro(*s, "SELECT * FROM \"FAIL'U\"").find("ORA-00942"), std::string::npos);
    s->Execute("INSERT INTO \"FAIL'T\" (ID) VALUES (:ID)", {{"ID", core::Variant(abertura + 1)}});
    EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM \"FAIL'T\" WHERE ID > 100").rows.at(0).at(0).AsInt64(), abertura + 1);
    EXPECT_NE(erro(*s, "INSERT INTO \"FAIL'T\" (ID) VALUES (1)").find("ORA-00001: unique constraint (KAVRO.FAIL'TK)"),
              std::string::npos);
  }
  oradb::RemoveDatabaseFiles(path);
}

// The files of a folder, by name.
std::set<std::string> ArquivosDaPasta(const std::filesystem::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) nomes.insert(e.path().filename().string());
  return nomes;
}

// A database is its file and its side files together: a new one is not made
// beside side files another left (they are named and kept as they are), and
// a making that fails leaves none of its files behind.
TEST(ServerFile, ANewDatabaseIsMadeWithAllItsFilesOrNotAtAll) {
  namespace fs = std::filesystem;
  const fs::path pasta = core::CurrentEnv().TempFolder() + "/oradb-new-db-" + std::to_string(getpid());
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  const std::string path = (pasta / "base.db").string();
  schema::AbreServidor(testsupport::OpcoesBancoNovo(path));  // made, closed again
  EXPECT_EQ(ArquivosDaPasta(pasta), (std::set<std::string>{"base.db", "base.db-integracao", "base.db-sequencias"}));

  fs::remove(path);
  try {
    schema::AbreServidor(testsupport::OpcoesBancoNovo(path));
    ADD_FAILURE() << "a database was made beside another's side files";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 1501);
    EXPECT_EQ(std::string(e.what()),
              "ORA-01501: CREATE DATABASE failed: " + path + " does not exist, but files of a database of that name do: " +
                  path + "-integracao, " + path + "-sequencias; remove them or name another file");
  }
  EXPECT_EQ(ArquivosDaPasta(pasta), (std::set<std::string>{"base.db-integracao", "base.db-sequencias"}));

  // Without them it is made; a schema whose second file fails leaves nothing.
  oradb::RemoveDatabaseFiles(path);
  fs::create_directories(pasta / "esquema");
  std::ofstream(pasta / "esquema" / "01.sql") << "CREATE TABLE KAVRO.T_UM (N NUMBER);\n"
                                               << "CREATE TABLE KAVRO_MAT.T_LADO (N NUMBER) TABLESPACE KAVRO_INTEGRACAO;\n";
  std::ofstream(pasta / "esquema" / "02.sql") << "INSERT INTO KAVRO.T_UM VALUES (1);\nINSERT INTO KAVRO.NAO_HA VALUES (1);\n";
  oradb::ServerOptions options = testsupport::OpcoesBancoNovo(path);
  options.image.clear();
  options.schemaFolder = (pasta / "esquema").string();
  EXPECT_THROW(schema::AbreServidor(options), core::EDatabaseError);
  EXPECT_EQ(ArquivosDaPasta(pasta), (std::set<std::string>{"esquema"}));
  fs::remove_all(pasta);
}

// An image holds the committed rows, the side file's rows, the triggers and
// the sequences' next numbers; each database opened from it is a copy of its
// own, and open work of the saving session is left out.
TEST(ServerImage, ANewDatabaseOpensAsACopyOfTheImage) {
  std::string image = core::CurrentEnv().TempFolder() + "/oradb-image-test-" + std::to_string(getpid()) + ".db";
  {
    auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
    auto s = server->OpenSession("kavro");
    EXPECT_EQ(s->Execute("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL").rows[0][0].AsInt64(), 1);
    s->Execute("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')");
    s->Execute("CREATE TABLE KAVRO_MAT.T_IMAGEM (ID NUMBER(5), NOME VARCHAR2(10)) TABLESPACE KAVRO_INTEGRACAO");
    s->Execute("INSERT INTO KAVRO_MAT.T_IMAGEM (ID, NOME) VALUES (7, 'lado')");
    auto open = server->OpenSession("kavro");
    open->StartTransaction();
    open->Execute("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Aberta')");
    server->SaveImage(image);
    open->Rollback();
  }
  oradb::ServerOptions options;
  options.image = image;
  for (int copy = 0; copy < 2; ++copy) {
    auto server = schema::AbreServidor(options);
    auto s = server->OpenSession("kavro");
    EXPECT_EQ(s->Execute("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL").rows[0][0].AsInt64(), 2);
    EXPECT_EQ(s->Execute("SELECT RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA").rows.size(), 1u);
    EXPECT_EQ(s->Execute("SELECT NOME FROM KAVRO_MAT.T_IMAGEM").rows.at(0).at(0).AsString(), "lado");
    s->Execute("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Copia')");
    EXPECT_THROW(s->Execute("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'x')"), core::EDatabaseError);
  }
  for (const char* sfx : {"", "-integracao"}) std::remove((image + sfx).c_str());
  options.image = image;
  try {
    schema::AbreServidor(options);
    ADD_FAILURE() << "a missing image opened";
  } catch (const core::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find(image), std::string::npos) << e.what();
  }
}

// A process that ends without closing its server (a crash) must not make the
// next opening hand out the sequence numbers it already gave.
TEST(ServerFile, SequenceNumbersAreNotReissuedAfterAnAbnormalEnd) {
  std::string path = core::CurrentEnv().TempFolder() + "/oradb-crash-test-" + std::to_string(getpid()) + ".db";
  const char* suffixes[] = {"", "-wal", "-shm", "-integracao", "-integracao-wal", "-integracao-shm", "-sequencias"};
  for (const char* sfx : suffixes) std::remove((path + sfx).c_str());
  oradb::ServerOptions options;
  options.path = path;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  const std::string next = "SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL";
  {
    // A child process takes three numbers and ends at once: neither the
    // session nor the server is closed, as a crashed process leaves them.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int taken = 0;
      try {
        auto server = schema::AbreServidor(options);
        auto s = server->OpenSession("kavro");
        for (int i = 1; i <= 3; ++i) taken += s->Execute(next).rows[0][0].AsInt64() == i;
        (void)s.release();
        (void)server.release();
      } catch (...) {
      }
      _exit(taken == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not take 1, 2 and 3";
  }
  long long after = 0;
  {
    auto server = schema::AbreServidor(options);
    auto s = server->OpenSession("kavro");
    after = s->Execute(next).rows[0][0].AsInt64();
    EXPECT_GT(after, 3);
  }
  {
    // A clean close keeps the exact value: no further gap.
    auto server = schema::AbreServidor(options);
    EXPECT_EQ(server->OpenSession("kavro")->Execute(next).rows[0][0].AsInt64(), after + 1);
  }
  for (const char* sfx : suffixes) std::remove((path + sfx).c_str());
}

// --- DDL of another process --------------------------------------------------------------------------

using testsupport::CodigoDoErro;

// A process of its own on a database file: forked before this process opens
// the file (it shares no engine state with it), it waits until Run, then
// opens a server of its own, runs its statements in order and ends.
class OtherProcess {
 public:
  OtherProcess(const std::string& path, std::vector<std::string> statements) {
    if (pipe(go_) != 0 || pipe(out_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) return;
    close(go_[1]);
    close(out_[0]);
    alarm(60);  // a stuck process ends instead of holding the test
    char byte = 0;
    int code = -1;
    if (read(go_[0], &byte, 1) == 1) {
      try {
        auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path));
        auto session = server->OpenSession("kavro");
        code = 0;
        for (const std::string& sql : statements) {
          code = CodigoDoErro(*session, sql);
          if (code != 0) break;
        }
      } catch (...) {
        code = -2;
      }
    }
    _exit(write(out_[1], &code, sizeof code) == sizeof code ? 0 : 1);
  }
  ~OtherProcess() {
    for (int fd : {go_[0], go_[1], out_[0], out_[1]})
      if (fd >= 0) close(fd);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  //! Lets the process run and waits for its end: the code of the statement
  //! that failed, 0 when every one ran.
  int Run() {
    close(go_[0]);
    close(out_[1]);
    go_[0] = out_[1] = -1;
    int code = -3;
    const char byte = 'g';
    if (write(go_[1], &byte, 1) != 1 || read(out_[0], &code, sizeof code) != sizeof code) code = -4;
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return code;
  }

 private:
  int go_[2] = {-1, -1}, out_[2] = {-1, -1};
  pid_t pid_ = -1;
};

class OtherProcessDdl : public testing::Test {
 protected:
  void SetUp() override {
    path = core::CurrentEnv().TempFolder() + "/oradb-other-ddl-" + std::to_string(getpid()) + ".db";
    oradb::RemoveDatabaseFiles(path);
  }
  void TearDown() override { oradb::RemoveDatabaseFiles(path); }
  std::unique_ptr<oradb::Server> Open() { return schema::AbreServidor(testsupport::OpcoesBancoNovo(path)); }

  std::string path;
};

// Long-lived sessions that used a sequence and a table learn of another
// process's DROP of them before their next use: outside a transaction, and
// inside one that has written (the other server's session).
TEST_F(OtherProcessDdl, ADropIsSeenBeforeTheNextUseOfTheObject) {
  OtherProcess other(path, {"DROP SEQUENCE KAVRO.SQ_LONGA", "DROP SEQUENCE KAVRO.SQ_OUTRA", "DROP TABLE KAVRO.T_LONGA"});
  auto server = Open();
  auto s = server->OpenSession("kavro");
  for (const char* sql : {"CREATE SEQUENCE KAVRO.SQ_LONGA", "CREATE SEQUENCE KAVRO.SQ_OUTRA", "CREATE TABLE KAVRO.T_LONGA (ID NUMBER)",
                          "CREATE TABLE KAVRO.T_FICA (ID NUMBER)", "INSERT INTO KAVRO.T_LONGA (ID) VALUES (1)"})
    s->Execute(sql);
  auto second = Open();  // a server of its own: a third view of the catalog
  auto t = second->OpenSession("kavro");
  EXPECT_EQ(s->Execute("SELECT KAVRO.SQ_LONGA.NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64(), 1);
  EXPECT_EQ(t->Execute("SELECT KAVRO.SQ_OUTRA.NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64(), 1);
  EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM KAVRO.T_LONGA").rows.at(0).at(0).AsInt64(), 1);

  ASSERT_EQ(other.Run(), 0);

  EXPECT_EQ(CodigoDoErro(*s, "SELECT KAVRO.SQ_LONGA.NEXTVAL FROM DUAL"), 2289);
  EXPECT_EQ(CodigoDoErro(*s, "SELECT COUNT(*) FROM KAVRO.T_LONGA"), 942);
  EXPECT_EQ(CodigoDoErro(*s, "INSERT INTO KAVRO.T_LONGA (ID) VALUES (2)"), 942);
  t->StartTransaction();
  t->Execute("INSERT INTO KAVRO.T_FICA (ID) VALUES (1)");
  EXPECT_EQ(CodigoDoErro(*t, "INSERT INTO KAVRO.T_FICA (ID) VALUES (KAVRO.SQ_OUTRA.NEXTVAL)"), 2289);
  t->Rollback();
  // The names are free again, here as in the other process.
  s->Execute("CREATE SEQUENCE KAVRO.SQ_LONGA START WITH 50");
  s->Execute("CREATE TABLE KAVRO.T_LONGA (NOME VARCHAR2(10))");
  EXPECT_EQ(s->Execute("SELECT KAVRO.SQ_LONGA.NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64(), 50);
  EXPECT_EQ(s->Execute("SELECT COUNT(NOME) FROM KAVRO.T_LONGA").rows.at(0).at(0).AsInt64(), 0);
}

// Another process created a sequence, a trigger and a table this process's
// catalog has not seen: creating them again is refused with Oracle's codes
// and the other's objects are kept as it made them.
TEST_F(OtherProcessDdl, AnObjectAnotherProcessCreatedIsNeverOverwritten) {
  OtherProcess other(path, {"CREATE SEQUENCE KAVRO.SQ_DUPLA START WITH 100",
                            "CREATE TRIGGER KAVRO.TBI_DUPLA BEFORE INSERT ON KAVRO.T_DUPLA FOR EACH ROW\nBEGIN\n  :NEW.V := 1;\nEND;",
                            "CREATE TABLE KAVRO.T_OUTRA (X NUMBER)"});
  auto server = Open();
  auto s = server->OpenSession("kavro");
  s->Execute("CREATE TABLE KAVRO.T_DUPLA (ID NUMBER, V NUMBER)");
  ASSERT_EQ(other.Run(), 0);
  EXPECT_EQ(CodigoDoErro(*s, "CREATE SEQUENCE KAVRO.SQ_DUPLA START WITH 1"), 955);
  EXPECT_EQ(CodigoDoErro(*s, "CREATE TRIGGER KAVRO.TBI_DUPLA BEFORE INSERT ON KAVRO.T_DUPLA FOR EACH ROW\nBEGIN\n  :NEW.V := 2;\nEND;"), 4081);
  EXPECT_EQ(CodigoDoErro(*s, "CREATE TABLE KAVRO.T_OUTRA (Y NUMBER)"), 955);
  EXPECT_EQ(s->Execute("SELECT KAVRO.SQ_DUPLA.NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64(), 100);
  s->Execute("INSERT INTO KAVRO.T_DUPLA (ID, V) VALUES (1, 5)");
  EXPECT_EQ(s->Execute("SELECT V FROM KAVRO.T_DUPLA").rows.at(0).at(0).AsInt64(), 1);
}

// The rows of a query as text: the columns' names, then each row's values,
// tab-separated; a failure is its error text.
std::string Answer(oradb::Session& s, const std::string& sql) {
  try {
    oradb::Result r = s.Execute(sql);
    std::string text;
    for (const oradb::Column& c : r.columns) text += (text.empty() ? "" : "\t") + c.name;
    for (const auto& row : r.rows) {
      text += "\n";
      for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i].AsString();
    }
    return text;
  } catch (const core::EDatabaseError& e) {
    return e.what();
  }
}

// A session that lives on while another process changes the schema answers
// each statement as a process opened after the change does. The other
// process and the new one are servers of their own on the same file, each
// with its own connections, catalog and sequence numbers: they share nothing
// with the long-lived session's server but the file, as processes do (the
// trigger is also fired across a real fork below).
TEST_F(OtherProcessDdl, ALongLivedSessionAnswersAsANewProcessAfterEachChange) {
  struct Change {
    const char* what;
    std::vector<std::string> before;  //!< by the long-lived session: the schema as it knows it
    std::string look;                 //!< the long-lived session's use of the old schema
    std::vector<std::string> change;  //!< the other process's DDL
    std::vector<std::string> then;    //!< run by the long-lived session, then by a new process
    std::string expected;             //!< the answer to the last of them
  };
  const std::vector<Change> cases = {
      {"a trigger made", {"CREATE TABLE T_TRG (ID NUMBER, D NUMBER)"}, "INSERT INTO T_TRG (ID, D) VALUES (1, 1)",
       {"CREATE TRIGGER TBI_TRG BEFORE INSERT ON T_TRG FOR EACH ROW\nBEGIN\n  :NEW.D := 99;\nEND;"},
       {"DELETE FROM T_TRG WHERE ID = 2", "INSERT INTO T_TRG (ID, D) VALUES (2, 1)", "SELECT D FROM T_TRG WHERE ID = 2"},
       "D\n99"},
      {"a sequence never used", {}, "SELECT 1 FROM DUAL", {"CREATE SEQUENCE SQ_NOVA START WITH 40"},
       {"SELECT COUNT(*) N FROM DUAL WHERE SQ_NOVA.NEXTVAL >= 40"}, "N\n1"},
      {"a table never used", {}, "SELECT 1 FROM DUAL", {"CREATE TABLE T_NOVA (X NUMBER)", "INSERT INTO T_NOVA (X) VALUES (7)"},
       {"SELECT X FROM T_NOVA"}, "X\n7"},
      {"a table made again with other columns", {"CREATE TABLE T_MUDA (A NUMBER, B NUMBER)", "INSERT INTO T_MUDA (A, B) VALUES (1, 2)"},
       "SELECT * FROM T_MUDA",
       {"DROP TABLE T_MUDA", "CREATE TABLE T_MUDA (A NUMBER, C VARCHAR2(5))", "INSERT INTO T_MUDA (A, C) VALUES (3, 'x')"},
       {"SELECT * FROM T_MUDA"}, "A\tC\n3\tx"},
      {"a table made again empty, with one more column", {"CREATE TABLE T_VAZIA (A NUMBER, B NUMBER)"}, "SELECT * FROM T_VAZIA",
       {"DROP TABLE T_VAZIA", "CREATE TABLE T_VAZIA (A NUMBER, B NUMBER, C NUMBER)"}, {"SELECT * FROM T_VAZIA"}, "A\tB\tC"},
      {"a unique index made", {"CREATE TABLE T5 (A NUMBER)", "INSERT INTO T5 (A) VALUES (1)"}, "INSERT INTO T5 (A) VALUES (2)",
       {"CREATE UNIQUE INDEX T5_U ON T5 (A)"}, {"INSERT INTO T5 (A) VALUES (1)"},
       "ORA-00001: unique constraint (KAVRO.T5_U) violated"},
      {"a unique index dropped", {"CREATE TABLE T6 (A NUMBER)", "CREATE UNIQUE INDEX T6_U ON T6 (A)", "INSERT INTO T6 (A) VALUES (1)"},
       "INSERT INTO T6 (A) VALUES (2)", {"DROP INDEX T6_U", "CREATE UNIQUE INDEX T6_U2 ON T6 (A)"},
       {"INSERT INTO T6 (A) VALUES (1)"}, "ORA-00001: unique constraint (KAVRO.T6_U2) violated"},
      {"a view replaced with other columns",
       {"CREATE TABLE T7 (A NUMBER, B NUMBER)", "INSERT INTO T7 (A, B) VALUES (1, 2)", "CREATE VIEW V7 AS SELECT A FROM T7"},
       "SELECT * FROM V7", {"CREATE OR REPLACE VIEW V7 AS SELECT B, A FROM T7"}, {"SELECT * FROM V7"}, "B\tA\n2\t1"},
      {"a view's table dropped", {"CREATE TABLE T8 (A NUMBER)", "CREATE VIEW V8 AS SELECT A FROM T8"}, "SELECT * FROM V8",
       {"DROP TABLE T8"}, {"SELECT * FROM V8"}, "ORA-04063: view \"KAVRO.V8\" has errors"},
      {"a broken view's table made again", {"CREATE TABLE T9 (A NUMBER)", "CREATE VIEW V9 AS SELECT A FROM T9", "DROP TABLE T9"},
       "SELECT * FROM V9", {"CREATE TABLE T9 (B NUMBER, A NUMBER)", "INSERT INTO T9 (B, A) VALUES (1, 2)"}, {"SELECT * FROM V9"},
       "A\n2"},
      {"a table made again with another type of its column", {"CREATE TABLE T_TIPO (A NUMBER)", "INSERT INTO T_TIPO (A) VALUES (1)"},
       "SELECT A FROM T_TIPO", {"DROP TABLE T_TIPO", "CREATE TABLE T_TIPO (A VARCHAR2(5))", "INSERT INTO T_TIPO (A) VALUES ('x')"},
       {"SELECT A FROM T_TIPO"}, "A\nx"},
      // The same columns, another table: the name now finds the default schema's.
      {"a table of the default schema made under another schema's name",
       {"CREATE TABLE KAVRO_VEN.T_SOMBRA (A NUMBER)", "INSERT INTO KAVRO_VEN.T_SOMBRA (A) VALUES (1)"},
       "SELECT A FROM T_SOMBRA", {"CREATE TABLE KAVRO.T_SOMBRA (A NUMBER)", "INSERT INTO KAVRO.T_SOMBRA (A) VALUES (2)"},
       {"SELECT A FROM T_SOMBRA"}, "A\n2"},
      {"a sequence made beside a table", {"CREATE TABLE UX3 (I NUMBER)"}, "SELECT COUNT(*) FROM UX3", {},
       {"CREATE SEQUENCE UX3"}, "ORA-00955: name is already used by an existing object"},
  };
  auto other = Open();
  auto a = other->OpenSession("kavro");
  auto longLived = Open();
  auto b = longLived->OpenSession("kavro");
  for (const Change& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& sql : c.before) ASSERT_EQ(Answer(*b, sql).find("ORA-"), std::string::npos) << sql;
    Answer(*b, c.look);
    for (const std::string& sql : c.change) ASSERT_EQ(Answer(*a, sql).find("ORA-"), std::string::npos) << sql;
    std::string seen;
    for (const std::string& sql : c.then) seen = Answer(*b, sql);
    EXPECT_EQ(seen, c.expected) << "the long-lived session";
    auto fresh = Open();
    auto n = fresh->OpenSession("kavro");
    for (const std::string& sql : c.then) seen = Answer(*n, sql);
    EXPECT_EQ(seen, c.expected) << "a new process";
  }
}

// The same across a real fork: a trigger another process makes fires for
// the long-lived session's next insert, and a table it makes is there.
TEST_F(OtherProcessDdl, ATriggerAnotherProcessMadeFiresAtTheNextInsert) {
  OtherProcess other(path, {"CREATE TRIGGER KAVRO.TBI_LONGA BEFORE INSERT ON KAVRO.T_LONGA FOR EACH ROW\nBEGIN\n  :NEW.D := 99;\nEND;",
                            "CREATE TABLE KAVRO.T_DO_OUTRO (X NUMBER)"});
  auto server = Open();
  auto s = server->OpenSession("kavro");
  s->Execute("CREATE TABLE KAVRO.T_LONGA (ID NUMBER, D NUMBER)");
  s->Execute("INSERT INTO KAVRO.T_LONGA (ID, D) VALUES (1, 1)");
  ASSERT_EQ(other.Run(), 0);
  s->Execute("INSERT INTO KAVRO.T_LONGA (ID, D) VALUES (2, 1)");
  EXPECT_EQ(Answer(*s, "SELECT ID, D FROM KAVRO.T_LONGA ORDER BY ID"), "ID\tD\n1\t1\n2\t99");
  EXPECT_EQ(Answer(*s, "SELECT COUNT(*) N FROM KAVRO.T_DO_OUTRO"), "N\n0");
}

// A sequence another process drops and makes again is a sequence of its own
// in every process: the long-lived session, which drew from the old one,
// never hands out a number the new one handed out elsewhere, and the
// database opened again goes on past all of them. The other process and the
// new ones are servers of their own on the file, as above.
TEST_F(OtherProcessDdl, ASequenceMadeAgainHandsOutEachNumberOnce) {
  struct Remake {
    long long start;
    std::vector<long long> otherDraws;  //!< what the process that made it draws first
  };
  for (const Remake& r : std::vector<Remake>{{1, {1, 2, 3}}, {500, {500, 501, 502}}}) {
    SCOPED_TRACE(r.start);
    oradb::RemoveDatabaseFiles(path);
    const std::string next = "SELECT SQ_REFEITA.NEXTVAL FROM DUAL";
    auto draw = [&](oradb::Session& s) { return s.Execute(next).rows.at(0).at(0).AsInt64(); };
    std::vector<long long> handed;  // by the sequence made again
    {
      auto other = Open();
      auto a = other->OpenSession("kavro");
      a->Execute("CREATE SEQUENCE SQ_REFEITA");
      auto longLived = Open();
      {
        auto b = longLived->OpenSession("kavro");
        EXPECT_EQ(draw(*b), 1);
        EXPECT_EQ(draw(*b), 2);
        a->Execute("DROP SEQUENCE SQ_REFEITA");
        a->Execute("CREATE SEQUENCE SQ_REFEITA START WITH " + std::to_string(r.start));
        std::vector<long long> first;
        for (int i = 0; i < 3; ++i) first.push_back(draw(*a));
        EXPECT_EQ(first, r.otherDraws);
        handed.insert(handed.end(), first.begin(), first.end());
        for (int i = 0; i < 3; ++i) handed.push_back(draw(*b));
        {
          auto fresh = Open();
          auto n = fresh->OpenSession("kavro");
          for (int i = 0; i < 3; ++i) handed.push_back(draw(*n));
        }
        for (int i = 0; i < 2; ++i) handed.push_back(draw(*b));
        for (int i = 0; i < 2; ++i) handed.push_back(draw(*a));
      }
      // The long-lived server closes last, after drawing from both sequences.
      a.reset();
      other.reset();
    }
    EXPECT_EQ(std::set<long long>(handed.begin(), handed.end()).size(), handed.size()) << "a number was handed out twice";
    EXPECT_GE(*std::min_element(handed.begin(), handed.end()), r.start);
    auto again = Open();
    EXPECT_GT(draw(*again->OpenSession("kavro")), *std::max_element(handed.begin(), handed.end()));
  }
}

// Two sessions of one process create one sequence and one trigger at once,
// round after round: one of each pair is refused, and the object kept is
// the one whose statement succeeded.
TEST(SessionThreads, TwoSessionsCreatingOneObjectAtOnceNeverOverwriteEachOther) {
  auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
  auto check = server->OpenSession("kavro");
  check->Execute("CREATE TABLE KAVRO.T_CORRIDA (ID NUMBER, V NUMBER)");
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    const std::string seq = "KAVRO.SQ_CORRIDA_" + std::to_string(round), trg = "KAVRO.TBI_CORRIDA_" + std::to_string(round);
    std::atomic<int> ready{0};
    int seqCode[2] = {-1, -1}, trgCode[2] = {-1, -1};
    auto create = [&](int who) {
      auto s = server->OpenSession("kavro");
      ++ready;
      while (ready.load() < 2) {
      }
      seqCode[who] = CodigoDoErro(*s, "CREATE SEQUENCE " + seq + " START WITH " + std::to_string(1000 * (who + 1)));
      trgCode[who] = CodigoDoErro(*s, "CREATE TRIGGER " + trg + " BEFORE INSERT ON KAVRO.T_CORRIDA FOR EACH ROW\nBEGIN\n  :NEW.V := " +
                                    std::to_string(who + 1) + ";\nEND;");
    };
    std::thread a(create, 0), b(create, 1);
    a.join();
    b.join();
    ASSERT_EQ(std::multiset<int>({seqCode[0], seqCode[1]}), std::multiset<int>({0, 955})) << "round " << round;
    ASSERT_EQ(std::multiset<int>({trgCode[0], trgCode[1]}), std::multiset<int>({0, 4081})) << "round " << round;
    const int seqWinner = seqCode[0] == 0 ? 0 : 1, trgWinner = trgCode[0] == 0 ? 0 : 1;
    EXPECT_EQ(check->Execute("SELECT " + seq + ".NEXTVAL FROM DUAL").rows.at(0).at(0).AsInt64(), 1000 * (seqWinner + 1));
    check->Execute("INSERT INTO KAVRO.T_CORRIDA (ID, V) VALUES (" + std::to_string(round) + ", 0)");
    EXPECT_EQ(check->Execute("SELECT V FROM KAVRO.T_CORRIDA WHERE ID = " + std::to_string(round)).rows.at(0).at(0).AsInt64(), trgWinner + 1);
    check->Execute("DROP TRIGGER " + trg);
  }
}

// --- Sequences shared by processes -------------------------------------------------------------------

// A process that draws numbers from one sequence of a file database: it opens
// its own server, draws `first` numbers, says so on ready, waits until go is
// closed, draws up to `total`, closes its server and sends every number on out.
void DrawInChild(const oradb::ServerOptions& options, int first, int total, int ready, int go, int out) {
  int code = 1;
  try {
    std::vector<long long> numbers;
    {
      auto server = schema::AbreServidor(options);
      auto s = server->OpenSession("kavro");
      const std::string next = "SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL";
      while (static_cast<int>(numbers.size()) < first) numbers.push_back(s->Execute(next).rows[0][0].AsInt64());
      char byte = 'r';
      if (write(ready, &byte, 1) != 1) _exit(2);
      while (read(go, &byte, 1) > 0) {
      }
      while (static_cast<int>(numbers.size()) < total) numbers.push_back(s->Execute(next).rows[0][0].AsInt64());
    }
    const size_t bytes = numbers.size() * sizeof(long long);
    code = write(out, numbers.data(), bytes) == static_cast<ssize_t>(bytes) ? 0 : 3;
  } catch (...) {
  }
  _exit(code);
}

class SharedSequence : public testing::Test {
 protected:
  void SetUp() override {
    path_ = core::CurrentEnv().TempFolder() + "/oradb-shared-seq-" + std::to_string(getpid()) + ".db";
    Remove();
    options_.path = path_;
    options_.schemaFolder = PROJECT_SOURCE_DIR "/db";
    schema::AbreServidor(options_);  // the database and its sequences, closed again
    ASSERT_EQ(pipe(ready_), 0);
    ASSERT_EQ(pipe(go_), 0);
  }
  void TearDown() override {
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) close(fd);
    Remove();
  }
  void Remove() {
    for (const char* sfx : {"", "-wal", "-shm", "-integracao", "-integracao-wal", "-integracao-shm", "-sequencias"})
      std::remove((path_ + sfx).c_str());
  }

  //! Starts a process drawing `total` numbers (`first` of them before go) and
  //! waits until it has drawn those.
  void Start(int first, int total) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int fd : {out[0], ready_[0], go_[1]}) close(fd);  // go reads its end only once the parent closes it
      alarm(120);  // a stuck child ends instead of holding the test
      DrawInChild(options_, first, total, ready_[1], go_[0], out[1]);
    }
    close(out[1]);
    children_.push_back({child, out[0]});
    char byte = 0;
    ASSERT_EQ(read(ready_[0], &byte, 1), 1);
  }

  //! Lets every process go on and gathers what each drew.
  std::vector<long long> Finish() {
    close(go_[1]);
    go_[1] = -1;
    std::vector<long long> all;
    for (auto [pid, fd] : children_) {
      std::vector<long long> mine(1000);
      size_t got = 0;
      for (ssize_t n; (n = read(fd, reinterpret_cast<char*>(mine.data()) + got, mine.size() * sizeof(long long) - got)) > 0;)
        got += static_cast<size_t>(n);
      close(fd);
      int status = 0;
      EXPECT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a drawing process failed";
      EXPECT_EQ(got, mine.size() * sizeof(long long));
      all.insert(all.end(), mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(got / sizeof(long long)));
    }
    return all;
  }

  //! Every number drawn once, and the database opened again goes on above the highest.
  void ExpectNoNumberTwice(const std::vector<long long>& all, size_t expected) {
    EXPECT_EQ(all.size(), expected);
    EXPECT_EQ(std::set<long long>(all.begin(), all.end()).size(), all.size()) << "a number was handed out twice";
    auto server = schema::AbreServidor(options_);
    const long long after =
        server->OpenSession("kavro")->Execute("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL").rows[0][0].AsInt64();
    EXPECT_GT(after, *std::max_element(all.begin(), all.end()));
  }

  std::string path_;
  oradb::ServerOptions options_;
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
  std::vector<std::pair<pid_t, int>> children_;
};

TEST_F(SharedSequence, ThreeProcessesStartedTogetherNeverDrawTheSameNumber) {
  for (int i = 0; i < 3; ++i) Start(0, 1000);
  ExpectNoNumberTwice(Finish(), 3000);
}

TEST_F(SharedSequence, AProcessStartedLaterBesideALongLivedOneNeverDrawsItsNumbers) {
  Start(300, 1000);  // the long-lived process has drawn 300 before the other opens
  Start(0, 1000);
  ExpectNoNumberTwice(Finish(), 2000);
}

}  // namespace
