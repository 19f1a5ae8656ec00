// Texts written at other pitches than the report's: the page keeps each
// write as a run beside its grid, and the print job (both command sets) and
// the PDF put every run where its cell of the default pitch is on paper,
// at its own pitch from there, whatever was printed before it on the line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/print/CharPrintJob.h"
#include "platform/print/CharPrintPdf.h"
#include "platform/print/CharPrintReport.h"
#include "support/CabecaImpressora.h"
#include "support/PalavrasPdf.h"

namespace print::runs_test {
namespace {

namespace fs = std::filesystem;

// 17 cpi as printed: condensed pica, 7/120 inch a character.
constexpr double kPica17 = 120.0 / 7;

struct Escrita {
  int linha, coluna;
  std::string texto;
  int estilo;
};

// A 20-cpi page as the entry forms write it: an expanded number, a 12-cpi
// plate followed by a default text, a 17-cpi description whose code, at 20
// cpi, lands inside it on paper, and texts that follow each other exactly.
const std::vector<Escrita> kEscritas = {
    {1, 1, "000123", Expandido | Comp20},
    {1, 20, "RXA-1B23", Comp12},
    {1, 34, "11.222.333/0001-44", Comp20},
    {2, 2, "Compra para industrialização", Comp17},
    {2, 28, "1.101", Comp20},
    {2, 45, "fim", Negrito | Comp20},
    {3, 1, "AB", Comp20},
    {3, 3, "CD", Comp20},
    {3, 5, "12", Comp10},
    {3, 9, "x", Sublinhado | Comp20},
    {5, 130, "longe", Comp15},
};

CharPrintReport Relatorio(int cpi, const std::vector<Escrita>& escritas) {
  CharPrintReport report;
  report.SetGeometry({.lines = 20, .columns = 160, .linesPerInch = 8, .charsPerInch = cpi});
  for (const Escrita& e : escritas) report.Put("RDprint", e.linha, e.coluna, e.texto, e.estilo);
  return report;
}

TEST(CharPrintRuns, ThePageKeepsEachWriteAsARunAndItsGridAsBefore) {
  CharPrintReport report = Relatorio(20, kEscritas);
  report.Put("RDprint", 4, 3, "a\tb\nc", Comp17);
  report.Put("RDprint", 4, 1, "OBS :  ", Comp20);
  const CharPrintPage& page = report.Page(0);
  ASSERT_EQ(page.RunCount(), static_cast<int>(kEscritas.size()) + 2);
  for (size_t i = 0; i < kEscritas.size(); ++i) {
    const CharPrintRun run = page.Run(static_cast<int>(i));
    EXPECT_EQ(run.line, kEscritas[i].linha) << i;
    EXPECT_EQ(run.column, kEscritas[i].coluna) << i;
    EXPECT_EQ(run.text, kEscritas[i].texto) << i;
    EXPECT_EQ(run.style, kEscritas[i].estilo) << i;
  }
  // Control characters are kept as the blanks the printer gets; the record
  // of the writes keeps each text as it was passed.
  EXPECT_EQ(page.Run(static_cast<int>(kEscritas.size())).text, "a b c");
  ASSERT_EQ(report.Writes().size(), kEscritas.size() + 2);
  EXPECT_EQ(report.Writes()[kEscritas.size()].text, "a\tb\nc");
  EXPECT_EQ(report.Writes()[kEscritas.size() + 1].text, "OBS :  ");
  EXPECT_EQ(report.Writes()[0].text, kEscritas[0].texto);
  // The grid: one cell a character, the later replacing the earlier, a blank keeping it.
  EXPECT_EQ(page.Text(),
            "000123" + std::string(13, ' ') + "RXA-1B23" + std::string(6, ' ') + "11.222.333/0001-44\n" +
                " Compra para industrializaç1.101" + std::string(12, ' ') + "fim\n" +
                "ABCD12  x\n"
                "OBS : c\n" +
                std::string(129, ' ') + "longe\n");
}

// Every run starts at (column - 1) / default cpi, as near as the command's
// unit allows (half of 1/60 inch on ESC/P, of a decipoint on PCL), at both
// command sets and at a default pitch whose cells are no whole 1/60 inch.
TEST(CharPrintRuns, TheJobStartsEveryRunAtItsCell) {
  for (const int cpi : {20, 17, 10}) {
    const CharPrintReport report = Relatorio(cpi, kEscritas);
    for (const TModeloImpressora modelo : {Epson, HP}) {
      const auto impressos = testsupport::DecodificaJob(CharPrintJobBytes(report, modelo), modelo == HP);
      for (const Escrita& e : kEscritas) {
        const double esperado = (e.coluna - 1) * testsupport::LarguraCelula(cpi);
        const auto inicio = testsupport::InicioDoTexto(impressos, 1, e.linha, e.texto, esperado);
        ASSERT_TRUE(inicio.has_value()) << e.texto << ", " << cpi << " cpi, model " << modelo;
        const double meiaUnidade = (modelo == HP ? 1.0 / 720 : 1.0 / 60) / 2 + 1e-9;
        EXPECT_NEAR(*inicio, esperado, meiaUnidade) << e.texto << ", " << cpi << " cpi, model " << modelo;
      }
    }
  }
}

TEST(CharPrintRuns, TheJobMovesTheHeadOnlyWhereARunDoesNotFollowThePreviousOne) {
  const CharPrintReport report = Relatorio(20, kEscritas);
  const std::string job = CharPrintJobBytes(report, Epson);
  // Line 3: "AB" then "CD" in the same style go as one text; "12" at 10 cpi
  // follows too (its style switched), and so does "x" after it: two cells of
  // 10 cpi are four of 20. Only the first run of line 3 is at the margin.
  const size_t ab = job.find("ABCD");
  ASSERT_NE(ab, std::string::npos);
  const std::string linha3 = job.substr(ab, job.find("\r\n", ab) - ab);
  EXPECT_EQ(linha3.find("\x1B$"), std::string::npos) << linha3;
  EXPECT_NE(linha3.find("12"), std::string::npos);
  // Line 2: the description at 17 cpi, then the head back to column 28 for
  // the code, struck over the description as the printer strikes it.
  const auto impressos = testsupport::DecodificaJob(job, false);
  std::vector<testsupport::CaractereImpresso> linha2;
  for (const auto& c : impressos)
    if (c.linha == 2) linha2.push_back(c);
  std::u32string ordem;
  for (const auto& c : linha2) ordem += c.letra;
  ASSERT_EQ(ordem, U"Compra para industrialização1.101fim");
  // The code's '1' lands inside the description, whose last character ends
  // 1/20 inch and 28 characters of condensed pica (7/120 inch) from the margin.
  EXPECT_NEAR(linha2[27].x + 7.0 / 120, 1.0 / 20 + 28 * 7.0 / 120, 1.0 / 120);
  EXPECT_NEAR(linha2[28].x, 27.0 / 20, 1.0 / 60);
  EXPECT_LT(linha2[28].x, linha2[27].x);
  // The job ends every line in the default style, as it started.
  EXPECT_NE(job.find(std::string("\x12\x1BM\x0F\x1BW") + '\0' + "\x1B" "F\x1B" "5\x1B-" + '\0' + "\r\n"),
            std::string::npos);
}

TEST(CharPrintRuns, ThePdfDrawsEveryRunAtItsCellAndPitch) {
  std::string dir = (fs::path(::testing::TempDir()) / "charruns-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const fs::path pdf = fs::path(dir) / "relatorio.pdf";
  // Without the overlapping code, so that every word reads back alone.
  std::vector<Escrita> escritas;
  for (const Escrita& e : kEscritas)
    if (e.texto != "1.101") escritas.push_back(e);
  // A long word at 17 cpi, where condensed pica and 17.0 cpi part by more than the tolerance.
  const std::string longa(100, 'w');
  escritas.push_back({6, 1, longa, Comp17});
  SaveCharPrintPdf(Relatorio(20, escritas), pdf.string());
  const auto palavras = testsupport::PalavrasDoPdf(pdf);
  fs::remove_all(dir);

  const double margem = 18, celula = 72.0 / 20, linha = 72.0 / 8;
  struct Esperada {
    std::string palavra;
    int linha, coluna;
    double cpi;  // its pitch
  };
  const Esperada esperadas[] = {
      {"000123", 1, 1, 10},           {"RXA-1B23", 1, 20, 12}, {"11.222.333/0001-44", 1, 34, 20},
      {"Compra", 2, 2, kPica17},      {"fim", 2, 45, 20},      {"longe", 5, 130, 15},
      {longa, 6, 1, kPica17},
  };
  for (const Esperada& e : esperadas) {
    const auto p = std::find_if(palavras.begin(), palavras.end(),
                                [&](const testsupport::PalavraPdf& w) { return w.texto == e.palavra; });
    ASSERT_NE(p, palavras.end()) << e.palavra;
    EXPECT_NEAR(p->xMin, margem + (e.coluna - 1) * celula, 72.0 / 60) << e.palavra;
    EXPECT_NEAR(p->xMax - p->xMin, core::Length(e.palavra) * 72 / e.cpi, 72.0 / 60) << e.palavra;
    EXPECT_GT(p->yMin, margem + (e.linha - 1) * linha - 1) << e.palavra;
    EXPECT_LT(p->yMax, margem + e.linha * linha + 1) << e.palavra;
  }
  // "industrialização", the last word of the 17-cpi description, ends where
  // 28 characters of condensed pica do.
  const auto fim = std::find_if(palavras.begin(), palavras.end(),
                                [](const testsupport::PalavraPdf& w) { return w.texto == "industrialização"; });
  ASSERT_NE(fim, palavras.end());
  EXPECT_NEAR(fim->xMax, margem + celula + 28 * 72.0 / kPica17, 72.0 / 60);
}

// Where two runs overlap on paper they overlap in the PDF: the code written
// inside the 17-cpi description is drawn over it, both whole.
TEST(CharPrintRuns, RunsThatOverlapOnPaperOverlapInThePdf) {
  std::string dir = (fs::path(::testing::TempDir()) / "charruns-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const fs::path pdf = fs::path(dir) / "relatorio.pdf";
  SaveCharPrintPdf(Relatorio(20, {{1, 1, "XXXXXXXXXX", Comp10}, {1, 11, "YYYY", Comp20}}), pdf.string());
  const auto palavras = testsupport::PalavrasDoPdf(pdf);
  fs::remove_all(dir);
  std::string xs, ys;
  double inicioY = -1, fimX = -1;
  for (const auto& w : palavras) {
    for (const char c : w.texto) {
      if (c == 'X') xs += c;
      if (c == 'Y') ys += c;
    }
    if (w.texto.find('X') != std::string::npos) fimX = std::max(fimX, w.xMax);
    if (w.texto.find('Y') != std::string::npos && inicioY < 0) inicioY = w.xMin;
  }
  EXPECT_EQ(xs, "XXXXXXXXXX");
  EXPECT_EQ(ys, "YYYY");
  // The Y run starts half an inch in, inside the inch the ten X take.
  EXPECT_NEAR(fimX, 18 + 72.0, 72.0 / 60);
  EXPECT_GE(inicioY, 18 + 36.0 - 72.0 / 60);
  EXPECT_LT(inicioY, fimX - 18);
}


// --- The job as the printer reads it ------------------------------------------------------

// A laser printer keeps half an inch of top margin and skips the
// perforation unless told otherwise: the job makes the page the report's,
// so line 1 prints at the top of the sheet and the last line on the same one.
TEST(CharPrintJobAsRead, TheLaserPageIsTheReportsPage) {
  struct Caso {
    int linhas, lpi;
  };
  for (const Caso c : {Caso{88, 8}, Caso{66, 6}, Caso{72, 6}, Caso{150, 8}}) {
    SCOPED_TRACE(std::to_string(c.linhas) + " lines at " + std::to_string(c.lpi));
    CharPrintReport report;
    report.SetGeometry({.lines = c.linhas, .columns = 80, .linesPerInch = c.lpi, .charsPerInch = 10});
    report.Put("RDprint", 1, 1, "topo", 0);
    report.Put("RDprint", c.linhas, 1, "pe", 0);
    report.NewPage();
    report.Put("RDprint", 1, 1, "segunda", 0);
    testsupport::PaginaPcl pagina;
    const auto impressos = testsupport::cabeca_impressora::DecodificaPcl(CharPrintJobBytes(report, HP), &pagina);
    EXPECT_EQ(pagina.margemSuperior, 0);
    EXPECT_FALSE(pagina.saltoPerfuracao);
    EXPECT_EQ(pagina.comprimentoTexto, c.linhas);
    EXPECT_EQ(pagina.comprimento, c.linhas);
    EXPECT_EQ(pagina.linhasPorPolegada, c.lpi);
    EXPECT_TRUE(testsupport::InicioDoTexto(impressos, 1, 1, "topo", 0));
    EXPECT_TRUE(testsupport::InicioDoTexto(impressos, 1, c.linhas, "pe", 0));
    EXPECT_TRUE(testsupport::InicioDoTexto(impressos, 2, 1, "segunda", 0));
  }
}

// Each job selects the table its bytes are in: code page 850 assigned to
// table 1 and selected, codes 128 to 159 printable (ESC/P); Windows Latin 1 (PCL).
TEST(CharPrintJobAsRead, EachJobSelectsItsCharacterTable) {
  CharPrintReport report;
  report.Put("RDprint", 1, 1, "x", 0);
  const std::string escp = CharPrintJobBytes(report, Epson);
  const std::string selecao = std::string("\x1B(t\x03\0\x01\x03\0\x1Bt\x01\x1B" "6", 13);
  EXPECT_EQ(escp.find(selecao), 2u);
  const std::string pcl = CharPrintJobBytes(report, HP);
  EXPECT_EQ(pcl.find("\x1B(19U"), 2u);
}

// Texts with the letters of Portuguese, curly quotes, a dash, an ellipsis
// and the euro sign, each followed by a text the head is not moved to: read
// through the table the job selects, every letter prints as itself, a sign
// the table lacks as a blank (no byte is a control code: the model fails on
// one), and the text after it starts at its cell.
TEST(CharPrintJobAsRead, TheTextPrintsThroughTheSelectedTable) {
  const std::string texto = "“Ação” – São Paulo, JOÃO É nº 5 € 20 … ãõáéíóúâêôàçÃÕÁÉÍÓÚÂÊÔÀÇü";
  struct Caso {
    TModeloImpressora modelo;
    std::u32string impresso;
  };
  const Caso casos[] = {
      {HP, U"“Ação” – São Paulo, JOÃO É nº 5 € 20 … ãõáéíóúâêôàçÃÕÁÉÍÓÚÂÊÔÀÇü"},
      {Epson, U" Ação    São Paulo, JOÃO É nº 5   20   ãõáéíóúâêôàçÃÕÁÉÍÓÚÂÊÔÀÇü"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modelo);
    for (const int cpi : {10, 17, 20}) {
      CharPrintReport report;
      report.SetGeometry({.lines = 10, .columns = 160, .linesPerInch = 6, .charsPerInch = cpi});
      report.Put("RDprint", 2, 3, texto, 0);
      const int depois = 3 + core::Length(texto);
      report.Put("RDprint", 2, depois, "fim", 0);
      const auto impressos = testsupport::DecodificaJob(CharPrintJobBytes(report, c.modelo), c.modelo == HP);
      std::u32string letras;
      for (const auto& i : impressos) letras += i.letra;
      EXPECT_EQ(letras, c.impresso + U"fim") << cpi << " cpi";
      const double celula = testsupport::LarguraCelula(cpi);
      const auto fim = testsupport::InicioDoTexto(impressos, 1, 2, "fim", (depois - 1) * celula);
      ASSERT_TRUE(fim) << cpi;
      EXPECT_NEAR(*fim, (depois - 1) * celula, 1.0 / 120) << cpi << " cpi";
    }
  }
}

// The pitch each job strikes a write at, for every pitch of the style set,
// plain and expanded, on pages of every default pitch (a write always holds
// a pitch: the component adds the page's): expanded halves it, 17 cpi is
// condensed pica, and the default text around it keeps the page's pitch.
TEST(CharPrintJobAsRead, EveryStylePrintsAtItsPitch) {
  struct Passo {
    int bit;
    double cpi;
  };
  const Passo passos[] = {{Comp10, 10}, {Comp12, 12}, {Comp15, 15}, {Comp17, 120.0 / 7}, {Comp20, 20}};
  struct Padrao {
    int cpi;
    double impresso;
  };
  const Padrao padroes[] = {{5, 5}, {10, 10}, {12, 12}, {15, 15}, {17, 120.0 / 7}, {20, 20}};
  for (const Padrao& padrao : padroes) {
    for (const TModeloImpressora modelo : {HP, Epson}) {
      for (const bool expandido : {false, true}) {
        for (const Passo& p : passos) {
          const double esperado = expandido ? p.cpi / 2 : p.cpi;
          const int estilo = p.bit | (expandido ? Expandido : 0) | Negrito;
          CharPrintReport report;
          report.SetGeometry({.lines = 10, .columns = 80, .linesPerInch = 6, .charsPerInch = padrao.cpi});
          report.Put("RDprint", 1, 1, "aa", 0);
          report.Put("RDprint", 1, 5, "MM", estilo);
          report.Put("RDprint", 1, 9, "zz", 0);
          const auto impressos = testsupport::DecodificaJob(CharPrintJobBytes(report, modelo), modelo == HP);
          const std::string onde = "page at " + std::to_string(padrao.cpi) + " cpi, style " + std::to_string(estilo) +
                                   ", model " + std::to_string(modelo);
          ASSERT_EQ(impressos.size(), 6u) << onde;
          EXPECT_NEAR(impressos[2].cpi, esperado, 0.01) << onde;
          EXPECT_NEAR(impressos[3].x - impressos[2].x, 1 / esperado, 1e-3) << onde;
          // The default text around it at the page's pitch.
          const double padraoEsperado = padrao.impresso;
          EXPECT_NEAR(impressos[0].cpi, padraoEsperado, 0.01) << onde;
          EXPECT_NEAR(impressos[4].cpi, padraoEsperado, 0.01) << onde;
        }
      }
    }
  }
}

// After a 40-character run at 17 cpi the job does not move the head: on
// paper the next run starts where condensed pica left it, its own cell.
TEST(CharPrintJobAsRead, ARunAfterALong17CpiRunLandsOnItsCell) {
  CharPrintReport report;
  report.SetGeometry({.lines = 10, .columns = 160, .linesPerInch = 6, .charsPerInch = 17});
  report.Put("RDprint", 1, 1, std::string(40, 'c'), 0);
  report.Put("RDprint", 1, 41, "depois", Negrito);
  for (const TModeloImpressora modelo : {Epson, HP}) {
    const auto impressos = testsupport::DecodificaJob(CharPrintJobBytes(report, modelo), modelo == HP);
    const auto inicio = testsupport::InicioDoTexto(impressos, 1, 1, "depois", 40 * 7.0 / 120);
    ASSERT_TRUE(inicio) << modelo;
    EXPECT_NEAR(*inicio, 40 * 7.0 / 120, 1.0 / 60) << modelo;
  }
}

}  // namespace
}  // namespace print::runs_test
