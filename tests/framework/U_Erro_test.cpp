/*
 * Throws exceptions from a button's click handler and checks what the application's error handling
 * shows for them: the F_Erro form, the list of accounting inconsistencies, or nothing. A test
 * prepares the database through lib and registers on person a callback for a form it must inspect
 * while open; the click follows, and the checks read what person recorded. The text of the
 * exception decides the way: CTB_ONLINE in upper case leads to the inconsistencies, other texts to
 * F_Erro, while an EAbort stays silent. F_Erro is a global, still read after the click is over.
 */
#include "framework/U_Erro.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/print/Printers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dispatch.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace {

class ErrorForm : public ::testing::Test {
 protected:
  //! A click whose handler raises message, as a person's click reaches it;
  //! the error handler is expected to take it.
  void ClickRaising(const std::string& message) {
    person.ExpectError(message);
    auto* form = ui::CreateForm<ui::Form>(&ui::App());
    auto* button = ui::New<ui::Button>(form, "Button1");
    button->SetParent(form);
    button->OnClick = [message](ui::Component*) { throw core::EDatabaseError(message); };
    form->Show();
    // The exception has to stop inside the dispatch of the click. If it came out of Click, the
    // Free below would be skipped and the test would fail.
    ui::user::Click(*button);
    form->Free();
  }
  int64_t Count(const char* sql) { return lib.Scalar(sql).AsInt64(); }
  // Goes through the package's procedure instead of inserting into the table, so that the
  // package's own state takes part in the test. Company and description are bound; the other
  // arguments are the same for each entry.
  void QueueInconsistency(int empresa, const std::string& descricao) {
    lib.Exec("BEGIN KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(:1, SYSDATE, 10, 'NF', '123', :2); END;",
             {{"1", core::Variant(empresa)}, {"2", core::Variant(descricao)}});
  }

  testsupport::LibraryFixture lib;
  testsupport::ScriptedInteraction person;
};

TEST_F(ErrorForm, AnEventsExceptionShowsTheDatabasesWording) {
  ClickRaising("ORA-20001: Produto bloqueado para venda\nORA-06512: at line 3");
  EXPECT_EQ(person.ModalForms(), std::vector<std::string>{"F_Erro"});
  EXPECT_EQ(F_Erro->Memo1->Text(), "Produto bloqueado para venda");
  // Memo1 loses the "ORA-20001: " prefix and the ORA-06512 line, while the technical message keeps
  // the raised text whole.
  EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-20001: Produto bloqueado para venda\nORA-06512: at line 3");

  // The technical information goes to the clipboard with both messages.
  F_Erro->CopiarInformacoesTecnicas1->Click();
  // The line ends are mixed on purpose of the comparison: the headings and sections end in CR LF,
  // but the break inside the raised message stays a bare LF.
  EXPECT_EQ(ui::Clipboard().AsText(),
            "****** Mensagem Exibida ******\r\nProduto bloqueado para venda\r\n\r\n"
            "****** Mensagem Técnica ******\r\nORA-20001: Produto bloqueado para venda\nORA-06512: at line 3\r\n");
}

// Builds its own button because ClickRaising throws an EDatabaseError and announces an error to
// person, and here none may appear.
TEST_F(ErrorForm, TheSilentAbortShowsNothing) {
  auto* form = ui::CreateForm<ui::Form>(&ui::App());
  auto* button = ui::New<ui::Button>(form, "Button1");
  button->SetParent(form);
  button->OnClick = [](ui::Component*) { throw core::EAbort(); };
  form->Show();
  ui::user::Click(*button);
  form->Free();
  EXPECT_TRUE(person.ModalForms().empty());
  EXPECT_TRUE(person.Messages().empty());
}

TEST_F(ErrorForm, WithoutTheDatabasesWordingTheRawMessageIsShown) {
  lib.Database().DropSession();  // the translation query cannot run
  ClickRaising("Falha de comunicação");
  // Given back right after the click, so that the rest of the test and the fixture's teardown find
  // the session attached again.
  lib.Database().AdoptSession(&lib.Session());
  EXPECT_EQ(person.ModalForms(), std::vector<std::string>{"F_Erro"});
  EXPECT_EQ(F_Erro->Memo1->Text(), "Falha de comunicação");
}

TEST_F(ErrorForm, AccountingErrorWithoutInconsistenciesShowsNothingButClears) {
  // The marker stands in the middle of the message here and alone in the tests below; both count
  // as accounting errors.
  ClickRaising("ORA-20999: CTB_ONLINE erro de contabilização");
  EXPECT_TRUE(person.ModalForms().empty());
  EXPECT_TRUE(person.Messages().empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(ErrorForm, AccountingErrorListsTheInconsistenciesThenClearsThem) {
  lib.Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')");
  QueueInconsistency(1, "Conta contábil não informada");
  QueueInconsistency(1, "Centro de custo inválido");
  // Starts at -1 so that a callback that never ran is told apart from an empty list.
  int64_t listed = -1;
  std::string empresa;
  std::vector<std::string> captions;
  std::string total, descricao;
  person.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](ui::Form& f) {
    auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
    listed = lista.Q_Inconsistencia->RecordCount();
    empresa = lista.sEmpresaContabil;
    // What the person reads: the grid's columns, a row and the count under Empresa.
    ui::GridView& grade = *lista.cxGrid1DBTableView1;
    for (ui::GridColumn* c : grade.VisibleColumns()) {
      captions.push_back(c->Caption);
      EXPECT_EQ(c->HeaderAlignment, ui::Alignment::Center) << c->Caption;
    }
    // A failed ASSERT leaves just this callback, not the test; descricao and total then stay empty
    // and the checks after the click fail as well.
    ASSERT_EQ(grade.RowCount(), 2);
    descricao = grade.DisplayText(0, *grade.ColumnByFieldName("DESCRICAO"));
    total = grade.FooterText(*grade.ColumnByFieldName("CODIGO_EMPRESA"));
  });
  ClickRaising("CTB_ONLINE");
  EXPECT_EQ(person.ModalForms(), std::vector<std::string>{"F_ProcessarContabilizacaoInconsistencia"});
  EXPECT_EQ(listed, 2);
  // The company was stored as "Frigorífico Um"; the form holds it in capitals, the accented letter
  // included.
  EXPECT_EQ(empresa, "FRIGORÍFICO UM");
  EXPECT_EQ(captions, (std::vector<std::string>{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
  EXPECT_EQ(total, "Total:2");
  // Either text is accepted in the first row, so the test does not depend on the order of the two
  // entries.
  EXPECT_TRUE(descricao == "Conta contábil não informada" || descricao == "Centro de custo inválido") << descricao;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  // The package's queue was cleared too: a second accounting error lists nothing.
  ClickRaising("CTB_ONLINE");
  // ModalForms accumulates over the test: the one entry is from the first click.
  EXPECT_EQ(person.ModalForms().size(), 1u);
}

// A printer queue that keeps the jobs it is given.
class RecordingPrinters : public print::PrinterBackend {
 public:
  std::string Name() const override { return "recording"; }
  // The default printer is second in the list, so a job on "Padrao" cannot come from taking the
  // first name.
  std::vector<std::string> PrinterNames() override { return {"Laser", "Padrao"}; }
  std::string DefaultPrinter() override { return "Padrao"; }
  print::PrintJobResult Submit(const std::string& printer, const print::PrintJob& job) override {
    jobs.emplace_back(printer, job);
    // The job's number is the count after adding it: "1" for the first.
    return {printer, std::to_string(jobs.size())};
  }
  std::vector<std::pair<std::string, print::PrintJob>> jobs;
};

TEST_F(ErrorForm, ImprimePrintsTheListAtOnceOnTheDefaultPrinter) {
  lib.Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')");
  QueueInconsistency(1, "Conta contábil não informada");
  RecordingPrinters printers;
  print::SetPrinterBackend(&printers);
  std::string empresa, periodo;
  person.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](ui::Form& f) {
    auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
    lista.B_Imprime->Click();
    empresa = static_cast<print::Label*>(lista.Relatorio->FindComponent("lblEmpresa"))->Caption;
    periodo = static_cast<print::Label*>(lista.Relatorio->FindComponent("lblPeriodo"))->Caption;
  });
  ClickRaising("CTB_ONLINE");
  // Reset before the ASSERT, which may leave the test early: printers is a local, and the backend
  // pointer must not outlive it.
  print::SetPrinterBackend(nullptr);
  ASSERT_EQ(printers.jobs.size(), 1u);
  EXPECT_EQ(printers.jobs[0].first, "Padrao");
  EXPECT_TRUE(person.PrinterSetups().empty());  // no printer dialog
  EXPECT_TRUE(person.Previews().empty());       // no preview
  EXPECT_EQ(empresa, "FRIGORÍFICO UM");
  // Today comes from the database, the same clock that dated the queued entry through SYSDATE.
  // With a single entry, the period starts and ends on that day.
  const std::string hoje = core::FormatDateTime("dd/mm/yyyy", lib.Scalar("SELECT SYSDATE FROM DUAL").AsDateTime());
  EXPECT_EQ(periodo, hoje + " a " + hoje);
}

TEST_F(ErrorForm, LowerCaseMarkerIsAnOrdinaryError) {
  ClickRaising("ctb_online");
  EXPECT_EQ(person.ModalForms(), std::vector<std::string>{"F_Erro"});
  EXPECT_EQ(F_Erro->Memo1->Text(), "ctb_online");
}

}  // namespace
