// A process opening a database file while another process changes its
// catalog: every opening reads the catalog whole and answers a query,
// whatever DDL the other process runs meanwhile. The other process is a
// child that runs a round of DDL over and over (tables of the main file and
// of the integration tablespace, views, triggers, indexes, sequences, made
// and dropped) until the test closes its pipe.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

// Openings racing each round of DDL (over 200 in all), each a new server on
// the file, as a new process makes.
constexpr int kOpeningsPerMix = 70;

struct DdlRound {
  const char* name;
  std::vector<std::string> statements;  //!< run in order, the round over and over
};

const DdlRound kRounds[] = {
    {"TablesOfBothFiles",
     {"CREATE TABLE CORRIDA_A (ID NUMBER(10), NOME VARCHAR2(20))",
      "CREATE TABLE CORRIDA_B (ID NUMBER(10)) TABLESPACE KAVRO_INTEGRACAO", "DROP TABLE CORRIDA_A",
      "CREATE TABLE CORRIDA_A (NOME VARCHAR2(20), OUTRO NUMBER)", "DROP TABLE CORRIDA_B", "DROP TABLE CORRIDA_A"}},
    {"ViewsTriggersIndexes",
     {"CREATE TABLE CORRIDA_T (ID NUMBER(10), NOME VARCHAR2(20))", "CREATE UNIQUE INDEX CORRIDA_U ON CORRIDA_T (ID)",
      "CREATE INDEX CORRIDA_I ON CORRIDA_T (NOME)", "CREATE VIEW CORRIDA_V AS SELECT ID, NOME FROM CORRIDA_T",
      "CREATE OR REPLACE TRIGGER CORRIDA_G BEFORE INSERT ON CORRIDA_T FOR EACH ROW BEGIN :NEW.NOME := 'x'; END;",
      "DROP INDEX CORRIDA_I", "DROP TABLE CORRIDA_T", "DROP VIEW CORRIDA_V"}},
    // A trigger's row is in the main file and its table in the side file.
    {"TriggersOfIntegrationTables",
     {"CREATE TABLE CORRIDA_X (ID NUMBER(10)) TABLESPACE KAVRO_INTEGRACAO",
      "CREATE OR REPLACE TRIGGER CORRIDA_H BEFORE INSERT ON CORRIDA_X FOR EACH ROW BEGIN :NEW.ID := 1; END;",
      "CREATE UNIQUE INDEX CORRIDA_XU ON CORRIDA_X (ID)", "CREATE SEQUENCE CORRIDA_S", "DROP TABLE CORRIDA_X",
      "DROP SEQUENCE CORRIDA_S"}},
};

// The catalog's change mark as the file holds it; -1 when it cannot be read.
long long CatalogMark(const std::string& path) {
  sqlite3* db = nullptr;
  long long mark = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    // Read again while the other process's DDL moves the schema under the read.
    for (int attempt = 0; mark < 0 && attempt < 1000; ++attempt) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM \"ORADB$OBJECTS\" WHERE kind = 'CATALOG' AND name = 'CHANGES'",
                             -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        mark = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
    }
  }
  sqlite3_close_v2(db);
  return mark;
}

class OpeningRace : public ::testing::TestWithParam<DdlRound> {
 protected:
  void SetUp() override {
    path_ = core::CurrentEnv().TempFolder() + "/opening-race-" + std::to_string(getpid()) + ".db";
    oradb::RemoveDatabaseFiles(path_);
    schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));  // made, and closed before the child starts
  }
  void TearDown() override {
    StopChild();
    oradb::RemoveDatabaseFiles(path_);
  }

  // Starts the child running round; returns once it ran the round once.
  void StartChild(const std::vector<std::string>& round) {
    int report[2], stop[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(stop), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(report[0]);
      close(stop[1]);
      RunRounds(round, report[1], stop[0]);
    }
    close(report[1]);
    close(stop[0]);
    report_ = report[0];
    stop_ = stop[1];
    char first = 0;
    ASSERT_EQ(read(report_, &first, 1), 1);
    ASSERT_EQ(first, '+') << "the DDL process failed: " << first << ChildReport();
  }

  // In the child: the round over and over until the test closes its end of
  // stop; "+" on report after the first round, the error's text on a failure.
  [[noreturn]] void RunRounds(const std::vector<std::string>& round, int report, int stop) {
    int code = 0;
    try {
      auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));
      auto session = server->OpenSession(schema::kEsquemaPadrao);
      for (bool first = true;; first = false) {
        for (const std::string& sql : round) session->Execute(sql);
        if (first && write(report, "+", 1) != 1) break;
        pollfd told{stop, POLLIN, 0};
        if (poll(&told, 1, 0) != 0) break;  // closed: the test is done
      }
    } catch (const std::exception& e) {
      const std::string text = std::string("-") + e.what();
      code = write(report, text.data(), text.size()) < 0 ? 2 : 1;
    }
    _exit(code);
  }

  // What the child wrote after its first byte.
  std::string ChildReport() {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(report_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }

  // Tells the child to stop, waits for it and returns its exit status.
  int StopChild() {
    if (child_ <= 0) return -1;
    close(stop_);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return status;
  }

  std::string path_;
  pid_t child_ = -1;
  int report_ = -1, stop_ = -1;
};

TEST_P(OpeningRace, EveryOpeningReadsTheCatalogAndAnswers) {
  StartChild(GetParam().statements);
  const long long before = CatalogMark(path_);
  std::vector<std::string> failures;
  for (int i = 0; i < kOpeningsPerMix && failures.size() < 5; ++i) {
    try {
      auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));
      auto session = server->OpenSession(schema::kEsquemaPadrao);
      const oradb::Result r = session->Execute("SELECT COUNT(*) FROM DUAL");
      if (r.rows.size() != 1 || r.rows[0][0].AsInteger() != 1) failures.push_back("opening " + std::to_string(i) + ": a wrong answer");
    } catch (const std::exception& e) {
      failures.push_back("opening " + std::to_string(i) + ": " + e.what());
    }
  }
  const long long after = CatalogMark(path_);
  const int status = StopChild();
  std::string text;
  for (const std::string& f : failures) text += f + "\n";
  EXPECT_TRUE(failures.empty()) << text;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the DDL process: " << ChildReport();
  // The catalog changed while the openings ran: they raced the DDL.
  EXPECT_GT(after, before);
}

// The side file's snapshot is taken after the main file's: a reader may
// find the main file naming a trigger of an integration table the side file
// no longer holds (its DROP committed there since). Such a file opens, the
// table and its trigger left out.
TEST_F(OpeningRace, ATriggerOfATableTheSideFileLacksIsLeftOut) {
  {
    auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));
    auto session = server->OpenSession(schema::kEsquemaPadrao);
    session->Execute("CREATE TABLE CORRIDA_X (ID NUMBER(10)) TABLESPACE KAVRO_INTEGRACAO");
    session->Execute("CREATE TRIGGER CORRIDA_H BEFORE INSERT ON CORRIDA_X FOR EACH ROW BEGIN :NEW.ID := 1; END;");
  }
  sqlite3* side = nullptr;
  ASSERT_EQ(sqlite3_open_v2((path_ + "-integracao").c_str(), &side, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(side, "DROP TABLE \"KAVRO.CORRIDA_X\"", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(side);
  auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));
  auto session = server->OpenSession(schema::kEsquemaPadrao);
  EXPECT_EQ(session->Execute("SELECT COUNT(*) FROM DUAL").rows.at(0).at(0).AsInteger(), 1);
  EXPECT_EQ(testsupport::CodigoDoErro(*session, "SELECT * FROM CORRIDA_X"), 942);
}

// A process stopped inside its catalog read, both files' tables read and the
// object list (triggers, views' types) not yet, while another changes the
// catalog: it reads the rest as it was when its read began, opens, and its
// statements then answer on the changed catalog.
struct ChangeInsideTheRead {
  const char* name;
  std::vector<std::string> before;      //!< the catalog the process begins to read
  std::vector<std::string> meanwhile;   //!< run while it is stopped in its read
  std::vector<std::string> statements;  //!< run by it once open
  std::string answers;                  //!< each statement's first value or its error's code, a line each
};

const ChangeInsideTheRead kChanges[] = {
    // A table of each file made again with a column its new trigger names:
    // read the new trigger with the old table, the column is not there.
    {"TablesMadeAgainWithTheColumnsOfTheirTriggers",
     {"CREATE TABLE DENTRO_T (ID NUMBER(10))", "CREATE TABLE DENTRO_X (ID NUMBER(10)) TABLESPACE KAVRO_INTEGRACAO",
      "CREATE VIEW DENTRO_V AS SELECT ID FROM DENTRO_T"},
     {"DROP TABLE DENTRO_T", "CREATE TABLE DENTRO_T (ID NUMBER(10), NOME VARCHAR2(20))",
      "CREATE TRIGGER DENTRO_G BEFORE UPDATE OF NOME ON DENTRO_T FOR EACH ROW BEGIN :NEW.NOME := 'g'; END;",
      "CREATE OR REPLACE VIEW DENTRO_V AS SELECT ID, NOME FROM DENTRO_T", "INSERT INTO DENTRO_T VALUES (1, 'a')",
      "DROP TABLE DENTRO_X", "CREATE TABLE DENTRO_X (ID NUMBER(10), NOME VARCHAR2(20)) TABLESPACE KAVRO_INTEGRACAO",
      "CREATE TRIGGER DENTRO_H BEFORE UPDATE OF NOME ON DENTRO_X FOR EACH ROW BEGIN :NEW.NOME := 'h'; END;",
      "INSERT INTO DENTRO_X VALUES (2, 'a')"},
     {"UPDATE DENTRO_T SET NOME = 'b'", "SELECT NOME FROM DENTRO_V", "UPDATE DENTRO_X SET NOME = 'b'",
      "SELECT NOME FROM DENTRO_X"},
     "1\ng\n1\nh\n"},
    // Tables of each file dropped with their triggers and a view.
    {"TablesDroppedWithTheirTriggersAndView",
     {"CREATE TABLE DENTRO_T (ID NUMBER(10), NOME VARCHAR2(20))",
      "CREATE TRIGGER DENTRO_G BEFORE UPDATE OF NOME ON DENTRO_T FOR EACH ROW BEGIN :NEW.NOME := 'g'; END;",
      "CREATE VIEW DENTRO_V AS SELECT ID, NOME FROM DENTRO_T",
      "CREATE TABLE DENTRO_X (ID NUMBER(10), NOME VARCHAR2(20)) TABLESPACE KAVRO_INTEGRACAO",
      "CREATE TRIGGER DENTRO_H BEFORE UPDATE OF NOME ON DENTRO_X FOR EACH ROW BEGIN :NEW.NOME := 'h'; END;"},
     {"DROP VIEW DENTRO_V", "DROP TABLE DENTRO_T", "DROP TABLE DENTRO_X", "CREATE TABLE DENTRO_T (ID NUMBER(10))",
      "INSERT INTO DENTRO_T VALUES (3)"},
     {"SELECT COUNT(*) FROM DUAL", "SELECT * FROM DENTRO_V", "SELECT * FROM DENTRO_X", "SELECT ID FROM DENTRO_T", "UPDATE DENTRO_T SET ID = 4",
      "SELECT ID FROM DENTRO_T"},
     "1\nORA-942\nORA-942\n3\n1\n4\n"},
};

void PrintTo(const ChangeInsideTheRead& c, std::ostream* os) { *os << c.name; }

class ChangedInsideTheRead : public ::testing::TestWithParam<ChangeInsideTheRead> {
 protected:
  void SetUp() override {
    path_ = core::CurrentEnv().TempFolder() + "/inside-read-" + std::to_string(getpid()) + ".db";
    oradb::RemoveDatabaseFiles(path_);
  }
  void TearDown() override { oradb::RemoveDatabaseFiles(path_); }

  void Run(const std::vector<std::string>& statements) {
    auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));
    auto session = server->OpenSession(schema::kEsquemaPadrao);
    for (const std::string& sql : statements) session->Execute(sql);
  }

  // In the child: opens the file, stopping inside its catalog read, and
  // writes each statement's answer on report.
  [[noreturn]] void OpenAndAnswer(const std::vector<std::string>& statements, int report) {
    ::setenv("PATCHES_TEST_STOP_AT", "catalog-tables-read", 1);
    std::string text;
    int code = 0;
    try {
      auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path_));
      ::unsetenv("PATCHES_TEST_STOP_AT");  // the following of the change reads the catalog again
      auto session = server->OpenSession(schema::kEsquemaPadrao);
      for (const std::string& sql : statements) {
        try {
          const oradb::Result r = session->Execute(sql);
          text += (r.rows.empty() ? std::to_string(r.rowsAffected) : r.rows.at(0).at(0).AsString()) + "\n";
        } catch (const core::EDatabaseError& e) {
          text += "ORA-" + std::to_string(e.OracleCode()) + "\n";
        }
      }
    } catch (const std::exception& e) {
      text += std::string("opening: ") + e.what() + "\n";
      code = 1;
    }
    if (write(report, text.data(), text.size()) < 0) code = 2;
    _exit(code);
  }

  std::string path_;
};

TEST_P(ChangedInsideTheRead, TheRestIsReadAsItWasAndStatementsAnswerOnTheChange) {
  const ChangeInsideTheRead& c = GetParam();
  Run(c.before);  // closed before the child starts
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    OpenAndAnswer(c.statements, report[1]);
  }
  close(report[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  if (!WIFSTOPPED(status)) close(report[0]);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the opening ended without reading the catalog: " << status;
  try {
    Run(c.meanwhile);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the change: " << e.what();
  }
  kill(child, SIGCONT);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_EQ(text, c.answers);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedInsideTheRead, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeInsideTheRead>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Rounds, OpeningRace, ::testing::ValuesIn(kRounds),
                         [](const ::testing::TestParamInfo<DdlRound>& info) { return std::string(info.param.name); });

}  // namespace
