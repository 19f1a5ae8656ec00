// A file database made whole or not at all, and the files that are refused
// as databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/oradb/NewDatabase.h"
#include "platform/oradb/Session.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own with a two-statement schema (a table in the main file
// and one in the side file) beside it.
class NewDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("oradb_new_database_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_ / "dados");
    fs::create_directories(pasta_ / "esquema");
    std::ofstream(pasta_ / "esquema" / "01.sql") << "CREATE TABLE KAVRO.T_BASE (N NUMBER);\n"
                                                 << "CREATE TABLE KAVRO.T_LADO (N NUMBER) TABLESPACE LADO;\n";
  }
  void TearDown() override { fs::remove_all(pasta_); }

  oradb::ServerOptions Opcoes(const std::string& nome = "base.db") const {
    oradb::ServerOptions o;
    o.path = (pasta_ / "dados" / nome).string();
    o.schemaFolder = (pasta_ / "esquema").string();
    o.schema.sideTablespace = "LADO";
    o.busyTimeoutMs = 5000;
    return o;
  }
  std::set<std::string> Arquivos() const {
    std::set<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta_ / "dados")) nomes.insert(e.path().filename().string());
    return nomes;
  }
  // The rows of T_BASE of the database at path, opened anew.
  static int64_t Linhas(const oradb::ServerOptions& o) {
    auto server = oradb::OpenFileDatabase(o);
    return server->OpenSession("KAVRO")
        ->Execute("SELECT COUNT(*) FROM KAVRO.T_BASE")
        .rows.at(0)
        .at(0)
        .AsInt64();
  }

  fs::path pasta_;
};

// The making's data: two rows, one statement each, so a stop may fall between them.
void Preenche(oradb::Server& server) {
  server.RunScript("INSERT INTO KAVRO.T_BASE VALUES (1);\nINSERT INTO KAVRO.T_BASE VALUES (2);\n");
}

struct Parada {};

const std::set<std::string> kInteiro = {"base.db", "base.db-integracao", "base.db-sequencias"};

// Stopped at every point the making offers, or by its own data failing, a
// new database leaves no file at all; made to the end it is whole.
TEST_F(NewDatabase, AMakingStoppedAtAnyStepLeavesNothingAndOneThatEndsIsWhole) {
  int pontos = 0;
  oradb::NewDatabaseSteps conta{.fill = Preenche, .checkpoint = [&] { ++pontos; }};
  oradb::OpenFileDatabase(Opcoes("sonda.db"), conta);
  ASSERT_GE(pontos, 3) << "the making offers a stop before, after its data and before it takes its name";
  fs::remove_all(pasta_ / "dados");
  fs::create_directories(pasta_ / "dados");

  for (int ponto = 1; ponto <= pontos; ++ponto) {
    SCOPED_TRACE("stopped at checkpoint " + std::to_string(ponto));
    int chamadas = 0;
    oradb::NewDatabaseSteps passos{.fill = Preenche, .checkpoint = [&] {
                                     if (++chamadas == ponto) throw Parada{};
                                   }};
    EXPECT_THROW(oradb::OpenFileDatabase(Opcoes(), passos), Parada);
    EXPECT_EQ(Arquivos(), std::set<std::string>{});
  }

  oradb::NewDatabaseSteps falha{.fill = [](oradb::Server& s) {
    Preenche(s);
    s.RunScript("INSERT INTO KAVRO.NAO_HA VALUES (1);\n");
  }};
  EXPECT_THROW(oradb::OpenFileDatabase(Opcoes(), falha), core::EDatabaseError);
  EXPECT_EQ(Arquivos(), std::set<std::string>{});

  oradb::OpenFileDatabase(Opcoes(), {.fill = Preenche});
  EXPECT_EQ(Arquivos(), kInteiro);
  EXPECT_EQ(Linhas(Opcoes()), 2);
  // Opened again it is not made again: the data stays as it was.
  EXPECT_EQ(Linhas(Opcoes()), 2);
}

std::string Conteudo(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Sqlite(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// What is under the name and is not a database of this system is refused,
// saying why, and left exactly as it was; nothing is made beside it.
TEST_F(NewDatabase, AFileThatIsNoWholeDatabaseOfThisSystemIsRefusedAndLeftAsItIs) {
  const std::string dados = (pasta_ / "dados").string();
  // A database whose making never wrote its mark (as one made in place and cut short).
  oradb::OpenFileDatabase(Opcoes("sem-marca.db"), {.fill = Preenche});
  Sqlite(dados + "/sem-marca.db", "DELETE FROM \"ORADB$OBJECTS\" WHERE kind = 'DATABASE'");
  std::ofstream(pasta_ / "dados" / "vazio.db");
  std::ofstream(pasta_ / "dados" / "texto.db")
      << "not a database at all, only some text that is long enough\n";
  Sqlite(dados + "/outro.db", "CREATE TABLE alheia (x); INSERT INTO alheia VALUES (1)");
  fs::create_directories(pasta_ / "dados" / "pasta.db");
  fs::create_symlink(pasta_ / "dados" / "nada", pasta_ / "dados" / "link.db");

  struct Caso {
    std::string path;
    std::string porque;
  } casos[] = {
      {dados + "/sem-marca.db", "its making never finished"},
      {dados + "/vazio.db",
       "it is an empty file, not a database; remove it, or name a file that does not exist"},
      {dados + "/texto.db", "it is not a database (file is not a database)"},
      {dados + "/outro.db", "it is a database of another program, not of this system"},
      {dados + "/pasta.db", "it is not a regular file"},
      {dados + "/link.db", "it is a symbolic link to a file that does not exist"},
      {"/dev/null", "it is not a regular file"},
  };
  const std::set<std::string> antes = Arquivos();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.path);
    const std::string bytes = fs::is_regular_file(c.path) ? Conteudo(c.path) : "";
    oradb::ServerOptions o = Opcoes();
    o.path = c.path;
    for (bool comPassos : {true, false}) {
      try {
        if (comPassos)
          oradb::OpenFileDatabase(o, {.fill = Preenche});
        else
          oradb::Server::Open(o);
        ADD_FAILURE() << "opened";
      } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.OracleCode(), 1157);
        EXPECT_EQ(
            std::string(e.what()).rfind("ORA-01157: cannot open the database " + c.path + ": " + c.porque, 0),
            0u)
            << e.what();
      }
    }
    if (!bytes.empty()) EXPECT_EQ(Conteudo(c.path), bytes);
  }
  EXPECT_EQ(Arquivos(), antes);
  EXPECT_FALSE(fs::exists("/dev/null-journal"));
}

// Two makers of one new database: one makes it, the other waits and opens
// what the first made; a maker that waits past the lock timeout is refused
// naming the other process.
TEST_F(NewDatabase, TwoMakersOfOneDatabaseMakeItOnce) {
  std::atomic<int> feitos{0};
  auto faz = [&] {
    oradb::NewDatabaseSteps passos{.fill = [&](oradb::Server& s) {
      ++feitos;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      Preenche(s);
    }};
    oradb::OpenFileDatabase(Opcoes(), passos);
  };
  std::thread a(faz), b(faz);
  a.join();
  b.join();
  EXPECT_EQ(feitos.load(), 1);
  EXPECT_EQ(Arquivos(), kInteiro);
  EXPECT_EQ(Linhas(Opcoes()), 2);

  // Another process holds the making's lock of novo.db.
  const std::string trava = (pasta_ / "dados" / "novo.db-trava").string();
  const int fd = ::open(trava.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  oradb::ServerOptions o = Opcoes("novo.db");
  o.busyTimeoutMs = 100;
  try {
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    ADD_FAILURE() << "made while another process held the making";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 54);
    EXPECT_NE(std::string(e.what()).find("is being made by another process"), std::string::npos) << e.what();
  }
  ::close(fd);
  EXPECT_FALSE(fs::exists(pasta_ / "dados" / "novo.db"));
}

}  // namespace
