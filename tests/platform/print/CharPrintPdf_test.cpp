// A report written through a component renders to the text pages the layouts'
// tests compare against, and to a PDF that reads back with the same lines.
#include "platform/print/CharPrintPdf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/CharPrinter.h"

namespace print {
namespace {

namespace fs = std::filesystem;

//! The lines of a page that hold text, each trimmed and with inner runs of
//! blanks made one: the PDF's extracted text keeps words and their order on a
//! line, not the exact number of blanks between them.
std::vector<std::string> Words(const std::string& page) {
  // Blank lines vanish too, so two pages compare equal however many empty rows lie between their
  // texts: "  a   b\n\n c" gives "a b" and "c".
  std::vector<std::string> out;
  std::istringstream lines(page);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) out.push_back(joined);
  }
  return out;
}

// Cuts at each separator and keeps empty pieces, so n separators give n + 1 pieces: "a\fb\f"
// becomes "a", "b" and "". An empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string::size_type start = 0, end;
  while ((end = text.find(separator, start)) != std::string::npos) {
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

//! The report saved as PDF and read back with pdftotext, one text per page.
std::vector<std::string> PdfPages(const CharPrintReport& report) {
  std::string dir = (fs::path(::testing::TempDir()) / "charpdf-XXXXXX").string();
  // mkdtemp writes the unique suffix over the X's in place, so dir must be a modifiable string.
  // When it fails, the empty result makes the callers' page count assertions fail.
  if (mkdtemp(dir.data()) == nullptr) return {};
  const fs::path pdf = fs::path(dir) / "relatorio.pdf";
  const fs::path txt = fs::path(dir) / "relatorio.txt";
  SaveCharPrintPdf(report, pdf.string());
  // -layout keeps texts that share a printed row on one output line, which Words relies on. The
  // single quotes keep blanks in the temporary path from splitting the arguments.
  const std::string command = "pdftotext -layout -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'";
  // A non-fatal check: after a failed conversion the function still goes on to delete the folder
  // and return whatever was read.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(txt);
  const std::string extracted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  std::vector<std::string> pages = Split(extracted, '\f');
  // pdftotext ends every page with a form feed, so the split leaves an empty piece after the last
  // page. Only that one is dropped, so a blank page before it still counts.
  if (!pages.empty() && Words(pages.back()).empty()) pages.pop_back();  // text after the last form feed
  return pages;
}

//! A certificate-like report of three pages on a 136-column, 17 cpi component.
void WriteThreePages(CharPrinter& rd) {
  rd.Abrir();
  for (int page = 1; page <= 3; ++page) {
    // Abrir already starts page 1; a NovaPagina there would leave a blank page in front.
    if (page > 1) rd.NovaPagina();
    rd.ImpF(1, 40, "CERTIFICADO SANITÁRIO", Negrito | Comp10);
    rd.ImpF(1, 120, "Folha " + std::to_string(page) + "/3", 0);
    rd.ImpF(3, 5, "DESCRIÇÃO", Sublinhado);
    rd.ImpF(3, 60, "PESO", 0);
    for (int item = 1; item <= 2; ++item) {
      // Numbers the items on through the report, two a page: page 2 gets 3 and 4, page 3 gets 5
      // and 6.
      const int n = (page - 1) * 2 + item;
      rd.ImpF(3 + item, 5, "Coxa e sobrecoxa congelada lote " + std::to_string(n), Comp17);
      rd.ImpF(3 + item, 55, std::to_string(n) + ".250,000", Italico);
    }
    if (page < 3) rd.ImpF(40, 120, "CONTINUA...", 0);
  }
}

TEST(CharPrintPdfTest, ThreePagesRenderToTextPagesAndToAPdfWithTheSameLines) {
  ui::Component form(nullptr, "F_CertificadoInspecao");
  CharPrinter* rd = ui::New<CharPrinter>(&form, "RDprint1");
  rd->TamanhoQteLinhas = 44;
  rd->TamanhoQteColunas = 136;
  rd->FonteTamanhoPadrao = S17cpp;
  WriteThreePages(*rd);
  // The report is read while still open; Fechar would send it to a printer or a preview, which
  // this test does not set up.
  const CharPrintReport& report = *rd->Sessao().Report();

  const std::string expected =
      std::string(39, ' ') + "CERTIFICADO SANITÁRIO" + std::string(59, ' ') +
      "Folha 1/3\n"
      "\n"
      "    DESCRIÇÃO" +
      std::string(46, ' ') +
      "PESO\n"
      "    Coxa e sobrecoxa congelada lote 1" +
      std::string(17, ' ') +
      "1.250,000\n"
      "    Coxa e sobrecoxa congelada lote 2" +
      std::string(17, ' ') + "2.250,000\n" + std::string(34, '\n') + std::string(119, ' ') +
      "CONTINUA...\n"
      "\f" +
      std::string(39, ' ') + "CERTIFICADO SANITÁRIO" + std::string(59, ' ') +
      "Folha 2/3\n"
      "\n"
      "    DESCRIÇÃO" +
      std::string(46, ' ') +
      "PESO\n"
      "    Coxa e sobrecoxa congelada lote 3" +
      std::string(17, ' ') +
      "3.250,000\n"
      "    Coxa e sobrecoxa congelada lote 4" +
      std::string(17, ' ') + "4.250,000\n" + std::string(34, '\n') + std::string(119, ' ') +
      "CONTINUA...\n"
      "\f" +
      std::string(39, ' ') + "CERTIFICADO SANITÁRIO" + std::string(59, ' ') +
      "Folha 3/3\n"
      "\n"
      "    DESCRIÇÃO" +
      std::string(46, ' ') +
      "PESO\n"
      "    Coxa e sobrecoxa congelada lote 5" +
      std::string(17, ' ') +
      "5.250,000\n"
      "    Coxa e sobrecoxa congelada lote 6" +
      std::string(17, ' ') + "6.250,000\n";
  const std::vector<std::string> textPages = report.TextPages();
  std::string joined;
  for (size_t i = 0; i < textPages.size(); ++i) joined += (i ? "\f" : "") + textPages[i];
  EXPECT_EQ(joined, expected);

  const std::vector<std::string> pdfPages = PdfPages(report);
  ASSERT_EQ(pdfPages.size(), 3u);
  // Only words and their order are compared here; exact columns and blank lines were checked on
  // the text pages above.
  for (size_t p = 0; p < 3; ++p) EXPECT_EQ(Words(pdfPages[p]), Words(textPages[p])) << "page " << p + 1;
}

TEST(CharPrintPdfTest, BlanksWrittenOverALabelLeaveItInThePdfToo) {
  ui::Component form(nullptr, "F_Nota");
  CharPrinter* rd = ui::New<CharPrinter>(&form, "RDprint1");
  rd->Abrir();
  rd->Imp(10, 5, "OBS : ");
  // The six blanks cover columns 5 to 10, the very cells of "OBS : ", and the X lands at column
  // 11. If blanks replaced characters, only the X would be left.
  rd->Imp(10, 5, "      X");
  const CharPrintReport& report = *rd->Sessao().Report();
  EXPECT_EQ(report.TextPages(), std::vector<std::string>{std::string(9, '\n') + "    OBS : X\n"});
  const std::vector<std::string> pages = PdfPages(report);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Words(pages[0]), std::vector<std::string>({"OBS : X"}));
}

TEST(CharPrintPdfTest, ReportWithoutPagesGivesOneBlankPage) {
  CharPrintReport report;
  report.DropTrailingBlankPages();
  ASSERT_EQ(report.PageCount(), 0);
  std::string dir = (fs::path(::testing::TempDir()) / "charpdf-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const fs::path pdf = fs::path(dir) / "vazio.pdf";
  SaveCharPrintPdf(report, pdf.string());
  EXPECT_GT(fs::file_size(pdf), 0u);
  fs::remove_all(dir);

  // The folder does not exist, so the file cannot be created, and the failure must reach the
  // caller as an exception.
  EXPECT_THROW(SaveCharPrintPdf(report, "/nonexistent-folder/x.pdf"), core::Exception);
}

}  // namespace
}  // namespace print

namespace print {
namespace {

//! The width in points of each word of the PDF's first page, by pdftotext -bbox.
std::vector<std::pair<std::string, double>> WordWidths(const CharPrintReport& report) {
  std::string dir = (fs::path(::testing::TempDir()) / "charpdf-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return {};
  const fs::path pdf = fs::path(dir) / "relatorio.pdf";
  const fs::path html = fs::path(dir) / "relatorio.html";
  SaveCharPrintPdf(report, pdf.string());
  const std::string command = "pdftotext -bbox -enc UTF-8 '" + pdf.string() + "' '" + html.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(html);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  std::vector<std::pair<std::string, double>> words;
  // Each search resumes one character past the last match, so the loop visits every word element
  // once, in the order pdftotext lists them.
  for (size_t at = text.find("<word"); at != std::string::npos; at = text.find("<word", at + 1)) {
    // The 6 skips the characters of xMin=" and std::stod stops at the closing quote.
    const double xMin = std::stod(text.substr(text.find("xMin=\"", at) + 6));
    const double xMax = std::stod(text.substr(text.find("xMax=\"", at) + 6));
    const size_t start = text.find('>', at) + 1;
    words.emplace_back(text.substr(start, text.find('<', start) - start), xMax - xMin);
  }
  return words;
}

// A text written expanded or at another pitch than the component's is
// drawn at that pitch's width; the default text keeps its cells.
TEST(CharPrintPdfTest, StylesAreDrawnAtTheirPitch) {
  CharPrintReport report;
  report.SetGeometry({.lines = 10, .columns = 80, .linesPerInch = 6, .charsPerInch = 20});
  // Expanded 20 cpi is 10 cpi, so these six characters take twelve default cells, columns 1 to 12.
  // They end well before column 30, and the three texts read back as separate words.
  report.Put("RDprint", 1, 1, "000123", Expandido | Comp20);
  report.Put("RDprint", 1, 30, "MKZ4521", Comp12);
  report.Put("RDprint", 1, 60, "ABCDEF", Comp20);
  const auto words = WordWidths(report);
  // The checks below index the words by position, left to right on the line, so a missing or split
  // word must stop the test here.
  ASSERT_EQ(words.size(), 3u);
  const double padrao = words[2].second / 6;  // width of one default (20 cpi) glyph
  EXPECT_NEAR(words[0].second / 6 / padrao, 2.0, 0.2) << words[0].first;
  // Seven characters at 12 cpi should each be 20/12, about 1.67, default widths. The tolerance of
  // 0.15 rules out both the default width (1.0) and the expanded one (2.0).
  EXPECT_NEAR(words[1].second / 7 / padrao, 20.0 / 12, 0.15) << words[1].first;
}

}  // namespace
}  // namespace print
