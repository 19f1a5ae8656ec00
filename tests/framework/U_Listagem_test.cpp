/*
 * Builds printed listings from on-screen grids and checks which columns come out, how they align,
 * when the page turns and what the preview shows. CriaRelatorio turns the grid's columns into
 * components of the column-header and detail bands, paired by position, and Preview then runs the
 * report over the grid's rows. TF_Listagem and TF_Listagem5 treat hidden columns and alignment
 * differently, so one test sends the same grid through both. The fixture's query must be open
 * before a listing is built; the grids reach it through ds.
 */
#include "framework/U_Listagem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_Listagem5.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

//! A 1x1 24-bit BMP: the smallest logo the report layer decodes.
std::string Bmp1x1() {
  std::string b;
  // Appends the n low bytes of v, lowest first: le(58, 4) gives 3A 00 00 00.
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b += "BM";
  // The whole file's size: 54 bytes of headers plus the 4 of the pixel row. It has to change with
  // either of them.
  le(58, 4);
  le(0, 4);
  le(54, 4);
  le(40, 4);
  le(1, 4);
  le(1, 4);
  le(1, 2);
  le(24, 2);
  le(0, 4);
  le(4, 4);
  le(2835, 4);
  le(2835, 4);
  le(0, 4);
  le(0, 4);
  // One pixel takes 3 bytes and a BMP row is padded to a multiple of 4. The explicit length keeps
  // the final zero, at which a plain literal would end.
  b += std::string("\x10\x20\x30\x00", 4);
  return b;
}

class Listagem : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO.T_LST (ID NUMBER(5), NOME VARCHAR2(30), VALOR NUMBER(10,2), ATIVO VARCHAR2(1))");
    db.Exec("INSERT INTO KAVRO.T_LST VALUES (1, 'Alcatra', 12.5, 'S')");
    db.Exec("INSERT INTO KAVRO.T_LST VALUES (2, 'Picanha', 30, 'N')");
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT ID, NOME, VALOR, ATIVO FROM KAVRO.T_LST ORDER BY ID");
    q.Open();
    owner = ui::New<ui::Component>(&ui::App(), "Dono");
    ds = ui::New<ui::DataSourceComponent>(owner, "DS", &q);
  }
  // Runs before the fixture's members are destroyed, so q, which ds was given, still exists while
  // owner is freed.
  void TearDown() override { owner->Free(); }

  //! Captions of the column-header band, left to right.
  static std::vector<std::string> Titulos(const print::Band& band) {
    std::vector<std::string> out;
    // Takes the components in the order the band holds them, without sorting by Left, and skips
    // those that are not a Label.
    for (const auto& c : band.Components())
      if (auto* l = dynamic_cast<const print::Label*>(c.get())) out.push_back(l->Caption);
    return out;
  }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction script;
  data::Query q;
  ui::Component* owner = nullptr;
  ui::DataSourceComponent* ds = nullptr;
};

TEST_F(Listagem, AGridWiderThanThePageTurnsItToLandscape) {
  // Columns 200 pixels wide, 10 apart: three fit 718 pixels, five fit the
  // landscape width, the sixth is left out.
  auto* grid = ui::New<ui::DBGrid>(owner, "DBGrid1");
  grid->SetDataSource(ds);
  // The fields repeat, so the numbered captions are what tells which columns were kept.
  for (int i = 0; i < 6; ++i) grid->AddColumn(i % 2 == 0 ? "NOME" : "ID", "Col" + std::to_string(i), 200);

  TF_Listagem l;
  // Read before CriaRelatorio, which moves both fields when it turns the page.
  const double emissao = l.QRSysData1->Left, pagina = l.QRSysData2->Left;
  l.CriaRelatorio(grid);
  EXPECT_EQ(l.QuickRep->PageOrientation, print::Orientation::Landscape);
  EXPECT_EQ(Titulos(*l.ColumnHeaderBand1), (std::vector<std::string>{"Col0", "Col1", "Col2", "Col3", "Col4"}));
  EXPECT_EQ(l.DetailBand1->Components().size(), 5u);
  // The page gains 328 pixels, 718 + 328 = 1046, and both fields move by as much. Five columns
  // need 5 * 200 + 4 * 10 = 1040 and fit; a sixth would end at 1250.
  EXPECT_DOUBLE_EQ(l.QRSysData1->Left, emissao + 328);
  EXPECT_DOUBLE_EQ(l.QRSysData2->Left, pagina + 328);
  EXPECT_LE(l.QRSysData2->Right(), l.QuickRep->PrintableWidth());
  // The first column starts at 1: 1 + 200 + 10 = 211.
  EXPECT_DOUBLE_EQ(l.ColumnHeaderBand1->Components()[1]->Left, 211);  // 10 pixels right of the first

  // Narrow columns stay on a portrait page.
  TF_Listagem5 estreita;
  auto* pequena = ui::New<ui::DBGrid>(owner, "DBGrid2");
  pequena->SetDataSource(ds);
  estreita.CriaRelatorio(pequena);
  EXPECT_EQ(estreita.QuickRep->PageOrientation, print::Orientation::Portrait);
  // No column was added to this grid, yet the query's four fields are printed.
  EXPECT_EQ(Titulos(*estreita.ColumnHeaderBand1).size(), 4u);
}

TEST_F(Listagem, WhichColumnsPrintAndHowTheyAlign) {
  using A = print::TextAlignment;
  auto* grid = ui::New<ui::DBGrid>(owner, "DBGrid1");
  grid->SetDataSource(ds);
  grid->AddColumn("ID", "Código", 50);
  ui::DBGridColumn* nome = grid->AddColumn("NOME", "Nome", 120);
  nome->Title.Alignment = ui::Alignment::Center;
  // Title and data get different settings, neither of them Left. TF_Listagem follows both (Center
  // and Right); TF_Listagem5 ignores both and prints this text column Left.
  nome->Alignment = ui::Alignment::RightJustify;
  grid->AddColumn("VALOR", "Valor", 60)->Visible = false;

  auto* tv = ui::New<ui::GridView>(owner, "cxGrid1DBTableView1");
  tv->SetDataSource(ds);
  auto* bv = ui::New<ui::GridBandedView>(owner, "cxGrid1DBBandedTableView1");
  bv->SetDataSource(ds);
  // The cast gives both elements of the braced list one type; without it the loop would not
  // compile.
  for (ui::GridView* v : {tv, static_cast<ui::GridView*>(bv)}) {
    for (const char* f : {"ID", "NOME", "VALOR", "ATIVO"}) {
      ui::GridColumn* c = v->CreateColumn();
      c->FieldName = f;
      c->Caption = f;
      c->Width = 80;
    }
    v->Columns(3)->Visible = false;  // ATIVO
  }

  struct Caso {
    const char* nome;
    std::vector<std::string> titulos;
    std::vector<A> dados;
    // Left empty when the headers align like the data; the check below then compares them with
    // dados.
    std::vector<A> cabecalhos;
  };
  auto alinhamentos = [](const print::Band& band) {
    std::vector<A> out;
    for (const auto& c : band.Components()) out.push_back(c->Alignment);
    return out;
  };

  TF_Listagem l;
  l.CriaRelatorio(grid);
  TF_Listagem5 l5, tv5, bv5;
  l5.CriaRelatorio(grid);
  tv5.CriaRelatorio(tv);
  bv5.CriaRelatorio(bv);
  const Caso casos[] = {
      // the column's own alignment, else its field's (numbers right); hidden columns left out
      {"TF_Listagem", {"Código", "Nome"}, {A::Right, A::Right}, {A::Left, A::Center}},
      // hidden columns printed; numbers to the right
      {"TF_Listagem5 grid", {"Código", "Nome", "Valor"}, {A::Right, A::Left, A::Right}, {A::Right, A::Left, A::Right}},
      // hidden columns printed; texts too to the right
      {"TF_Listagem5 view", {"ID", "NOME", "VALOR", "ATIVO"}, {A::Right, A::Right, A::Right, A::Right}, {}},
      // a banded view prints its visible columns only
      {"TF_Listagem5 banded", {"ID", "NOME", "VALOR"}, {A::Right, A::Right, A::Right}, {}},
  };
  // Same order as casos, since the loop pairs them by index. A new case needs an entry in both
  // arrays and a higher loop bound.
  TF_Relatorio_Default* relatorios[] = {&l, &l5, &tv5, &bv5};
  for (int i = 0; i < 4; ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    print::Band& cab = *relatorios[i]->QuickRep->FindBand(print::BandType::ColumnHeader);
    print::Band& det = *relatorios[i]->QuickRep->FindBand(print::BandType::Detail);
    EXPECT_EQ(Titulos(cab), c.titulos);
    EXPECT_EQ(alinhamentos(det), c.dados);
    EXPECT_EQ(alinhamentos(cab), c.cabecalhos.empty() ? c.dados : c.cabecalhos);
    // Component k of the detail band must lie exactly under header k, or values would print
    // beneath the wrong title.
    for (size_t k = 0; k < det.Components().size(); ++k) {
      EXPECT_DOUBLE_EQ(det.Components()[k]->Left, cab.Components()[k]->Left);
      EXPECT_DOUBLE_EQ(det.Components()[k]->Width, cab.Components()[k]->Width);
      EXPECT_TRUE(cab.Components()[k]->Font.bold);
    }
  }
}

TEST_F(Listagem, PreviewShowsTitleColumnsAndRowsAndLoadsTheLogoOnce) {
  // The row is stored under the company code the package returns, so that the listing finds this
  // logo as the current company's.
  db.Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
          "VALUES (KAVRO.PKG_KAVRO.GET_EMPRESA, 'Frigorífico', :LOGO)",
          {{"LOGO", core::Variant::FromBlob(Bmp1x1()), oradb::ColumnType::Blob}});
  auto* grid = ui::New<ui::DBGrid>(owner, "DBGrid1");
  grid->SetDataSource(ds);
  grid->AddColumn("ID", "Código", 50);
  grid->AddColumn("NOME", "Nome", 120);

  TF_Listagem5 l;
  l.CriaRelatorio(grid);
  // Set before Preview, which takes the title of the preview from this label.
  l.QRLabel1->Caption = "Listagem Cortes";
  l.Preview();
  ASSERT_EQ(script.Previews().size(), 1u);
  EXPECT_EQ(script.Previews()[0].title, "Listagem Cortes");
  const std::string pagina = script.Previews()[0].pages.at(0);
  for (const char* t : {"Listagem Cortes", "Código", "Nome", "Alcatra", "Picanha", "Kavro - Sistemas Corporativos",
                        "Emissão:", "Página:"})
    EXPECT_NE(pagina.find(t), std::string::npos) << t << " in\n" << pagina;
  EXPECT_NE(l.QRImage1->Picture, nullptr);
  EXPECT_EQ(l.QRImage1->Tag, 1);

  // Clearing the picture by hand makes a second load visible: it would fill the picture again.
  l.QRImage1->Picture = nullptr;
  l.Preview();  // printed again: the logo is not read again
  EXPECT_EQ(l.QRImage1->Picture, nullptr);
  EXPECT_EQ(script.Previews().size(), 2u);
}

TEST_F(Listagem, AGridWithoutDataGivesAnEmptyListing) {
  auto* grid = ui::New<ui::DBGrid>(owner, "DBGrid1");
  TF_Listagem l;
  l.CriaRelatorio(grid);
  TF_Listagem5 l5;
  l5.CriaRelatorio(grid);
  // The cast picks the GridView overload; a bare nullptr would be ambiguous. A null view is
  // accepted and leaves the listing empty, as a grid without a data source does.
  l5.CriaRelatorio(static_cast<ui::GridView*>(nullptr));
  EXPECT_TRUE(l.ColumnHeaderBand1->Components().empty());
  EXPECT_TRUE(l5.ColumnHeaderBand1->Components().empty());
  EXPECT_EQ(l5.QuickRep->Data(), nullptr);
}

}  // namespace
