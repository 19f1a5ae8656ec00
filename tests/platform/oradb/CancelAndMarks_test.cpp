// The caller's cancel and another process's lock of the sequence marks file:
// a wait for that lock gives up at the cancel (ORA-01013) or at the lock
// timeout, told as a lock timeout naming the file (ORA-00054), and a write
// whose statement ran before the cancel and whose commit comes after it is
// not committed, an autocommitted one neither.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/oradb/Routines.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

using Clock = std::chrono::steady_clock;

// A file database whose cancel the test sets; KAVRO.PARA(x) sets it from
// inside a statement and returns x.
class CancelAndMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = core::CurrentEnv().TempFolder() + "/cancel-marks-" + std::to_string(getpid()) + ".db";
    oradb::RemoveDatabaseFiles(path_);
  }
  void TearDown() override {
    session_.reset();
    server_.reset();
    oradb::RemoveDatabaseFiles(path_);
  }

  void Open(int lockTimeoutMs) {
    oradb::ServerOptions options = testsupport::OpcoesBancoNovo(path_);
    options.busyTimeoutMs = lockTimeoutMs;
    options.cancelled = [this] {
      ++asked_;
      return cancel_.load();
    };
    server_ = schema::AbreServidor(options);
    oradb::Routine para;
    para.name = "KAVRO.PARA";
    para.resultType = oradb::ColumnType::Number;
    para.minArgs = para.maxArgs = 1;
    para.fn = [this](oradb::RoutineContext&, const std::vector<core::Variant>& a) {
      cancel_ = true;
      return a[0];
    };
    server_->RegisterRoutine(para);
    session_ = server_->OpenSession("kavro");
  }

  //! The error's code and text of sql (code 0: it ran).
  std::pair<int, std::string> Outcome(const std::string& sql) {
    try {
      session_->Execute(sql);
      return {0, ""};
    } catch (const core::EDatabaseError& e) {
      return {e.OracleCode(), e.what()};
    }
  }

  std::string path_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> asked_{0};
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
};

// Another process holds the marks file's write lock while a sequence needs
// a new block of numbers: with a short lock timeout the wait ends told as a
// lock timeout naming the file; with a long one the cancel ends it, once the
// wait has begun (the wait asks the cancel at each turn).
TEST_F(CancelAndMarks, AWaitForTheMarksFileEndsAtItsTimeoutOrAtTheCancel) {
  struct Caso {
    const char* quando;
    int timeoutMs;
    bool cancela;
    int codigo;
    std::string texto;  // the error's text starts with it
  };
  Open(300);
  const std::string marcas = path_ + "-sequencias";
  const Caso casos[] = {
      {"the lock timeout ends", 300, false, 54,
       "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the sequence marks " + marcas +
           " are locked by another process (BEGIN IMMEDIATE)"},
      {"the caller cancels", 60000, true, 1013, "ORA-01013: user requested cancel of current operation"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.quando);
    session_.reset();
    server_.reset();
    cancel_ = false;
    Open(c.timeoutMs);
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open(marcas.c_str(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::optional<std::pair<int, std::string>> fim;
    std::atomic<bool> terminou{false};
    const int antes = asked_.load();
    std::thread t([&] {
      fim = Outcome("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL");
      terminou = true;
    });
    if (c.cancela) {
      // Ten turns of the wait have asked the cancel: it is waiting.
      while (!terminou && asked_.load() - antes < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_FALSE(terminou.load()) << fim->second;
      cancel_ = true;
    }
    const auto cancelado = Clock::now();
    t.join();
    const double segundos = std::chrono::duration<double>(Clock::now() - cancelado).count();
    sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outro);
    ASSERT_TRUE(fim.has_value());
    EXPECT_EQ(fim->first, c.codigo) << fim->second;
    EXPECT_EQ(fim->second.rfind(c.texto, 0), 0u) << fim->second;
    if (c.cancela) EXPECT_LT(segundos, 20.0) << "the cancel did not end the wait";
  }
  // Once the holder let go the numbers go on from where they were.
  session_.reset();
  server_.reset();
  cancel_ = false;
  Open(300);
  EXPECT_EQ(Outcome("SELECT KAVRO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL").first, 0);
}

// The cancel comes while a write runs (set by the statement itself), after
// every check its start made: the write is not committed, whether the
// session commits it in its transaction or the statement commits by itself;
// the session then writes again once the cancel is lifted.
TEST_F(CancelAndMarks, AWriteRunningWhenTheCancelComesIsNotCommitted) {
  struct Caso {
    const char* como;
    bool transacao;
  } casos[] = {{"autocommitted", false}, {"in a transaction", true}};
  Open(60000);
  ASSERT_EQ(Outcome("CREATE TABLE KAVRO_MAT.T_PARA (N NUMBER(10))").first, 0);
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    cancel_ = false;
    ++n;
    std::pair<int, std::string> r;
    if (c.transacao) {
      session_->StartTransaction();
      ASSERT_EQ(Outcome("INSERT INTO KAVRO_MAT.T_PARA (N) VALUES (KAVRO.PARA(" + std::to_string(n) + "))").first, 0);
      try {
        session_->Commit();
      } catch (const core::EDatabaseError& e) {
        r = {e.OracleCode(), e.what()};
      }
    } else {
      r = Outcome("INSERT INTO KAVRO_MAT.T_PARA (N) VALUES (KAVRO.PARA(" + std::to_string(n) + "))");
    }
    EXPECT_EQ(r.first, 1013) << r.second;
    cancel_ = false;
    if (session_->InTransaction()) session_->Rollback();
    EXPECT_EQ(session_->Execute("SELECT COUNT(*) FROM KAVRO_MAT.T_PARA").rows[0][0].AsInt64(), 0);
  }
  ASSERT_EQ(Outcome("INSERT INTO KAVRO_MAT.T_PARA (N) VALUES (7)").first, 0);
  EXPECT_EQ(session_->Execute("SELECT COUNT(*) FROM KAVRO_MAT.T_PARA").rows[0][0].AsInt64(), 1);
}

}  // namespace
