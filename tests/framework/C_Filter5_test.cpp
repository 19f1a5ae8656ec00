/*
 * Runs TFilter5 as a modal dialog while a scripted person types, presses Enter and clicks its
 * buttons. The fixture gives the form a data-bound edit and a memo over a one-row memory table.
 * Steps are queued with OnModal before ShowModal, because the call that opens the form also runs
 * them.
 */
#include "framework/C_Filter5.h"

#include <gtest/gtest.h>

#include "platform/data/MemTable.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Keys.h"
#include "support/ScriptedInteraction.h"

namespace {

class Filter5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    table.AddFieldDef("DESCRICAO", data::ftString, 20);
    table.CreateDataSet();
    // The posted blank row gives the edit a record to write into.
    table.Append();
    table.Post();
    form = ui::CreateForm<TFilter5>(nullptr);
    edit = ui::New<ui::DBEdit>(form, "DBEdit1");
    edit->SetParent(form);
    edit->SetDataSource(&source);
    edit->SetDataField("DESCRICAO");
    memo = ui::New<ui::Memo>(form, "Memo1");
    memo->SetParent(form);
  }
  void TearDown() override { form->Free(); }

  testsupport::ScriptedInteraction ui_;
  data::MemTable table;
  data::DataSource source{&table};
  TFilter5* form = nullptr;
  ui::DBEdit* edit = nullptr;
  ui::Memo* memo = nullptr;
};

TEST_F(Filter5Test, OkTakesTheFocusedEditsInput) {
  ui_.OnModal("Filter5", [this](ui::Form&) {
    ui::user::Type(*edit, "nova");
    // The script does not leave the edit before this click, so the field check below shows that OK
    // stores pending input.
    ui::user::Click(*form->SpeedButton2);
  });
  EXPECT_EQ(form->ShowModal(), ui::mrOk);
  EXPECT_EQ(table.FieldByName("DESCRICAO").AsString(), "nova");

  ui_.OnModal("Filter5", [this](ui::Form&) { ui::user::Click(*form->SpeedButton1); });
  EXPECT_EQ(form->ShowModal(), ui::mrCancel);
}

TEST_F(Filter5Test, EnterMovesOnFromMemosToo) {
  ui_.OnModal("Filter5", [this](ui::Form&) {
    ui::user::Key(*edit, ui::VK_RETURN);
    EXPECT_TRUE(memo->Focused());
    ui::user::Key(*memo, ui::VK_RETURN);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(memo->Text(), "");
  });
  form->ShowModal();
}

}  // namespace
