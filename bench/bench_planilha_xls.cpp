// The spreadsheet reader on two hostile XLS files whose cost must follow
// the cells kept and the file read once:
//  - 20,000 worksheet tabs pointing at one substream of 250,000 records that
//    turns out at its end to be a dialog: refused in under a second (each
//    substream is looked at once);
//  - 60 MB of junk records in the globals before a small sheet: read with
//    the process growing by far less than the file (the stream is read from
//    the file a sector at a time, only the records the library reads kept).
// The targets stand in the verdict table of RatioReporter.h: the refusal's
// median CPU time under 1,000 ms, the worst growth of the peak resident size
// at most 32 MB (a reader holding the 60 MB file once would pass that);
// each is printed with its target and met / not met, and the program ends 1
// when one is missed. A refusal for another cause, or a sheet not read
// whole, fails the run (SkipWithError).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RatioReporter.h"
#include "RecusaPlanilha.h"
#include "platform/core/Exceptions.h"
#include "receiving/EscritorXls.h"
#include "receiving/LeitorPlanilha.h"
#include "receiving/LeitorPlanilhaXls.h"

namespace {

using escritor_xls::detalhe::Registro;
using escritor_xls::detalhe::U16;
using escritor_xls::detalhe::U32;

std::string Pasta() {
  const auto p = std::filesystem::temp_directory_path() / ("bench_planilha_xls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p.string();
}

std::string Bof(uint16_t tipo) {
  std::string d, r;
  U16(d, 0x0600);
  U16(d, tipo);
  d.append(12, '\0');
  Registro(r, 0x0809, d);
  return r;
}

std::string MuitasAbas() {
  constexpr int kAbas = 20000;
  std::string g = Bof(0x0005);
  std::string aba;
  U32(aba, 0);  // filled below
  aba += std::string("\0\0\1\0A", 5);
  const size_t primeira = g.size();
  for (int i = 0; i < kAbas; ++i) Registro(g, 0x0085, aba);
  Registro(g, 0x000A, {});
  const auto offset = static_cast<uint32_t>(g.size());
  for (int i = 0; i < kAbas; ++i)
    for (int b = 0; b < 4; ++b) g[primeira + i * (4 + aba.size()) + 4 + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  g += Bof(0x0010);
  for (uint32_t i = 0; i < 250000; ++i) {
    std::string rk;
    U16(rk, i % 65536);
    U16(rk, i / 65536);
    U16(rk, 0);
    U32(rk, 1 << 2 | 0x02);
    Registro(g, 0x027E, rk);
  }
  Registro(g, 0x0081, std::string("\x10\x04", 2));  // the sheet options: a dialog
  Registro(g, 0x000A, {});
  return g;
}

//! A good workbook of 100 rows with junk records of 8,000 bytes in its globals up to megas MB.
std::string GlobaisDeLixo(int megas) {
  escritor_xls::Folha f{"Rastreados"};
  for (uint32_t l = 0; l < 100; ++l) f.celulas.push_back({l, 0, escritor_xls::Celula::Numero, "", double(l)});
  std::string bom = escritor_xls::Fluxo({f});
  std::string lixo;
  while (lixo.size() < static_cast<size_t>(megas) << 20) Registro(lixo, 0x0099, std::string(8000, 'j'));
  // After the BOF, the tab's offset moved by the junk.
  const size_t depoisDoBof = 4 + (static_cast<unsigned char>(bom[2]) | static_cast<unsigned char>(bom[3]) << 8);
  for (size_t p = depoisDoBof; p + 4 <= bom.size();) {
    const size_t n = static_cast<unsigned char>(bom[p + 2]) | static_cast<unsigned char>(bom[p + 3]) << 8;
    if (bom[p] == '\x85' && bom[p + 1] == 0) {
      uint32_t o = 0;
      for (int b = 0; b < 4; ++b) o |= static_cast<uint32_t>(static_cast<unsigned char>(bom[p + 4 + b])) << (8 * b);
      o += static_cast<uint32_t>(lixo.size());
      for (int b = 0; b < 4; ++b) bom[p + 4 + b] = static_cast<char>((o >> (8 * b)) & 0xFF);
    }
    if (bom[p] == '\x0A' && bom[p + 1] == 0) break;
    p += 4 + n;
  }
  return bom.insert(depoisDoBof, lixo);
}

//! The process's peak resident size in kB, reset first when reset.
long long Pico(bool reset) {
  if (reset) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  for (std::string linha; std::getline(status, linha);)
    if (linha.rfind("VmHWM:", 0) == 0) return std::stoll(linha.substr(6));
  return 0;
}

void BM_XlsMuitasAbasParaUmDialogo(benchmark::State& state) {
  const std::string x = Pasta() + "/abas.xls";
  std::ofstream(x, std::ios::binary) << planilha::xls::Composto(MuitasAbas());
  for (auto _ : state)
    if (!bench::RecusadaPor(state, x, "só gráficos ou diálogos", "refused for another cause")) break;
  std::filesystem::remove_all(Pasta());
}
BENCHMARK(BM_XlsMuitasAbasParaUmDialogo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XlsGlobaisDeLixo60MB(benchmark::State& state) {
  const std::string x = Pasta() + "/lixo.xls";
  std::ofstream(x, std::ios::binary) << planilha::xls::Composto(GlobaisDeLixo(60));
  long long crescimento = 0;
  for (auto _ : state) {
    const long long antes = Pico(true);
    try {
      const planilha::Planilha p = planilha::Planilha::Abre(x, 13);
      if (p.Celula(100, 1) != "99") state.SkipWithError("the sheet was not read whole");
    } catch (const core::Exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    crescimento = std::max(crescimento, Pico(false) - antes);
  }
  state.counters["peak_growth_MB"] = static_cast<double>(crescimento) / 1024;
  std::filesystem::remove_all(Pasta());
}
BENCHMARK(BM_XlsGlobaisDeLixo60MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {}, {{"BM_XlsMuitasAbasParaUmDialogo/iterations:3", 1000, "ms"}},
                              {{"BM_XlsGlobaisDeLixo60MB/iterations:3", "peak_growth_MB", 32}});
}
