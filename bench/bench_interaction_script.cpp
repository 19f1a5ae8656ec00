// Reading an interaction script (--script) of 30 and 60 MB, which looks at
// the stop at least every 64 KB while it reads and parses: one line holding
// a long text to type, and short steps. The floor reads the same file whole
// and hands each line to the JSON parser, looking at nothing: the time the
// script's bytes take. The verdicts, each size over its floor (a reading that
// grows faster than its bytes shows as a ratio that grows with the size):
// the long line 1.5 (the checkpoints cost a comparison a byte); the short
// steps 5, since each of their 450,000 and 900,000 steps is made as well
// (2.6 to 4.2 times the floor as measured, alike at both sizes), which the
// floor does not.
// Times are process CPU times, printed with met / not met by RatioReporter.h.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/ui/InteractionScript.h"

namespace {

std::string Pasta() {
  const auto p = std::filesystem::temp_directory_path() / ("bench_interaction_script_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p.string();
}

struct Forma {
  const char* nome;
  std::string (*texto)(size_t bytes);
  size_t passos;  // steps in a script of 30 MB, and twice that in one of 60 MB (0: one step)
  double alvo;    // the most the reading may take over its floor
};

//! One step typing a text that makes the line bytes long.
std::string UmaLinha(size_t bytes) {
  const std::string inicio = "{\"step\": \"longo\", \"form\": \"F_Produtos\", \"do\": [{\"type\": \"Word_Search\", \"text\": \"";
  const std::string fim = "\"}]}\n";
  return inicio + std::string(bytes - inicio.size() - fim.size(), 'a') + fim;
}

const std::string kCurta = "{\"step\": \"aviso\", \"message\": \"Registro gravado\", \"answer\": \"OK\"}\n";

//! Short steps up to bytes.
std::string Curtas(size_t bytes) {
  std::string s;
  s.reserve(bytes);
  while (s.size() + kCurta.size() <= bytes) s += kCurta;
  return s;
}

const Forma kFormas[] = {
    {"uma_linha", UmaLinha, 0, 1.5},
    {"passos_curtos", Curtas, 30'000'000 / kCurta.size(), 5.0},
};
const int kMegas[] = {30, 60};

std::string Arquivo(const Forma& f, int megas) {
  return Pasta() + "/" + f.nome + "_" + std::to_string(megas) + ".jsonl";
}

std::string Nome(const char* o_que, const Forma& f, int megas) {
  return std::string(o_que) + "/" + f.nome + "_" + std::to_string(megas) + "MB/iterations:1";
}

//! The floor: the file read whole, each line parsed as JSON, nothing looked at.
size_t Piso(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::istringstream linhas(s.str());
  std::string linha;
  size_t n = 0;
  while (std::getline(linhas, linha))
    if (!linha.empty()) n += nlohmann::json::parse(linha).size();
  return n;
}

void Registra() {
  for (const Forma& f : kFormas)
    for (int megas : kMegas) {
      const std::string arquivo = Arquivo(f, megas);
      const size_t passos = f.passos == 0 ? 1 : f.passos * static_cast<size_t>(megas) / 30;
      std::ofstream(arquivo, std::ios::binary) << f.texto(static_cast<size_t>(megas) * 1'000'000);
      const std::string lido = Nome("BM_LeRoteiro", f, megas), piso = Nome("BM_LeRoteiro_Floor", f, megas);
      benchmark::RegisterBenchmark(lido.substr(0, lido.rfind("/iterations")).c_str(),
                                   [arquivo, passos](benchmark::State& state) {
                                     for (auto _ : state)
                                       if (ui::ReadInteractionScript(arquivo).size() != passos) {
                                         state.SkipWithError("the script's steps were not all read");
                                         break;
                                       }
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
      benchmark::RegisterBenchmark(piso.substr(0, piso.rfind("/iterations")).c_str(),
                                   [arquivo](benchmark::State& state) {
                                     for (auto _ : state) benchmark::DoNotOptimize(Piso(arquivo));
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
  Registra();
  std::vector<bench::RatioTarget> alvos;
  for (const Forma& f : kFormas)
    for (int megas : kMegas)
      alvos.push_back({Nome("BM_LeRoteiro", f, megas), Nome("BM_LeRoteiro_Floor", f, megas), f.alvo,
                       "the same file read whole and each line parsed as JSON, looking at nothing"});
  const int falhas = bench::RunWithRatios(argc, argv, alvos);
  std::filesystem::remove_all(Pasta());
  return falhas;
}
