// The character printer components of a host form: positions and errors, the
// report shared by all components of one owner, the page grid, Setup, Fechar
// (print job or preview) and the guard that discards a report left open.
#include "platform/print/CharPrinter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/print/CharPrintJob.h"
#include "platform/print/Printers.h"
#include "platform/ui/Interaction.h"

namespace print {
namespace {

namespace fs = std::filesystem;

//! Answers printer setup as told and records message boxes and previews.
class RecordingInteraction : public ui::Interaction {
 public:
  bool setupOk = true;
  std::string setupPrinter;
  int setupCopies = 1;
  bool setupPreview = false;
  int setupCalls = 0;
  std::vector<ui::MessageRequest> messages;
  std::vector<std::vector<std::string>> previews;

  int ShowModal(ui::Form&) override { return ui::mrCancel; }
  int MessageBox(const ui::MessageRequest& request) override {
    messages.push_back(request);
    return ui::mrOk;
  }
  std::optional<std::string> InputBox(const ui::InputRequest&) override { return std::nullopt; }
  std::optional<ui::FileDialogResult> FileDialog(const ui::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool PrinterSetup(ui::PrinterSetupRequest& request) override {
    ++setupCalls;
    if (!setupOk) return false;
    if (!setupPrinter.empty()) request.printer = setupPrinter;
    request.copies = setupCopies;
    request.preview = setupPreview;
    return true;
  }
  void Preview(const ui::PreviewDocument& document) override {
    std::vector<std::string> pages;
    for (int p = 0; p < document.PageCount(); ++p) pages.push_back(document.PageText(p));
    previews.push_back(pages);
  }
  bool OpenDocument(const std::string&) override { return false; }
};

//! A host form with the two components of the certificate form, a spool
//! folder with two printers, and the recording Interaction installed.
class CharPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "charprint-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    spool_ = pattern;
    fs::create_directories(spool_ / "Laser");
    fs::create_directories(spool_ / "Matricial");
    backend_ = MakeSpoolBackend(spool_.string());
    SetPrinterBackend(backend_.get());
    ui::SetInteraction(&ui_);

    rd1_ = ui::New<CharPrinter>(&form_, "RDprint1");
    rd1_->TamanhoQteLinhas = 44;
    rd1_->TamanhoQteColunas = 136;
    rd1_->FonteTamanhoPadrao = S17cpp;
    rd2_ = ui::New<CharPrinter>(&form_, "RDprint2");
    rd2_->TamanhoQteLinhas = 50;
    rd2_->TamanhoQteColunas = 92;
    rd2_->FonteTamanhoPadrao = S10cpp;
  }
  void TearDown() override {
    ui::SetInteraction(nullptr);
    SetPrinterBackend(nullptr);
    fs::remove_all(spool_);
  }

  //! Every file the spool folder of printer holds, in name order.
  std::vector<std::string> Jobs(const std::string& printer) const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(spool_ / printer)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
  }

  fs::path spool_;
  std::unique_ptr<PrinterBackend> backend_;
  RecordingInteraction ui_;
  ui::Component form_{nullptr, "F_CertificadoInspecao"};
  CharPrinter* rd1_ = nullptr;
  CharPrinter* rd2_ = nullptr;
};

TEST_F(CharPrinterTest, RefusedPositionsAreDroppedAndReportedOnlyToTheHandler) {
  CharPrinter* rd = ui::New<CharPrinter>(nullptr, "RDprint");
  std::unique_ptr<CharPrinter> owned(rd);
  rd->TamanhoQteColunas = 150;
  std::vector<std::string> errors;
  rd->OnErro = [&](const std::string& e) { errors.push_back(e); };
  rd->Abrir();

  struct Case {
    int line, column;
    const char* error;
  };
  const Case cases[] = {
      {5, 151, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 5, Coluna 151"},
      {0, 10, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 0, Coluna 10"},
      {10, 0, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 10, Coluna 0"},
      {-3, 10, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha -3, Coluna 10"},
      {1000, 10, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1000, Coluna 10"},
  };
  for (const Case& c : cases) {
    errors.clear();
    EXPECT_FALSE(rd->ImpF(c.line, c.column, "X", 0)) << c.line << "," << c.column;
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
  errors.clear();
  EXPECT_TRUE(rd->Imp(999, 150, "fim"));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(rd->Sessao().Report()->Writes().size(), 1u);
  EXPECT_EQ(rd->Sessao().Report()->Writes()[0].line, 999);

  // Without a handler a refused position is silent: no message box.
  rd->OnErro = nullptr;
  EXPECT_FALSE(rd->Imp(5, 151, "X"));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(CharPrinterTest, ComponentsOfOneOwnerWriteOntoOneReport) {
  std::vector<std::string> errors;
  rd2_->OnErro = [&](const std::string& e) { errors.push_back(e); };
  rd1_->Abrir();
  EXPECT_TRUE(rd2_->Aberto());
  EXPECT_TRUE(rd1_->ImpF(2, 120, "DATA", Comp10));
  EXPECT_TRUE(rd2_->ImpF(2, 1, "PRODUTO", Comp17));
  // The column check takes the width of the component written through.
  EXPECT_FALSE(rd2_->ImpF(3, 100, "LARGO", 0));
  EXPECT_EQ(errors, std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 3, Coluna 100"});
  rd2_->NovaPagina();
  EXPECT_EQ(rd1_->PaginaAtual(), 2);
  rd1_->Imp(1, 1, "CONTINUA");

  const CharPrintReport& r = *rd1_->Sessao().Report();
  EXPECT_EQ(r.TextPages(),
            (std::vector<std::string>{"\n" + std::string("PRODUTO") + std::string(112, ' ') + "DATA\n",
                                      "CONTINUA\n"}));
  const std::vector<CharPrintWrite> expected = {
      {"RDprint1", 1, 2, 120, "DATA", Comp10},
      {"RDprint2", 1, 2, 1, "PRODUTO", Comp17},
      {"RDprint1", 2, 1, 1, "CONTINUA", Comp17},
  };
  EXPECT_EQ(r.Writes(), expected);

  // A component of another owner has a session of its own.
  ui::Component other;
  CharPrinter* alone = ui::New<CharPrinter>(&other, "RDprint1");
  EXPECT_FALSE(alone->Aberto());
}

TEST_F(CharPrinterTest, PageGridCountsCharactersACharacterReplacesABlankDoesNotAndNothingIsClipped) {
  rd2_->Abrir();
  rd2_->Imp(1, 1, "AÇÃOXYZ");
  rd2_->Imp(1, 2, "é");                    // one cell, though two bytes
  rd2_->Imp(1, 6, "  ");                   // blanks strike nothing: Y and Z stay
  rd2_->Imp(2, 90, "ATÉ O FIM DA LINHA");  // starts inside the width, runs past it
  rd2_->Imp(70, 3, "além da página");      // beyond the page length
  rd2_->Imp(3, 1, "a\r\nb\tc");            // control characters take one blank cell each
  rd2_->Imp(4, 1, "OBS : ");               // a label, then blanks and a text from the same column
  rd2_->Imp(4, 1, "      X");

  const CharPrintPage& page = rd2_->Sessao().Report()->Page(0);
  EXPECT_EQ(core::FromCodePoints(page.Line(1)), "AéÃOXYZ");
  EXPECT_EQ(core::FromCodePoints(page.Line(4)), "OBS : X");
  const auto& writes = rd2_->Sessao().Report()->Writes();
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2].text, "OBS : ") << "the record keeps both writes";
  EXPECT_EQ(writes.back().text, "      X");
  EXPECT_EQ(core::FromCodePoints(page.Line(2)), std::string(89, ' ') + "ATÉ O FIM DA LINHA");
  EXPECT_EQ(core::FromCodePoints(page.Line(3)), "a  b c");
  EXPECT_EQ(page.LineCount(), 70);
  EXPECT_EQ(core::FromCodePoints(page.Line(70)), "  além da página");
}

TEST_F(CharPrinterTest, PageTextFollowsEveryWriteMadeAfterItWasRead) {
  rd2_->Abrir();
  rd2_->Imp(2, 3, "Nota");
  const CharPrintPage& page = rd2_->Sessao().Report()->Page(0);
  EXPECT_EQ(page.Text(), "\n  Nota\n");
  rd2_->Imp(2, 8, "fiscal nº 5");  // accented and ASCII cells on one line
  rd2_->Imp(4, 1, "   ");           // blanks only: no line of text
  EXPECT_EQ(page.Text(), "\n  Nota fiscal nº 5\n");
  rd2_->Imp(1, 1, "Ç");
  EXPECT_EQ(page.Text(), "Ç\n  Nota fiscal nº 5\n");
  EXPECT_EQ(rd2_->Sessao().Report()->PageText(0), page.Text());
}

TEST_F(CharPrinterTest, StyleWithoutPitchTakesTheDefaultPitch) {
  rd1_->FonteTamanhoPadrao = S20cpp;
  rd1_->Abrir();
  rd1_->ImpF(1, 1, "000123", Expandido);
  rd1_->ImpF(2, 1, "ABC1234", Comp12);
  rd1_->ImpF(3, 1, "negrito", Negrito | Sublinhado);
  rd1_->Imp(4, 1, "padrão");
  const auto& w = rd1_->Sessao().Report()->Writes();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].style, Expandido | Comp20);
  EXPECT_EQ(w[1].style, Comp12);
  EXPECT_EQ(w[2].style, Negrito | Sublinhado | Comp20);
  EXPECT_EQ(w[3].style, Comp20);
}

TEST_F(CharPrinterTest, ErrorsGoToTheHandlerElseToAnErrorBox) {
  // Without a report.
  rd1_->Imp(1, 1, "X");
  rd1_->NovaPagina();
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text, "Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  EXPECT_EQ(ui_.messages[0].type, ui::MsgType::Error);
  EXPECT_EQ(ui_.messages[1].text, "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");

  // A second Abrir, through either component, leaves the open report as it was.
  rd1_->Abrir();
  rd1_->Imp(1, 1, "primeira");
  rd2_->Abrir();
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[2].text, "Erro #01 - (ABRIR) Relatório já foi aberto...");

  std::vector<std::string> errors;
  rd1_->OnErro = [&](const std::string& e) { errors.push_back(e); };
  rd1_->Abrir();
  EXPECT_EQ(errors, std::vector<std::string>{"Erro #01 - (ABRIR) Relatório já foi aberto..."});
  EXPECT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(rd1_->Sessao().Report()->TextPages(), std::vector<std::string>{"primeira\n"});
}

TEST_F(CharPrinterTest, NewPageRaisesTheEventOnTheNewPage) {
  std::vector<int> pages;
  rd1_->OnNewPage = [&](CharPrinter& sender, int pagina) {
    pages.push_back(pagina);
    sender.Imp(1, 1, "CABEÇALHO " + std::to_string(pagina));
  };
  rd1_->Abrir();
  rd1_->Imp(5, 1, "item");
  rd1_->NovaPagina();
  rd1_->Imp(5, 1, "item");
  EXPECT_EQ(pages, std::vector<int>{2});
  EXPECT_EQ(rd1_->Sessao().Report()->TextPages(),
            (std::vector<std::string>{"\n\n\n\nitem\n", "CABEÇALHO 2\n\n\n\nitem\n"}));
}

TEST_F(CharPrinterTest, SetupCancelledDiscardsTheReportAndFecharReportsNothing) {
  std::vector<std::string> errors;
  rd1_->OnErro = [&](const std::string& e) { errors.push_back(e); };
  ui_.setupOk = false;
  rd1_->Abrir();
  rd1_->Imp(1, 1, "não sai");
  EXPECT_FALSE(rd1_->Setup());
  EXPECT_FALSE(rd1_->Aberto());
  rd1_->Fechar();

  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.previews.empty());
  EXPECT_EQ(rd1_->Sessao().LastReport(), nullptr);
  EXPECT_TRUE(Jobs("Laser").empty());
  EXPECT_TRUE(Jobs("Matricial").empty());
  // The session is free again.
  rd1_->Abrir();
  EXPECT_TRUE(errors.empty());
}

TEST_F(CharPrinterTest, FecharPrintsOnThePrinterChosenInSetup) {
  ui_.setupPrinter = "Matricial";
  ui_.setupCopies = 2;
  rd2_->Abrir();
  rd2_->Imp(1, 3, "Ação");
  rd2_->Imp(3, 1, "fim");
  rd2_->NovaPagina();  // the blank page a final NovaPagina leaves is not printed
  EXPECT_TRUE(rd2_->Setup());
  rd2_->Fechar();

  EXPECT_EQ(rd2_->NomeImpressora, "Matricial");
  EXPECT_FALSE(rd2_->Aberto());
  ASSERT_NE(rd2_->Sessao().LastReport(), nullptr);
  EXPECT_EQ(rd2_->Sessao().LastReport()->PageCount(), 1);
  // ESC @; code page 850 assigned to table 1 (ESC ( t 3 0 1 3 0), table 1
  // selected, codes 128 to 159 printable; 6 lines per inch, a form of 50
  // lines, 10 cpi; the head moved to column 3 (12/60 inch), the text in code
  // page 850 (c cedilla 0x87, a tilde 0xC6); reset.
  const std::string expected = std::string("\x1B@") + "\x1B(t" + std::string("\x03\0\x01\x03\0", 5) +
                               "\x1Bt\x01\x1B" "6" + "\x1B" "2\x1B" "C\x32\x1BP" + "\x1B$\x0C" + '\0' +
                               "A\x87\xC6o\r\n\r\nfim\r\n\f" + "\x1B@";
  const std::vector<std::string> jobs = Jobs("Matricial");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], expected + expected);  // two copies
  ASSERT_TRUE(rd2_->Sessao().LastJob().has_value());
  EXPECT_EQ(rd2_->Sessao().LastJob()->printer, "Matricial");
  EXPECT_TRUE(Jobs("Laser").empty());
}

// Every job sets the printer's form to the report's length, so that each
// form feed moves to the start of the next form whatever length the printer
// had before: in lines where the command takes them, else in whole inches.
TEST(CharPrintJob, SetsTheFormLengthOfTheReport) {
  struct Caso {
    int linhas, lpi;
    TModeloImpressora modelo;
    std::string comando;
  };
  const Caso casos[] = {
      {96, 8, Epson, std::string("\x1B" "C") + '\x60'},
      {68, 8, Epson, std::string("\x1B" "C") + '\x44'},
      {150, 8, Epson, std::string("\x1B" "C") + '\0' + '\x13'},
      {96, 8, HP, "\x1B&l96P"},
  };
  for (const Caso& c : casos) {
    CharPrintReport report;
    report.SetGeometry({.lines = c.linhas, .columns = 80, .linesPerInch = c.lpi, .charsPerInch = 10});
    report.Put("RDprint", 1, 1, "x", 0);
    const std::string job = CharPrintJobBytes(report, c.modelo);
    const std::string setup = job.substr(0, job.find('x'));
    EXPECT_NE(setup.find(c.comando), std::string::npos) << c.linhas << " lines, model " << c.modelo;
    // The length follows the line spacing it is counted in.
    EXPECT_LT(setup.find(c.modelo == HP ? "D" : "\x1B" "0"), setup.find(c.comando)) << c.linhas;
  }
}

TEST_F(CharPrinterTest, FecharWithPreviewShowsThePagesAndPrintsNothing) {
  rd1_->OpcoesPreview.Preview = true;
  rd1_->Abrir();
  rd2_->Imp(2, 4, "linha");
  rd1_->NovaPagina();
  rd1_->Imp(1, 1, "segunda");
  rd1_->Fechar();
  ASSERT_EQ(ui_.previews.size(), 1u);
  EXPECT_EQ(ui_.previews[0], (std::vector<std::string>{"\n   linha\n", "segunda\n"}));
  EXPECT_TRUE(Jobs("Laser").empty());
  EXPECT_TRUE(Jobs("Matricial").empty());

  // Preview chosen off in Setup prints the next report.
  ui_.setupPreview = false;
  rd1_->Abrir();
  rd1_->Imp(1, 1, "x");
  rd1_->Setup();
  rd1_->Fechar();
  EXPECT_FALSE(rd1_->OpcoesPreview.Preview);
  EXPECT_EQ(ui_.previews.size(), 1u);
  EXPECT_EQ(Jobs("Laser").size() + Jobs("Matricial").size(), 1u);
}

TEST_F(CharPrinterTest, GuardDiscardsOnlyTheReportLeftOpen) {
  try {
    rd1_->Abrir();
    CharPrintGuard guard(*rd1_);
    rd1_->Imp(1, 1, "meio impresso");
    throw std::runtime_error("falha do layout");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(rd1_->Aberto());
  EXPECT_EQ(rd1_->Sessao().LastReport(), nullptr);

  // A guard made before Abrir guards the report Abrir opens; once it is
  // closed and another one opened, that one is left alone.
  rd1_->OpcoesPreview.Preview = true;
  {
    CharPrintGuard guard(*rd1_);
    rd1_->Abrir();
    rd1_->Fechar();
    rd1_->Abrir();
  }
  EXPECT_TRUE(rd1_->Aberto());
  // A report opened by the host before the guard, and released: kept.
  {
    CharPrintGuard guard(*rd2_);
    guard.Release();
  }
  EXPECT_TRUE(rd1_->Aberto());
}

}  // namespace
}  // namespace print
