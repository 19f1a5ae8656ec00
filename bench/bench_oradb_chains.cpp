// Long conditions on the database stand-in: an AND chain of 10,000, 30,000
// and 100,000 terms in a WHERE on a table, each run read, translated,
// prepared and run anew (its first term differs from run to run, so no
// cached statement is reused). The time must grow linearly with the terms:
// 30,000 terms at most 4.5 times (3 times the terms, with half again for
// noise) and 100,000 terms at most 15 times what 10,000 take; 100,000 terms
// within 5 seconds. Each run's statement stays cached (the server's and the
// session's caches keep it for a run of the same text): what it keeps there,
// in bytes a term (kept_per_term), is at most 400.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "RatioReporter.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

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
  long run = 0;
  std::string count;
  const size_t before = mallinfo2().uordblks;
  for (auto _ : state) {
    oradb::Result r = s->Execute("SELECT COUNT(*) FROM KAVRO.T_CADEIA WHERE ID > " + std::to_string(-++run) + rest);
    count = r.rows.at(0).at(0).AsString();
  }
  const double kept = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
  state.counters["kept_per_term"] = kept / static_cast<double>(state.iterations()) / terms;
  if (count != "9") state.SkipWithError(("the chain counted " + count + " rows, not 9").c_str());
}

BENCHMARK(BM_AndChain)->Arg(10000)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AndChain)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AndChain)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* floor = "the same statement at 10,000 terms";
  return bench::RunWithRatios(argc, argv,
                              {{"BM_AndChain/30000/iterations:3", "BM_AndChain/10000/iterations:6", 4.5, floor},
                               {"BM_AndChain/100000/iterations:2", "BM_AndChain/10000/iterations:6", 15, floor}},
                              {{"BM_AndChain/100000/iterations:2", 5000, "ms"}},
                              {{"BM_AndChain/100000/iterations:2", "kept_per_term", 400}}, /*takeTurns=*/true);
}
