// The character-cell page writer: fuzzed page settings, then texts placed at
// fuzzed positions with fuzzed styles (and new pages) through a component,
// the report closed to its preview, and its text pages, printer bytes (both
// command sets) and PDF made. Byte 0: page lines (1 to 200), byte 1: columns
// (1 to 400), byte 2: line spacing and default pitch; then operations, each
// a byte (new page, or a write with ImpF or Imp) followed for a write by line
// (2 bytes), column (2 bytes), style (1 byte), text length (1 byte) and the
// text. A refused position or operation is the component's message, not a
// crash; a PDF refused with core::Exception is the documented refusal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/print/CharPrintJob.h"
#include "platform/print/CharPrintPdf.h"
#include "platform/print/CharPrinter.h"

namespace {

int Dois(std::string_view& in) {
  const int v = static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8);
  in.remove_prefix(2);
  return v % 1024 - 8;  // some positions below 1
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// One small page (66 lines of 80 columns, "ok" in bold at line 1, column 1)
// made before the first input: the font lookup and the PDF surface's first
// use load their caches here, not within an input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const uint8_t pagina[] = {66, 40, 0, 1, 9, 0, 9, 0, 1, 2, 'o', 'k'};
  return LLVMFuzzerTestOneInput(pagina, sizeof pagina);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string pdf =
      (std::filesystem::temp_directory_path() / ("fuzz-charprint-" + std::to_string(::getpid()) + ".pdf")).string();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (in.size() < 3) return 0;
  print::CharPrinter impressora;
  impressora.TamanhoQteLinhas = 1 + static_cast<uint8_t>(in[0]) % 200;
  impressora.TamanhoQteColunas = 1 + static_cast<uint8_t>(in[1]) * 2 % 400;
  impressora.TamanhoQteLPP = static_cast<print::TTamanhoQteLPP>(static_cast<uint8_t>(in[2]) & 1);
  impressora.FonteTamanhoPadrao = static_cast<print::TFonteTamanhoPadrao>((static_cast<uint8_t>(in[2]) >> 1) % 6);
  impressora.OpcoesPreview.Preview = true;
  impressora.OnErro = [](const std::string&) {};
  in.remove_prefix(3);
  impressora.Abrir();
  int paginas = 1, operacoes = 0;
  while (!in.empty() && ++operacoes <= 300) {
    const auto op = static_cast<uint8_t>(in[0]);
    in.remove_prefix(1);
    if (op % 8 == 0) {
      if (paginas < 20) {
        impressora.NovaPagina();
        ++paginas;
      }
      continue;
    }
    if (in.size() < 6) break;
    const int linha = Dois(in), coluna = Dois(in);
    const int estilo = static_cast<uint8_t>(in[0]);
    const size_t tamanho = static_cast<uint8_t>(in[1]);
    in.remove_prefix(2);
    const std::string texto(in.substr(0, tamanho));
    in.remove_prefix(std::min(tamanho, in.size()));
    if (op % 2 == 0)
      impressora.Imp(linha, coluna, texto);
    else
      impressora.ImpF(linha, coluna, texto, estilo);
  }
  impressora.Fechar();
  const print::CharPrintReport* relatorio = impressora.Sessao().LastReport();
  if (relatorio == nullptr) return 0;
  for (const auto& pagina : relatorio->TextPages()) (void)pagina.size();
  (void)print::CharPrintJobBytes(*relatorio, print::Epson);
  (void)print::CharPrintJobBytes(*relatorio, print::HP);
  try {
    print::SaveCharPrintPdf(*relatorio, pdf);
  } catch (const core::Exception&) {
    // The documented refusal: a page the PDF cannot hold.
  }
  return 0;
}
