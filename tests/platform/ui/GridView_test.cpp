#include "platform/ui/GridView.h"

#include <gtest/gtest.h>

#include "platform/data/MemTable.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "support/ScriptedInteraction.h"

namespace {

class GridViewTest : public ::testing::Test {
 protected:
  GridViewTest() {
    table.AddFieldDef("EMPRESA", data::ftInteger);
    table.AddFieldDef("PRODUTO", data::ftString, 20);
    table.AddFieldDef("PESO", data::ftFloat);
    table.AddFieldDef("ATIVO", data::ftString, 1);
    table.AddFieldDef("SEL", data::ftInteger);
    table.CreateDataSet();
    Add(1, "Picanha", 10.5, "1");
    Add(2, "Alcatra", 2.25, "0");
    Add(1, "Cupim", 1000, "1");
    table.First();
    form = ui::CreateForm<ui::Form>(nullptr);
    ds = ui::New<ui::DataSourceComponent>(form, "DS", &table);
    view = ui::New<ui::GridBandedView>(form, "cxGrid1DBTableView1");
    view->SetParent(form);
    view->SetDataSource(ds);
    view->Bands = {ui::GridBand{"Produto"}, ui::GridBand{"Pesagem"}};
    colSel = view->CreateColumn("grdSel");
    colSel->FieldName = "SEL";
    colSel->Kind = ui::ColumnKind::CheckBox;
    colSel->ValueChecked = core::Variant(1);
    colSel->ValueUnchecked = core::Variant(0);
    colEmpresa = view->CreateColumn("grdEmpresa");
    colEmpresa->FieldName = "EMPRESA";
    colEmpresa->Caption = "Empresa";
    colEmpresa->FooterKind = ui::SummaryKind::skCount;
    colEmpresa->FooterFormat = "Total:,0";
    colProduto = view->CreateColumn("grdProduto");
    colProduto->FieldName = "PRODUTO";
    colProduto->Editable = false;
    colPeso = view->CreateColumn("grdPeso");
    colPeso->FieldName = "PESO";
    colPeso->BandIndex = 1;
    colPeso->FooterKind = ui::SummaryKind::skSum;
    colPeso->FooterFormat = ",0.000";
    form->Show();
  }
  ~GridViewTest() override { form->Free(); }

  void Add(int empresa, const char* produto, double peso, const char* ativo) {
    table.Append();
    table.FieldByName("EMPRESA").SetAsInteger(empresa);
    table.FieldByName("PRODUTO").SetAsString(produto);
    table.FieldByName("PESO").SetAsFloat(peso);
    table.FieldByName("ATIVO").SetAsString(ativo);
    table.FieldByName("SEL").SetAsInteger(0);
    table.Post();
  }

  std::vector<std::string> Products() const {
    std::vector<std::string> out;
    view->ForEachRow([&](int r) { out.push_back(view->DisplayText(r, *colProduto)); });
    return out;
  }

  testsupport::ScriptedInteraction script;
  data::MemTable table;
  ui::Form* form;
  ui::DataSourceComponent* ds;
  ui::GridBandedView* view;
  ui::GridColumn *colSel, *colEmpresa, *colProduto, *colPeso;
};

TEST_F(GridViewTest, CustomDrawRuleIsReadBackPerCell) {
  // The rule of the multi-select lookup: the selected row white on dark blue,
  // other rows black, or red when the row is not active.
  const ui::Color darkBlue = ui::RGB(10, 36, 106);
  view->OnCustomDrawCell = [&](ui::GridView& v, const ui::GridCell& cell, ui::CellStyle& style) {
    if (cell.Selected) {
      style.Color = darkBlue;
      style.Font.Color = ui::clWhite;
    } else {
      style.Font.Color = v.Value(cell.Row, "ATIVO").AsString() != "1" ? ui::clRed : ui::clBlack;
    }
  };
  ui::user::ClickCell(*view, 2, colProduto);  // Cupim
  for (ui::GridColumn* c : {colEmpresa, colPeso}) {
    EXPECT_EQ(view->CellStyleAt(2, *c).Color, darkBlue);
    EXPECT_EQ(view->CellStyleAt(2, *c).Font.Color, ui::clWhite);
    EXPECT_EQ(view->CellStyleAt(1, *c).Font.Color, ui::clRed);  // Alcatra is blocked
    EXPECT_EQ(view->CellStyleAt(0, *c).Font.Color, ui::clBlack);
    EXPECT_EQ(view->CellStyleAt(0, *c).Color, ui::clWindow);
  }
}

TEST_F(GridViewTest, HeaderClickSeesTheOldOrderThenSortsAndRowsFollowTheDisplayOrder) {
  std::vector<ui::SortOrder> seen;
  view->OnColumnHeaderClick = [&](ui::GridView&, ui::GridColumn& c) { seen.push_back(c.GetSortOrder()); };
  ui::user::ClickHeader(*view, *colProduto);
  EXPECT_EQ(Products(), (std::vector<std::string>{"Alcatra", "Cupim", "Picanha"}));
  ui::user::ClickHeader(*view, *colProduto);
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha", "Cupim", "Alcatra"}));
  EXPECT_EQ(seen, (std::vector<ui::SortOrder>{ui::SortOrder::soNone, ui::SortOrder::soAscending}));

  // Clicking a display row moves the dataset to that row's record.
  ui::user::ClickCell(*view, 2, colProduto);
  EXPECT_EQ(table.FieldByName("PRODUTO").AsString(), "Alcatra");
  EXPECT_EQ(view->FocusedRow(), 2);
  // Banded: the band order decides the visible column order.
  std::vector<std::string> names;
  for (auto* c : view->VisibleColumns()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"grdSel", "grdEmpresa", "grdProduto", "grdPeso"}));
  view->Bands[0].Visible = false;
  EXPECT_EQ(view->VisibleColumns(), (std::vector<ui::GridColumn*>{colPeso}));
}

TEST_F(GridViewTest, TheWindowsStandardSheetsAreReadByTheViewsThatApplyThem) {
  auto* repo = ui::New<ui::StyleRepository>(form, "Main_StyleRepository");
  repo->AddWindowsStandardSheets();
  ASSERT_EQ(repo->StyleCount(), 23);
  for (int i = 0; i < repo->StyleCount(); ++i) {
    EXPECT_EQ(repo->Styles(i).Style.Font.Name, "Verdana");
    EXPECT_EQ(repo->Styles(i).Style.Font.Size, 8);
  }
  const ui::GridStyleSheet* table = repo->FindStyleSheet("default");
  const ui::GridStyleSheet* banded = repo->FindStyleSheet("Default2");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(banded, nullptr);
  EXPECT_EQ(table->Caption(), "Windows Standard");
  EXPECT_EQ(banded->Caption(), "Windows Standard");
  EXPECT_FALSE(table->ForBandedViews());
  EXPECT_EQ(table->BandHeader, nullptr);

  view->SetStyleSheet(banded);
  EXPECT_EQ(view->StyleSheet(), banded);
  EXPECT_EQ(view->ContentStyle, banded->Content->Style);
  EXPECT_EQ(view->SelectionStyle, (ui::CellStyle{ui::clHighlight, {ui::clHighlightText, {}, "Verdana", 8}}));
  EXPECT_EQ(view->HeaderStyleOf(*view->Columns(0)).Font.Name, "Verdana");
  ASSERT_TRUE(view->Bands[1].HasHeaderStyle);
  EXPECT_EQ(view->Bands[1].HeaderStyle, banded->BandHeader->Style);
}

TEST_F(GridViewTest, FooterSummariesUnderTheirFormats) {
  EXPECT_EQ(view->FooterText(*colEmpresa), "Total:3");
  EXPECT_EQ(view->FooterText(*colPeso), "1.012,750");
  colPeso->FooterKind = ui::SummaryKind::skMax;
  colPeso->FooterFormat = "";
  EXPECT_EQ(view->FooterText(*colPeso), "1000");
  EXPECT_EQ(view->FooterText(*colProduto), "");

  // Over no rows a count is 0 and the other summaries are empty.
  colPeso->FooterKind = ui::SummaryKind::skSum;
  colPeso->FooterFormat = ",0.000";
  table.First();
  while (!table.IsEmpty()) table.Delete();
  EXPECT_EQ(view->FooterText(*colEmpresa), "Total:0");
  for (ui::SummaryKind k : {ui::SummaryKind::skSum, ui::SummaryKind::skAverage, ui::SummaryKind::skMax}) {
    colPeso->FooterKind = k;
    EXPECT_TRUE(view->FooterValue(*colPeso).IsClear());
    EXPECT_EQ(view->FooterText(*colPeso), "");
  }
}

TEST_F(GridViewTest, TheDisplayOrderFollowsAnEditedSortKey) {
  ui::user::ClickHeader(*view, *colProduto);
  ASSERT_EQ(Products(), (std::vector<std::string>{"Alcatra", "Cupim", "Picanha"}));
  ui::user::ClickCell(*view, 0, colProduto);  // Alcatra
  table.Edit();
  table.FieldByName("PESO").SetAsFloat(3);  // not a sort key
  EXPECT_EQ(view->FocusedRow(), 0);
  table.FieldByName("PRODUTO").SetAsString("Zebu");
  table.Post();
  EXPECT_EQ(Products(), (std::vector<std::string>{"Cupim", "Picanha", "Zebu"}));
  EXPECT_EQ(view->FocusedRow(), 2);
  EXPECT_EQ(view->RecNoOfRow(view->RowOfRecNo(table.RecNo())), table.RecNo());
}

// A column's filter keeps the rows whose value is one of the picked values
// or meets its conditions; filters of several columns all apply, and the
// focus leaves a record that is no longer shown.
TEST_F(GridViewTest, ColumnFiltersByPickedValuesOrConditions) {
  Add(3, "Acém", 7, "1");
  table.Append();  // a product without weight
  table.FieldByName("EMPRESA").SetAsInteger(2);
  table.FieldByName("PRODUTO").SetAsString("Músculo");
  table.Post();
  EXPECT_EQ(view->FilterValues(*colEmpresa), (std::vector<core::Variant>{core::Variant(1), core::Variant(2), core::Variant(3)}));
  EXPECT_EQ(view->FilterValues(*colPeso).size(), 4u);  // the blank weight is no pick

  ASSERT_TRUE(view->FilterBy(*colEmpresa, {core::Variant(1), core::Variant(3)}));
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha", "Cupim", "Acém"}));
  EXPECT_TRUE(view->Filtered());
  ASSERT_TRUE(view->FilterBy(*colEmpresa, std::vector<core::Variant>{}));
  EXPECT_FALSE(view->Filtered());

  using Op = ui::FilterOperator;
  struct Caso {
    const char* nome;
    ui::GridColumn* coluna;
    std::vector<ui::FilterCondition> condicoes;
    bool todas;
    std::vector<std::string> produtos;
  };
  const Caso casos[] = {
      {"like, any case and accents", colProduto, {{Op::foLike, core::Variant("%CÉ%")}}, true, {"Acém"}},
      {"like with one character", colProduto, {{Op::foLike, core::Variant("_ú%")}}, true, {"Músculo"}},
      {"not like", colProduto, {{Op::foNotLike, core::Variant("%a%")}}, true, {"Cupim", "Músculo"}},
      {"not like on the shown weight leaves blanks out", colPeso, {{Op::foNotLike, core::Variant("%5%")}}, true,
       {"Cupim", "Acém"}},
      {"a range: both conditions", colPeso, {{Op::foGreaterEqual, core::Variant(7)}, {Op::foLess, core::Variant(1000)}},
       true, {"Picanha", "Acém"}},
      {"either condition", colPeso, {{Op::foLessEqual, core::Variant(2.25)}, {Op::foGreater, core::Variant(999)}}, false,
       {"Alcatra", "Cupim"}},
      {"not equal leaves blanks out", colPeso, {{Op::foNotEqual, core::Variant(7)}}, true, {"Picanha", "Alcatra", "Cupim"}},
      {"blanks", colPeso, {{Op::foBlanks, {}}}, true, {"Músculo"}},
      {"non-blanks", colPeso, {{Op::foNonBlanks, {}}}, true, {"Picanha", "Alcatra", "Cupim", "Acém"}},
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(view->FilterBy(*c.coluna, c.condicoes, c.todas)) << c.nome;
    EXPECT_EQ(Products(), c.produtos) << c.nome;
    view->ClearFilters();
  }

  // Two columns: both filters apply; the focused record filtered out gives
  // way to the first shown row.
  ui::user::ClickCell(*view, 1, colProduto);  // Alcatra
  ASSERT_TRUE(view->FilterBy(*colEmpresa, {core::Variant(1)}));
  ASSERT_TRUE(view->FilterBy(*colPeso, {{Op::foGreater, core::Variant(100)}}, true));
  EXPECT_EQ(Products(), (std::vector<std::string>{"Cupim"}));
  EXPECT_EQ(table.FieldByName("PRODUTO").AsString(), "Cupim");
  EXPECT_EQ(view->FocusedRow(), 0);
  view->ClearFilter(*colPeso);
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha", "Cupim"}));
  // An edit of a filtered value takes the row out.
  table.Edit();
  table.FieldByName("EMPRESA").SetAsInteger(2);
  table.Post();
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha"}));

  // A column that does not filter refuses and keeps the others' filters.
  colPeso->Filtering = false;
  EXPECT_FALSE(view->FilterBy(*colPeso, {core::Variant(7)}));
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha"}));
}

// In grid mode the rows are the records in the dataset's order: a header
// click does not sort and no filter can be set; the filter and order chosen
// before are kept and come back when grid mode ends.
TEST_F(GridViewTest, GridModeShowsTheRecordsAsTheyAreAndKeepsFiltersAndOrderForLater) {
  ui::user::ClickHeader(*view, *colProduto);
  ASSERT_TRUE(view->FilterBy(*colEmpresa, {core::Variant(1)}));
  EXPECT_EQ(Products(), (std::vector<std::string>{"Cupim", "Picanha"}));

  view->SetGridMode(true);
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha", "Alcatra", "Cupim"}));
  EXPECT_FALSE(view->FilterBy(*colEmpresa, {core::Variant(2)}));
  EXPECT_TRUE(view->FilterValues(*colEmpresa).empty());
  ui::user::ClickHeader(*view, *colPeso);
  EXPECT_EQ(colPeso->GetSortOrder(), ui::SortOrder::soNone);
  EXPECT_EQ(Products(), (std::vector<std::string>{"Picanha", "Alcatra", "Cupim"}));
  table.Last();
  EXPECT_EQ(view->FocusedRow(), 2);

  view->SetGridMode(false);
  EXPECT_EQ(Products(), (std::vector<std::string>{"Cupim", "Picanha"}));
  EXPECT_EQ(view->FocusedRow(), 0);

  // A column that does not sort ignores the header click outside grid mode too.
  colPeso->Sorting = false;
  ui::user::ClickHeader(*view, *colPeso);
  EXPECT_EQ(colPeso->GetSortOrder(), ui::SortOrder::soNone);
  EXPECT_EQ(colProduto->GetSortOrder(), ui::SortOrder::soAscending);
}

TEST_F(GridViewTest, MultiSelectionCheckBoxAndEditingRules) {
  view->MultiSelect = true;
  ui::user::ClickCell(*view, 0, colEmpresa);
  ui::user::ClickCell(*view, 2, colEmpresa, ui::ssCtrl);
  EXPECT_EQ(view->SelectedRows(), (std::vector<int>{0, 2}));
  ui::user::ClickCell(*view, 1, colEmpresa);  // a plain click selects that row only
  EXPECT_EQ(view->SelectedRows(), (std::vector<int>{1}));

  ui::user::ClickCell(*view, 1, colSel);  // a check-box cell toggles
  EXPECT_EQ(table.FieldByName("SEL").AsInteger(), 1);
  EXPECT_EQ(table.State(), data::dsEdit);
  table.Post();
  EXPECT_FALSE(ui::user::EditCell(*view, 0, *colProduto, "x"));  // a column that cannot be edited
  view->OnEditing = [](ui::GridView&, ui::GridColumn& c, bool& allow) { allow = c.FieldName != "PESO"; };
  EXPECT_FALSE(ui::user::EditCell(*view, 0, *colPeso, "5"));
  EXPECT_TRUE(ui::user::EditCell(*view, 0, *colEmpresa, "7"));
  EXPECT_EQ(table.FieldByName("EMPRESA").AsInteger(), 7);
}

// A check-box column that posts at once leaves the record in browse, whether
// the cell is clicked or typed into; other columns keep the edit open.
TEST_F(GridViewTest, ImmediatePostCheckBoxPostsTheToggle) {
  colSel->ImmediatePost = true;
  ui::user::ClickCell(*view, 1, colSel);
  EXPECT_EQ(table.State(), data::dsBrowse);
  EXPECT_EQ(table.FieldByName("SEL").AsInteger(), 1);
  EXPECT_TRUE(ui::user::EditCell(*view, 2, *colSel, "1"));
  EXPECT_EQ(table.State(), data::dsBrowse);
  EXPECT_TRUE(ui::user::EditCell(*view, 2, *colEmpresa, "9"));
  EXPECT_EQ(table.State(), data::dsEdit);
}

// A row still being added is shown and takes typing in both grids, as a row
// in edit does: appended, inserted before the current one, or the first.
TEST_F(GridViewTest, TypingIntoTheRowBeingAdded) {
  auto* grid = ui::New<ui::DBGrid>(form, "DBGrid1");
  grid->SetParent(form);
  grid->SetDataSource(ds);
  struct Case {
    const char* name;
    bool append, empty;
    int row;  // the display row of the new record
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"appended", true, false, 3, {"Picanha", "Alcatra", "Cupim", ""}},
      {"inserted", false, false, 1, {"Picanha", "", "Alcatra", "Cupim"}},
      {"first of none", false, true, 0, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.empty)
      while (!table.IsEmpty()) table.Delete();
    else
      table.SetRecNo(2);
    c.append ? table.Append() : table.Insert();
    EXPECT_EQ(Products(), c.shown);
    ASSERT_EQ(view->FocusedRow(), c.row);
    EXPECT_TRUE(ui::user::EditCell(*view, c.row, *colEmpresa, "7"));
    EXPECT_EQ(table.State(), data::dsInsert);
    EXPECT_EQ(view->DisplayText(c.row, *colEmpresa), "7");

    ui::user::ClickCell(*grid, grid->Row(), 2);  // PESO
    ui::user::Type(*grid, "4,5");
    ui::user::Key(*grid, ui::VK_LEFT);
    EXPECT_EQ(table.State(), data::dsInsert);
    EXPECT_DOUBLE_EQ(table.FieldByName("PESO").AsFloat(), 4.5);
    table.Post();
    EXPECT_EQ(view->DisplayText(c.row, *colEmpresa), "7");
    EXPECT_EQ(view->RowCount(), static_cast<int>(c.shown.size()));
    table.Delete();
  }
}

TEST_F(GridViewTest, DataGridColumnsSelectedColumnAndCustomDraw) {
  auto* grid = ui::New<ui::DBGrid>(form, "DBGrid1");
  grid->SetParent(form);
  grid->SetDataSource(ds);
  ASSERT_EQ(grid->ColumnCount(), 5);  // one per field while none is declared
  EXPECT_EQ(grid->CellText(2, 1), "Alcatra");
  grid->OnDrawColumnCell = [](ui::DBGrid& g, int recNo, ui::DBGridColumn&, bool, ui::CellStyle& style) {
    if (g.DataSet()->ValueAt(recNo, g.DataSet()->FieldByName("ATIVO")).AsString() == "0") style.Font.Color = ui::clRed;
  };
  ui::user::ClickCell(*grid, 1, 1);
  EXPECT_EQ(grid->CellStyleAt(1, 1).Color, ui::clHighlight);  // the selected cell
  EXPECT_EQ(grid->CellStyleAt(1, 2).Color, ui::clWindow);
  EXPECT_EQ(grid->CellStyleAt(2, 0).Font.Color, ui::clRed);

  // Typing into the selected cell starts the edit; changing column writes it.
  ui::user::Type(*grid, "Fraldinha");
  EXPECT_EQ(grid->CellText(1, 1), "Fraldinha");
  EXPECT_EQ(table.FieldByName("PRODUTO").AsString(), "Picanha");
  ui::user::Key(*grid, ui::VK_RIGHT);
  EXPECT_EQ(table.FieldByName("PRODUTO").AsString(), "Fraldinha");
  table.Post();

  // Ctrl+Del asks the class library's question; Cancel keeps the record.
  script.Answer(ui::mrCancel);
  ui::user::Key(*grid, ui::VK_DELETE, ui::ssCtrl);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(script.LastMessage().text, "Delete record?");

  std::string clicked;
  grid->OnTitleClick = [&](ui::DBGridColumn& c) { clicked = c.FieldName; };
  ui::user::ClickTitle(*grid, 3);
  EXPECT_EQ(clicked, "ATIVO");
}

}  // namespace
