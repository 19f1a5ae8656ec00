/*
 * Checks what the application answers when no script drives it: message boxes give their default
 * button, an input box its initial text, a save dialog is cancelled, a print dialog accepted, and
 * a modal form ends as closed.
 */
#include "platform/ui/Interaction.h"

#include <gtest/gtest.h>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

namespace {

// No scripted Interaction here: the application's default answers.
TEST(DefaultInteraction, AnswersAsAPersonsDefaultsWould) {
  ASSERT_NE(dynamic_cast<ui::Interaction*>(&ui::CurrentInteraction()), nullptr);
  // The last argument, 2, chooses the default button: Yes, No, Cancel counted from 0 gives Cancel.
  EXPECT_EQ(ui::MessageDlgCustom("?", ui::MsgType::Confirmation, ui::mbYesNoCancel, {}, "", 2), ui::mrCancel);
  EXPECT_EQ(ui::MessageDlg("?", ui::MsgType::Confirmation, ui::mbYesNo), ui::mrYes);
  EXPECT_EQ(ui::InputBox("Valor", "", "padrão"), "padrão");
  ui::SaveDialog save;
  save.FileName = "a.xlsx";
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(save.FileName, "a.xlsx");
  ui::PrintDialog print;
  print.Printer = "Epson";
  EXPECT_TRUE(print.Execute());
  EXPECT_EQ(print.Printer, "Epson");
  EXPECT_FALSE(ui::CurrentInteraction().OpenDocument("/nonexistent/file.pdf"));
  EXPECT_FALSE(ui::CurrentInteraction().OpenDocument(""));

  ui::Form form;
  EXPECT_EQ(form.ShowModal(), ui::mrCancel);  // the person closes the window
  EXPECT_EQ(ui::ResultOf(ui::MsgButton::NoToAll), ui::mrNoToAll);
}

}  // namespace
