// Benchmarks of the database stand-in: a parameterised statement run through
// the stand-in against the same statement prepared directly on SQLite (the
// target is at most 1.3 times the direct cost), and a fresh database of the
// schema: opened as a copy of the image the build writes from db/, as every
// test and benchmark opens one (target: under 50 ms of CPU time), and, for
// comparison, built by running the schema files of db/. Ratios and targets
// are printed at the end by bench/RatioReporter.h.

// GCC 12 reports a false "may be used uninitialized" inside std::variant's
// move assignment once the benchmark loop is inlined; the value is set.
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

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_StandInSelectByKey/iterations:100000", "BM_DirectSqliteSelectByKey/iterations:100000", 1.3,
        "plain SQLite opened as the stand-in opens it: the same rows, the same SELECT prepared once, bound and "
        "stepped per key, the two columns copied into C++ values"}},
      {{"BM_FreshDatabaseFromImage", 50, "ms"}}, {}, /*takeTurns=*/true);
}
