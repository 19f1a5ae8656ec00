// Speed of the database stand-in against raw SQLite in the same run, with the
// ratios printed at the end (targets: a parameterised 17-column INSERT inside
// one transaction at most 1.2 times the same insert prepared directly, the
// floor plain SQLite opened as the stand-in opens it, the INSERT prepared
// once, the row's 17 plain C++ values bound and stepped per row, timed in
// lockstep with the stand-in;
// 100,000 such rows in one transaction, the commit included, at most 1.5
// times; CONNECT BY over a four-table join of 10,000 items at most 1.5 times a
// lean hand-written recursive query that joins once and carries the columns
// it returns through the recursion; a row generator of 100,000 levels at most
// 15 times one of 10,000, and within a second). The floors run on a database file built
// by the stand-in, so both sides write the same tables, indexes and pages.

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "ArquivosDoBenchmark.h"
#include "PisoSqlite.h"
#include "RatioReporter.h"
#include "platform/core/Env.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

using bench::RemoveDb;
using bench::TempPath;

const char* kCreate17 =
    "CREATE TABLE KAVRO_VEN.T_INS17 (ID NUMBER(10) NOT NULL PRIMARY KEY, EMPRESA NUMBER(5), CODIGO VARCHAR2(20), "
    "DESCRICAO VARCHAR2(60), UNIDADE VARCHAR2(3), PESO NUMBER(12,3), PRECO NUMBER(14,2), QUANTIDADE NUMBER(10), "
    "DATA_CADASTRO DATE, DATA_ALTERACAO DATE, SITUACAO VARCHAR2(1), GRUPO NUMBER(5), SUBGRUPO NUMBER(5), "
    "OBSERVACAO VARCHAR2(200), USUARIO VARCHAR2(30), NCM VARCHAR2(10), ORIGEM NUMBER(1))";
// Held as a caller holds its statement's text (a query's SQL), not measured again per row.
const std::string kInsert17 =
    "INSERT INTO KAVRO_VEN.T_INS17 (ID, EMPRESA, CODIGO, DESCRICAO, UNIDADE, PESO, PRECO, QUANTIDADE, DATA_CADASTRO, "
    "DATA_ALTERACAO, SITUACAO, GRUPO, SUBGRUPO, OBSERVACAO, USUARIO, NCM, ORIGEM) VALUES (:ID, :EMPRESA, :CODIGO, "
    ":DESCRICAO, :UNIDADE, :PESO, :PRECO, :QUANTIDADE, :DATA_CADASTRO, :DATA_ALTERACAO, :SITUACAO, :GRUPO, :SUBGRUPO, "
    ":OBSERVACAO, :USUARIO, :NCM, :ORIGEM)";
const char* kRawInsert17 =
    "INSERT INTO \"KAVRO_VEN.T_INS17\" (\"ID\", \"EMPRESA\", \"CODIGO\", \"DESCRICAO\", \"UNIDADE\", \"PESO\", \"PRECO\", "
    "\"QUANTIDADE\", \"DATA_CADASTRO\", \"DATA_ALTERACAO\", \"SITUACAO\", \"GRUPO\", \"SUBGRUPO\", \"OBSERVACAO\", "
    "\"USUARIO\", \"NCM\", \"ORIGEM\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";

//! A stand-in server on a database file of its own (the floors open the same file).
std::unique_ptr<oradb::Server> FileServer(const std::string& path) {
  RemoveDb(path);
  oradb::ServerOptions options;
  options.path = path;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  return schema::AbreServidor(options);
}

// The row of iteration i as the stand-in's binds: the values every row
// shares are set once, those of the row (key, code, weight, quantity) per row,
// as the floor's row does.
struct Row17 {
  oradb::Binds binds;
  Row17() {
    for (const char* n : {"ID", "EMPRESA", "CODIGO", "DESCRICAO", "UNIDADE", "PESO", "PRECO", "QUANTIDADE", "DATA_CADASTRO",
                          "DATA_ALTERACAO", "SITUACAO", "GRUPO", "SUBGRUPO", "OBSERVACAO", "USUARIO", "NCM", "ORIGEM"})
      binds.push_back({n, core::Variant::Null(), oradb::ColumnType::Unknown});
    binds[1].value = core::Variant(static_cast<int64_t>(1));
    binds[3].value = core::Variant(std::string("Produto de teste com uma descrição"));
    binds[4].value = core::Variant(std::string("KG"));
    binds[6].value = core::Variant(10.5);
    binds[8].value = core::Variant::FromDateTime(45000.5);
    binds[9].value = core::Variant::FromDateTime(45001.25);
    binds[10].value = core::Variant(std::string("A"));
    binds[11].value = core::Variant(static_cast<int64_t>(3));
    binds[12].value = core::Variant(static_cast<int64_t>(7));
    binds[14].value = core::Variant(std::string("KAVRO"));
    binds[15].value = core::Variant(std::string("02013000"));
    binds[16].value = core::Variant(static_cast<int64_t>(0));
  }
  void Set(int64_t i) {
    binds[0].value = core::Variant(i);
    binds[2].value = core::Variant("P" + std::to_string(i));
    binds[5].value = core::Variant(1.25 + static_cast<double>(i % 100));
    binds[7].value = core::Variant(i % 1000);
  }
};

// The floor's row of iteration i: the same values as plain C++ values, bound
// straight to the statement (dates as the day numbers the stand-in writes).
struct RawRow17 {
  std::string codigo;
  void Bind(sqlite3_stmt* st, int64_t i) {
    static const std::string descricao = "Produto de teste com uma descrição";
    codigo = "P" + std::to_string(i);
    sqlite3_bind_int64(st, 1, i);
    sqlite3_bind_int64(st, 2, 1);
    sqlite3_bind_text(st, 3, codigo.data(), static_cast<int>(codigo.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 4, descricao.data(), static_cast<int>(descricao.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 5, "KG", 2, SQLITE_STATIC);
    sqlite3_bind_double(st, 6, 1.25 + static_cast<double>(i % 100));
    sqlite3_bind_double(st, 7, 10.5);
    sqlite3_bind_int64(st, 8, i % 1000);
    sqlite3_bind_double(st, 9, 45000.5);
    sqlite3_bind_double(st, 10, 45001.25);
    sqlite3_bind_text(st, 11, "A", 1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 12, 3);
    sqlite3_bind_int64(st, 13, 7);
    sqlite3_bind_null(st, 14);
    sqlite3_bind_text(st, 15, "KAVRO", 5, SQLITE_STATIC);
    sqlite3_bind_text(st, 16, "02013000", 8, SQLITE_STATIC);
    sqlite3_bind_int64(st, 17, 0);
  }
};

// The 17-column INSERT and its floor in lockstep, inside one transaction
// each (a commit per row would hide the statement's own cost): blocks of
// kBloco rows, each block of the stand-in next to the same block of the
// floor, the order swapped every other block, each side's process CPU time
// summed. Both sides meet the same spells of a shared machine, so the ratio
// of the sums (reported as the counters ratio and target, one a round)
// holds still where two runs timed apart drifted by a third. standin_us and
// floor_us: the time per row of each.
constexpr int kLinhasInsert17 = 100000;
constexpr int kBloco = 500;
constexpr double kAlvoInsert17 = 1.2;

void BM_Insert17(benchmark::State& state) {
  const std::string caminho = TempPath("bench-ins17-standin.db"), caminhoPiso = TempPath("bench-ins17-raw.db");
  double standIn = 0, piso = 0;
  for (auto _ : state) {
    {
      auto server = FileServer(caminhoPiso);
      server->OpenSession("kavro")->Execute(kCreate17);
    }
    auto server = FileServer(caminho);
    auto s = server->OpenSession("kavro");
    s->Execute(kCreate17);
    sqlite3* db = bench::AbrePiso(caminhoPiso);
    sqlite3_stmt* st = bench::PreparaPiso(db, kRawInsert17);
    Row17 row;
    RawRow17 raw;
    s->StartTransaction();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    auto blocoStandIn = [&](int64_t de) {
      const double inicio = bench::SegundosCpu();
      for (int64_t i = de; i < de + kBloco; ++i) {
        row.Set(i);
        s->Execute(kInsert17, row.binds);
      }
      standIn += bench::SegundosCpu() - inicio;
    };
    auto blocoPiso = [&](int64_t de) {
      const double inicio = bench::SegundosCpu();
      for (int64_t i = de; i < de + kBloco; ++i) {
        raw.Bind(st, i);
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(st);
      }
      piso += bench::SegundosCpu() - inicio;
    };
    for (int64_t de = 0; de < kLinhasInsert17; de += kBloco) {
      if (de / kBloco % 2 == 0) {
        blocoStandIn(de);
        blocoPiso(de);
      } else {
        blocoPiso(de);
        blocoStandIn(de);
      }
    }
    s->Commit();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    s.reset();
    server.reset();
    RemoveDb(caminho);
    RemoveDb(caminhoPiso);
  }
  const double linhas = static_cast<double>(state.iterations()) * kLinhasInsert17;
  state.counters["standin_us"] = standIn / linhas * 1e6;
  state.counters["floor_us"] = piso / linhas * 1e6;
  state.counters["ratio"] = piso > 0 ? standIn / piso : 0;
  state.counters["target"] = kAlvoInsert17;
}
BENCHMARK(BM_Insert17)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kBulkRows = 100000;

void BM_Insert100k_StandIn(benchmark::State& state) {
  std::string path = TempPath("bench-bulk-standin.db");
  auto server = FileServer(path);
  auto s = server->OpenSession("kavro");
  s->Execute(kCreate17);
  Row17 row;
  for (auto _ : state) {
    state.PauseTiming();
    s->Execute("DROP TABLE KAVRO_VEN.T_INS17");
    s->Execute(kCreate17);
    state.ResumeTiming();
    s->StartTransaction();
    for (int64_t i = 0; i < kBulkRows; ++i) {
      row.Set(i);
      s->Execute(kInsert17, row.binds);
    }
    s->Commit();
  }
  s.reset();
  server.reset();
  RemoveDb(path);
}

void BM_Insert100k_Raw(benchmark::State& state) {
  std::string path = TempPath("bench-bulk-raw.db");
  auto server = FileServer(path);
  auto admin = server->OpenSession("kavro");
  admin->Execute(kCreate17);
  sqlite3* db = bench::AbrePiso(path);
  RawRow17 row;
  for (auto _ : state) {
    state.PauseTiming();
    admin->Execute("DROP TABLE KAVRO_VEN.T_INS17");
    admin->Execute(kCreate17);
    state.ResumeTiming();
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, kRawInsert17, -1, &st, nullptr);
    for (int64_t i = 0; i < kBulkRows; ++i) {
      row.Bind(st, i);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  admin.reset();
  server.reset();
  RemoveDb(path);
}

// ---- CONNECT BY over a four-table join --------------------------------------

constexpr int kItems = 10000;

void BuildTree(oradb::Session& s) {
  s.Execute("CREATE TABLE KAVRO_PCP.T_GRUPO (ID NUMBER(5) PRIMARY KEY, NOME VARCHAR2(30))");
  s.Execute("CREATE TABLE KAVRO_PCP.T_UNIDADE (ID NUMBER(5) PRIMARY KEY, SIGLA VARCHAR2(3))");
  s.Execute("CREATE TABLE KAVRO_PCP.T_PROD (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), ID_UNIDADE NUMBER(5), ID_GRUPO NUMBER(5))");
  s.Execute("CREATE TABLE KAVRO_PCP.T_ITEM (ID NUMBER(10) PRIMARY KEY, ID_PAI NUMBER(10), ID_PROD NUMBER(10), QTD NUMBER(12,3))");
  s.Execute("CREATE INDEX KAVRO_PCP.IX_T_ITEM_PAI ON KAVRO_PCP.T_ITEM (ID_PAI)");
  s.StartTransaction();
  for (int g = 1; g <= 10; ++g) s.Execute("INSERT INTO KAVRO_PCP.T_GRUPO VALUES (:1, 'Grupo ' || :1)", {{"1", core::Variant(g)}});
  for (int u = 1; u <= 5; ++u) s.Execute("INSERT INTO KAVRO_PCP.T_UNIDADE VALUES (:1, 'U' || :1)", {{"1", core::Variant(u)}});
  for (int p = 1; p <= 500; ++p)
    s.Execute("INSERT INTO KAVRO_PCP.T_PROD VALUES (:1, 'Produto ' || :1, :2, :3)",
              {{"1", core::Variant(p)}, {"2", core::Variant(p % 5 + 1)}, {"3", core::Variant(p % 10 + 1)}});
  // 100 roots, each item's parent an earlier item: a forest about ten levels deep.
  for (int i = 1; i <= kItems; ++i) {
    core::Variant parent = i <= 100 ? core::Variant::Null() : core::Variant(static_cast<int64_t>((i - 1) / 3 + (i % 7 == 0 ? 1 : 0)));
    s.Execute("INSERT INTO KAVRO_PCP.T_ITEM VALUES (:1, :2, :3, :4)",
              {{"1", core::Variant(i)}, {"2", parent}, {"3", core::Variant(i % 500 + 1)}, {"4", core::Variant(i * 0.5)}});
  }
  s.Commit();
}

const char* kConnectBy =
    "SELECT LEVEL, I.ID, I.QTD, P.NOME, U.SIGLA, G.NOME GRUPO FROM KAVRO_PCP.T_ITEM I, KAVRO_PCP.T_PROD P, "
    "KAVRO_PCP.T_UNIDADE U, KAVRO_PCP.T_GRUPO G WHERE P.ID = I.ID_PROD AND U.ID = P.ID_UNIDADE AND G.ID = P.ID_GRUPO "
    "START WITH I.ID_PAI IS NULL CONNECT BY PRIOR I.ID = I.ID_PAI ORDER SIBLINGS BY I.ID";

// What a capable developer would write by hand on SQLite for the same rows and
// order: each level joins the four tables once and carries the columns it
// returns, with the path of sibling keys that orders the result.
const char* kRecursive =
    "WITH RECURSIVE H(NIVEL, ID, QTD, NOME, SIGLA, GRUPO, CAMINHO) AS ("
    " SELECT 1, I.ID, I.QTD, P.NOME, U.SIGLA, G.NOME, printf('%010d', I.ID) FROM \"KAVRO_PCP.T_ITEM\" I"
    "  JOIN \"KAVRO_PCP.T_PROD\" P ON P.ID = I.ID_PROD JOIN \"KAVRO_PCP.T_UNIDADE\" U ON U.ID = P.ID_UNIDADE"
    "  JOIN \"KAVRO_PCP.T_GRUPO\" G ON G.ID = P.ID_GRUPO WHERE I.ID_PAI IS NULL"
    " UNION ALL"
    " SELECT H.NIVEL + 1, I.ID, I.QTD, P.NOME, U.SIGLA, G.NOME, H.CAMINHO || '/' || printf('%010d', I.ID)"
    "  FROM H JOIN \"KAVRO_PCP.T_ITEM\" I ON I.ID_PAI = H.ID"
    "  JOIN \"KAVRO_PCP.T_PROD\" P ON P.ID = I.ID_PROD JOIN \"KAVRO_PCP.T_UNIDADE\" U ON U.ID = P.ID_UNIDADE"
    "  JOIN \"KAVRO_PCP.T_GRUPO\" G ON G.ID = P.ID_GRUPO)"
    " SELECT NIVEL, ID, QTD, NOME, SIGLA, GRUPO FROM H ORDER BY CAMINHO";

void BM_ConnectBy_StandIn(benchmark::State& state) {
  std::string path = TempPath("bench-tree-standin.db");
  auto server = FileServer(path);
  auto s = server->OpenSession("kavro");
  BuildTree(*s);
  size_t rows = 0;
  for (auto _ : state) {
    oradb::Result r = s->Execute(kConnectBy);
    rows = r.rows.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = static_cast<double>(rows);
  s.reset();
  server.reset();
  RemoveDb(path);
}

void BM_ConnectBy_Recursive(benchmark::State& state) {
  std::string path = TempPath("bench-tree-raw.db");
  auto server = FileServer(path);
  BuildTree(*server->OpenSession("kavro"));
  sqlite3* db = bench::AbrePiso(path);
  sqlite3_stmt* st = bench::PreparaPiso(db, kRecursive);
  size_t rows = 0;
  for (auto _ : state) {
    // Every column of every row copied into C++ values, as the stand-in's result holds them.
    struct Linha {
      int64_t nivel, id;
      double qtd;
      std::string nome, sigla, grupo;
    };
    auto texto = [st](int c) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), static_cast<size_t>(sqlite3_column_bytes(st, c)));
    };
    std::vector<Linha> out;
    while (sqlite3_step(st) == SQLITE_ROW)
      out.push_back(Linha{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_double(st, 2), texto(3), texto(4), texto(5)});
    sqlite3_reset(st);
    rows = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["rows"] = static_cast<double>(rows);
  sqlite3_finalize(st);
  sqlite3_close(db);
  server.reset();
  RemoveDb(path);
}

// ---- A row generator: CONNECT BY LEVEL <= n on DUAL ---------------------------

// Its rows read in order: the time must grow with the levels, not with
// their square (each row as large as its own columns, however deep).
void BM_RowGenerator(benchmark::State& state) {
  const int64_t levels = state.range(0);
  std::string path = TempPath("bench-generator.db");
  auto server = FileServer(path);
  auto s = server->OpenSession("kavro");
  std::string last;
  for (auto _ : state) {
    oradb::Result r = s->Execute("SELECT MAX(L) FROM (SELECT LEVEL L FROM DUAL CONNECT BY LEVEL <= " + std::to_string(levels) +
                                 " ORDER SIBLINGS BY 1)");
    last = r.rows.at(0).at(0).AsString();
  }
  if (last != std::to_string(levels)) state.SkipWithError(("the last row is " + last).c_str());
  s.reset();
  server.reset();
  RemoveDb(path);
}

BENCHMARK(BM_RowGenerator)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowGenerator)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100k_StandIn)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100k_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectBy_StandIn)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectBy_Recursive)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_Insert100k_StandIn/iterations:3", "BM_Insert100k_Raw/iterations:3", 1.5,
                                "plain SQLite opened as the stand-in opens it: 100,000 rows of plain C++ values by one "
                                "INSERT prepared in the timing, in one transaction, the commit included"},
                               {"BM_ConnectBy_StandIn/iterations:20", "BM_ConnectBy_Recursive/iterations:20", 1.5,
                                "plain SQLite opened as the stand-in opens it: a recursive query joining the four tables "
                                "once per level, carrying the returned columns, every row copied into C++ values"},
                               {"BM_RowGenerator/100000/iterations:3", "BM_RowGenerator/10000/iterations:10", 15,
                                "the same generator at 10,000 levels"}},
                              {{"BM_RowGenerator/100000/iterations:3", 1000, "ms"}}, {}, /*takeTurns=*/true);
}
