/*
 * Drives the export dialog through the print base that opens it, over a one-row query and a report
 * with one title label, then reads back the files written. The fixture hands each test's step to
 * the scripted person, so it runs inside exportar_relatorio while the dialog is open. Checks on
 * the dialog belong in that step; checks on files and recorded file dialogs follow its return.
 */
#include "framework/U_RelatorioExportar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ExportFiles.h"
#include "framework/C_Print_Form5.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace fs = std::filesystem;

namespace {

class ExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.EXPORTA_DIALOGO (CODIGO NUMBER(6), NOME VARCHAR2(40))");
    db.Exec("INSERT INTO KAVRO_VEN.EXPORTA_DIALOGO VALUES (1, 'Picanha')");
    consulta.SQL().Add("SELECT CODIGO, NOME FROM KAVRO_VEN.EXPORTA_DIALOGO");
    consulta.Open();
    auto& titulo = relatorio.GetBand(print::BandType::Title);
    titulo.Height = 10;
    titulo.Add<print::Label>("Titulo").Caption = "Listagem exportada";
    // back() is the label just added; another component added in between would take these bounds
    // instead.
    titulo.Components().back()->SetBounds(0, 0, 100, 8);
    base = ui::CreateForm<TF_Print_Form5>(&ui::App());
  }
  // Runs before the members are destroyed, so the form goes while the query, report and database
  // still exist.
  void TearDown() override { base->Free(); }

  //! Opens the export dialog of the base and runs step in it.
  void Exporta(const std::function<void(TF_RelatorioExportar&)>& step) {
    // Registered before the call that opens the dialog; step is copied into the stored handler.
    person.OnModal("F_RelatorioExportar", [step](ui::Form& f) {
      // The dialog keeps a print base of its own while it is open.
      EXPECT_NE(F_Print_Form5, nullptr);
      step(static_cast<TF_RelatorioExportar&>(f));
    });
    base->exportar_relatorio(&consulta, &relatorio, 0);
    // Without this, a dialog that never opened would pass with the step's checks silently skipped.
    EXPECT_EQ(person.Unused(), "");
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    EXPECT_EQ(F_Print_Form5, nullptr);
  }

  // Members are destroyed in reverse order, so the database outlives the query.
  testsupport::StandInDb db;
  testsupport::ScriptedInteraction person;
  exportfiles::Folder pasta;
  data::Query consulta{"Data_Base"};
  print::Report relatorio;
  TF_Print_Form5* base = nullptr;
};

TEST_F(ExportDialogTest, SavesTheQueryAsSpreadsheetToTheFileChosen) {
  const std::string arquivo = pasta / "consulta.xlsx";
  Exporta([&](TF_RelatorioExportar& d) {
    EXPECT_EQ(d.Caption(), "Exportar");
    EXPECT_EQ(d.cxComboFormaExportar->Text(), "Excel");
    EXPECT_FALSE(d.b_detalhe->Visible());

    // No path yet: a message, and the path gets the focus.
    ui::user::Click(*d.B_Localiza);
    EXPECT_EQ(person.LastMessage().text, "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
    EXPECT_EQ(d.ActiveControl(), d.caminho);

    person.File(arquivo);
    ui::user::Click(*d.b_arquivo);
    EXPECT_EQ(d.caminho->Text(), arquivo);
    person.Answer(ui::mrNo);  // do not view it
    ui::user::Click(*d.B_Localiza);
    ui::user::Key(d, ui::VK_ESCAPE);
  });
  // Exactly one, so the click on B_Localiza without a path opened no file dialog; the assert also
  // guards the [0] below.
  ASSERT_EQ(person.FileDialogs().size(), 1u);
  EXPECT_TRUE(person.FileDialogs()[0].save);
  EXPECT_EQ(person.FileDialogs()[0].defaultExt, "xlsx");
  // The whole map is compared, so an extra cell fails too.
  const std::map<std::string, std::string> esperado{
      {"A1", "s:CODIGO"}, {"B1", "s:NOME"}, {"A2", "n:1"}, {"B2", "s:Picanha"}};
  EXPECT_EQ(exportfiles::XlsxCells(arquivo), esperado);
}

TEST_F(ExportDialogTest, PdfGoesToANameEndingInPdf) {
  Exporta([&](TF_RelatorioExportar& d) {
    ui::user::Select(*d.cxComboFormaExportar, "PDF");
    // The save dialog's default extension is the spreadsheet's.
    person.File(pasta / "listagem.xlsx");
    ui::user::Click(*d.b_arquivo);
    ui::user::Click(*d.B_Localiza);
    EXPECT_EQ(person.LastMessage().text, "Relatório exportado com sucesso");
  });
  EXPECT_FALSE(fs::exists(pasta / "listagem.xlsx"));
  EXPECT_FALSE(fs::exists(pasta / "listagem.xlsx.pdf"));
  EXPECT_NE(exportfiles::PdfText(pasta / "listagem.pdf").find("Listagem exportada"), std::string::npos);
}

TEST(ExportDialogNames, PdfNames) {
  // A spreadsheet ending is replaced and a PDF ending kept, both in either case; another ending
  // stays and gains .pdf, as saida.txt becomes saida.txt.pdf.
  const std::pair<const char*, const char*> casos[] = {
      {"/tmp/saida", "/tmp/saida.pdf"},
      {"/tmp/saida.xlsx", "/tmp/saida.pdf"},
      {"/tmp/saida.XLSX", "/tmp/saida.pdf"},
      {"/tmp/saida.pdf", "/tmp/saida.pdf"},
      {"/tmp/Saida.PDF", "/tmp/Saida.PDF"},
      {"/tmp/saida.txt", "/tmp/saida.txt.pdf"},
  };
  for (const auto& [caminho, esperado] : casos) EXPECT_EQ(TF_RelatorioExportar::NomePdf(caminho), esperado) << caminho;
}

}  // namespace
