// The view of a database with its -wal judged as the engine judges it: a
// table of -wal files, each read through the view and, as the oracle, by
// the engine itself on a copy.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/oradb/WalView.h"
#include "support/WalAssinado.h"

namespace walview_test {
namespace {

namespace fs = std::filesystem;
using testsupport::AssinaWal;
using testsupport::Le32;
using testsupport::Poe32;
using testsupport::QuadrosWal;

std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Grava(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

void Executa(sqlite3* db, const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << ": " << sql;
}

// What a reader sees of the database: refused, or the numbers of its rows
// and every row's bytes.
struct Veredito {
  bool recusado = false;
  std::string numeros;   // the rows' numbers, in order
  std::string conteudo;  // every row, its blob's length and first bytes included
};

Veredito Le(const std::string& nome, int flags, const char* vfs) {
  Veredito v;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_open_v2(nome.c_str(), &db, flags, vfs);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db,
                            "SELECT coalesce(group_concat(n, ','), ''), coalesce(group_concat(n || ':' || "
                            "length(b) || ':' || hex(substr(b, 1, 16)) || ':' || hex(substr(b, -16)), ';'), '') "
                            "FROM (SELECT n, b FROM t ORDER BY rowid)",
                            -1, &st, nullptr);
  if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    v.numeros = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    v.conteudo = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  } else {
    v.recusado = true;
    v.conteudo = db ? sqlite3_errmsg(db) : "no memory";
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return v;
}

// A folder of its own for each case.
class WalView : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("oradb_wal_view_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  // A database at pasta_/nome of page size pagina, in WAL mode, whose table
  // t is empty in its main file and whose four transactions (rows 1 to 4,
  // the third with a blob over several pages) are only in its -wal: their
  // process ended without folding them in. restart: then folded in, the
  // -wal begun anew over them and a fifth row committed into it, so the old
  // frames stay behind the new ones.
  fs::path Faz(const std::string& nome, int pagina, bool reinicia) {
    fs::create_directories(pasta_);
    const fs::path db = pasta_ / nome;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    Executa(h, "PRAGMA page_size=" + std::to_string(pagina) +
                   "; CREATE TABLE t (n INTEGER, b BLOB); PRAGMA journal_mode=WAL;");
    sqlite3_close(h);
    const std::string blob = std::to_string(pagina * 3);
    std::string sql = "PRAGMA wal_autocheckpoint=0; INSERT INTO t VALUES (1, randomblob(8)); "
                      "INSERT INTO t VALUES (2, randomblob(8)); INSERT INTO t VALUES (3, randomblob(" +
                      blob + ")); INSERT INTO t VALUES (4, randomblob(8));";
    if (reinicia) sql += " PRAGMA wal_checkpoint(RESTART); INSERT INTO t VALUES (5, randomblob(8));";
    const pid_t pid = ::fork();
    if (pid == 0) {
      sqlite3* f = nullptr;
      if (sqlite3_open(db.c_str(), &f) != SQLITE_OK || sqlite3_exec(f, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ::_exit(1);
      ::_exit(0);  // never closed: its work stays in the -wal
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::remove(db.string() + "-shm");
    return db;
  }

  fs::path pasta_;
};

// Where frame k of the third transaction lies: its second frame, so the
// frames before it in that transaction wait for a commit that never counts.
size_t QuadroK(const std::string& wal) {
  const auto quadros = QuadrosWal(wal);
  int commits = 0;
  for (size_t i = 0; i < quadros.size(); ++i)
    if (quadros[i].commit != 0 && ++commits == 2) return quadros.at(i + 2).at;
  ADD_FAILURE() << "no second commit";
  return 0;
}

void Inverte(std::string& wal, size_t at) { wal[at] = static_cast<char>(~wal[at]); }

// Each -wal, in both checksum byte orders and at the smallest and largest
// page size, is read through the view as the engine's recovery reads a copy
// of it: the same refusal, or the same rows up to the same last commit; and
// what the engine does with it is the rule held here as data. Reading
// changes no byte of either file and makes no other.
TEST_F(WalView, EachWalIsReadAsTheEngineRecoversACopyOfIt) {
  struct Caso {
    const char* como;
    bool reinicia = false;
    std::function<void(std::string&)> antes;   // on the -wal before it is signed anew
    std::function<void(std::string&)> depois;  // after
    const char* veredito;                      // the rows seen, or "recusado"
  } casos[] = {
      {"as its process left it", false, {}, {}, "1,2,3,4"},
      {"a frame of other salts at frame k", false, {}, [](std::string& w) { Inverte(w, QuadroK(w) + 8); }, "1,2"},
      {"a wrong checksum at frame k", false, {}, [](std::string& w) { Inverte(w, QuadroK(w) + 16); }, "1,2"},
      {"a wrong checksum in the header", false, {}, [](std::string& w) { Inverte(w, 27); }, ""},
      {"another magic", false, {}, [](std::string& w) { Poe32(w, 0, 0x377f0684u); }, ""},
      {"a page size that is no power of two", false, [](std::string& w) { Poe32(w, 8, Le32(w, 8) - 8); }, {}, ""},
      {"another format version, its header's checksum right", false,
       [](std::string& w) { Poe32(w, 4, 3007001u); }, {}, "recusado"},
      {"another format version, its header's checksum wrong", false, [](std::string& w) { Poe32(w, 4, 3007001u); },
       [](std::string& w) { Inverte(w, 27); }, ""},
      {"another format version, the -wal only its header", false, [](std::string& w) { Poe32(w, 4, 3007001u); },
       [](std::string& w) { w.resize(32); }, ""},
      {"its last frame torn", false, {}, [](std::string& w) { w.resize(w.size() - 1); }, "1,2,3"},
      {"begun anew over an old tail of other salts", true, {}, {}, "1,2,3,4,5"},
  };
  for (const int pagina : {512, 65536}) {
    for (const bool bigEndian : {false, true}) {
      for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.como) + ", page size " + std::to_string(pagina) +
                     (bigEndian ? ", big-endian checksums" : ", little-endian checksums"));
        fs::remove_all(pasta_);
        const fs::path db = Faz("v.db", pagina, c.reinicia);
        const fs::path walPath = db.string() + "-wal";
        std::string wal = Bytes(walPath);
        ASSERT_EQ(Le32(wal, 8), static_cast<uint32_t>(pagina));
        ASSERT_GE(QuadrosWal(wal).size(), 5u);
        if (c.reinicia) {
          // The frames behind the new ones are of the -wal before it began anew.
          ASSERT_NE(Le32(wal, QuadrosWal(wal).back().at + 8), Le32(wal, 16));
        }
        if (c.antes) c.antes(wal);
        AssinaWal(wal, bigEndian);
        if (c.depois) c.depois(wal);
        Grava(walPath, wal);

        fs::create_directories(pasta_ / "copia");
        fs::copy_file(db, pasta_ / "copia" / "v.db");
        fs::copy_file(walPath, pasta_ / "copia" / "v.db-wal");
        const Veredito motor = Le((pasta_ / "copia" / "v.db").string(), SQLITE_OPEN_READWRITE, nullptr);
        const std::string base = Bytes(db);
        const Veredito vista = Le("file:" + db.string() + "?immutable=1",
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, oradb::WalViewVfs());

        EXPECT_EQ(motor.recusado ? "recusado" : motor.numeros, c.veredito) << "the engine: " << motor.conteudo;
        EXPECT_EQ(vista.recusado, motor.recusado) << vista.conteudo;
        if (!motor.recusado) {
          EXPECT_EQ(vista.numeros, motor.numeros);
          EXPECT_EQ(vista.conteudo, motor.conteudo);
        }
        EXPECT_TRUE(Bytes(db) == base) << "the main file changed";
        EXPECT_TRUE(Bytes(walPath) == wal) << "the -wal changed";
        EXPECT_FALSE(fs::exists(db.string() + "-shm"));
      }
    }
  }
}

}  // namespace
}  // namespace walview_test
