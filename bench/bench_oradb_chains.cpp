// Long conditions on the database stand-in, each run read, translated,
// prepared and run anew (its first term differs from run to run, so no
// cached statement is reused):
// - an AND chain of 10,000, 30,000 and 100,000 terms of three constants in a
//   WHERE on a table (BM_AndChain), and the same of distinct constants,
//   `V <> k` (BM_DistinctConstants/n/0) and `V <> ID + k`, a column on each
//   side (BM_DistinctConstants/n/1). The time must grow linearly with the
//   terms: 30,000 terms at most 4.5 times (3 times the terms, with half again
//   for noise) and 100,000 terms at most 15 times what 10,000 take; 100,000
//   terms within 5 seconds. Each run's statement stays cached (the server's
//   and the session's caches keep it for a run of the same text): what it
//   keeps there, in bytes a term (kept_per_term), is at most 400 (800 for
//   `V <> ID + k`, whose terms hold twice the text and instructions).
// - 1,000 equalities of an indexed column joined by OR on a table of
//   1,000,000 rows, at most 2 times the same keys as an IN list
//   (BM_OrEqualities/1 against BM_OrEqualities/0): the list's plan, an index
//   search a key.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

// Runs `WHERE ID > -n` followed by the chain's other terms on the ten rows
// of T_CADEIA, n new each run; the chain must leave 9 rows.
void RunChain(benchmark::State& state, oradb::Session& s, const std::string& rest, int terms) {
  long run = 0;
  std::string count;
  // A first run, untimed: the memory the parser keeps for the next statement
  // is taken before what the runs keep is counted.
  s.Execute("SELECT COUNT(*) FROM KAVRO.T_CADEIA WHERE ID > " + std::to_string(-++run) + rest);
  const size_t before = mallinfo2().uordblks;
  for (auto _ : state) {
    oradb::Result r = s.Execute("SELECT COUNT(*) FROM KAVRO.T_CADEIA WHERE ID > " + std::to_string(-++run) + rest);
    count = r.rows.at(0).at(0).AsString();
  }
  const double kept = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
  state.counters["kept_per_term"] = kept / static_cast<double>(state.iterations()) / terms;
  if (count != "9") state.SkipWithError(("the chain counted " + count + " rows, not 9").c_str());
}

// A table of ten rows, and a condition of `terms` terms on them that only
// its last half decides.
void BM_AndChain(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
  auto s = server->OpenSession("kavro");
  s->Execute("CREATE TABLE KAVRO.T_CADEIA (ID NUMBER, V NUMBER)");
  for (int i = 1; i <= 10; ++i) s->Execute("INSERT INTO KAVRO.T_CADEIA (ID, V) VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
  std::string rest;
  for (int i = 1; i < terms; ++i) rest += i == terms * 3 / 4 ? " AND V <> 7" : " AND V >= " + std::to_string(i % 3 - 2);
  RunChain(state, *s, rest, terms);
}

BENCHMARK(BM_AndChain)->Arg(10000)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AndChain)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AndChain)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

// A table of ten rows (ID = V = 1 to 10), and a condition of `terms` terms
// on them, each with its own constant: `V <> k` (form 0) or `V <> ID + k`
// (form 1), k from 11 on; the term `V <> 7` three quarters along decides it.
void BM_DistinctConstants(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  const bool bothSides = state.range(1) == 1;
  auto server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
  auto s = server->OpenSession("kavro");
  s->Execute("CREATE TABLE KAVRO.T_CADEIA (ID NUMBER, V NUMBER)");
  for (int i = 1; i <= 10; ++i) s->Execute("INSERT INTO KAVRO.T_CADEIA (ID, V) VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
  std::string rest;
  for (int i = 1; i < terms; ++i)
    rest += i == terms * 3 / 4 ? " AND V <> 7" : (bothSides ? " AND V <> ID + " : " AND V <> ") + std::to_string(i + 10);
  RunChain(state, *s, rest, terms);
}

BENCHMARK(BM_DistinctConstants)->Args({10000, 0})->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctConstants)->Args({30000, 0})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctConstants)->Args({100000, 0})->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctConstants)->Args({10000, 1})->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctConstants)->Args({30000, 1})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctConstants)->Args({100000, 1})->Iterations(2)->Unit(benchmark::kMillisecond);

// A table of 1,000,000 rows indexed on K (K = 1 to 1,000,000), made once
// for the program.
oradb::Session& MillionRows() {
  static std::unique_ptr<oradb::Server> server;
  static std::unique_ptr<oradb::Session> session;
  if (!session) {
    server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
    session = server->OpenSession("kavro");
    session->Execute("CREATE TABLE KAVRO.T_CHAVES (K NUMBER, V NUMBER)");
    session->Execute("CREATE TABLE KAVRO.T_MIL (N NUMBER)");
    session->Execute("INSERT INTO KAVRO.T_MIL SELECT LEVEL - 1 FROM DUAL CONNECT BY LEVEL <= 1000");
    session->Execute("INSERT INTO KAVRO.T_CHAVES SELECT A.N * 1000 + B.N + 1, B.N FROM KAVRO.T_MIL A, KAVRO.T_MIL B");
    session->Execute("CREATE INDEX KAVRO.I_CHAVES_K ON KAVRO.T_CHAVES (K)");
    session->Commit();
  }
  return *session;
}

// 1,000 keys of T_CHAVES in a row, from one more in each run: as K = k1 OR K = k2 ...
// (range 1) or as K IN (k1, k2, ...) (range 0). Each key finds its row.
void BM_OrEqualities(benchmark::State& state) {
  const bool orChain = state.range(0) == 1;
  oradb::Session& s = MillionRows();
  static long run = 0;
  std::string count;
  for (auto _ : state) {
    const long first = ++run % 999000 + 1;
    std::string keys;
    for (long k = first; k < first + 1000; ++k)
      keys += (k == first ? "" : orChain ? " OR K = " : ", ") + std::to_string(k);
    const std::string where = orChain ? "K = " + keys : "K IN (" + keys + ")";
    oradb::Result r = s.Execute("SELECT COUNT(*) FROM KAVRO.T_CHAVES WHERE " + where);
    count = r.rows.at(0).at(0).AsString();
  }
  if (count != "1000") state.SkipWithError(("the keys found " + count + " rows, not 1000").c_str());
}

BENCHMARK(BM_OrEqualities)->Arg(0)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrEqualities)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* floor = "the same statement at 10,000 terms";
  const char* list = "the same keys as an IN list";
  std::vector<bench::RatioTarget> ratios;
  std::vector<bench::TimeTarget> times;
  std::vector<bench::CounterTarget> kept;
  // Each chain by its benchmark's name and what follows its number of terms.
  for (auto [name, form] : {std::pair{"BM_AndChain/", ""}, {"BM_DistinctConstants/", "/0"}, {"BM_DistinctConstants/", "/1"}}) {
    auto at = [&](const char* terms, const char* iterations) { return std::string(name) + terms + form + "/iterations:" + iterations; };
    const std::string at10 = at("10000", "6"), at30 = at("30000", "3"), at100 = at("100000", "2");
    ratios.push_back({at30, at10, 4.5, floor});
    ratios.push_back({at100, at10, 15, floor});
    times.push_back({at100, 5000, "ms"});
    kept.push_back({at100, "kept_per_term", std::string(form) == "/1" ? 800.0 : 400.0});
  }
  ratios.push_back({"BM_OrEqualities/1/iterations:50", "BM_OrEqualities/0/iterations:50", 2, list});
  return bench::RunWithRatios(argc, argv, ratios, times, kept, /*takeTurns=*/true);
}
