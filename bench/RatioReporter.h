// Benchmarks measured against a floor in the same run: a console reporter
// that, once the runs are done, prints each stand-in time over its floor's
// time with the target ratio and whether it is met, and each figure that has
// a target of its own (a time not to exceed) with its target and whether it
// is met, and each counter that has a target of its own (a memory figure)
// with the worst of its repetitions. A benchmark that measures its floor
// itself reports the counters "ratio" and "target": those are printed with
// met / not met as well. The times compared are
// the process's CPU time (each run is single-threaded, so on a machine shared
// with other work the wait for a processor does not count), the best of the
// repetitions when --benchmark_repetitions asks for several.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        auto [it, fresh] = seconds_.emplace(r.run_name.str(), r.GetAdjustedCPUTime());
        if (!fresh) it->second = std::min(it->second, r.GetAdjustedCPUTime());
        auto ratio = r.counters.find("ratio"), target = r.counters.find("target");
        if (ratio != r.counters.end() && target != r.counters.end()) {
          auto [c, first] = counted_.emplace(r.run_name.str(), std::pair{ratio->second.value, target->second.value});
          if (!first) c->second.first = std::min(c->second.first, ratio->second.value);
        }
        for (const auto& [name, counter] : r.counters) {
          auto [w, fresh] = worst_.emplace(std::pair{r.run_name.str(), name}, counter.value);
          if (!fresh) w->second = std::max(w->second, counter.value);
        }
      }
    ConsoleReporter::ReportRuns(runs);
  }

  //! Prints the ratios; returns the number of targets missed.
  int PrintRatios(const std::vector<RatioTarget>& targets) const {
    int missed = 0;
    if (!targets.empty() || !counted_.empty())
      std::printf("\n%-44s %10s %10s %7s %7s\n", "ratio", "stand-in", "floor", "ratio", "target");
    for (const RatioTarget& t : targets) {
      auto m = seconds_.find(t.measured), f = seconds_.find(t.floor);
      if (m == seconds_.end() || f == seconds_.end() || f->second <= 0) continue;
      double ratio = m->second / f->second;
      bool ok = ratio <= t.target;
      if (!ok) ++missed;
      std::printf("%-44s %10.1f %10.1f %7.2f %7.2f %s\n", t.measured.c_str(), m->second, f->second, ratio, t.target,
                  ok ? "met" : "not met");
    }
    for (const auto& [name, c] : counted_) {
      bool ok = c.first <= c.second;
      if (!ok) ++missed;
      std::printf("%-44s %10s %10s %7.2f %7.2f %s\n", name.c_str(), "", "", c.first, c.second, ok ? "met" : "not met");
    }
    for (const RatioTarget& t : targets)
      if (t.definition) std::printf("floor %s: %s\n", t.floor.c_str(), t.definition);
    return missed;
  }

  //! Prints the figures with a target of their own; returns the number missed.
  int PrintTimes(const std::vector<TimeTarget>& targets) const {
    int missed = 0;
    if (!targets.empty()) std::printf("\n%-44s %10s %10s\n", "figure", "time", "target");
    for (const TimeTarget& t : targets) {
      auto m = seconds_.find(t.measured);
      if (m == seconds_.end()) continue;
      bool ok = m->second <= t.limit;
      if (!ok) ++missed;
      std::printf("%-44s %8.1f%-2s %8.1f%-2s %s\n", t.measured.c_str(), m->second, t.unit, t.limit, t.unit,
                  ok ? "met" : "not met");
    }
    return missed;
  }

  //! Prints the counters with a target of their own (worst repetition); returns the number missed.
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
  std::map<std::string, double> seconds_;
  std::map<std::string, std::pair<double, double>> counted_;  //!< a run's own ratio (best) and target
  std::map<std::pair<std::string, std::string>, double> worst_;  //!< each run's counters, the largest value
};

//! main() of a ratio benchmark program: runs the benchmarks selected on the
//! command line and prints the ratios and the figures with targets of those that ran.
//! Three repetitions unless the command line asks for another number.
//! takeTurns: the repetitions of the program's benchmarks run in turns, in
//! random order (unless the command line says otherwise), so a slow spell of
//! a shared machine falls on a figure and its floor alike instead of on all
//! the repetitions of one of them. Only for programs whose benchmarks do not
//! depend on each other's order and measure no memory.
inline int RunWithRatios(int argc, char** argv, const std::vector<RatioTarget>& targets,
                         const std::vector<TimeTarget>& times = {}, const std::vector<CounterTarget>& counters = {},
                         bool takeTurns = false) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&args](const char* flag) {
    return std::any_of(args.begin(), args.end(), [flag](const char* a) { return std::string(a).rfind(flag, 0) == 0; });
  };
  std::string repetitions = "--benchmark_repetitions=3";
  if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  if (takeTurns && !given("--benchmark_enable_random_interleaving")) args.push_back(interleaving.data());
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int missed = reporter.PrintRatios(targets) + reporter.PrintTimes(times) + reporter.PrintCounters(counters);
  benchmark::Shutdown();
  return missed == 0 ? 0 : 1;
}

}  // namespace bench
