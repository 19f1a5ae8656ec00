// A file database made whole or not at all, and the files that are refused
// as databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/oradb/NewDatabase.h"
#include "platform/oradb/Session.h"
#include "support/LadosEstragados.h"
#include "support/WalAssinado.h"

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

// Opened both ways (made with its steps when missing, and by Server::Open),
// the file at o.path is refused with ORA-01157 in words that begin with
// esperado.
void RecusadoDosDoisModos(const oradb::ServerOptions& o, const std::string& esperado) {
  for (bool comPassos : {true, false}) {
    SCOPED_TRACE(comPassos ? "OpenFileDatabase" : "Server::Open");
    try {
      if (comPassos)
        oradb::OpenFileDatabase(o, {.fill = Preenche});
      else
        oradb::Server::Open(o);
      ADD_FAILURE() << "opened";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.OracleCode(), 1157);
      EXPECT_EQ(std::string(e.what()).rfind(esperado, 0), 0u) << e.what();
    }
  }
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
    RecusadoDosDoisModos(o, "ORA-01157: cannot open the database " + c.path + ": " + c.porque);
    if (!bytes.empty()) {
      EXPECT_EQ(Conteudo(c.path), bytes);
    }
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

  // Another process holds the making's lock of novo.db (this one, through
  // a file of its own): named by the id its lock file holds, or as another
  // process while it holds none yet.
  const std::string novo = (pasta_ / "dados" / "novo.db").string();
  const std::string trava = novo + "-trava";
  const int fd = ::open(trava.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  oradb::ServerOptions o = Opcoes("novo.db");
  o.busyTimeoutMs = 100;
  const std::string eu = std::to_string(getpid());
  for (const std::string& quem : {std::string("another process"), "process " + eu}) {
    if (quem != "another process") {
      ASSERT_EQ(::pwrite(fd, (eu + "\n").data(), eu.size() + 1, 0), static_cast<ssize_t>(eu.size() + 1));
    }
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
// short, a -wal whose last commit is torn), and a file that is no database
// with a journal beside it: each is refused, and every file of the folder
// keeps its bytes; none is made.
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
  // Its last transaction, which would give it this system's catalog and
  // mark, cut short in the -wal (its commit frame torn): left out, as the
  // engine's recovery leaves it.
  SqliteMorto(dados + "/rasgado.db",
              "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE alheia (x); BEGIN; "
              "CREATE TABLE \"ORADB$OBJECTS\" (kind TEXT, name TEXT, info TEXT, value INTEGER); "
              "INSERT INTO \"ORADB$OBJECTS\" (kind, name) VALUES ('DATABASE', 'MADE'); CREATE TABLE volume (x); "
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
              "INSERT INTO volume SELECT randomblob(1000) FROM n; COMMIT;");
  fs::resize_file(pasta_ / "dados" / "rasgado.db-wal", fs::file_size(pasta_ / "dados" / "rasgado.db-wal") - 1);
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
      {"rasgado.db", "it is a database of another program"},
      {"texto.db", "it is not a database (file is not a database)"},
  };
  const std::map<std::string, std::string> antes = Bytes(pasta_ / "dados");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const oradb::ServerOptions o = Opcoes(c.nome);
    RecusadoDosDoisModos(o, "ORA-01157: cannot open the database " + o.path + ": " + c.porque);
  }
  const std::map<std::string, std::string> depois = Bytes(pasta_ / "dados");
  EXPECT_EQ(depois.size(), antes.size());
  for (const auto& [nome, bytes] : antes) {
    ASSERT_TRUE(depois.count(nome)) << nome << " was removed";
    EXPECT_TRUE(depois.at(nome) == bytes) << nome << " changed";
  }
}

// The bytes this process has read and written so far.
std::pair<long long, long long> LidosEEscritos() {
  std::ifstream io("/proc/self/io");
  std::string campo;
  long long valor = 0, lidos = -1, escritos = -1;
  while (io >> campo >> valor) {
    if (campo == "rchar:") lidos = valor;
    if (campo == "wchar:") escritos = valor;
  }
  return {lidos, escritos};
}

// Another program's 20 MB database, half of it in a -wal not yet folded
// in: refused having read its files at most once, and having written
// nothing anywhere (no copy of either).
TEST_F(NewDatabase, AForeignDatabaseWithALargeWalIsRefusedWithoutACopy) {
  const oradb::ServerOptions o = Opcoes("grande.db");
  const std::string dezMb =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
      "INSERT INTO alheia SELECT randomblob(1000) FROM n;";
  SqliteMorto(o.path, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE alheia (x); " + dezMb +
                          " PRAGMA wal_checkpoint(TRUNCATE); " + dezMb);
  const long long tamanho = static_cast<long long>(fs::file_size(o.path) + fs::file_size(o.path + "-wal"));
  ASSERT_GT(fs::file_size(o.path + "-wal"), 10'000'000u);
  ASSERT_GT(tamanho, 20'000'000);

  const auto [lidos, escritos] = LidosEEscritos();
  ASSERT_GE(lidos, 0) << "no /proc/self/io";
  try {
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    ADD_FAILURE() << "opened";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ORA-01157: cannot open the database " + o.path +
                                              ": it is a database of another program",
                                          0),
              0u)
        << e.what();
  }
  const auto [lidosDepois, escritosDepois] = LidosEEscritos();
  // A copy would write 20 MB. The address sanitizer's runtime probes memory
  // by writing a few bytes to a pipe of its own, so a little is let by.
  EXPECT_LT(escritosDepois - escritos, 4096) << "bytes written to judge the file";
  EXPECT_LE(lidosDepois - lidos, tamanho) << "the file and its -wal read more than once";
}

// A database of this system whose last work lives only in its -wal (its
// process ended before folding it in) is judged with what the -wal holds
// up to its last whole commit, as the engine will recover it; the judging
// changes no byte of any file.
TEST_F(NewDatabase, ADatabaseWhoseWorkIsOnlyInItsWalIsJudgedWithIt) {
  struct Caso {
    const char* como;
    void (*estraga)(const fs::path& wal);
    std::string porque;  // the start of the refusal's cause; empty: accepted
  } casos[] = {
      {"its -wal as its process left it", [](const fs::path&) {}, ""},
      {"the -wal's last frame (the mark's commit) torn",
       [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) - 1); }, "its making never finished"},
      {"the -wal's header garbled, so the engine ignores it",
       [](const fs::path& wal) {
         // The first salt is random: flip its byte, so it always differs.
         std::fstream f(wal, std::ios::in | std::ios::out | std::ios::binary);
         f.seekg(16);
         const char was = static_cast<char>(f.get());
         f.seekp(16);
         f.put(static_cast<char>(~was));
       },
       "it is a database of another program"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    fs::remove_all(pasta_ / "dados");
    fs::create_directories(pasta_ / "dados");
    const oradb::ServerOptions o = Opcoes();
    EmFilhoMorto([&] {
      auto server = oradb::Server::Open(o);
      (void)server.release();  // never closed: its work stays in the -wal
    });
    ASSERT_GT(fs::file_size(o.path + "-wal"), 0u);
    c.estraga(o.path + "-wal");
    const std::map<std::string, std::string> antes = Bytes(pasta_ / "dados");
    try {
      oradb::CheckDatabaseFile(o.path);
      EXPECT_EQ(c.porque, "") << "accepted";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("ORA-01157: cannot open the database " + o.path + ": " + c.porque, 0), 0u)
          << e.what();
      EXPECT_NE(c.porque, "") << e.what();
    }
    EXPECT_EQ(Bytes(pasta_ / "dados"), antes);
  }

  // A -wal of a format version the engine does not read, beside the main
  // file or a side file: the database is refused naming it, both ways it
  // is opened, and no file changes.
  for (const std::string lado : {"", "-integracao", "-sequencias"}) {
    SCOPED_TRACE("a -wal of another version beside base.db" + lado);
    fs::remove_all(pasta_ / "dados");
    fs::create_directories(pasta_ / "dados");
    const oradb::ServerOptions o = Opcoes();
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    const std::string arquivo = o.path + lado, wal = arquivo + "-wal";
    SqliteMorto(arquivo, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE outra (x);");
    std::string bytes = Conteudo(wal);
    testsupport::Poe32(bytes, 4, 3007001u);
    testsupport::AssinaWal(bytes, (testsupport::Le32(bytes, 0) & 1u) != 0);
    std::ofstream(wal, std::ios::binary | std::ios::trunc) << bytes;
    const std::map<std::string, std::string> antes = Bytes(pasta_ / "dados");
    RecusadoDosDoisModos(o, "ORA-01157: cannot open the database " + o.path + ": " +
                                (lado.empty() ? "it has" : "its side file " + arquivo + " has") + " a -wal " + wal +
                                " of format version 3007001, which the engine does not read (it reads 3007000); "
                                "open " + (lado.empty() ? "it" : "the database") +
                                " with the program that wrote it, or name another file");
    EXPECT_EQ(Bytes(pasta_ / "dados"), antes);
  }
}

// A database of this system whose side files are missing, are not its own
// or are not open to this user is refused naming the side file, the cause
// and what to do, and no file of the folder is made or changed (the side
// file is never made anew). Root reads and writes whatever the permissions
// say, so the permission faults show only for a user without that power
// (the host's tests run them so for root too).
TEST_F(NewDatabase, ADatabaseWithoutItsOwnSideFilesIsRefusedAndLeftAsItIs) {
  const fs::path sonda = pasta_ / "sonda";
  std::ofstream(sonda) << "x";
  fs::permissions(sonda, fs::perms::none);
  const bool semPoder = ::access(sonda.c_str(), R_OK) == 0;
  for (const testsupport::LadoEstragado& c : testsupport::LadosEstragados()) {
    if (c.semPermissao && semPoder) continue;
    const oradb::ServerOptions o = Opcoes();
    const std::string lado = o.path + c.lado;
    SCOPED_TRACE(lado + " " + c.porque);
    fs::remove_all(pasta_ / "dados");
    fs::create_directories(pasta_ / "dados");
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    c.estraga(lado);
    const std::map<std::string, std::string> antes = Bytes(pasta_ / "dados");
    RecusadoDosDoisModos(o, testsupport::RecusaDoLado(o.path, c));
    EXPECT_EQ(Bytes(pasta_ / "dados"), antes);
    std::error_code sem;
    fs::permissions(lado, fs::perms::owner_all, sem);
  }
}

// The id of a process that has ended.
pid_t PidMorto() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// A making of o in a child process that dies in its fill step, as a power
// cut would end it: what it made stays as it was. Returns its id.
pid_t MakingMorto(const oradb::ServerOptions& o) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      oradb::OpenFileDatabase(o, {.fill = [](oradb::Server&) { ::_exit(0); }});
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the making did not reach its fill step";
  return pid;
}

// What makings killed midway left is cleared by the next opening of the
// database: a making cut between its renames is finished (the main file
// still under its temporary name, some side files already renamed), and
// the temporary databases and the lock file of a dead making are removed;
// a lock some process holds is left to it.
TEST_F(NewDatabase, WhatAKilledMakingLeftIsFinishedOrRemovedByTheNextOpening) {
  const fs::path dados = pasta_ / "dados";
  const oradb::ServerOptions o = Opcoes();
  // A whole database, made elsewhere, laid out as a making cut after renaming
  // its first or both side files: finished when the lock names that making.
  const pid_t morto = PidMorto();
  for (int renomeados : {1, 2}) {
    SCOPED_TRACE(std::to_string(renomeados) + " side file(s) renamed");
    fs::remove_all(dados);
    fs::create_directories(dados);
    oradb::ServerOptions feito = o;
    feito.path = (pasta_ / "feito.db").string();
    oradb::RemoveDatabaseFiles(feito.path);
    oradb::OpenFileDatabase(feito, {.fill = Preenche});
    const std::string novo = o.path + "-novo" + std::to_string(morto);
    fs::rename(feito.path, novo);
    fs::rename(feito.path + "-integracao", o.path + "-integracao");
    fs::rename(feito.path + "-sequencias", renomeados == 2 ? o.path + "-sequencias" : novo + "-sequencias");
    std::ofstream(o.path + "-trava") << morto << "\n";
    EXPECT_EQ(Linhas(o), 2);
    EXPECT_EQ(Arquivos(), kInteiro);
  }

  // A making killed beside an existing database (its files put aside
  // meanwhile), and one killed making a new database: both cleared.
  fs::remove_all(dados);
  fs::create_directories(dados);
  oradb::OpenFileDatabase(o, {.fill = Preenche});
  for (const std::string& f : kInteiro) fs::rename(dados / f, pasta_ / f);
  MakingMorto(o);
  ASSERT_GT(Arquivos().size(), 2u) << "the killed making left its lock and temporary files";
  for (const std::string& f : kInteiro) fs::rename(pasta_ / f, dados / f);
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Arquivos(), kInteiro);
  const oradb::ServerOptions outro = Opcoes("outro.db");
  MakingMorto(outro);
  EXPECT_EQ(Linhas(outro), 0);
  EXPECT_EQ(Arquivos(), (std::set<std::string>{"base.db", "base.db-integracao", "base.db-sequencias", "outro.db",
                                                "outro.db-integracao", "outro.db-sequencias"}));

  // A lock some process holds is left to it, with what it is making.
  const int fd = ::open((o.path + "-trava").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(::pwrite(fd, (std::to_string(morto) + "\n").data(), std::to_string(morto).size() + 1, 0),
            static_cast<ssize_t>(std::to_string(morto).size() + 1));
  std::ofstream(o.path + "-novo" + std::to_string(morto)) << "x";
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_TRUE(fs::exists(o.path + "-trava"));
  EXPECT_TRUE(fs::exists(o.path + "-novo" + std::to_string(morto)));
  ::close(fd);
}

// A making of o refused because a person's file stands under its lock's name.
void RecusadoPelaTravaAlheia(const oradb::ServerOptions& o, const oradb::NewDatabaseSteps& passos = {.fill = Preenche}) {
  try {
    oradb::OpenFileDatabase(o, passos);
    ADD_FAILURE() << "made";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 1501);
    EXPECT_EQ(std::string(e.what()), "ORA-01501: CREATE DATABASE failed: " + o.path +
                                         "-trava stands where the making of " + o.path +
                                         " keeps its lock, and is no lock of this system (it holds something other "
                                         "than the process id a making writes); move it away, or name another file");
  }
}

// Beside a database, only what a dead making of it left is removed: files
// named exactly as a making names them (FILE-novoPID[-N] and the suffix of
// a database's files), of a process that no longer runs, which the lock
// file names as its last maker; then the lock file itself. Whatever else
// stands there (other names, a live process's files, files no lock names,
// a person's FILE-trava, folders and links) is kept byte for byte; a
// person's FILE-trava in the way of a new database's making is named in
// the refusal.
TEST_F(NewDatabase, OnlyWhatADeadMakingLeftIsRemoved) {
  const fs::path dados = pasta_ / "dados";
  const oradb::ServerOptions o = Opcoes();
  pid_t d = PidMorto();
  while (d == 2024) d = PidMorto();
  const std::string morto = std::to_string(d), vivo = std::to_string(getppid());
  std::ofstream(pasta_ / "leia.txt") << "de uma pessoa\n";
  struct Posto {
    std::string nome;  // beside base.db; D: the dead process's id, V: a live one's
    char tipo = 'f';   // f: a file with a person's text, d: a folder, l: a link to a person's file
  };
  struct Caso {
    const char* como;
    std::optional<std::string> trava;  // the lock file's text (D, V as above); none: no lock file
    std::vector<Posto> postos;
    std::set<std::string> ficam;  // what stays beside base.db and its side files
  } casos[] = {
      {"a dead making's files, the lock naming it",
       "D\n",
       {{"-novoD"}, {"-novoD-wal"}, {"-novoD-integracao"}, {"-novoD-integracao-shm"}, {"-novoD-sequencias"},
        {"-novoD-1"}, {"-novoD-1-journal"}},
       {}},
      {"names a making never gives",
       "D\n",
       {{"-novo2024"}, {"-novo"}, {"-novos"}, {"-novoDx"}, {"-novoD.txt"}, {"-novo0D"}, {"-novoD-0"}, {"-novoD-01"},
        {"-novoD-nota"}, {"-novo-D"}, {"-novoD-1-"}},
       {"-novo2024", "-novo", "-novos", "-novoDx", "-novoD.txt", "-novo0D", "-novoD-0", "-novoD-01", "-novoD-nota",
        "-novo-D", "-novoD-1-"}},
      {"a process that runs, named by the lock: kept, and the lock file naming it",
       "V\n",
       {{"-novoV"}, {"-novoV-integracao"}},
       {"-trava", "-novoV", "-novoV-integracao"}},
      {"a dead process's files the lock does not name", "V\n", {{"-novoD"}}, {"-novoD"}},
      {"a lock emptied by a making killed as it took it", "", {{"-novoD"}, {"-novoD-sequencias"}},
       {"-novoD", "-novoD-sequencias"}},
      {"no lock file", std::nullopt, {{"-novoD"}}, {"-novoD"}},
      {"a person's text under the lock's name", "reunião às 10h, levar a nota\n", {{"-novoD"}}, {"-trava", "-novoD"}},
      {"a person's text under the lock's name, its first line a number", "2024\nreunião às 10h\n",
       {{"-novo2024"}},
       {"-trava", "-novo2024"}},
      {"a folder and a link under a making's names", "D\n", {{"-novoD", 'd'}, {"-novoD-wal", 'l'}},
       {"-novoD", "-novoD-wal"}},
  };
  const auto troca = [&](std::string texto) {
    for (const auto& [de, para] : {std::pair{'D', morto}, std::pair{'V', vivo}})
      for (size_t at; (at = texto.find(de)) != std::string::npos;) texto.replace(at, 1, para);
    return texto;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    fs::remove_all(dados);
    fs::create_directories(dados);
    oradb::OpenFileDatabase(o, {.fill = Preenche});
    if (c.trava) std::ofstream(o.path + "-trava") << troca(*c.trava);
    for (const Posto& p : c.postos) {
      const std::string nome = o.path + troca(p.nome);
      if (p.tipo == 'd')
        fs::create_directory(nome);
      else if (p.tipo == 'l')
        fs::create_symlink(pasta_ / "leia.txt", nome);
      else
        std::ofstream(nome) << "de uma pessoa: " << p.nome << "\n";
    }
    std::set<std::string> esperados = kInteiro;
    for (const std::string& f : c.ficam) esperados.insert("base.db" + troca(f));
    const std::map<std::string, std::string> antes = Bytes(dados);

    EXPECT_EQ(Linhas(o), 2);
    EXPECT_EQ(Arquivos(), esperados);
    const std::map<std::string, std::string> depois = Bytes(dados);
    for (const std::string& f : c.ficam) {
      const std::string nome = "base.db" + troca(f);
      if (depois.count(nome) && antes.count(nome)) {
        EXPECT_EQ(depois.at(nome), antes.at(nome)) << nome;
      }
    }
  }
  EXPECT_EQ(Conteudo(pasta_ / "leia.txt"), "de uma pessoa\n");

  // The person's text stands where a new database's making keeps its lock: refused, naming it; nothing is made.
  const oradb::ServerOptions novo = Opcoes("novo.db");
  for (const std::string texto : {"reunião às 10h\n", "2024\nreunião às 10h\n"}) {
    SCOPED_TRACE(texto);
    std::ofstream(novo.path + "-trava") << texto;
    RecusadoPelaTravaAlheia(novo);
    EXPECT_EQ(Conteudo(novo.path + "-trava"), texto);
    EXPECT_FALSE(fs::exists(novo.path));
  }
}

// A process whose id is that of a dead making of the database (its id
// taken again): stays until its pipe is closed.
struct ProcessoVivo {
  int fim[2] = {-1, -1};
  pid_t pid = -1;
  ProcessoVivo() {
    EXPECT_EQ(::pipe(fim), 0);
    pid = ::fork();
    if (pid == 0) {
      ::close(fim[1]);
      char c;
      while (::read(fim[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(fim[0]);
  }
  void Termina() {
    if (pid < 0) return;
    ::close(fim[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }
  ~ProcessoVivo() { Termina(); }
};

// A making cut between its renames whose process id another program took
// before the next run: while that process runs, the making's files are
// kept, a new making is refused naming every file in the way, and the lock
// file keeps naming the making, run after run; once it ends, the next run
// finishes the cut making. Beside an existing database, what such a making
// left is kept with its lock file likewise, and cleared once it ends.
TEST_F(NewDatabase, WhatAMakingWhoseIdRunsAgainLeftIsKeptUntilItEnds) {
  const fs::path dados = pasta_ / "dados";
  const oradb::ServerOptions o = Opcoes();
  ProcessoVivo outro;
  const std::string v = std::to_string(outro.pid);
  oradb::ServerOptions feito = o;
  feito.path = (pasta_ / "feito.db").string();
  oradb::OpenFileDatabase(feito, {.fill = Preenche});
  const std::string temporario = o.path + "-novo" + v;
  fs::rename(feito.path, temporario);
  fs::rename(feito.path + "-integracao", o.path + "-integracao");
  fs::rename(feito.path + "-sequencias", temporario + "-sequencias");
  std::ofstream(o.path + "-trava") << v << "\n";
  const std::map<std::string, std::string> antes = Bytes(dados);
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE("run " + std::to_string(vez));
    try {
      oradb::OpenFileDatabase(o, {.fill = Preenche});
      ADD_FAILURE() << "made";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.OracleCode(), 1501);
      EXPECT_EQ(std::string(e.what()),
                "ORA-01501: CREATE DATABASE failed: the making of " + o.path + " by process " + v +
                    " was cut short and left " + temporario + ", " + temporario + "-sequencias, " + o.path +
                    "-integracao; they are kept while a process " + v +
                    " runs (another program may have its id now), and the first run after it ends finishes or "
                    "removes them; or remove them all and run again");
    }
    EXPECT_EQ(Bytes(dados), antes);
  }
  outro.Termina();
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Arquivos(), kInteiro);

  // Beside the database now made.
  ProcessoVivo terceiro;
  const std::string t = std::to_string(terceiro.pid);
  std::ofstream(o.path + "-novo" + t) << "x";
  std::ofstream(o.path + "-trava") << t << "\n";
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Conteudo(o.path + "-trava"), t + "\n");
  EXPECT_TRUE(fs::exists(o.path + "-novo" + t));
  terceiro.Termina();
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Arquivos(), kInteiro);
}

// The lock file is judged again whenever it may have changed since it was
// read: its text read without the lock, while a holder may be writing its
// id, is read again when the file changed meanwhile (a holder's id half
// written is no person's text); and read again once the lock is taken,
// so a person's text written there while this process waited is never
// taken for a lock, written over or removed.
TEST_F(NewDatabase, TheLockFileIsReadAgainWhenItChangedWhileItWasRead) {
  const oradb::ServerOptions o = Opcoes();
  const std::string trava = o.path + "-trava";
  const std::string morto = std::to_string(PidMorto());
  std::ofstream(trava) << morto.substr(0, 2);  // its holder's id as far as it is written
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    ::setenv("PATCHES_TEST_STOP_AT", "lock-read", 1);
    try {
      oradb::OpenFileDatabase(o, {.fill = Preenche});
    } catch (const core::EDatabaseError& e) {
      ::_exit(e.OracleCode() == 1501 ? 2 : 3);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(filho, &status, WUNTRACED), filho);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the making ended without reading the lock file";
  std::ofstream(trava, std::ios::trunc) << morto << "\n";  // the id written whole
  ::kill(filho, SIGCONT);
  ASSERT_EQ(::waitpid(filho, &status, 0), filho);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused: " << status;
  EXPECT_EQ(Linhas(o), 2);
  EXPECT_EQ(Arquivos(), kInteiro);

  // Written by a person while this process waits for the lock another holds.
  const oradb::ServerOptions novo = Opcoes("novo.db");
  const int fd = ::open((novo.path + "-trava").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::atomic<bool> esperando{false};
  std::thread faz([&] {
    RecusadoPelaTravaAlheia(novo, {.fill = Preenche, .checkpoint = [&] { esperando = true; }});
  });
  while (!esperando) std::this_thread::yield();
  const std::string texto = "2024\nreunião às 10h\n";
  ASSERT_EQ(::pwrite(fd, texto.data(), texto.size(), 0), static_cast<ssize_t>(texto.size()));
  ::flock(fd, LOCK_UN);
  faz.join();
  ::close(fd);
  EXPECT_EQ(Conteudo(novo.path + "-trava"), texto);
  EXPECT_FALSE(fs::exists(novo.path));
}

}  // namespace
