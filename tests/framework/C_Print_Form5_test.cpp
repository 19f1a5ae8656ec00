#include "framework/C_Print_Form5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ExportFiles.h"
#include "framework/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Translation.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace fs = std::filesystem;

namespace {

using exportfiles::PdfText;
using exportfiles::XlsxCells;

constexpr const char* kPergunta = "Exportação concluída! \r\nDeseja visualizar a planilha?";
constexpr const char* kErroArquivo =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";

//! A report dialog as the system's descendants write one: its own view handler
//! bound in the constructor, the base's creation handler called from its own.
class F_RelatorioTeste : public TF_Print_Form5 {
 public:
  explicit F_RelatorioTeste(ui::Component* owner) : TF_Print_Form5(owner) {
    SetName("F_RelatorioTeste");
    B_Visualiza->OnClick = [this](ui::Component* s) { Visualiza(s); };
    // The qualified call names the base's version, so it runs even if this class later declares a
    // FormCreate of its own.
    OnCreate = [this](ui::Component* s) { TF_Print_Form5::FormCreate(s); };
    auto& titulo = relatorio.GetBand(print::BandType::Title);
    titulo.Height = 10;
    titulo.Add<print::Label>("Titulo").Caption = "Relatório de teste";
    // back() is the label added just above. The PDF test also reaches the title through back(), so
    // a component added after this one would break both.
    titulo.Components().back()->SetBounds(0, 0, 100, 8);
  }

  void Visualiza(ui::Component* sender) {
    // Counted before the throw, so a failing run counts too, while a click that never gets here
    // does not.
    ++vezes;
    if (falha) throw core::Exception("falhou");
    Preview(sender, relatorio);
  }

  print::Report relatorio;
  int vezes = 0;
  bool falha = false;
};

// The database, the person and the folder are members, so they exist before SetUp creates the form
// and are still there when TearDown frees it.
class PrintFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.EXPORTA_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40), PESO NUMBER(12,3), "
            "DATA DATE)");
    db.Exec("INSERT INTO KAVRO_VEN.EXPORTA_TESTE VALUES (5, 'Alcatra', 12.5, TO_DATE('10/01/2024','DD/MM/YYYY'))");
    // Leaves the text, the number and the date all null, so one row shows how an export treats
    // each kind.
    db.Exec("INSERT INTO KAVRO_VEN.EXPORTA_TESTE VALUES (6, NULL, NULL, NULL)");
    form = ui::CreateForm<F_RelatorioTeste>(&ui::App());
  }
  void TearDown() override { form->Free(); }

  //! The query of the test table, under the condition given.
  void Abre(data::Query& q, const std::string& condicao = "1 = 1") {
    // The condition is pasted into the statement as it stands: "1 = 0" gives an open query that
    // has its columns but no rows.
    q.SQL().Add("SELECT CODIGO, NOME, PESO, DATA FROM KAVRO_VEN.EXPORTA_TESTE WHERE " + condicao +
                " ORDER BY CODIGO");
    q.Open();
    // Only this column gets a label that differs from its field name, which lets the header checks
    // tell label from name.
    q.FieldByName("PESO").SetDisplayLabel("Peso (kg)");
  }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction person;
  exportfiles::Folder pasta;
  F_RelatorioTeste* form = nullptr;
};

// --- Click guard --------------------------------------------------------------------

TEST_F(PrintFormTest, SecondClickWhileTheFirstRunsIsIgnored) {
  person.OnModal("F_RelatorioTeste", [&](ui::Form&) {
    // The second click reaches the button while the first one's preview is open.
    person.OnModal("F_Preview", [&](ui::Form&) {
      ASSERT_NE(F_Preview, nullptr);
      // Click returns true yet the count below stays 1, so the click is delivered and then
      // dropped.
      EXPECT_TRUE(ui::user::Click(*form->B_Visualiza));
    });
    ui::user::Click(*form->B_Visualiza);
    EXPECT_EQ(form->vezes, 1);
    EXPECT_EQ(F_Preview, nullptr);  // released after the preview

    // Once it has ended, the button works again; also after a failing handler.
    person.OnModal("F_Preview", [](ui::Form&) {});
    ui::user::Click(*form->B_Visualiza);
    EXPECT_EQ(form->vezes, 2);
    form->falha = true;
    // Announced before the click, since the error box comes up while the click is still being
    // handled.
    person.ExpectError("falhou");
    ui::user::Click(*form->B_Visualiza);
    form->falha = false;
    person.OnModal("F_Preview", [](ui::Form&) {});
    ui::user::Click(*form->B_Visualiza);
    // Four runs: the guarded first one, the second, the failing third and this one, which shows
    // that the exception did not leave the button blocked.
    EXPECT_EQ(form->vezes, 4);
  });
  // Everything above is only registered; it runs while the dialog is modal inside this call.
  form->ShowModal();
  // An empty text means that each scripted step was used, so the checks inside the lambdas really
  // ran.
  EXPECT_EQ(person.Unused(), "");
  // Three previews for four runs, because the failing run throws before it reaches Preview.
  EXPECT_EQ(person.ModalForms(),
            (std::vector<std::string>{"F_RelatorioTeste", "F_Preview", "F_Preview", "F_Preview"}));
  ASSERT_EQ(person.Messages().size(), 1u);  // the failure only; the ignored click says nothing
  EXPECT_EQ(person.Messages()[0].text, "falhou.");  // the application's error box
  // The preview showed the report's page.
  EXPECT_NE(form->relatorio.LastDocument()->PageText(0).find("Relatório de teste"), std::string::npos);
}

// --- Languages -----------------------------------------------------------------------------

TEST_F(PrintFormTest, CaptionsAndHintsFollowTheLanguage) {
  // One row per language, each caption followed by its hint. The texts share one type, so a
  // swapped pair would compile and show up only as a failed check.
  struct Caso {
    int idioma;
    const char *forma, *visualiza, *dicaVisualiza, *imprime, *dicaImprime, *envia, *dicaEnvia, *sair, *dicaSair;
  };
  const Caso casos[] = {
      {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Imprime", "Imprimir o relatório", "&Envia",
       "Enviar E-mail", "&Sair", "Fechar a janela"},
      {2, "Reporte", "&Ver", "Vea el informe en video", "&Imprime", "Imprimir el informe", "&Envia", "Enviar correo",
       "&Salir", "Cierre la ventana"},
      {3, "Report", "&View", "View the report on video", "&Print", "Print the report", "&Send", "Send E-mail", "E&xit",
       "Close the window"},
  };
  ui::LangDispatcher idioma;
  form->siLang_F_Print_Form5->SetDispatcher(&idioma);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    // The same form goes through all the languages, so each round must replace the texts of the
    // one before.
    idioma.SetActiveLanguage(c.idioma);
    EXPECT_EQ(form->Caption(), c.forma);
    EXPECT_EQ(form->B_Visualiza->Caption(), c.visualiza);
    EXPECT_EQ(form->B_Visualiza->Hint(), c.dicaVisualiza);
    EXPECT_EQ(form->B_Imprime->Caption(), c.imprime);
    EXPECT_EQ(form->B_Imprime->Hint(), c.dicaImprime);
    EXPECT_EQ(form->B_Envia->Caption(), c.envia);
    EXPECT_EQ(form->B_Envia->Hint(), c.dicaEnvia);
    EXPECT_EQ(form->B_Sair->Caption(), c.sair);
    EXPECT_EQ(form->B_Sair->Hint(), c.dicaSair);
  }
}

// --- XLSX export ------------------------------------------------------------------------

TEST_F(PrintFormTest, XlsxHoldsLabelsThenTypedCellsAndNullsStayEmpty) {
  data::Query q("Data_Base");
  Abre(q);
  const std::string arquivo = pasta / "consulta.xlsx";
  person.Answer(ui::mrNo);
  form->exportar_excel2(q, arquivo);

  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text, kPergunta);
  EXPECT_EQ(person.Messages()[0].caption, ".:: Processo Concluído ::.");
  EXPECT_TRUE(person.OpenedDocuments().empty());
  // The data sheet comes first; the sheet added after it stays empty.
  const std::vector<std::string> planilhas = exportfiles::XlsxSheets(arquivo);
  ASSERT_EQ(planilhas.size(), 2u);
  EXPECT_EQ(planilhas[0], "Relatório");
  // The maps are compared whole, so an extra cell fails as surely as a missing one: row 3 may hold
  // its code and nothing else. The date is expected as a whole day number with a number format.
  const std::map<std::string, std::string> esperado{
      {"A1", "s:CODIGO"}, {"B1", "s:NOME"},       {"C1", "s:Peso (kg)"}, {"D1", "s:DATA"},
      {"A2", "n:5"},      {"B2", "s:Alcatra"},    {"C2", "n:12.5"},
      {"D2", "n:" + std::to_string(static_cast<int>(core::EncodeDate(2024, 1, 10))) + "@style"},
      {"A3", "n:6"},
  };
  EXPECT_EQ(XlsxCells(arquivo), esperado);
}

TEST_F(PrintFormTest, XlsxOfAnEmptyQueryHoldsTheHeaderRowOnly) {
  data::Query q("Data_Base");
  Abre(q, "1 = 0");
  const std::string arquivo = pasta / "vazia.xlsx";
  person.Answer(ui::mrNo);
  form->exportar_excel2(q, arquivo);
  const std::map<std::string, std::string> esperado{
      {"A1", "s:CODIGO"}, {"B1", "s:NOME"}, {"C1", "s:Peso (kg)"}, {"D1", "s:DATA"}};
  EXPECT_EQ(XlsxCells(arquivo), esperado);
}

TEST_F(PrintFormTest, ViewingTheSpreadsheetOpensItOrWarns) {
  struct Caso {
    bool abre;                 // the desktop has a program for it
    size_t mensagens;          // the question, and the warning when it cannot open
  };
  for (const Caso& caso : {Caso{true, 1}, Caso{false, 2}}) {
    SCOPED_TRACE(caso.abre);
    // Both rounds share one person; without this the second would count 1 + 2 = 3 messages.
    person.ClearRecords();
    person.OpenDocumentResult = caso.abre;
    data::Query q("Data_Base");
    Abre(q);
    // The second round writes over the first one's file, and its two messages are the question and
    // the warning, so this export replaces a file without asking.
    const std::string arquivo = pasta / "ver.xlsx";
    person.Answer(ui::mrYes);
    form->exportar_excel2(q, arquivo);
    // The attempt is recorded even when the desktop has no program for the file.
    EXPECT_EQ(person.OpenedDocuments(), std::vector<std::string>{arquivo});
    ASSERT_EQ(person.Messages().size(), caso.mensagens);
    if (!caso.abre) {
      EXPECT_EQ(person.LastMessage().type, ui::MsgType::Warning);
      EXPECT_EQ(person.LastMessage().caption, ".:: Advertência ::.");
      EXPECT_EQ(person.LastMessage().text,
                "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                "softwares estão instalado!");
    }
    EXPECT_TRUE(fs::exists(arquivo));
  }
}

TEST_F(PrintFormTest, XlsxThatCannotBeWrittenSaysSoAndLeavesNoFile) {
  data::Query q("Data_Base");
  Abre(q);
  // The subfolder is never created, so the write must fail. No answer is queued, as the viewing
  // question must not come up.
  const std::string arquivo = pasta / "nao-existe/consulta.xlsx";
  form->exportar_excel2(q, arquivo);
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text, kErroArquivo);
  EXPECT_EQ(person.Messages()[0].type, ui::MsgType::Information);
  EXPECT_FALSE(fs::exists(arquivo));
}

TEST_F(PrintFormTest, WorkbookExportConvertsValueTextsAndAsksBeforeOverwriting) {
  data::Query q("Data_Base");
  Abre(q);
  const std::string arquivo = pasta / "planilha.xlsx";
  { std::ofstream(arquivo) << "antigo"; }

  person.Answer(ui::mrNo);  // keep the file
  form->exportar_excel(q, arquivo, 0);
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].type, ui::MsgType::Warning);
  // "antigo" is six bytes long, so this size shows that the refusal left the old file alone.
  EXPECT_EQ(fs::file_size(arquivo), 6u);

  person.Answer(ui::mrYes);
  form->exportar_excel(q, arquivo, 3);
  EXPECT_EQ(person.LastMessage().text, "Relatório exportado com sucesso");
  // The call passed 3, and the cells end at the third column: DATA is selected by the query but
  // has no cell here.
  const std::map<std::string, std::string> esperado{
      {"A1", "s:CODIGO"}, {"B1", "s:NOME"}, {"C1", "s:Peso (kg)"},
      {"A2", "n:5"},      {"B2", "s:Alcatra"}, {"C2", "n:12.5"},
      {"A3", "n:6"},
  };
  EXPECT_EQ(XlsxCells(arquivo), esperado);
  // The label "Peso (kg)" is wider than a default column: 9 + 3 characters.
  EXPECT_NE(exportfiles::Output("unzip -p '" + arquivo + "' xl/worksheets/sheet1.xml").find("<col min=\"3\" max=\"3\" width=\"12."),
            std::string::npos);
}

// --- PDF export -----------------------------------------------------------------------------

TEST_F(PrintFormTest, PdfExportWritesTheReportAndAsksBeforeOverwriting) {
  const std::string arquivo = pasta / "relatorio.pdf";
  form->exportar_pdf(form->relatorio, arquivo);
  EXPECT_EQ(person.LastMessage().text, "Relatório exportado com sucesso");
  EXPECT_NE(PdfText(arquivo).find("Relatório de teste"), std::string::npos);
  EXPECT_FALSE(form->relatorio.ShowPrintDialog);

  person.ClearRecords();
  person.Answer(ui::mrNo);
  // With the title hidden, a second export would write a PDF without it; finding the title below
  // therefore proves that the first file was kept.
  form->relatorio.GetBand(print::BandType::Title).Components().back()->Visible = false;
  form->exportar_pdf(form->relatorio, arquivo);
  ASSERT_EQ(person.Messages().size(), 1u);  // the question only
  EXPECT_NE(PdfText(arquivo).find("Relatório de teste"), std::string::npos);  // untouched
}

}  // namespace
