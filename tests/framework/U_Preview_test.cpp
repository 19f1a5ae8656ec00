#include "framework/U_Preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/data/MemTable.h"
#include "platform/print/Printers.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"

namespace fs = std::filesystem;

namespace {

// A report of `rows` detail lines "linha N", 5 mm each on A4 with 10 mm
// margins (55 lines a page); every run of the report is counted.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabela.AddFieldDef("N", data::ftString, 30);
    tabela.CreateDataSet();
    for (int i = 1; i <= 200; ++i) {
      tabela.Append();
      tabela.FieldByName("N").SetAsString("linha " + std::to_string(i));
      tabela.Post();
    }
    tabela.First();
    relatorio.Title = "Teste";
    relatorio.PageMargins = {10, 10, 10, 10};
    relatorio.SetDataSet(tabela);
    print::Band& detalhe = relatorio.GetBand(print::BandType::Detail);
    detalhe.Height = 5;
    print::DBText& n = detalhe.Add<print::DBText>("N");
    n.DataField = "N";
    n.SetBounds(0, 0, 60, 5);
    relatorio.OnBeforePrint = [this](print::Report&) { ++execucoes; };
    F_Preview = ui::CreateForm<TF_Preview>(&ui::App());
  }
  void TearDown() override {
    if (F_Preview != nullptr) F_Preview->Free();
    F_Preview = nullptr;
  }

  //! Shows the preview of the report and runs step while it is open.
  void Preview(const std::function<void(TF_Preview&)>& step) {
    person.OnModal("F_Preview", [step](ui::Form& f) { step(static_cast<TF_Preview&>(f)); });
    F_Preview->Execute(relatorio);
    EXPECT_EQ(person.Unused(), "");
  }

  testsupport::ScriptedInteraction person;
  data::MemTable tabela;
  print::Report relatorio;
  int execucoes = 0;
};

TEST_F(PreviewTest, PageDownWalksEveryPageScrollingInsideEachFirst) {
  Preview([&](TF_Preview& f) {
    // The page field has the focus from the start and its entry ran the report.
    ASSERT_EQ(f.ActiveControl(), f.NumEdit1);
    EXPECT_EQ(execucoes, 1);
    const int paginas = f.ppViewer1->PageCount();
    ASSERT_EQ(paginas, 4);
    EXPECT_EQ(f.L_Status->Caption(), "Página 1 de 4");
    EXPECT_EQ(f.PelquinComboBox1->Text(), "Largura da Página");
    auto& barra = f.ppViewer1->VertScrollBar;
    ASSERT_GT(barra.Max(), 10 * barra.Increment);  // at page width an A4 page is taller than the box

    std::vector<int> passosPorPagina(paginas + 1, 0);
    int anterior = 1, posicao = 0;
    for (int tecla = 0; tecla < 200; ++tecla) {
      ui::user::Key(*f.NumEdit1, ui::VK_NEXT);
      const int pagina = f.ppViewer1->AbsolutePageNo();
      if (pagina == anterior) {
        if (barra.Position() == posicao) break;  // the end: nothing moves any more
        EXPECT_GT(barra.Position(), posicao);
        ++passosPorPagina[pagina];
      } else {
        // Only from the bottom of a page, to the top of the next one.
        EXPECT_EQ(pagina, anterior + 1);
        EXPECT_EQ(posicao, barra.Max());
        EXPECT_EQ(barra.Position(), 0);
        EXPECT_EQ(f.NumEdit1->Value(), pagina);
      }
      anterior = pagina;
      posicao = barra.Position();
    }
    EXPECT_EQ(anterior, paginas);
    EXPECT_TRUE(barra.AtEnd());
    for (int p = 1; p <= paginas; ++p) EXPECT_GT(passosPorPagina[p], 1) << "página " << p;
    EXPECT_NE(f.ppViewer1->PageText().find("linha 200"), std::string::npos);

    // Page Up climbs back: up inside the page, then the previous page at its bottom.
    ui::user::Key(*f.NumEdit1, ui::VK_HOME);
    EXPECT_EQ(barra.Position(), 0);
    ui::user::Key(*f.NumEdit1, ui::VK_PRIOR);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 3);
    EXPECT_EQ(barra.Position(), barra.Max());
    ui::user::Key(*f.NumEdit1, ui::VK_PRIOR);
    EXPECT_EQ(barra.Position(), barra.Max() - 10 * barra.Increment);

    // Whole page: the page fits, so Page Down changes the page at once.
    ui::user::Select(*f.PelquinComboBox1, "Página Inteira");
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    EXPECT_EQ(barra.Max(), 0);
    ui::user::Key(*f.NumEdit1, ui::VK_NEXT);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 4);
    ui::user::Key(*f.NumEdit1, ui::VK_ESCAPE);
  });
  EXPECT_EQ(execucoes, 1);
}

TEST_F(PreviewTest, PageFieldGoesToTypedPageAndFollowsTheViewer) {
  Preview([&](TF_Preview& f) {
    ui::user::Enter(*f.NumEdit1, "3");
    ui::user::Key(*f.NumEdit1, ui::VK_RETURN);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 3);
    EXPECT_NE(f.ppViewer1->PageText().find("linha 111"), std::string::npos);
    EXPECT_EQ(f.L_Status->Caption(), "Página 3 de 4");

    // The field follows the viewer, whatever moves it.
    ui::user::Click(*f.SpeedButton5);
    EXPECT_EQ(f.NumEdit1->Value(), 4);
    ui::user::Key(*f.NumEdit1, ui::VK_HOME, ui::ssCtrl);
    EXPECT_EQ(f.NumEdit1->Value(), 1);
    ui::user::Key(*f.NumEdit1, ui::VK_END, ui::ssCtrl);
    EXPECT_EQ(f.NumEdit1->Value(), 4);
    ui::user::Click(*f.SpeedButton3);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 1);

    // Zoom moves the focus back to the field; entering it again runs nothing.
    ui::user::Key(*f.NumEdit1, ui::Key('Z'), ui::ssCtrl);
    EXPECT_EQ(f.ActiveControl(), f.PelquinComboBox1);
    ui::user::Select(*f.PelquinComboBox1, "150%");
    EXPECT_EQ(f.ppViewer1->ZoomPercentage(), 150);
    EXPECT_DOUBLE_EQ(f.ppViewer1->Scale(), 2.0);
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);

    // A page beyond the last shows the last one.
    ui::user::Enter(*f.NumEdit1, "9");
    ui::user::Key(*f.NumEdit1, ui::VK_RETURN);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 4);
    ui::user::Click(*f.B_Sair);
  });
  EXPECT_EQ(execucoes, 1);
  EXPECT_EQ(F_Preview->ModalResult(), ui::mrCancel);
}

TEST_F(PreviewTest, EachShowRunsTheReportOnceMore) {
  Preview([](TF_Preview&) {});
  Preview([](TF_Preview& f) {
    // The same form shown again: the page field is entered anew and the pages are there.
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 1);
    EXPECT_EQ(f.L_Status->Caption(), "Página 1 de 4");
    ui::user::Key(*f.NumEdit1, ui::VK_NEXT);
  });
  EXPECT_EQ(execucoes, 2);

  // A caller that attaches the report itself and shows the form again gets
  // the report run again, from its first page.
  F_Preview->ppViewer1->SetReport(&relatorio);
  for (int vez = 1; vez <= 2; ++vez) {
    person.OnModal("F_Preview", [&](ui::Form&) {
      EXPECT_EQ(F_Preview->ppViewer1->AbsolutePageNo(), 1);
      EXPECT_EQ(F_Preview->NumEdit1->Value(), 1);
      ui::user::Key(*F_Preview->NumEdit1, ui::VK_END, ui::ssCtrl);
    });
    F_Preview->ShowModal();
    EXPECT_EQ(execucoes, 2 + vez);
  }
  EXPECT_EQ(person.Unused(), "");
}

// A register's own report: the dataset it ran over is closed once the
// preview ends, and also when the report fails (the failure propagates).
TEST_F(PreviewTest, ARegistersReportClosesItsDatasetAfterThePreviewAlsoWhenItFails) {
  F_Preview->Free();
  F_Preview = nullptr;
  person.OnModal("F_Preview", [](ui::Form&) {});
  MostraRelatorio(&ui::App(), relatorio, tabela);
  EXPECT_EQ(execucoes, 1);
  EXPECT_FALSE(tabela.Active());
  EXPECT_EQ(F_Preview, nullptr);

  data::MemTable outra;
  outra.AddFieldDef("N", data::ftString, 30);
  outra.CreateDataSet();
  relatorio.OnBeforePrint = [](print::Report&) { throw core::Exception("falha do relatório"); };
  EXPECT_THROW(MostraRelatorio(&ui::App(), relatorio, outra), core::Exception);
  EXPECT_FALSE(outra.Active());
  EXPECT_EQ(F_Preview, nullptr);
}

TEST_F(PreviewTest, PrintSendsTheReportToThePrinterChosen) {
  const fs::path spool = fs::temp_directory_path() / ("preview-spool-" + std::to_string(::getpid()));
  fs::create_directories(spool / "Laser");
  auto backend = print::MakeSpoolBackend(spool.string());
  print::SetPrinterBackend(backend.get());
  person.Printer("Laser");
  Preview([](TF_Preview& f) { ui::user::Key(*f.NumEdit1, ui::Key('P'), ui::ssCtrl); });
  print::SetPrinterBackend(nullptr);

  ASSERT_EQ(person.PrinterSetups().size(), 1u);
  int trabalhos = 0;
  for (const auto& e : fs::directory_iterator(spool / "Laser")) trabalhos += e.path().extension() == ".pdf";
  EXPECT_EQ(trabalhos, 1);
  EXPECT_EQ(relatorio.Device, print::DeviceType::Screen);
  fs::remove_all(spool);
}

}  // namespace
