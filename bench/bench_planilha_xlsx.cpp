// The spreadsheet reader on XLSX packages of some 60 kB whose sheet holds
// one piece of XML markup of 15, 30 or 60 MB (a comment, an attribute
// value, a tag name, an XML declaration left open): the reader feeds the XML
// parser each piece once, held until it ends, and refuses one past
// 1,000,000 bytes, so the time follows the part and none of them takes more
// than a moment. The verdicts: each size against the half of it (linear
// growth gives 2; a parser scanning the piece again at each block it is fed
// gives 4), and each 60 MB file within 2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "RecusaPlanilha.h"
#include "receiving/EscritorXlsx.h"
#include "receiving/LeitorPlanilha.h"

namespace {

std::string Pasta() {
  const auto p = std::filesystem::temp_directory_path() / ("bench_planilha_xlsx_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p.string();
}

struct Marcacao {
  const char* nome;
  const char* antes;  // the sheet up to the run of the piece
  char c;             // the run: megas MB of c
  const char* depois;
};
const Marcacao kMarcacoes[] = {
    {"comentario", "<!--", 'a', "-->"},
    {"atributo", "<row r=\"3\" x=\"", 'a', "\"/>"},
    {"nome_de_elemento", "<", 'a', "/>"},
    {"declaracao_aberta", nullptr, ' ', ""},
};
const int kMegas[] = {15, 30, 60};

//! The package of the piece m of megas MB.
std::string Escreve(const Marcacao& m, int megas) {
  const std::string x = Pasta() + "/" + m.nome + "_" + std::to_string(megas) + ".xlsx";
  const std::string inicio = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  const std::string fim = "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>";
  escritor_xlsx::Escreve(x, escritor_xlsx::Folha(""));
  escritor_xlsx::SubstituiParte(
      x, "xl/worksheets/sheet1.xml",
      m.antes != nullptr
          ? escritor_xlsx::Comprime(inicio + m.antes, std::string(1 << 20, m.c), megas, m.depois + fim)
          : escritor_xlsx::Comprime("<?xml version=\"1.0\"", std::string(1 << 20, m.c), megas, ""));
  return x;
}

std::string Nome(const Marcacao& m, int megas) {
  return std::string("BM_Marcacao/") + m.nome + "_" + std::to_string(megas) + "MB/iterations:3";
}

void Registra() {
  for (const Marcacao& m : kMarcacoes)
    for (int megas : kMegas) {
      const std::string nome = Nome(m, megas);
      benchmark::RegisterBenchmark(nome.substr(0, nome.rfind("/iterations")).c_str(),
                                   [&m, megas](benchmark::State& state) {
                                     const std::string x = Escreve(m, megas);
                                     for (auto _ : state)
                                       if (!bench::RecusadaPor(state, x, "passa de 1000000 bytes",
                                                               "not refused for its piece of markup"))
                                         break;
                                     std::filesystem::remove(x);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
  Registra();
  std::vector<bench::RatioTarget> alvos;
  std::vector<bench::TimeTarget> tempos;
  for (const Marcacao& m : kMarcacoes) {
    alvos.push_back({Nome(m, 30), Nome(m, 15), 2.5, "the same piece of half the size: linear growth gives 2"});
    alvos.push_back({Nome(m, 60), Nome(m, 30), 2.5, "the same piece of half the size: linear growth gives 2"});
    tempos.push_back({Nome(m, 60), 2000, "ms"});
  }
  const int falhas = bench::RunWithRatios(argc, argv, alvos, tempos);
  std::filesystem::remove_all(Pasta());
  return falhas;
}
