// Where the entry invoices of the demo data land on paper: Tesquals invoice
// 131 (20 cpi, a 17-cpi nature, a 12-cpi plate, a bold 12-cpi number) and
// Pradomi 135 (10 cpi, texts at 17, 20 and 12 cpi and expanded) printed on
// the host's forms, their print jobs read back by a model of the printer's
// head in both command sets, and Pradomi's PDF read back word by word. Every
// text of the forms' position tables starts (column - 1) / default cpi
// inches from the left margin, whatever was printed before it on its line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaContinua.h"
#include "hostforms/U_Nota_Entrada.h"
#include "platform/core/Text.h"
#include "platform/print/CharPrintJob.h"
#include "platform/print/CharPrintPdf.h"
#include "platform/print/CharPrinter.h"
#include "platform/print/Printers.h"
#include "support/CabecaImpressora.h"
#include "support/LibraryFixture.h"
#include "support/PalavrasPdf.h"
#include "support/ScriptedInteraction.h"

namespace entryprint::posicao_test {
namespace {

namespace fs = std::filesystem;

//! A text of a form's position table, with the demo data's value.
struct Posto {
  int pagina, linha, coluna;
  std::string texto;  //!< UTF-8; "<hora>": the entry time, the database's clock
};

// Invoices 131 and 135 of the demo data, on the host's entry-invoice forms.
class PosicaoImpressaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "posicao-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "spool" / "Matricial");
    backend_ = print::MakeSpoolBackend((dir_ / "spool").string());
    print::SetPrinterBackend(backend_.get());
    lib_ = std::make_unique<testsupport::LibraryFixture>();
    for (const char* script : {"01_demo.sql", "26_entryprint.sql", "26b_entryprint_continuous.sql"})
      lib_->Server().RunScriptFile(std::string(PROJECT_SOURCE_DIR "/db/demo/") + script);
    ui_ = std::make_unique<testsupport::ScriptedInteraction>();
    lista_ = std::make_unique<TF_Nota_Entrada_Lista>();
    form_ = std::make_unique<TF_Nota_Entrada>();
  }
  void TearDown() override {
    form_.reset();
    lista_.reset();
    ui_.reset();
    lib_.reset();
    print::SetPrinterBackend(nullptr);
    fs::remove_all(dir_);
  }

  //! The report of the routine's print of invoice nota, opened on the form
  //! with the screen's carrier when one is given.
  const print::CharPrintReport& Imprime(void (*rotina)(ui::Component*, print::CharPrinter*, double), double nota,
                                        const std::string& transportadora = "") {
    form_->AbreNota(nota, &lib_->Database());
    if (!transportadora.empty()) {
      form_->Q_Nota_Entrada.Edit();
      form_->Q_Nota_Entrada.FieldByName("sequencial_transportadora").SetAsString(transportadora);
    }
    rotina(form_.get(), lista_->RDprint, nota);
    const print::CharPrintReport* report = lista_->RDprint->Sessao().LastReport();
    if (report == nullptr) throw std::runtime_error("nothing printed");
    return *report;
  }

  //! Every text of postos starts in the job of report, in both command sets,
  //! within 1/60 inch of its cell of the default pitch.
  void EsperaNoJob(const print::CharPrintReport& report, const std::vector<Posto>& postos) {
    const int cpi = report.Geometry().charsPerInch;
    for (const print::TModeloImpressora modelo : {print::Epson, print::HP}) {
      const auto impressos = testsupport::DecodificaJob(print::CharPrintJobBytes(report, modelo), modelo == print::HP);
      for (const Posto& p : postos) {
        const std::string texto = p.texto == "<hora>" ? Hora(report, p) : p.texto;
        const double esperado = (p.coluna - 1) * testsupport::LarguraCelula(cpi);
        const auto inicio = testsupport::InicioDoTexto(impressos, p.pagina, p.linha, texto, esperado);
        const std::string onde = "\"" + texto + "\" at page " + std::to_string(p.pagina) + ", " +
                                 std::to_string(p.linha) + "," + std::to_string(p.coluna) + ", model " +
                                 std::to_string(modelo);
        ASSERT_TRUE(inicio.has_value()) << onde;
        EXPECT_NEAR(*inicio, esperado, 1.0 / 60) << onde << ": at column " << *inicio * cpi + 1;
      }
    }
  }

  //! The entry time written at p: eight characters "HH:MM:SS".
  static std::string Hora(const print::CharPrintReport& report, const Posto& p) {
    for (const auto& w : report.Writes())
      if (w.page == p.pagina && w.line == p.linha && w.column == p.coluna) {
        EXPECT_EQ(w.text.size(), 8u);
        EXPECT_EQ(w.text.find(':'), 2u);
        return w.text;
      }
    ADD_FAILURE() << "no time at " << p.linha << "," << p.coluna;
    return "??:??:??";
  }

  fs::path dir_;

 private:
  std::unique_ptr<print::PrinterBackend> backend_;
  std::unique_ptr<testsupport::LibraryFixture> lib_;
  std::unique_ptr<testsupport::ScriptedInteraction> ui_;
  std::unique_ptr<TF_Nota_Entrada_Lista> lista_;
  std::unique_ptr<TF_Nota_Entrada> form_;
};

std::string Formata(int n, const char* formato) {
  char texto[16];
  std::snprintf(texto, sizeof texto, formato, n);
  return texto;
}

//! Tesquals' item line of material 7000 + n ("Corte nnn": 20 KG at 5,00, 100,00, ICMS 12).
void ItemTesquals(std::vector<Posto>& postos, int pagina, int linha, int n) {
  const std::vector<Posto> item = {
      {pagina, linha, 2, std::to_string(7000 + n)}, {pagina, linha, 11, Formata(n, "Corte %03d")},
      {pagina, linha, 79, "KG"},                    {pagina, linha, 86, "020"},
      {pagina, linha, 105, "      5,00"},           {pagina, linha, 137, "    100,00"},
      {pagina, linha, 149, "12,0"},
  };
  postos.insert(postos.end(), item.begin(), item.end());
}

TEST_F(PosicaoImpressaTest, TesqualsInvoice131LandsAtItsCellsInTheJob) {
  const print::CharPrintReport& report = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 131);
  ASSERT_EQ(report.PageCount(), 2);
  ASSERT_EQ(report.Geometry().charsPerInch, 20);
  std::vector<Posto> postos;
  for (int pagina : {1, 2}) {
    const std::vector<Posto> cabecalho = {
        {pagina, 3, 126, "XX"},
        {pagina, 2, 147, "000131"},
        {pagina, 83, 147, "000131"},
        {pagina, 9, 1, "Compra para industrialização"},
        {pagina, 9, 61, "1.101"},
        {pagina, 12, 1, " 00000123 - Açougue São João"},
        {pagina, 12, 108, "12.345.678/0001-95"},
        {pagina, 12, 142, "16/12/2026"},
        {pagina, 14, 1, "Rua das Palmeiras 45"},
        {pagina, 14, 84, "Centro"},
        {pagina, 14, 120, "89801-000"},
        {pagina, 14, 142, "16/12/2026"},
        {pagina, 16, 1, "Chapecó"},
        {pagina, 16, 72, "(49) 3322-1100"},
        {pagina, 16, 101, "SC"},
        {pagina, 16, 107, "254.123.456"},
        {pagina, 16, 142, "<hora>"},
    };
    postos.insert(postos.end(), cabecalho.begin(), cabecalho.end());
  }
  // Page 1: items 1 to 32 on lines 24 to 55, the carry-over line and the asterisks.
  ItemTesquals(postos, 1, 24, 1);
  ItemTesquals(postos, 1, 55, 32);
  postos.push_back({1, 56, 10, "A TRANSPORTAR....           3.200,00"});
  const std::string oito = "********";
  for (int coluna : {17, 50, 82, 115, 150}) postos.push_back({1, 59, coluna, oito});
  for (int coluna : {17, 50, 115, 150}) postos.push_back({1, 61, coluna, oito});
  for (const auto& [coluna, texto] : std::vector<std::pair<int, std::string>>{{3, oito}, {101, "*"}, {107, oito}, {135, oito}})
    postos.push_back({1, 64, coluna, texto});
  for (const auto& [coluna, texto] : std::vector<std::pair<int, std::string>>{{3, oito}, {76, oito}, {129, "**"}, {135, oito}})
    postos.push_back({1, 66, coluna, texto});
  for (const auto& [coluna, texto] : std::vector<std::pair<int, std::string>>{
           {5, oito}, {27, oito}, {55, "*****"}, {76, "*****"}, {125, oito}, {150, oito}})
    postos.push_back({1, 68, coluna, texto});
  // Page 2: the carry-in line, items 33 to 40, the observations in slices of
  // 130 characters, the totals, the carrier, the volumes and the extras.
  postos.push_back({2, 24, 10, "DE TRANSPORTE....           3.200,00"});
  ItemTesquals(postos, 2, 25, 33);
  ItemTesquals(postos, 2, 32, 40);
  std::string observacoes =
      "Mercadoria conferida na doca 2 e armazenada na câmara fria 4; temperatura de recebimento registrada no laudo. ";
  while (core::Length(observacoes) < 300) observacoes += "Lote sem avarias. ";
  observacoes = core::Copy(observacoes, 1, 300);
  for (int fatia = 0; fatia < 3; ++fatia) {
    std::string texto = core::Copy(observacoes, 1 + 130 * fatia, 130);
    texto.erase(texto.find_last_not_of(' ') + 1);
    postos.push_back({2, 33 + fatia, 11, texto});
  }
  const std::vector<Posto> totais = {
      {2, 59, 17, "4.000,00"},
      {2, 59, 45, "480,00"},
      {2, 59, 83, "0,00"},
      {2, 59, 115, "0,00"},
      {2, 59, 145, "  4.000,00"},
      {2, 61, 17, "0,00"},
      {2, 61, 45, "0,00"},
      {2, 61, 83, "0,00"},
      {2, 61, 115, "0,00"},
      {2, 61, 145, "  4.000,00"},
      {2, 64, 3, "Transportes Ágil Ltda"},
      {2, 64, 101, "2"},
      {2, 64, 107, "RXA-1B23"},
      {2, 64, 135, "11.222.333/0001-44"},
      {2, 66, 3, "Rua Marechal Bormann 88"},
      {2, 66, 76, "Chapecó"},
      {2, 66, 129, "SC"},
      {2, 66, 135, "254.777.001"},
      {2, 68, 11, "800"},
      {2, 68, 27, "CAIXAS"},
      {2, 68, 123, "  2.100,00"},
      {2, 68, 149, "  2.000,00"},
      {2, 83, 35, "Cliente:  00000123 - Açougue São João"},
      {2, 83, 100, "Valor Total: 4.000,00"},
  };
  postos.insert(postos.end(), totais.begin(), totais.end());
  EsperaNoJob(report, postos);
}

// Pradomi's form at 10 cpi, invoice 135 without a carrier of its own (the
// screen's, 2), five items and three stored observation lines.
std::vector<Posto> PostosPradomi() {
  std::vector<Posto> postos = {
      {1, 6, 61, "XX"},
      {1, 6, 70, "000135"},
      {1, 11, 2, "Compra para industrialização"},
      {1, 11, 28, "1.101"},
      {1, 14, 2, "Açougue São João"},
      {1, 14, 53, "12.345.678/0001-95"},
      {1, 14, 73, "16/12/2026"},
      {1, 16, 2, "Rua das Palmeiras 45"},
      {1, 16, 62, "89801000"},
      {1, 16, 73, "16/12/2026 09:45:00"},
      {1, 18, 2, "Chapecó"},
      {1, 18, 38, "(49) 3322-1100"},
      {1, 18, 49, "SC"},
      {1, 18, 53, "254.123.456"},
  };
  for (int n = 1; n <= 5; ++n) {
    const int linha = 24 + n;
    const std::vector<Posto> item = {
        {1, linha, 2, " " + std::to_string(7010 + n)}, {1, linha, 8, Formata(10 + n, "Corte %03d")},
        {1, linha, 40, "000"},                        {1, linha, 44, "CX"},
        {1, linha, 46, "      3,00"},                 {1, linha, 57, "  10,00"},
        {1, linha, 65, "     30,00"},                 {1, linha, 76, "12"},
    };
    postos.insert(postos.end(), item.begin(), item.end());
  }
  const std::vector<Posto> resto = {
      {1, 30, 8, "Devolução parcial do pedido 2026/77."},
      {1, 31, 8, "Conferido por Marta."},
      {1, 32, 8, "Sem avarias."},
      {1, 47, 3, "150,00"},
      {1, 47, 20, "18,00"},
      {1, 47, 70, "    150,00"},
      {1, 49, 3, "0,00"},
      {1, 49, 36, "0,00"},
      {1, 49, 50, "0,00"},
      {1, 49, 70, "    150,00"},
      {1, 52, 2, "Transportes Ágil Ltda"},
      {1, 52, 50, "2"},
      {1, 52, 65, "11.222.333/0001-44"},
      {1, 54, 2, "Rua Marechal Bormann 88"},
      {1, 54, 44, "Chapecó"},
      {1, 54, 62, "SC"},
      {1, 54, 66, "254.777.001"},
      {1, 56, 6, "15"},
      {1, 56, 19, "CAIXAS"},
      {1, 56, 56, "     32,00"},
      {1, 56, 70, "     30,00"},
      {1, 69, 71, "000135"},
  };
  postos.insert(postos.end(), resto.begin(), resto.end());
  return postos;
}

TEST_F(PosicaoImpressaTest, PradomiInvoice135LandsAtItsCellsInTheJob) {
  const print::CharPrintReport& report = Imprime(ImprimeNotaEntradaPradomi, 135, "2");
  ASSERT_EQ(report.PageCount(), 1);
  ASSERT_EQ(report.Geometry().charsPerInch, 10);
  EsperaNoJob(report, PostosPradomi());
}

// The PDF reads back whole: line 11 holds the 17-cpi description (its 28
// characters end before column 26) and the code at column 28; line 18 the
// 17-cpi phone and the state after it.
TEST_F(PosicaoImpressaTest, PradomiInvoice135ReadsWholeInThePdf) {
  const print::CharPrintReport& report = Imprime(ImprimeNotaEntradaPradomi, 135, "2");
  const fs::path pdf = dir_ / "pradomi.pdf";
  print::SaveCharPrintPdf(report, pdf.string());
  const auto palavras = testsupport::PalavrasDoPdf(pdf);
  const double margem = 18, coluna = 72.0 / 10, altura = 72.0 / 6;
  auto linha = [&](int l) {
    std::vector<testsupport::PalavraPdf> na;
    for (const auto& w : palavras)
      if (w.yMin > margem + (l - 1) * altura - 1 && w.yMax < margem + l * altura + 1) na.push_back(w);
    std::sort(na.begin(), na.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
    return na;
  };
  auto junta = [](const std::vector<testsupport::PalavraPdf>& na) {
    std::string texto;
    for (const auto& w : na) texto += (texto.empty() ? "" : " ") + w.texto;
    return texto;
  };
  const auto onze = linha(11), dezoito = linha(18);
  EXPECT_EQ(junta(onze), "Compra para industrialização 1.101");
  EXPECT_EQ(junta(dezoito), "Chapecó (49) 3322-1100 SC 254.123.456");
  // Each word where the job puts it: from its cell, at its own pitch.
  struct Onde {
    std::string palavra;
    int coluna;
    double cpi;
  };
  // 17 cpi prints as condensed pica, 7/120 inch a character.
  const Onde onde[] = {{"Compra", 2, 120.0 / 7}, {"1.101", 28, 20}, {"(49)", 38, 120.0 / 7}, {"SC", 49, 10}};
  for (const Onde& o : onde) {
    const auto p = std::find_if(palavras.begin(), palavras.end(), [&](const auto& w) { return w.texto == o.palavra; });
    ASSERT_NE(p, palavras.end()) << o.palavra;
    EXPECT_NEAR(p->xMin, margem + (o.coluna - 1) * coluna, 72.0 / 60) << o.palavra;
    EXPECT_NEAR(p->xMax - p->xMin, core::Length(o.palavra) * 72 / o.cpi, 72.0 / 60) << o.palavra;
  }
  for (const auto* na : {&onze, &dezoito})
    for (size_t i = 1; i < na->size(); ++i)
      EXPECT_LE((*na)[i - 1].xMax, (*na)[i].xMin) << (*na)[i - 1].texto << " runs into " << (*na)[i].texto;
}

}  // namespace
}  // namespace entryprint::posicao_test
