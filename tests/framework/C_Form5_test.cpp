/*
 * Checks the keyboard handling of TF_Single_Form5: Enter moves from edit to edit, stays in a memo
 * and steps through the columns of a grid, and Esc closes the form with mrCancel. The fixture adds
 * the controls to the form and feeds the grid from a memory table, and one scripted modal run
 * tries them in turn.
 */
#include "framework/C_Form5.h"

#include <gtest/gtest.h>

#include "platform/data/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Keys.h"
#include "support/ScriptedInteraction.h"

namespace {

class SingleForm : public ::testing::Test {
 protected:
  void SetUp() override {
    tabela.AddFieldDef("A");
    // Three columns make index 2 the last one, from which the test expects the wrap to 0.
    tabela.AddFieldDef("B");
    tabela.AddFieldDef("C");
    tabela.CreateDataSet();
    tabela.Append();
    tabela.Post();
    form = ui::CreateForm<TF_Single_Form5>(&ui::App());
    edit1 = ui::New<ui::Edit>(form, "Edit1");
    edit1->SetParent(form);
    edit2 = ui::New<ui::Edit>(form, "Edit2");
    edit2->SetParent(form);
    memo = ui::New<ui::Memo>(form, "Memo1");
    memo->SetParent(form);
    fonte = ui::New<ui::DataSourceComponent>(form, "DataSource1", &tabela);
    grade = ui::New<ui::DBGrid>(form, "DBGrid1");
    grade->SetParent(form);
    grade->SetDataSource(fonte);
  }
  void TearDown() override {
    // form is still null if SetUp throws before creating it, and googletest calls TearDown even
    // then.
    if (form != nullptr) form->Free();
  }

  testsupport::ScriptedInteraction person;
  data::MemTable tabela;
  TF_Single_Form5* form = nullptr;
  ui::Edit *edit1 = nullptr, *edit2 = nullptr;
  ui::Memo* memo = nullptr;
  ui::DataSourceComponent* fonte = nullptr;
  ui::DBGrid* grade = nullptr;
};

TEST_F(SingleForm, EnterMovesOnEscCloses) {
  person.OnModal("F_Single_Form5", [&](ui::Form&) {
    ui::user::Key(*edit1, ui::VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), edit2);
    // A memo keeps its Enter.
    ui::user::Key(*memo, ui::VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), memo);
    // In a grid the column moves, wrapping from the last to the first.
    grade->SetSelectedIndex(2);
    ui::user::Key(*grade, ui::VK_RETURN);
    EXPECT_EQ(grade->SelectedIndex(), 0);
    EXPECT_EQ(form->ActiveControl(), grade);
    ui::user::Key(*form, ui::VK_ESCAPE);
  });
  EXPECT_EQ(form->ShowModal(), ui::mrCancel);
  // An empty result means the scripted step was used, so the checks inside it did run.
  EXPECT_EQ(person.Unused(), "");
  EXPECT_EQ(form->Caption(), "<Inserir um Título>");
}

}  // namespace
