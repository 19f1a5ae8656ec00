// Benchmarks measured against a floor in the same run: a console reporter
// that, once the runs are done, prints each stand-in time over its floor's
// time with the target ratio and whether it is met, and each figure that has
// a target of its own (a time not to exceed) with its target and whether it
// is met, and each counter that has a target of its own (a memory figure)
// with the worst of its repetitions. A benchmark that measures its floor
// itself reports the counters "ratio" and "target": those are printed with
// met / not met as well.
//
// The program's benchmarks run in rounds, each benchmark once a round, so a
// figure and its floor are measured in turns; a ratio is taken within each
// round (the figure's time over its floor's in that round), and the verdict
// is the median of those paired ratios, printed with their lowest and
// highest, so neither one lucky run of a floor nor one slow spell of a shared
// machine decides it. A time with a target of its own is judged by its
// median as well. The times compared are the process's CPU time (each run is
// single-threaded, so the wait for a processor does not count).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

//! The process's CPU time so far, in seconds: what a benchmark that times
//! its own steps (and its floor) compares.
inline double SegundosCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct RatioTarget {
  std::string measured;  //!< benchmark name of the stand-in's run
  std::string floor;     //!< benchmark name of the floor it is compared with
  double target;         //!< the ratio it must not exceed
  const char* definition = nullptr;  //!< what the floor does, printed under the ratios
};

//! A figure with a target of its own: its time (in the benchmark's unit) must not exceed limit.
struct TimeTarget {
  std::string measured;  //!< benchmark name
  double limit;          //!< the most it may take, in the benchmark's time unit
  const char* unit;      //!< that unit as printed ("ms")
};

//! A counter with a target of its own (a memory figure, say): its value must
//! not exceed limit in any repetition, so the worst repetition is compared.
struct CounterTarget {
  std::string measured;  //!< benchmark name
  std::string counter;   //!< the counter's name
  double limit;          //!< the most it may be
};

//! The median of values (the mean of the middle two for an even count), with
//! the lowest and the highest; all zero for none.
struct Mediana {
  double mediana = 0, menor = 0, maior = 0;
  size_t n = 0;

  explicit Mediana(std::vector<double> valores) : n(valores.size()) {
    if (valores.empty()) return;
    std::sort(valores.begin(), valores.end());
    menor = valores.front();
    maior = valores.back();
    const size_t meio = n / 2;
    mediana = n % 2 == 1 ? valores[meio] : (valores[meio - 1] + valores[meio]) / 2;
  }
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  //! The round the runs reported from now on belong to.
  void Round(int round) { round_ = round; }

  //! The context (machine, library) is printed before the first run only;
  //! the names' column is wide enough for every run after it.
  bool ReportContext(const Context& context) override {
    if (contextPrinted_) return true;
    contextPrinted_ = true;
    const bool ok = ConsoleReporter::ReportContext(context);
    name_field_width_ = std::max<size_t>(name_field_width_, 48);
    return ok;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
        const std::string name = r.run_name.str();
        times_[name][round_].push_back(r.GetAdjustedCPUTime());
        auto ratio = r.counters.find("ratio"), target = r.counters.find("target");
        if (ratio != r.counters.end() && target != r.counters.end()) {
          Counted& c = counted_[name];
          c.ratios.push_back(ratio->second.value);
          c.target = target->second.value;
        }
        for (const auto& [counter, value] : r.counters) {
          auto [w, fresh] = worst_.emplace(std::pair{name, counter}, value.value);
          if (!fresh) w->second = std::max(w->second, value.value);
        }
      }
    ConsoleReporter::ReportRuns(runs);
  }

  //! The ratios of measured over floor, one a round in which both ran (the
  //! k-th run of one in a round with the k-th of the other).
  std::vector<double> PairedRatios(const std::string& measured, const std::string& floor) const {
    std::vector<double> ratios;
    auto m = times_.find(measured), f = times_.find(floor);
    if (m == times_.end() || f == times_.end()) return ratios;
    for (const auto& [round, mt] : m->second) {
      auto ft = f->second.find(round);
      if (ft == f->second.end()) continue;
      for (size_t k = 0; k < mt.size() && k < ft->second.size(); ++k)
        if (ft->second[k] > 0) ratios.push_back(mt[k] / ft->second[k]);
    }
    return ratios;
  }

  //! Every time of name, all rounds.
  std::vector<double> Times(const std::string& name) const {
    std::vector<double> all;
    auto it = times_.find(name);
    if (it == times_.end()) return all;
    for (const auto& [round, ts] : it->second) all.insert(all.end(), ts.begin(), ts.end());
    return all;
  }

  //! Prints the ratios; returns the number of targets missed.
  int PrintRatios(const std::vector<RatioTarget>& targets) const {
    int missed = 0;
    if (!targets.empty() || !counted_.empty())
      std::printf("\n%-44s %10s %10s %7s %15s %3s %7s\n", "ratio (median of paired ratios)", "stand-in", "floor",
                  "ratio", "lowest-highest", "n", "target");
    for (const RatioTarget& t : targets) {
      const Mediana r(PairedRatios(t.measured, t.floor));
      if (r.n == 0) continue;
      const bool ok = r.mediana <= t.target;
      if (!ok) ++missed;
      std::printf("%-44s %10.1f %10.1f %7.2f %7.2f-%-7.2f %3zu %7.2f %s\n", t.measured.c_str(),
                  Mediana(Times(t.measured)).mediana, Mediana(Times(t.floor)).mediana, r.mediana, r.menor, r.maior, r.n,
                  t.target, ok ? "met" : "not met");
    }
    for (const auto& [name, c] : counted_) {
      const Mediana r(c.ratios);
      const bool ok = r.mediana <= c.target;
      if (!ok) ++missed;
      std::printf("%-44s %10s %10s %7.2f %7.2f-%-7.2f %3zu %7.2f %s\n", name.c_str(), "", "", r.mediana, r.menor,
                  r.maior, r.n, c.target, ok ? "met" : "not met");
    }
    for (const RatioTarget& t : targets)
      if (t.definition) std::printf("floor %s: %s\n", t.floor.c_str(), t.definition);
    return missed;
  }

  //! Prints the figures with a target of their own (median time); returns the number missed.
  int PrintTimes(const std::vector<TimeTarget>& targets) const {
    int missed = 0;
    if (!targets.empty())
      std::printf("\n%-44s %10s %17s %3s %10s\n", "figure (median)", "time", "lowest-highest", "n", "target");
    for (const TimeTarget& t : targets) {
      const Mediana m(Times(t.measured));
      if (m.n == 0) continue;
      const bool ok = m.mediana <= t.limit;
      if (!ok) ++missed;
      std::printf("%-44s %8.1f%-2s %8.1f-%-8.1f %3zu %8.1f%-2s %s\n", t.measured.c_str(), m.mediana, t.unit, m.menor,
                  m.maior, m.n, t.limit, t.unit, ok ? "met" : "not met");
    }
    return missed;
  }

  //! Prints the counters with a target of their own (worst run); returns the number missed.
  int PrintCounters(const std::vector<CounterTarget>& targets) const {
    int missed = 0;
    if (!targets.empty()) std::printf("\n%-44s %-20s %8s %8s\n", "figure", "counter", "worst", "target");
    for (const CounterTarget& t : targets) {
      auto w = worst_.find({t.measured, t.counter});
      if (w == worst_.end()) continue;
      bool ok = w->second <= t.limit;
      if (!ok) ++missed;
      std::printf("%-44s %-20s %8.2f %8.2f %s\n", t.measured.c_str(), t.counter.c_str(), w->second, t.limit,
                  ok ? "met" : "not met");
    }
    return missed;
  }

 private:
  struct Counted {
    std::vector<double> ratios;  //!< the ratio of each run
    double target = 0;
  };
  int round_ = 0;
  bool contextPrinted_ = false;
  std::map<std::string, std::map<int, std::vector<double>>> times_;  //!< each run's CPU time, by round
  std::map<std::string, Counted> counted_;                             //!< the runs' own ratios and target
  std::map<std::pair<std::string, std::string>, double> worst_;       //!< each run's counters, the largest value
};

//! How many rounds a program runs unless its command line asks for another
//! number with --benchmark_repetitions.
constexpr int kRounds = 7;

//! pattern as a filter that matches exactly the benchmark named name.
inline std::string OnlyThis(const std::string& name) {
  std::string re = "^";
  for (char c : name) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) re += '\\';
    re += c;
  }
  return re + "$";
}

//! main() of a ratio benchmark program: runs the benchmarks in rounds
//! (kRounds, or the number --benchmark_repetitions gives) and prints the
//! ratios and the figures with targets of those that ran.
//!
//! Each round runs the figure of every ratio target next to its floors (a
//! figure with two floors between them once), one benchmark at a time, then
//! every other benchmark of the program once; a benchmark that sets its own
//! repetitions runs them in each round. takeTurns: the order of the pairs is
//! reversed every other round, so neither side always runs first, and the
//! other benchmarks run in random order within the round. Only for programs
//! whose benchmarks do not depend on each other's order; without it every
//! round keeps the order the targets give. A --benchmark_filter on the
//! command line selects the benchmarks instead: each round then runs those,
//! in the order they are defined (in random order with takeTurns).
inline int RunWithRatios(int argc, char** argv, const std::vector<RatioTarget>& targets,
                         const std::vector<TimeTarget>& times = {}, const std::vector<CounterTarget>& counters = {},
                         bool takeTurns = false) {
  std::vector<char*> args;
  int rounds = kRounds;
  const std::string repetitionsFlag = "--benchmark_repetitions=";
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind(repetitionsFlag, 0) == 0)
      rounds = std::max(1, std::atoi(a.c_str() + repetitionsFlag.size()));
    else
      args.push_back(argv[i]);
  }
  auto given = [&args](const char* flag) {
    return std::any_of(args.begin(), args.end(), [flag](const char* a) { return std::string(a).rfind(flag, 0) == 0; });
  };
  const bool filtered = given("--benchmark_filter");
  std::string once = repetitionsFlag + "1";
  args.push_back(once.data());
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  if (takeTurns && !given("--benchmark_enable_random_interleaving")) args.push_back(interleaving.data());
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);

  // The pairs' benchmarks in order: each figure, then its floors.
  std::vector<std::string> paired;
  auto add = [&paired](const std::string& name) {
    if (std::find(paired.begin(), paired.end(), name) == paired.end()) paired.push_back(name);
  };
  for (const RatioTarget& t : targets) {
    add(t.measured);
    for (const RatioTarget& u : targets)
      if (u.measured == t.measured) add(u.floor);
  }
  std::string others = "-^(";
  for (size_t i = 0; i < paired.size(); ++i) others += (i ? "|" : "") + OnlyThis(paired[i]).substr(1, OnlyThis(paired[i]).size() - 2);
  others += ")$";

  RatioReporter reporter;
  bool hasOthers = false;
  for (int round = 0; round < rounds; ++round) {
    reporter.Round(round);
    if (filtered) {
      benchmark::RunSpecifiedBenchmarks(&reporter);
      continue;
    }
    std::vector<std::string> order = paired;
    if (takeTurns && round % 2 == 1) std::reverse(order.begin(), order.end());
    for (const std::string& name : order) benchmark::RunSpecifiedBenchmarks(&reporter, OnlyThis(name));
    if (paired.empty()) {
      benchmark::RunSpecifiedBenchmarks(&reporter);
    } else if (round == 0) {
      // Whether the program has other benchmarks is known once they are looked for: the
      // library's complaint about a filter that matches none is not shown.
      std::streambuf* err = std::cerr.rdbuf(nullptr);
      std::streambuf* log = std::clog.rdbuf(nullptr);
      hasOthers = benchmark::RunSpecifiedBenchmarks(&reporter, others) > 0;
      std::clog.rdbuf(log);
      std::cerr.rdbuf(err);
    } else if (hasOthers) {
      benchmark::RunSpecifiedBenchmarks(&reporter, others);
    }
  }
  int missed = reporter.PrintRatios(targets) + reporter.PrintTimes(times) + reporter.PrintCounters(counters);
  benchmark::Shutdown();
  return missed == 0 ? 0 : 1;
}

}  // namespace bench
