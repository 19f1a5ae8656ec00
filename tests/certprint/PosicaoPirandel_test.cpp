// The Pirandel certificate on paper: a 20-cpi page whose data block is
// written at 17 cpi (font-set value 64). Every item of the block starts at
// its cell of the 20-cpi page in the print job (both command sets) and in
// the PDF; where the block's positions make two texts overlap on paper (the
// 12-character transport and the seal time, three 20-cpi cells after the
// transport's 14 at 17 cpi; the city and the day on the inedible page) both
// are struck whole, the later one over the earlier.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ImpressaoCompleta.h"
#include "platform/core/Text.h"
#include "platform/print/CharPrintJob.h"
#include "platform/print/CharPrintPdf.h"
#include "support/CabecaImpressora.h"
#include "support/PalavrasPdf.h"

namespace certtest::posicao_pirandel {
namespace {

namespace fs = std::filesystem;

// Inches a 17-cpi character takes on paper: condensed pica, 7/120 inch.
constexpr double kPica17 = 7.0 / 120;

constexpr const char* kPirandel = "ex_impressao_certificado_sanitario_pirandel";

struct Celula {
  int linha, coluna;
};

// The block's positions, edible and inedible, in the order printed.
const Celula kComestivel[] = {{37, 30}, {37, 60}, {37, 80},  {37, 103}, {37, 122}, {40, 37},  {40, 106},
                              {41, 37}, {41, 110}, {43, 49}, {43, 110}, {44, 36},  {44, 106}, {44, 49},
                              {45, 106}, {47, 88}, {53, 64}, {53, 101}, {53, 115}, {53, 150}};
const Celula kNaoComestivel[] = {{36, 30}, {36, 60}, {36, 78},  {36, 100}, {39, 120}, {39, 37},  {39, 106},
                                 {41, 37}, {41, 106}, {43, 49}, {43, 106}, {45, 36},  {45, 106}, {45, 49},
                                 {47, 110}, {50, 88}, {53, 52}, {53, 86},  {53, 105}, {53, 140}};

//! One print of a single row of order pedido, with degrees, copies and a seal time.
void Imprime(ImpressaoCompleta& i) {
  i.f.form->edGrau1->SetText("-18");
  i.f.form->edVias->SetValue(2);
  i.f.form->PelquinDateTimeEdit3->SetTime(core::EncodeTime(6, 15, 0, 0));
  ASSERT_EQ(i.Imprime(kPirandel), "");
  i.f.form->RDprint1->OpcoesPreview.Preview = true;
  i.f.form->RDprint1->Fechar();
  ASSERT_NE(i.f.form->RDprint1->Sessao().LastReport(), nullptr);
}

//! The text of the last write at (1, c) of report.
std::string Escrito(const print::CharPrintReport& report, const Celula& c) {
  std::string texto;
  for (const auto& w : report.Writes())
    if (w.page == 1 && w.line == c.linha && w.column == c.coluna) texto = w.text;
  return texto;
}

TEST(PosicaoPirandel, EveryBlockItemStartsAtItsCellOfThe20CpiPage) {
  struct Caso {
    int pedido;
    std::vector<Celula> bloco;
  };
  const Caso casos[] = {{2701, {std::begin(kComestivel), std::end(kComestivel)}},
                        {2703, {std::begin(kNaoComestivel), std::end(kNaoComestivel)}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE("order " + std::to_string(c.pedido));
    Linha modelo;
    modelo.pedido = c.pedido;
    ImpressaoCompleta i(Linhas(1, modelo));
    Imprime(i);
    const print::CharPrintReport& report = *i.f.form->RDprint1->Sessao().LastReport();
    ASSERT_EQ(report.Geometry().charsPerInch, 20);
    for (const print::TModeloImpressora modelo : {print::Epson, print::HP}) {
      const auto impressos = testsupport::DecodificaJob(print::CharPrintJobBytes(report, modelo), modelo == print::HP);
      for (const Celula& celula : c.bloco) {
        const std::string texto = Escrito(report, celula);
        ASSERT_FALSE(texto.empty()) << celula.linha << "/" << celula.coluna;
        for (const auto& w : report.Writes()) {
          if (w.line == celula.linha && w.column == celula.coluna) {
            EXPECT_EQ(w.style, print::Comp17) << texto;
          }
        }
        const double esperado = (celula.coluna - 1) / 20.0;
        const auto inicio =
            testsupport::InicioDoTexto(impressos, 1, celula.linha, texto, esperado);
        ASSERT_TRUE(inicio.has_value()) << texto << " at " << celula.linha << "/" << celula.coluna;
        EXPECT_NEAR(*inicio, esperado, 1.0 / 60) << texto << " at " << celula.linha << "/" << celula.coluna
                                                 << ", model " << modelo;
      }
    }
  }
}

// The transport ("ROD: " and a plate of seven) at 17 cpi from column 36 is
// 14.1 cells of 20 cpi long: the seal time at column 49 starts inside it, and
// on the inedible page the city (30 characters, 35.3 cells from column 52)
// reaches past the day at column 86. Both texts of each pair print whole,
// each from its own cell.
TEST(PosicaoPirandel, TextsThePositionsOverlapPrintWholeOneOverTheOther) {
  struct Par {
    int pedido, linha;
    Celula primeiro, segundo;
  };
  const Par pares[] = {{2701, 44, {44, 36}, {44, 49}}, {2703, 45, {45, 36}, {45, 49}}, {2703, 53, {53, 52}, {53, 86}}};
  for (const Par& par : pares) {
    SCOPED_TRACE("order " + std::to_string(par.pedido) + ", line " + std::to_string(par.linha));
    Linha modelo;
    modelo.pedido = par.pedido;
    ImpressaoCompleta i(Linhas(1, modelo));
    Imprime(i);
    const print::CharPrintReport& report = *i.f.form->RDprint1->Sessao().LastReport();
    const std::string primeiro = Escrito(report, par.primeiro), segundo = Escrito(report, par.segundo);
    // On paper the first ends after the second starts.
    const double fimPrimeiro = (par.primeiro.coluna - 1) / 20.0 + core::Length(primeiro) * kPica17;
    EXPECT_GT(fimPrimeiro, (par.segundo.coluna - 1) / 20.0) << primeiro << " / " << segundo;

    const auto impressos = testsupport::DecodificaJob(print::CharPrintJobBytes(report, print::Epson), false);
    const auto a = testsupport::InicioDoTexto(impressos, 1, par.linha, primeiro,
                                              (par.primeiro.coluna - 1) / 20.0);
    const auto b = testsupport::InicioDoTexto(impressos, 1, par.linha, segundo,
                                              (par.segundo.coluna - 1) / 20.0);
    ASSERT_TRUE(a && b) << primeiro << " / " << segundo;
    EXPECT_NEAR(*a, (par.primeiro.coluna - 1) / 20.0, 1.0 / 60);
    EXPECT_NEAR(*b, (par.segundo.coluna - 1) / 20.0, 1.0 / 60);

    // The PDF draws both where the job strikes them: the first's last word
    // ends where its 17-cpi characters do, the second starts at its cell.
    std::string dir = (fs::path(::testing::TempDir()) / "pirandel-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const fs::path pdf = fs::path(dir) / "certificado.pdf";
    print::SaveCharPrintPdf(report, pdf.string());
    const auto palavras = testsupport::PalavrasDoPdf(pdf);
    fs::remove_all(dir);
    const double y = 18 + (par.linha - 1) * 9.0;  // 8 lines per inch
    const std::string ultima = primeiro.substr(primeiro.find_last_of(' ') + 1);
    const size_t brancos = segundo.find_first_not_of(' ');
    const std::string inicial = segundo.substr(brancos, segundo.find(' ', brancos) - brancos);
    auto acha = [&](const std::string& palavra) {
      return std::find_if(palavras.begin(), palavras.end(), [&](const testsupport::PalavraPdf& w) {
        return w.pagina == 1 && w.texto == palavra && w.yMin > y - 1 && w.yMax < y + 10;
      });
    };
    const auto fim = acha(ultima), comeco = acha(inicial);
    ASSERT_NE(fim, palavras.end()) << ultima;
    ASSERT_NE(comeco, palavras.end()) << inicial;
    EXPECT_NEAR(fim->xMax, 18 + 72 * fimPrimeiro, 72.0 / 60) << ultima;
    const double inicioSegundo = (par.segundo.coluna - 1) / 20.0 + brancos * kPica17;
    EXPECT_NEAR(comeco->xMin, 18 + 72 * inicioSegundo, 72.0 / 60) << inicial;
  }
}

}  // namespace
}  // namespace certtest::posicao_pirandel
