/*
 * Checks how TFilter ends a modal run and how it treats Enter. Both buttons of the plain form give
 * mrCancel, and a derived form has to accept by itself. For Enter, controls are placed on the form
 * at run time and a scripted step presses the key in each, watching focus, text and the grid's
 * column.
 */
#include "framework/C_Filter.h"

#include <gtest/gtest.h>

#include "platform/data/MemTable.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Keys.h"
#include "support/ScriptedInteraction.h"

namespace {

//! A dialog of the kind the registers derive: OK accepts after the inherited step.
class TF_Aceita : public TFilter {
 public:
  explicit TF_Aceita(ui::Component* owner) : TFilter(owner) {
    // The new handler replaces the one of the base, so it has to call B_OKClick itself. mrOk is
    // set after that call because the base OK ends the form with mrCancel.
    B_OK->OnClick = [this](ui::Component* s) {
      B_OKClick(s);
      SetModalResult(ui::mrOk);
    };
  }
};

TEST(TFilter, ButtonsCloseWithCancelUnlessTheDescendantAccepts) {
  testsupport::ScriptedInteraction ui_;
  TFilter* base = ui::CreateForm<TFilter>(nullptr);
  ui_.OnModal("Filter", [](ui::Form& f) { ui::user::Click(*static_cast<TFilter&>(f).B_OK); });
  EXPECT_EQ(base->ShowModal(), ui::mrCancel);
  ui_.OnModal("Filter", [](ui::Form& f) { ui::user::Click(*static_cast<TFilter&>(f).B_Cancela); });
  EXPECT_EQ(base->ShowModal(), ui::mrCancel);
  base->Free();

  TF_Aceita* aceita = ui::CreateForm<TF_Aceita>(nullptr);
  ui_.OnModal("Filter", [](ui::Form& f) { ui::user::Click(*static_cast<TFilter&>(f).B_OK); });
  EXPECT_EQ(aceita->ShowModal(), ui::mrOk);
  aceita->Free();
}

TEST(TFilter, EnterMovesOnExceptInMemosAndGrids) {
  testsupport::ScriptedInteraction ui_;
  data::MemTable table;
  table.AddFieldDef("A");
  table.AddFieldDef("B");
  table.CreateDataSet();
  data::DataSource source(&table);

  TFilter* f = ui::CreateForm<TFilter>(nullptr);
  auto* edit1 = ui::New<ui::Edit>(f, "Edit1");
  edit1->SetParent(f);
  auto* memo = ui::New<ui::Memo>(f, "Memo1");
  memo->SetParent(f);
  auto* grid = ui::New<ui::DBGrid>(f, "DBGrid1");
  grid->SetParent(f);
  grid->SetDataSource(&source);
  ui_.OnModal("Filter", [&](ui::Form&) {
    ui::user::Key(*edit1, ui::VK_RETURN);
    EXPECT_TRUE(memo->Focused());
    ui::user::Key(*memo, ui::VK_RETURN);
    EXPECT_TRUE(memo->Focused());
    EXPECT_EQ(memo->Text(), "\r\n");
    // The memo kept the focus, so the grid has to be focused explicitly.
    ui::user::Focus(*grid);
    ui::user::Key(*grid, ui::VK_RETURN);
    // With columns A and B the index goes from 0 to 1, then wraps to 0.
    EXPECT_EQ(grid->SelectedIndex(), 1);
    ui::user::Key(*grid, ui::VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), 0);
  });
  f->ShowModal();
  f->Free();
}

}  // namespace
