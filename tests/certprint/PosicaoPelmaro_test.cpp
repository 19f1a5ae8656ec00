// The Pelmaro certificate on paper: its general observation holds curly
// quotes, a dash, an ellipsis and the euro sign, which neither printer's
// table may receive as control codes. Read back by the model of the
// printer in both command sets, every run of every page starts within 1/60
// inch of its cell, and prints letter for letter what the page holds (a
// character the job's table lacks as a blank), so nothing after it moves.
#include <gtest/gtest.h>

#include <string>

#include "ImpressaoTeste.h"
#include "platform/core/Text.h"
#include "platform/print/CharPrintJob.h"
#include "support/CabecaImpressora.h"

namespace certtest::posicao_pelmaro {
namespace {

// An observation with five signs that Windows-1252 puts among 0x80-0x9F,
// control codes to a dot-matrix printer left at its own table.
const std::string kObservacao = "“lacrada” – nº 5 € 20 … ção É";

//! text as the job's table prints it: a character outside the table as a blank.
std::u32string ComoImpresso(std::u32string_view text, bool pcl) {
  std::u32string out;
  for (const char32_t c : text) {
    const bool ascii = c >= 0x20 && c < 0x7F;
    const bool naTabela = pcl ? (c >= 0xA0 && c <= 0xFF) ||
                                    testsupport::cabeca_impressora::kWindows1252Alto.find(c) != std::u32string_view::npos
                              : testsupport::cabeca_impressora::kPc850.substr(0, 127).find(c) != std::u32string_view::npos;
    out += ascii || (c != 0 && naTabela) ? c : U' ';
  }
  return out;
}

TEST(PosicaoPelmaro, EveryRunOfTheCertificatePrintsWholeAtItsCell) {
  ImpressaoTeste p(3);
  p.f.form->edObsGeral->SetText(kObservacao);  // an upper-case edit
  p.Imprime("ex_impressao_certificado_sanitario_pelmaro");
  const print::CharPrintReport& report = *p.f.form->RDprint1->Sessao().Report();
  const int cpi = report.Geometry().charsPerInch;
  int comObservacao = 0;
  for (const bool pcl : {false, true}) {
    SCOPED_TRACE(pcl ? "PCL" : "ESC/P");
    const auto impressos = testsupport::DecodificaJob(print::CharPrintJobBytes(report, pcl ? print::HP : print::Epson), pcl);
    for (int pg = 0; pg < report.PageCount(); ++pg) {
      const print::CharPrintPage& page = report.Page(pg);
      for (int r = 0; r < page.RunCount(); ++r) {
        const print::CharPrintRun run = page.Run(r);
        const std::u32string texto = core::ToCodePoints(run.text);
        const size_t primeiro = texto.find_first_not_of(U' ');
        if (primeiro == std::u32string::npos) continue;
        // From its first letter: a blank strikes nothing the model could find.
        const double celula = testsupport::LarguraCelula(cpi);
        const double esperado =
            (run.column - 1) * celula + primeiro / print::StyleCharsPerInch(run.style, cpi);
        const std::string impresso = core::FromCodePoints(ComoImpresso(texto.substr(primeiro), pcl));
        const std::string onde = "page " + std::to_string(pg + 1) + ", " + std::to_string(run.line) + "," +
                                 std::to_string(run.column) + ": " + std::string(run.text);
        const auto inicio = testsupport::InicioDoTexto(impressos, pg + 1, run.line, impresso, esperado);
        ASSERT_TRUE(inicio.has_value()) << onde;
        EXPECT_NEAR(*inicio, esperado, 1.0 / 60) << onde;
        if (std::string(run.text).find("LACRADA") != std::string::npos) ++comObservacao;
      }
    }
    // Through the table, the Portuguese letters of the observation print as themselves.
    std::u32string letras;
    for (const auto& c : impressos) letras += c.letra;
    EXPECT_NE(letras.find(pcl ? U"“LACRADA” – Nº 5 € 20 … ÇÃO É" : U" LACRADA    Nº 5   20   ÇÃO É"),
              std::u32string::npos);
  }
  EXPECT_GT(comObservacao, 0);
}

}  // namespace
}  // namespace certtest::posicao_pelmaro
