// Benchmarks of the data layer on a fresh database stand-in, each over 100,000
// rows: the paths a supplier-file import and a register save take.
//   - a parameterised INSERT through Query::ExecSQL per line, in one
//     transaction (the import; target: 100,000 lines under 0.5 s with the
//     writes and the commit, printed with met / not met at the end);
//   - Append + Post into a cached query with an update object, then
//     ApplyUpdates + CommitUpdates in one transaction (a register save);
//   - opening a query of 100,000 rows and walking it with Next, reading three fields;
//   - Locate on a 100,000-row dataset (one call per iteration).

// GCC 12 reports a false "may be used uninitialized" inside std::variant's
// move assignment once the benchmark loop is inlined; the value is set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "RatioReporter.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

constexpr int kRows = 100000;

//! A fresh stand-in built from db/, the host's session on it and "Data_Base"
//! adopting that session, with an empty table for the rows.
class Fixture {
 public:
  Fixture() {
    oradb::ServerOptions options;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    server_ = schema::AbreServidor(options);
    session_ = server_->OpenSession("kavro");
    database_ = std::make_unique<data::Database>("Data_Base");
    database_->DriverName = "ORACLE";
    database_->AdoptSession(session_.get());
    session_->Execute("CREATE TABLE KAVRO_VEN.T_BENCH_DATA (ID NUMBER(10) NOT NULL PRIMARY KEY, "
                      "NOME VARCHAR2(40), VALOR NUMBER(12,2))");
  }
  ~Fixture() {
    database_.reset();  // drops the adopted session without closing it
    session_.reset();
    server_.reset();
  }

  data::Database& Database() { return *database_; }
  oradb::Session& Session() { return *session_; }

  //! Fills the table with kRows rows in one transaction.
  void Fill() {
    data::Query q("Data_Base");
    q.SQL().Add("INSERT INTO KAVRO_VEN.T_BENCH_DATA (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    database_->StartTransaction();
    for (int i = 1; i <= kRows; ++i) {
      q.ParamByName("ID").SetAsInteger(i);
      q.ParamByName("NOME").SetAsString("produto " + std::to_string(i));
      q.ParamByName("VALOR").SetAsFloat(i * 1.5);
      q.ExecSQL();
    }
    database_->Commit();
  }
  void Empty() { session_->Execute("DELETE FROM KAVRO_VEN.T_BENCH_DATA"); }

 private:
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

//! One import: kRows parameterised INSERTs through ExecSQL in one transaction, committed.
void BM_ImportInsertExecSQL(benchmark::State& state) {
  Fixture fx;
  data::Query q("Data_Base");
  q.SQL().Add("INSERT INTO KAVRO_VEN.T_BENCH_DATA (ID, NOME, VALOR)");
  q.SQL().Add("VALUES (:ID, :NOME, :VALOR)");
  for (auto _ : state) {
    fx.Database().StartTransaction();
    for (int i = 1; i <= kRows; ++i) {
      q.ParamByName("ID").SetAsInteger(i);
      q.ParamByName("NOME").SetAsString("produto " + std::to_string(i));
      q.ParamByName("VALOR").SetAsFloat(i * 1.5);
      q.ExecSQL();
    }
    fx.Database().Commit();
    state.PauseTiming();
    fx.Empty();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportInsertExecSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

//! One register save of kRows new rows: Append + Post into the cache, then
//! ApplyUpdates and CommitUpdates in one transaction. Counters split the two phases.
void BM_CachedAppendPostApply(benchmark::State& state) {
  Fixture fx;
  data::UpdateSQL upd;
  upd.InsertSQL().Add("INSERT INTO KAVRO_VEN.T_BENCH_DATA (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
  upd.ModifySQL().Add("UPDATE KAVRO_VEN.T_BENCH_DATA SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
  upd.DeleteSQL().Add("DELETE FROM KAVRO_VEN.T_BENCH_DATA WHERE ID = :OLD_ID");
  double post = 0, apply = 0;
  for (auto _ : state) {
    data::Query q("Data_Base");
    q.SQL().Add("SELECT ID, NOME, VALOR FROM KAVRO_VEN.T_BENCH_DATA ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    data::Field& id = q.FieldByName("ID");
    data::Field& nome = q.FieldByName("NOME");
    data::Field& valor = q.FieldByName("VALOR");
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= kRows; ++i) {
      q.Append();
      id.SetAsInteger(i);
      nome.SetAsString("produto " + std::to_string(i));
      valor.SetAsFloat(i * 1.5);
      q.Post();
    }
    auto t1 = std::chrono::steady_clock::now();
    fx.Database().StartTransaction();
    q.ApplyUpdates();
    fx.Database().Commit();
    q.CommitUpdates();
    auto t2 = std::chrono::steady_clock::now();
    post += Seconds(t1 - t0);
    apply += Seconds(t2 - t1);
    state.PauseTiming();
    q.Close();
    fx.Empty();
    state.ResumeTiming();
  }
  state.counters["append_post_ms"] = benchmark::Counter(post * 1000 / static_cast<double>(state.iterations()));
  state.counters["apply_commit_ms"] = benchmark::Counter(apply * 1000 / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CachedAppendPostApply)->Unit(benchmark::kMillisecond)->Iterations(3);

//! Opens a query of kRows rows and walks it with Next, reading three fields.
void BM_OpenAndWalk(benchmark::State& state) {
  Fixture fx;
  fx.Fill();
  data::Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, VALOR FROM KAVRO_VEN.T_BENCH_DATA WHERE ID > :MINIMO ORDER BY ID");
  q.ParamByName("MINIMO").SetAsInteger(0);
  for (auto _ : state) {
    q.Open();
    int64_t ids = 0;
    size_t chars = 0;
    double total = 0;
    while (!q.Eof()) {
      ids += q.FieldByName("ID").AsInteger();
      chars += q.FieldByName("NOME").AsString().size();
      total += q.FieldByName("VALOR").AsFloat();
      q.Next();
    }
    q.Close();
    benchmark::DoNotOptimize(ids);
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenAndWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

//! Locate on a kRows-row dataset; the keys spread over the whole table
//! (arg 0: by the integer key; arg 1: by the text, without regard to case).
void BM_Locate(benchmark::State& state) {
  Fixture fx;
  fx.Fill();
  data::Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, VALOR FROM KAVRO_VEN.T_BENCH_DATA ORDER BY ID");
  q.Open();
  const bool byText = state.range(0) == 1;
  int64_t n = 0, found = 0;
  for (auto _ : state) {
    int64_t key = (n++ * 7919) % kRows + 1;
    bool ok = byText ? q.Locate("NOME", core::Variant("PRODUTO " + std::to_string(key)), data::loCaseInsensitive)
                     : q.Locate("ID", core::Variant(key));
    found += ok;
  }
  if (found != n) state.SkipWithError("Locate missed a key");
}
BENCHMARK(BM_Locate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {}, {{"BM_ImportInsertExecSQL/iterations:3", 500, "ms"}});
}
