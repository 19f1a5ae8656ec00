// Benchmarks measured against a floor in the same run: a console reporter
// that, once the runs are done, prints each stand-in time over its floor's
// time with the target ratio and whether it is met. The times compared are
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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        auto [it, fresh] = seconds_.emplace(r.run_name.str(), r.GetAdjustedCPUTime());
        if (!fresh) it->second = std::min(it->second, r.GetAdjustedCPUTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }

  //! Prints the ratios; returns the number of targets missed.
  int PrintRatios(const std::vector<RatioTarget>& targets) const {
    int missed = 0;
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
    for (const RatioTarget& t : targets)
      if (t.definition) std::printf("floor %s: %s\n", t.floor.c_str(), t.definition);
    return missed;
  }

 private:
  std::map<std::string, double> seconds_;
};

//! main() of a ratio benchmark program: runs the benchmarks selected on the
//! command line and prints the ratios of those that ran.
//! Three repetitions unless the command line asks for another number.
inline int RunWithRatios(int argc, char** argv, const std::vector<RatioTarget>& targets) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=3";
  if (std::none_of(args.begin(), args.end(), [](const char* a) { return std::string(a).rfind("--benchmark_repetitions", 0) == 0; }))
    args.push_back(repetitions.data());
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int missed = reporter.PrintRatios(targets);
  benchmark::Shutdown();
  return missed == 0 ? 0 : 1;
}

}  // namespace bench
