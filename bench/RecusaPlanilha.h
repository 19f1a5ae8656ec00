// The spreadsheet benchmarks time refusals: a file refused for another cause
// (or read) would time the wrong work, so the run stops saying what happened.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "receiving/LeitorPlanilha.h"

namespace bench {

//! Opens the workbook at path as the traceability import does (13 columns);
//! true when it is refused for cause, else the benchmark is stopped with
//! `otherwise` and what the reader did.
inline bool RecusadaPor(benchmark::State& state, const std::string& path, const std::string& cause,
                        const std::string& otherwise) {
  std::string r = "read";
  try {
    planilha::Planilha::Abre(path, 13);
  } catch (const core::Exception& e) {
    r = e.what();
  }
  if (r.find(cause) != std::string::npos) return true;
  state.SkipWithError((otherwise + ": " + r).c_str());
  return false;
}

}  // namespace bench
