/*
 * Checks data-bound controls against an in-memory table: what they show, when typing puts the
 * dataset into edit, and when input reaches the field. Text typed into an edit stays pending in
 * the control until the focus leaves it or the table posts, whereas the lookup combo writes its
 * key at once. Moving the table to another record flows back through the data source into the
 * controls. Further tests cover the grid's row selection and column alignment, and data sources
 * freed before the controls that use them.
 */
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "support/ScriptedInteraction.h"

namespace {

// The controls and the data source component belong to the form, and the form is freed in the
// destructor body. The table is a member and is destroyed after that, so it outlives everything
// bound to it.
class DBCtrlsTest : public ::testing::Test {
 protected:
  DBCtrlsTest() {
    table.AddFieldDef("CODIGO", data::ftInteger);
    table.AddFieldDef("DESCRICAO", data::ftString, 10);
    table.AddFieldDef("PRECO", data::ftFloat);
    table.AddFieldDef("ATIVO", data::ftString, 1);
    table.AddFieldDef("TIPO", data::ftString, 3);
    table.AddFieldDef("VALIDADE", data::ftDateTime);
    table.CreateDataSet();
    AddRow(1, "Picanha", 59.9, "S", "CCO");
    AddRow(2, "Alcatra", 42.5, "N", "CSO");
    // Appending left the cursor on the second row; the tests start from "Picanha".
    table.First();
    form = ui::CreateForm<ui::Form>(nullptr);
    form->SetName("F_Dados");
    ds = ui::New<ui::DataSourceComponent>(form, "DS_Tabela", &table);
    edtDescricao = Bound<ui::DBEdit>("DBEdit1", "DESCRICAO");
    edtPreco = Bound<ui::DBEdit>("DBEdit2", "PRECO");
    ckAtivo = Bound<ui::DBCheckBox>("DBCheckBox1", "ATIVO");
    ckAtivo->SetValueChecked("S");
    ckAtivo->SetValueUnchecked("N");
    rgTipo = Bound<ui::DBRadioGroup>("DBRGTipoClassificacao", "TIPO");
    for (const char* item : {"Tendal", "Desossa", "Miúdos"}) rgTipo->Items().Add(item);
    // Values pair with the items by position: "CCO" is Tendal, "CSO" is Desossa and "MIU" is
    // Miúdos. The field stores the value, not the caption.
    rgTipo->SetValues({"CCO", "CSO", "MIU"});
    edtValidade = Bound<ui::DBDateEdit>("DBDateEdit1", "VALIDADE");
    form->Show();
  }
  ~DBCtrlsTest() override { form->Free(); }

  // Leaves the new row current and does not set VALIDADE. A test that adds a row therefore starts
  // on that row, not on the first.
  void AddRow(int codigo, const char* descricao, double preco, const char* ativo, const char* tipo) {
    table.Append();
    table.FieldByName("CODIGO").SetAsInteger(codigo);
    table.FieldByName("DESCRICAO").SetAsString(descricao);
    table.FieldByName("PRECO").SetAsFloat(preco);
    table.FieldByName("ATIVO").SetAsString(ativo);
    table.FieldByName("TIPO").SetAsString(tipo);
    table.Post();
  }

  // The form becomes both owner and parent, so a control made here is freed with the form unless a
  // test frees it earlier.
  template <class T>
  T* Bound(const std::string& name, const std::string& field) {
    T* c = ui::New<T>(form, name);
    c->SetParent(form);
    c->SetDataSource(ds);
    c->SetDataField(field);
    return c;
  }

  testsupport::ScriptedInteraction script;
  data::MemTable table;
  ui::Form* form;
  ui::DataSourceComponent* ds;
  ui::DBEdit *edtDescricao, *edtPreco;
  ui::DBCheckBox* ckAtivo;
  ui::DBRadioGroup* rgTipo;
  ui::DBDateEdit* edtValidade;
};

TEST_F(DBCtrlsTest, TypingStartsTheEditAndNoActiveControlWritesTheField) {
  EXPECT_EQ(edtDescricao->Text(), "Picanha");
  ui::user::Enter(*edtDescricao, "Maminha");
  EXPECT_EQ(table.State(), data::dsEdit);
  EXPECT_EQ(table.FieldByName("DESCRICAO").AsString(), "Picanha");  // not yet written
  // Taking the focus away is what writes the pending text; until then just the dataset state has
  // changed.
  form->SetActiveControl(nullptr);
  EXPECT_EQ(table.FieldByName("DESCRICAO").AsString(), "Maminha");
  table.Post();
  table.Next();
  EXPECT_EQ(edtDescricao->Text(), "Alcatra");  // the field's changes show
  table.Prior();
  EXPECT_EQ(edtDescricao->Text(), "Maminha");
}

TEST_F(DBCtrlsTest, PostWritesTheFocusedControlsInputAndTheFieldSizeLimitsTyping) {
  ui::user::Enter(*edtDescricao, "Contrafilé extra");  // 10 characters fit
  // The limit is the field size of 10 and counts characters: "Contrafilé" has ten, although é
  // takes two bytes in UTF-8.
  EXPECT_EQ(edtDescricao->Text(), "Contrafilé");
  table.Post();  // asks the links for their pending input
  EXPECT_EQ(table.FieldByName("DESCRICAO").AsString(), "Contrafilé");
  EXPECT_EQ(table.State(), data::dsBrowse);
}

TEST_F(DBCtrlsTest, ABadNumberKeepsTheFocusAndEscDropsTheInput) {
  ui::App().OnException = nullptr;
  ui::user::Enter(*edtPreco, "12x");
  // The conversion fails while the control is being left, so the exception comes straight out of
  // this call and the focus does not move.
  EXPECT_THROW(form->SetActiveControl(nullptr), core::EConvertError);
  EXPECT_EQ(form->ActiveControl(), edtPreco);
  // Esc brings back the field's value, shown with a decimal comma. With no bad input pending, the
  // next attempt to leave succeeds.
  ui::user::Key(*edtPreco, ui::VK_ESCAPE);
  EXPECT_EQ(edtPreco->Text(), "59,9");
  form->SetActiveControl(nullptr);
  EXPECT_DOUBLE_EQ(table.FieldByName("PRECO").AsFloat(), 59.9);
}

TEST_F(DBCtrlsTest, ReadOnlyControlsAndFieldsRefuseTyping) {
  edtDescricao->SetReadOnly(true);
  ui::user::Type(*edtDescricao, "x");
  EXPECT_EQ(table.State(), data::dsBrowse);
  // The control's own flag is cleared first, so the second refusal can come from the field's flag
  // alone.
  edtDescricao->SetReadOnly(false);
  table.FieldByName("DESCRICAO").SetReadOnly(true);
  ui::user::Type(*edtDescricao, "x");
  EXPECT_EQ(edtDescricao->Text(), "Picanha");
  EXPECT_EQ(table.State(), data::dsBrowse);
}

TEST_F(DBCtrlsTest, CheckBoxAndRadioGroupFollowTheirValues) {
  int clicks = 0;
  ckAtivo->OnClick = [&](ui::Component*) { ++clicks; };
  EXPECT_TRUE(ckAtivo->Checked());
  EXPECT_EQ(rgTipo->ItemIndex(), 0);
  // ATIVO goes from "S" to "N" here, which changes the checked state and so fires OnClick once
  // without any user click.
  table.Next();  // showing another record sets the state, and that clicks
  EXPECT_FALSE(ckAtivo->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rgTipo->Value(), "CSO");

  // The second row holds "N", so this click checks the box, but "S" stays pending until the
  // selection in the radio group takes the focus away.
  ui::user::Click(*ckAtivo);
  ui::user::Select(*rgTipo, "Miúdos");  // leaving the check box writes it
  EXPECT_EQ(table.State(), data::dsEdit);
  EXPECT_EQ(table.FieldByName("ATIVO").AsString(), "S");
  table.Post();
  EXPECT_EQ(table.FieldByName("TIPO").AsString(), "MIU");

  rgTipo->SetItemEnabled(0, false);
  // Item 0 is disabled, so the user's choice has no effect and the group keeps "MIU".
  ui::user::Select(*rgTipo, 0);
  EXPECT_EQ(rgTipo->Value(), "MIU");
  table.FieldByName("ATIVO").SetReadOnly(true);
  ui::user::Click(*ckAtivo);
  EXPECT_TRUE(ckAtivo->Checked());
}

// Each click is written on leaving the box; Null shows grayed, and the first
// click on it writes the checked value.
TEST_F(DBCtrlsTest, CheckBoxClicksCycleFromWhatTheFieldHolds) {
  // Without grayed the clicks alternate between "S" and "N". With it, Null comes between unchecked
  // and checked: from "N" the fields read Null, "S", "N". A value matching neither state goes to
  // "S" on the first click.
  struct Case {
    const char* name;
    const char* start;  // nullptr: Null
    bool allowGrayed;
    std::vector<const char*> afterEachClick;  // nullptr: Null
  };
  const Case cases[] = {
      {"Null", nullptr, false, {"S", "N", "S"}},
      {"Null, grayed allowed", nullptr, true, {"S", "N", nullptr, "S"}},
      {"unchecked", "N", false, {"S", "N"}},
      {"unchecked, grayed allowed", "N", true, {nullptr, "S", "N"}},
      {"a value of neither", "X", false, {"S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ckAtivo->AllowGrayed = c.allowGrayed;
    table.Edit();
    if (c.start == nullptr)
      table.FieldByName("ATIVO").Clear();
    else
      table.FieldByName("ATIVO").SetAsString(c.start);
    // The starting value is posted before the first click, so the clicks begin from a stored
    // record and not from an edit in progress.
    table.Post();
    for (const char* expected : c.afterEachClick) {
      ui::user::Click(*ckAtivo);
      // The box writes when it is left, so the focus is dropped after each click to make the field
      // comparable with the expected value.
      form->SetActiveControl(nullptr);
      data::Field& f = table.FieldByName("ATIVO");
      if (expected == nullptr)
        EXPECT_TRUE(f.IsNull()) << f.AsString();
      else
        EXPECT_EQ(f.AsString(), expected);
    }
    table.Post();
  }
}

TEST_F(DBCtrlsTest, DateEditWritesNullWhenEmptiedAndADateWhenTyped) {
  ui::user::Enter(*edtValidade, "31/12/2026");
  form->SetActiveControl(nullptr);
  EXPECT_EQ(table.FieldByName("VALIDADE").DisplayText(), "31/12/2026");
  // The record is still in edit from the first date; emptying the text replaces that date with
  // Null rather than leaving it in place.
  ui::user::Enter(*edtValidade, "");
  form->SetActiveControl(nullptr);
  EXPECT_TRUE(table.FieldByName("VALIDADE").IsNull());
}

TEST_F(DBCtrlsTest, LookupComboWritesTheKeyAtOnceAndShowsTheListText) {
  data::MemTable unidades;
  unidades.AddFieldDef("CODIGO", data::ftString, 3);
  unidades.AddFieldDef("NOME", data::ftString, 20);
  unidades.CreateDataSet();
  for (auto [c, n] : {std::pair{"CCO", "Tendal"}, std::pair{"CSO", "Desossa"}}) {
    unidades.Append();
    unidades.FieldByName("CODIGO").SetAsString(c);
    unidades.FieldByName("NOME").SetAsString(n);
    unidades.Post();
  }
  // The list has a table and source of its own: TIPO in the main table holds the key, and the
  // combo looks up the matching NOME to display.
  data::DataSource listSource(&unidades);
  auto* lk = Bound<ui::DBLookupComboBox>("lkTipo", "TIPO");
  lk->ListSource = &listSource;
  lk->KeyField = "CODIGO";
  lk->ListField = "NOME";
  std::string log;
  lk->OnDropDown = [&](ui::Component*) { log += "drop "; };
  lk->OnCloseUp = [&](ui::Component*) { log += "close:" + table.FieldByName("TIPO").AsString(); };
  EXPECT_EQ(lk->DisplayText(), "Tendal");
  EXPECT_EQ(lk->ListItems(), (std::vector<std::string>{"Tendal", "Desossa"}));
  ASSERT_TRUE(lk->SelectByUser(1));
  // The key is already in the field when OnCloseUp runs: index 1 is Desossa, and the handler logs
  // its key "CSO".
  EXPECT_EQ(log, "drop close:CSO");
  EXPECT_EQ(lk->DisplayText(), "Desossa");
  EXPECT_EQ(table.State(), data::dsEdit);
  // Cancelling restores "CCO" in the field, and the displayed text follows it back to Tendal.
  table.Cancel();
  EXPECT_EQ(lk->DisplayText(), "Tendal");
  // The combo belongs to the form, which outlives this test body, while its list source and table
  // are locals. It is freed here so that it does not keep pointing at them.
  lk->Free();
}

TEST_F(DBCtrlsTest, SpinEditStepsAndTypesIntoItsFieldAndEmptyWritesNull) {
  auto* spin = Bound<ui::DBSpinEdit>("cxDBSpinEdit1", "CODIGO");
  EXPECT_EQ(spin->Text(), "1");
  ui::user::Key(*spin, ui::VK_UP);  // steps like typing: the dataset goes into edit
  EXPECT_EQ(table.State(), data::dsEdit);
  EXPECT_EQ(spin->Text(), "2");
  form->SetActiveControl(nullptr);
  EXPECT_EQ(table.FieldByName("CODIGO").AsInteger(), 2);
  ui::user::Enter(*spin, "");
  // The spin edit still has the focus, so Post itself collects the empty text and stores Null, not
  // zero.
  table.Post();
  EXPECT_TRUE(table.FieldByName("CODIGO").IsNull());
  EXPECT_EQ(spin->Text(), "");
  spin->SetReadOnly(true);
  // The dataset was left browsing by the Post above, so the unchanged state shows that a read-only
  // control ignores the step key.
  ui::user::Key(*spin, ui::VK_UP);
  EXPECT_EQ(table.State(), data::dsBrowse);
}

TEST_F(DBCtrlsTest, MultiSelectGridKeepsTheChosenRowsAsBookmarksInDatasetOrder) {
  AddRow(3, "Maminha", 30, "S", "CCO");
  auto* grid = ui::New<ui::DBGrid>(form, "DBGrid1");
  grid->SetParent(form);
  grid->SetDataSource(ds);
  grid->Options.MultiSelect = true;
  // Reading the codes moves the table's cursor from bookmark to bookmark. The starting row is
  // restored because the CurrentRowSelected checks that follow depend on it.
  auto codes = [&] {
    std::vector<int> out;
    const data::Bookmark here = table.GetBookmark();
    for (int i = 0; i < grid->SelectedRows().Count(); ++i) {
      table.GotoBookmark(grid->SelectedRows().Items(i));
      out.push_back(table.FieldByName("CODIGO").AsInteger());
    }
    table.GotoBookmark(here);
    return out;
  };
  ui::user::ClickCell(*grid, 3, 0);
  ui::user::ClickCell(*grid, 1, 0, ui::ssCtrl);
  // Row 3 was clicked before row 1, yet the result is 1, 3: the selection follows the dataset, not
  // the clicks. Rows are counted from one in ClickCell.
  EXPECT_EQ(codes(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(grid->SelectedRows().CurrentRowSelected());
  ui::user::ClickCell(*grid, 3, 0, ui::ssCtrl);  // Ctrl on a selected row takes it out
  // The click also made row 3 current, so this is false although row 1 is still selected.
  EXPECT_FALSE(grid->SelectedRows().CurrentRowSelected());
  EXPECT_EQ(codes(), (std::vector<int>{1}));
  ui::user::ClickCell(*grid, 2, 0);  // a plain click selects its row alone
  EXPECT_EQ(codes(), (std::vector<int>{2}));
  grid->SelectedRows().SetCurrentRowSelected(false);
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  table.First();
  grid->SelectedRows().SetCurrentRowSelected(true);
  table.Delete();  // a row that leaves the dataset leaves the selection
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  EXPECT_THROW(grid->SelectedRows().Items(0), core::Exception);
}

TEST_F(DBCtrlsTest, AFreedDataSourceComponentLeavesItsControlsUnbound) {
  // The form owns this component, yet it is deleted directly; the form is still freed as usual in
  // the destructor.
  delete ds;
  EXPECT_EQ(edtDescricao->DataSource(), nullptr);
  table.Next();  // nothing is told any more
  // The edit keeps the last text it was given: it neither empties nor moves on to "Alcatra".
  EXPECT_EQ(edtDescricao->Text(), "Picanha");
}

}  // namespace

namespace {

// A plain data source freed before the control that shows it: the control
// forgets it instead of calling it back later.
TEST(DataSourceLifetime, APlainSourceFreedFirstIsForgotten) {
  data::MemTable table;
  table.AddFieldDef("NOME", data::ftString, 20);
  table.CreateDataSet();
  // Held by pointer so that the source can be freed while both the table and the edit are still
  // alive.
  auto source = std::make_unique<data::DataSource>(&table);
  ui::DBEdit edit;
  edit.SetDataSource(source.get());
  edit.SetDataField("NOME");
  source.reset();
  EXPECT_EQ(edit.DataSource(), nullptr);
  table.Append();  // nothing reaches the edit through the freed source
  EXPECT_EQ(edit.Text(), "");
}

}  // namespace

namespace {

// The table and source are declared before the grid and so are destroyed after it.
TEST(DBGridColumnAlignment, TakesTheFieldsUnlessItsOwnIsSet) {
  data::MemTable table;
  table.AddFieldDef("NOME", data::ftString, 20);
  table.AddFieldDef("VALOR", data::ftFloat);
  table.AddFieldDef("QTDE", data::ftInteger);
  table.CreateDataSet();
  data::DataSource source(&table);
  ui::DBGrid grid;
  grid.SetDataSource(&source);
  ui::DBGridColumn* nome = grid.AddColumn("NOME", "Nome", 50);
  ui::DBGridColumn* valor = grid.AddColumn("VALOR", "Valor", 50);
  ui::DBGridColumn* qtde = grid.AddColumn("QTDE", "Qtde", 50);
  EXPECT_EQ(nome->EffectiveAlignment(), ui::Alignment::LeftJustify);
  EXPECT_EQ(valor->EffectiveAlignment(), ui::Alignment::RightJustify);
  EXPECT_EQ(qtde->EffectiveAlignment(), ui::Alignment::RightJustify);
  // A column's own alignment wins over the field's: the integer column turns from right to
  // centered.
  qtde->Alignment = ui::Alignment::Center;
  EXPECT_EQ(qtde->EffectiveAlignment(), ui::Alignment::Center);
  // This column has no alignment of its own, so a change made to the field after the column was
  // added still shows.
  table.FieldByName("NOME").SetAlignment(data::FieldAlignment::Right);
  EXPECT_EQ(nome->EffectiveAlignment(), ui::Alignment::RightJustify);
}

}  // namespace
