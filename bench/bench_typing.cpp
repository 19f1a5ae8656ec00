// A person (or a script step) typing a long text into an edit, a key for
// each character: 100,000 and 1,000,000 characters of words with accented
// letters into an edit of a shown form, through ui::user::Type.
//
// Typing that goes through the whole text again for every key grows with the
// square of the text: ten times the text, a hundred times the time. The
// figure is the time per character of the 1,000,000 over that of the
// 100,000 (process CPU time); linear typing keeps it near 1 and the target
// is 1.5. Counters: ms_100k, ms_1m, ratio and target, printed with met / not
// met by RatioReporter.h.
#include <benchmark/benchmark.h>

#include <string>

#include "RatioReporter.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

namespace {

constexpr double kAlvo = 1.5;
constexpr size_t kCemMil = 100'000;
constexpr size_t kUmMilhao = 1'000'000;

using bench::SegundosCpu;

//! characters characters: words of six letters (one accented) and a blank.
std::string Texto(size_t characters) {
  std::string texto;
  for (size_t i = 0; i < characters; ++i) texto += i % 7 == 6 ? " " : i % 7 == 2 ? "ç" : std::string(1, 'a' + i % 26);
  return texto;
}

//! Types texto into a new edit of a shown form; the CPU time in seconds
//! (typed: whether the edit then holds the whole text).
double Digita(const std::string& texto, bool& typed) {
  ui::Form* form = ui::CreateForm<ui::Form>(nullptr);
  auto* edit = ui::New<ui::Edit>(form, "Word_Search");
  edit->SetParent(form);
  form->Show();
  const double inicio = SegundosCpu();
  ui::user::Type(*edit, texto);
  const double segundos = SegundosCpu() - inicio;
  typed = edit->Text() == texto;
  form->Free();
  return segundos;
}

void BM_DigitaTextoLongo(benchmark::State& state) {
  const std::string cem = Texto(kCemMil), milhao = Texto(kUmMilhao);
  double tempoCem = 0, tempoMilhao = 0;
  bool typed = true, both = true;
  for (auto _ : state) {
    tempoCem += Digita(cem, typed);
    both = both && typed;
    tempoMilhao += Digita(milhao, typed);
    both = both && typed;
  }
  if (!both) state.SkipWithError("the edit does not hold the text typed");
  const double n = static_cast<double>(state.iterations());
  const double porCaractereCem = tempoCem / kCemMil, porCaractereMilhao = tempoMilhao / kUmMilhao;
  state.counters["ms_100k"] = benchmark::Counter(tempoCem * 1000 / n);
  state.counters["ms_1m"] = benchmark::Counter(tempoMilhao * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(porCaractereCem > 0 ? porCaractereMilhao / porCaractereCem : 0);
  state.counters["target"] = kAlvo;
}
BENCHMARK(BM_DigitaTextoLongo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {}); }
