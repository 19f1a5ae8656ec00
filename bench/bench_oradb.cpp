// Benchmarks of the database stand-in: a parameterised statement run through
// the stand-in against the same statement prepared directly on SQLite (the
// target is at most 1.3 times the direct cost), and a fresh database of the
// schema: opened as a copy of the image the build writes from db/, as every
// test and benchmark opens one (target: under 50 ms of CPU time), and, for
// comparison, built by running the schema files of db/; and a concatenation
// of 100,000 operands against one of 10,000 (linear growth); and the check
// a session makes before each statement for another process's DDL, against
// the select by key that carries it (target: at most 5 percent of it).
// Ratios and targets are printed at the end by bench/RatioReporter.h.

// GCC 12 reports a false "may be used uninitialized" inside std::variant's
// move assignment once the benchmark loop is inlined; the value is set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <utility>

#include "ArquivosDoBenchmark.h"
#include "PisoSqlite.h"
#include "RatioReporter.h"
#include "platform/core/Env.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

constexpr int kRows = 1000;

std::unique_ptr<oradb::Server> MakeServer() { return schema::AbreServidor(testsupport::OpcoesBancoNovo()); }

void FillStandIn(oradb::Session& s) {
  s.Execute("CREATE TABLE KAVRO_VEN.T_BENCH (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2))");
  s.StartTransaction();
  for (int i = 0; i < kRows; ++i)
    s.Execute("INSERT INTO KAVRO_VEN.T_BENCH (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)",
              {{"ID", core::Variant(i), oradb::ColumnType::Unknown},
               {"NOME", core::Variant("produto " + std::to_string(i)), oradb::ColumnType::Unknown},
               {"VALOR", core::Variant(i * 1.5), oradb::ColumnType::Unknown}});
  s.Commit();
}

void BM_StandInSelectByKey(benchmark::State& state) {
  auto server = MakeServer();
  auto s = server->OpenSession("kavro");
  FillStandIn(*s);
  oradb::Binds binds{{"ID", core::Variant(0), oradb::ColumnType::Unknown}};
  const std::string sql = "SELECT NOME, VALOR FROM KAVRO_VEN.T_BENCH WHERE ID = :ID";
  int i = 0;
  for (auto _ : state) {
    binds[0].value = core::Variant(static_cast<int64_t>(i++ % kRows));
    oradb::Result r = s->Execute(sql, binds);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StandInSelectByKey)->Iterations(100000);

void BM_DirectSqliteSelectByKey(benchmark::State& state) {
  std::string path = bench::TempPath("bench-direct.db");
  bench::RemoveDb(path);
  // Opened as the stand-in opens its private temporary database.
  sqlite3* db = bench::AbrePiso(path, /*temporario=*/true);
  sqlite3_exec(db, "CREATE TABLE \"KAVRO_VEN.T_BENCH\" (\"ID\" NUMBER(10,0) NOT NULL, \"NOME\" VARCHAR2(40), \"VALOR\" NUMBER(12,2), PRIMARY KEY (\"ID\"))",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO \"KAVRO_VEN.T_BENCH\" VALUES (?1, ?2, ?3)", -1, &ins, nullptr);
  for (int i = 0; i < kRows; ++i) {
    std::string nome = "produto " + std::to_string(i);
    sqlite3_bind_int(ins, 1, i);
    sqlite3_bind_text(ins, 2, nome.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, i * 1.5);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT \"T_BENCH\".\"NOME\" AS \"NOME\", \"T_BENCH\".\"VALOR\" AS \"VALOR\" FROM \"KAVRO_VEN.T_BENCH\" AS \"T_BENCH\" WHERE \"T_BENCH\".\"ID\" = ?1",
                     -1, &st, nullptr);
  int i = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, i++ % kRows);
    std::string nome;
    double valor = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      valor = sqlite3_column_double(st, 1);
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(nome);
    benchmark::DoNotOptimize(valor);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  bench::RemoveDb(path);
}
BENCHMARK(BM_DirectSqliteSelectByKey)->Iterations(100000);

// The check each statement makes when nothing changed: one step of the kept
// PRAGMA main.data_version on the session's connection and a comparison with
// the version last seen (SessionImpl::FollowCommits), on a database file the
// stand-in made and holds open. The session makes it where a read of the
// file is open (a query's first step, an engine transaction): here a query
// stepped to its first row holds the read.
void BM_CatalogCheck(benchmark::State& state) {
  const std::string path = bench::TempPath("bench-catalog-check.db");
  bench::RemoveDb(path);
  auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo(path));
  sqlite3* db = bench::AbrePiso(path);
  sqlite3_stmt* st = bench::PreparaPiso(db, "PRAGMA main.data_version");
  sqlite3_stmt* query = bench::PreparaPiso(db, "SELECT kind FROM main.\"ORADB$OBJECTS\"");
  if (sqlite3_step(query) != SQLITE_ROW) state.SkipWithError("no row holds the read open");
  long long seen = -1, follows = 0;
  for (auto _ : state) {
    const long long version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    if (version != seen) {
      seen = version;
      ++follows;
    }
    benchmark::DoNotOptimize(follows);
  }
  state.counters["follows"] = static_cast<double>(follows);
  sqlite3_finalize(query);
  sqlite3_finalize(st);
  sqlite3_close(db);
  server.reset();
  bench::RemoveDb(path);
}
BENCHMARK(BM_CatalogCheck)->Iterations(100000);

void BM_StandInInsertInTransaction(benchmark::State& state) {
  auto server = MakeServer();
  auto s = server->OpenSession("kavro");
  s->StartTransaction();
  oradb::Binds binds{{"CHAVE", core::Variant(1), oradb::ColumnType::Unknown}, {"DADOS", core::Variant(0), oradb::ColumnType::Unknown}};
  int i = 0;
  for (auto _ : state) {
    binds[1].value = core::Variant(i++);
    s->Execute("INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )", binds);
  }
  s->Rollback();
}
BENCHMARK(BM_StandInInsertInTransaction)->Iterations(100000);

void BM_FreshDatabaseFromImage(benchmark::State& state) {
  for (auto _ : state) {
    auto server = MakeServer();
    benchmark::DoNotOptimize(server);
  }
}
BENCHMARK(BM_FreshDatabaseFromImage)->Unit(benchmark::kMillisecond);

void BM_FreshDatabaseFromSchema(benchmark::State& state) {
  oradb::ServerOptions options;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  for (auto _ : state) {
    auto server = schema::AbreServidor(options);
    benchmark::DoNotOptimize(server);
  }
}
BENCHMARK(BM_FreshDatabaseFromSchema)->Unit(benchmark::kMillisecond);

using bench::SegundosCpu;

// A concatenation's cost grows with its length: one statement of 10,000
// operands and one of 100,000 (a CLOB operand first, so no text limit), each
// read, translated and run afresh (a new alias each time, so the statement
// cache does not answer). Linear growth makes the larger about 10 times the
// smaller; the ratio's target is 20 (a cost per operand that grew with the
// length would give 100).
std::string Concatenacao(int operandos, int vez) {
  std::string sql = "SELECT LENGTH(TO_CLOB('c')";
  sql.reserve(static_cast<size_t>(operandos) * 8 + 64);
  for (int i = 0; i < operandos; ++i) sql += " || 'ab'";
  return sql + ") V" + std::to_string(vez) + " FROM DUAL";
}

void BM_ConcatenacaoLonga(benchmark::State& state) {
  auto server = MakeServer();
  auto s = server->OpenSession("kavro");
  int vez = 0;
  // Once of each before the clock, so that both run on a heap already grown to them.
  s->Execute(Concatenacao(10'000, vez++));
  s->Execute(Concatenacao(100'000, vez++));
  double dezMil = 0, cemMil = 0;
  for (auto _ : state) {
    for (auto [operandos, total] : {std::pair{10'000, &dezMil}, std::pair{100'000, &cemMil}}) {
      const std::string sql = Concatenacao(operandos, vez++);
      const double inicio = SegundosCpu();
      oradb::Result r = s->Execute(sql);
      *total += SegundosCpu() - inicio;
      if (r.rows.at(0).at(0).AsInt64() != 1 + 2 * operandos) state.SkipWithError("wrong length");
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_10k"] = benchmark::Counter(dezMil * 1000 / n);
  state.counters["ms_100k"] = benchmark::Counter(cemMil * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(dezMil > 0 ? cemMil / dezMil : 0);
  state.counters["target"] = 20;
}
BENCHMARK(BM_ConcatenacaoLonga)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_StandInSelectByKey/iterations:100000", "BM_DirectSqliteSelectByKey/iterations:100000", 1.3,
        "plain SQLite opened as the stand-in opens it: the same rows, the same SELECT prepared once, bound and "
        "stepped per key, the two columns copied into C++ values"},
       {"BM_CatalogCheck/iterations:100000", "BM_StandInSelectByKey/iterations:100000", 0.05,
        "the stand-in's select by key above, which makes the check before it runs"}},
      {{"BM_FreshDatabaseFromImage", 50, "ms"}}, {}, /*takeTurns=*/true);
}
