// A file database made whole or not at all, and the files that are refused
// as databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

  // Another process holds the making's lock of novo.db: named by the id its
  // lock file holds, or as another process while it holds none yet.
  const std::string novo = (pasta_ / "dados" / "novo.db").string();
  const std::string trava = novo + "-trava";
  const int fd = ::open(trava.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  oradb::ServerOptions o = Opcoes("novo.db");
  o.busyTimeoutMs = 100;
  for (const std::string& quem : {std::string("another process"), std::string("process 4242")}) {
    if (quem != "another process") ASSERT_EQ(::pwrite(fd, "4242\n", 5, 0), 5);
    try {
      oradb::OpenFileDatabase(o, {.fill = Preenche});
      ADD_FAILURE() << "made while another process held the making";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.OracleCode(), 54);
      EXPECT_EQ(std::string(e.what()), "ORA-00054: resource busy: " + quem + " is making the database " + novo +
                                           " and did not finish within 100 ms; run again when it has ended");
    }
  }
  ::close(fd);
  EXPECT_FALSE(fs::exists(novo));
}

// The bytes of every file of a folder, by name.
std::map<std::string, std::string> Bytes(const fs::path& pasta) {
  std::map<std::string, std::string> bytes;
  for (const auto& e : fs::directory_iterator(pasta))
    bytes[e.path().filename().string()] = fs::is_regular_file(e.symlink_status()) ? Conteudo(e.path()) : "(not a file)";
  return bytes;
}

// Runs work in a child process that ends without closing anything, as a
// program killed in the middle would: its journals stay as they were.
void EmFilhoMorto(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs sql on the database at path in a child killed before it closes it.
void SqliteMorto(const std::string& path, const std::string& sql) {
  EmFilhoMorto([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      ::_exit(1);
  });
}

// Another program's databases with the engine's journals beside them (a
// -wal not yet folded in, its -shm, a hot -journal of a transaction cut
// short), and a file that is no database with a journal beside it: each is
// refused, and every file of the folder keeps its bytes; none is made.
TEST_F(NewDatabase, AForeignFileIsRefusedWithItsJournalsLeftByteForByte) {
  const std::string dados = (pasta_ / "dados").string();
  SqliteMorto(dados + "/wal.db",
              "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE alheia (x); "
              "INSERT INTO alheia VALUES (1);");
  SqliteMorto(dados + "/dobrado.db",
              "PRAGMA journal_mode=WAL; CREATE TABLE alheia (x); PRAGMA wal_checkpoint(TRUNCATE); "
              "INSERT INTO alheia VALUES (2);");
  Sqlite(dados + "/quente.db", "CREATE TABLE alheia (x); INSERT INTO alheia VALUES (1)");
  SqliteMorto(dados + "/quente.db",
              "PRAGMA cache_size=1; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
              "WHERE i < 2000) INSERT INTO alheia SELECT randomblob(600) FROM n;");
  std::ofstream(pasta_ / "dados" / "texto.db") << std::string(4096, 'x');
  std::ofstream(pasta_ / "dados" / "texto.db-journal") << std::string(512, 'j');
  std::ofstream(pasta_ / "dados" / "texto.db-wal") << std::string(512, 'w');
  ASSERT_TRUE(fs::file_size(pasta_ / "dados" / "wal.db-wal") > 0);
  ASSERT_TRUE(fs::exists(pasta_ / "dados" / "wal.db-shm"));
  ASSERT_TRUE(fs::exists(pasta_ / "dados" / "dobrado.db-shm"));
  ASSERT_TRUE(fs::file_size(pasta_ / "dados" / "quente.db-journal") > 0) << "a hot journal";

  struct Caso {
    const char* nome;
    const char* porque;
  } casos[] = {
      {"wal.db", "it is a database of another program"},
      {"dobrado.db", "it is a database of another program"},
      {"quente.db", "it is a database of another program"},
      {"texto.db", "it is not a database (file is not a database)"},
  };
  const std::map<std::string, std::string> antes = Bytes(pasta_ / "dados");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    oradb::ServerOptions o = Opcoes(c.nome);
    for (bool comPassos : {true, false}) {
      try {
        if (comPassos)
          oradb::OpenFileDatabase(o, {.fill = Preenche});
        else
          oradb::Server::Open(o);
        ADD_FAILURE() << "opened";
      } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ORA-01157: cannot open the database " + o.path + ": " + c.porque, 0), 0u)
            << e.what();
      }
    }
  }
  const std::map<std::string, std::string> depois = Bytes(pasta_ / "dados");
  EXPECT_EQ(depois.size(), antes.size());
  for (const auto& [nome, bytes] : antes) {
    ASSERT_TRUE(depois.count(nome)) << nome << " was removed";
    EXPECT_TRUE(depois.at(nome) == bytes) << nome << " changed";
  }
}

// A database of this system whose side files are missing or are not its
// own is refused naming the side file and the cause, and no file of the
// folder is made or changed (the side file is never made anew).
TEST_F(NewDatabase, ADatabaseWithoutItsOwnSideFilesIsRefusedAndLeftAsItIs) {
  struct Caso {
    const char* lado;  // the side file's suffix
    std::function<void(const fs::path&)> estraga;
    std::string porque;
  } casos[] = {
      {"-integracao", [](const fs::path& f) { fs::remove(f); }, "does not exist"},
      {"-sequencias", [](const fs::path& f) { fs::remove(f); }, "does not exist"},
      {"-integracao", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << std::string(8192, '#'); },
       "is not a database (file is not a database)"},
      {"-sequencias", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "KAVRO.SEQ_X 10\n"; },
       "is not a database (file is not a database)"},
      {"-integracao",
       [](const fs::path& f) {
         fs::remove(f);
         Sqlite(f.string(), "CREATE TABLE alheia (x)");
       },
       "is a database of another program"},
      {"-sequencias",
       [](const fs::path& f) {
         fs::remove(f);
         Sqlite(f.string(), "CREATE TABLE alheia (x)");
       },
       "is a database of another program"},
      {"-sequencias", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); },
       "is an empty file, not a side file of this system"},
      {"-integracao",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "is not a regular file"},
      {"-integracao",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_symlink(f.string() + "-nada", f);
       },
       "is a symbolic link to a file that does not exist"},
  };
  for (const Caso& c : casos) {
    const oradb::ServerOptions o = Opcoes();
    const std::string lado = o.path + c.lado;
    SCOPED_TRACE(lado + " " + c.porque);
    fs::remove_all(pasta_ / "dados");
    fs::create_directories(pasta_ / "dados");
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    c.estraga(lado);
    const std::map<std::string, std::string> antes = Bytes(pasta_ / "dados");
    for (bool comPassos : {true, false}) {
      try {
        if (comPassos)
          oradb::OpenFileDatabase(o, {.fill = Preenche});
        else
          oradb::Server::Open(o);
        ADD_FAILURE() << "opened";
      } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.OracleCode(), 1157);
        EXPECT_EQ(std::string(e.what()),
                  "ORA-01157: cannot open the database " + o.path + ": its side file " + lado + " " + c.porque +
                      "; a database is its three files together: put back the side files that came with " + o.path +
                      " (" + o.path + "-integracao, " + o.path +
                      "-sequencias), or name a file that does not exist to make a new database");
      }
    }
    EXPECT_EQ(Bytes(pasta_ / "dados"), antes);
  }
}

// A side file this user may not read or write: refused saying so. Root
// reads and writes whatever the permissions say, so the case needs a user
// without that power (the host's tests run it so for root too).
TEST_F(NewDatabase, ASideFileThisUserMayNotWriteIsRefused) {
  const fs::path sonda = pasta_ / "sonda";
  std::ofstream(sonda) << "x";
  fs::permissions(sonda, fs::perms::none);
  if (::access(sonda.c_str(), R_OK) == 0) GTEST_SKIP() << "this user is not held back by a file's permissions (root)";
  for (const auto& [lado, permissao] : {std::pair{"-integracao", fs::perms::owner_read},
                                        std::pair{"-sequencias", fs::perms::none}}) {
    const oradb::ServerOptions o = Opcoes();
    SCOPED_TRACE(lado);
    fs::remove_all(pasta_ / "dados");
    fs::create_directories(pasta_ / "dados");
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    fs::permissions(o.path + lado, permissao);
    try {
      oradb::OpenFileDatabase(o);
      ADD_FAILURE() << "opened";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "ORA-01157: cannot open the database " + o.path + ": its side file " + o.path +
                                           lado + " cannot be read and written (Permission denied); give this user "
                                           "read and write permission on it");
    }
    EXPECT_EQ(Arquivos(), kInteiro);
    fs::permissions(o.path + lado, fs::perms::owner_all);
  }
}

// What makings killed midway left is cleared by the next opening of the
// database: a making cut between its renames is finished (the main file
// still under its temporary name, some side files already renamed), and
// temporary databases and a lock file no process holds are removed.
TEST_F(NewDatabase, WhatAKilledMakingLeftIsFinishedOrRemovedByTheNextOpening) {
  const fs::path dados = pasta_ / "dados";
  const oradb::ServerOptions o = Opcoes();
  // A whole database, made elsewhere, laid out as a making cut after renaming its first or both side files.
  for (int renomeados : {1, 2}) {
    SCOPED_TRACE(std::to_string(renomeados) + " side file(s) renamed");
    fs::remove_all(dados);
    fs::create_directories(dados);
    oradb::ServerOptions feito = o;
    feito.path = (pasta_ / "feito.db").string();
    oradb::RemoveDatabaseFiles(feito.path);
    oradb::OpenFileDatabase(feito, {.fill = Preenche});
    const std::string novo = o.path + "-novo4242";
    fs::rename(feito.path, novo);
    fs::rename(feito.path + "-integracao", o.path + "-integracao");
    fs::rename(feito.path + "-sequencias", renomeados == 2 ? o.path + "-sequencias" : novo + "-sequencias");
    std::ofstream(o.path + "-trava") << "4242\n";
    EXPECT_EQ(Linhas(o), 2);
    EXPECT_EQ(Arquivos(), kInteiro);
  }

  // Beside an existing database: a whole temporary one, a second one cut short, and the lock file.
  fs::remove_all(dados);
  fs::create_directories(dados);
  oradb::OpenFileDatabase(o, {.fill = Preenche});
  for (const char* resto : {"-novo4242", "-novo4242-integracao", "-novo4242-sequencias", "-novo4243-1",
                            "-novo4243-1-wal", "-novo4243-1-integracao-shm", "-trava"})
    std::ofstream(o.path + resto) << "x";
  // Not a making's: kept.
  for (const char* alheio : {"-novos", "-novo42x", "-novo4242.txt"}) std::ofstream(o.path + alheio) << "x";
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Arquivos(), (std::set<std::string>{"base.db", "base.db-integracao", "base.db-sequencias",
                                                "base.db-novos", "base.db-novo42x", "base.db-novo4242.txt"}));

  // A lock some process holds is left to it, with what it is making.
  const int fd = ::open((o.path + "-trava").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::ofstream(o.path + "-novo4244") << "x";
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_TRUE(fs::exists(o.path + "-trava"));
  EXPECT_TRUE(fs::exists(o.path + "-novo4244"));
  ::close(fd);

  // A new database's making clears what an earlier one left.
  const oradb::ServerOptions outro = Opcoes("outro.db");
  for (const char* resto : {"-novo4245", "-novo4245-sequencias", "-trava"}) std::ofstream(outro.path + resto) << "x";
  EXPECT_EQ(Linhas(outro), 0);
  for (const char* resto : {"-novo4245", "-novo4245-sequencias", "-trava"})
    EXPECT_FALSE(fs::exists(outro.path + resto)) << resto;
}

}  // namespace
