/*
 * Checks how the application object deals with exceptions, message boxes, input prompts and the
 * wait cursor, with a script answering in place of a person. What a click handler throws during
 * ui::user::Click goes to ui::App().OnException, or into an error box when that is empty. Answers
 * have to be given to the script before the call that asks for them, and the boxes it records are
 * checked afterwards. ui::App() is shared by the tests, so settings made there must be undone.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include "support/ScriptedInteraction.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

using testsupport::ScriptedInteraction;

// The script is a member, so it exists before the constructor body runs and outlives the form
// freed in the destructor body.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    form = ui::CreateForm<ui::Form>(nullptr);
    form->SetName("F_App");
    button = ui::New<ui::Button>(form, "Button1");
    button->SetParent(form);
    ui::App().OnException = [this](ui::Component* sender, const std::exception& e) {
      handled.push_back((sender ? sender->Name() : std::string("?")) + ": " + e.what());
    };
  }
  ~ApplicationTest() override {
    // The handler captures this fixture, so it must be taken off the shared application object
    // before the fixture goes away.
    ui::App().OnException = nullptr;
    form->Free();
  }
  ScriptedInteraction script;
  ui::Form* form;
  ui::Button* button;
  std::vector<std::string> handled;
};

TEST_F(ApplicationTest, AnExceptionOfAClickHandlerReachesTheHandlerAndTheSilentAbortReachesNothing) {
  form->Show();
  script.ExpectError("ORA-00001: unique constraint violated");
  button->OnClick = [](ui::Component*) { throw core::EDatabaseError("ORA-00001: unique constraint violated", 1); };
  EXPECT_TRUE(ui::user::Click(*button));
  button->OnClick = [](ui::Component*) { throw core::EAbort(); };
  ui::user::Click(*button);
  // The exact match also covers the second click: an abort that reached OnException would add
  // another entry.
  EXPECT_EQ(handled, (std::vector<std::string>{"Button1: ORA-00001: unique constraint violated"}));
  EXPECT_TRUE(script.Messages().empty());

  // Code that clicks from inside a handler gets the exception itself, as in the class library.
  auto* other = ui::New<ui::Button>(form, "Button2");
  other->SetParent(form);
  other->OnClick = [&](ui::Component*) {
    try {
      // This calls the control itself, not ui::user::Click, so the EAbort from the handler set
      // above travels up to this catch.
      button->Click();
    } catch (const core::EAbort&) {
      handled.push_back("caught by the caller");
    }
  };
  ui::user::Click(*other);
  EXPECT_EQ(handled.back(), "caught by the caller");
}

TEST_F(ApplicationTest, WithoutAHandlerTheErrorIsShownAndAFailingHandlerIsShownToo) {
  ui::App().OnException = nullptr;
  ui::App().SetTitle("Kavro");
  form->Show();
  button->OnClick = [](ui::Component*) { throw core::Exception("Falhou") ; };
  script.ExpectError("Falhou");
  ui::user::Click(*button);
  ASSERT_EQ(script.Messages().size(), 1u);
  EXPECT_EQ(script.LastMessage().type, ui::MsgType::Error);
  EXPECT_EQ(script.LastMessage().text, "Falhou.");  // the class library's full stop
  EXPECT_EQ(script.LastMessage().caption, "Kavro");

  ui::App().OnException = [](ui::Component*, const std::exception&) { throw core::Exception("handler broke"); };
  script.ExpectError("Falhou");
  ui::user::Click(*button);
  // The handler's own failure takes the place of the first error: the box holds the text of the
  // second exception.
  EXPECT_EQ(script.LastMessage().text, "handler broke.");
  ui::App().SetTitle("");
}

TEST_F(ApplicationTest, ExceptionsInsideAModalShowStayInsideItAndTheFormStaysOpen) {
  auto* dialog = ui::CreateForm<ui::Form>(nullptr);
  dialog->SetName("F_Dialogo");
  auto* ok = ui::New<ui::Button>(dialog, "B_OK");
  ok->SetParent(dialog);
  ok->ModalResult = ui::mrOk;
  int attempts = 0;
  ok->OnClick = [&](ui::Component*) {
    if (++attempts == 1) throw core::Exception("Campo obrigatório");
  };
  dialog->OnCloseQuery = [&](ui::Component*, bool& can) { can = attempts >= 2; };
  bool openAfterError = false;
  script.OnModal("F_Dialogo", [&](ui::Form& f) {
    // First click: attempts becomes 1, the handler throws, and 1 >= 2 keeps the close query at
    // false. Second click: attempts is 2, nothing is thrown and the dialog may close with mrOk.
    ui::user::Click(*ok);
    openAfterError = !static_cast<ui::Form&>(f).ModalDone();
    ui::user::Click(*ok);
  });
  button->OnClick = [&](ui::Component*) { dialog->ShowModal(); };
  form->Show();
  script.ExpectError("Campo obrigatório");
  ui::user::Click(*button);
  EXPECT_TRUE(openAfterError);
  EXPECT_EQ(dialog->ModalResult(), ui::mrOk);
  // The sender is B_OK, not Button1: the error was handled inside the modal show and did not
  // travel out through ShowModal.
  EXPECT_EQ(handled, (std::vector<std::string>{"B_OK: Campo obrigatório"}));
  dialog->Free();
}

TEST_F(ApplicationTest, MessageBoxFlagsAndMessageDialogs) {
  script.Answer(ui::IDNO);
  EXPECT_EQ(ui::App().MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?",
                                 ".:: Processo Concluído ::.", ui::MB_YESNO | ui::MB_ICONQUESTION),
            ui::IDNO);
  const auto& m = script.LastMessage();
  EXPECT_EQ(m.type, ui::MsgType::Confirmation);
  EXPECT_EQ(m.caption, ".:: Processo Concluído ::.");
  EXPECT_EQ(m.buttons, (std::vector<ui::MsgButton>{ui::MsgButton::Yes, ui::MsgButton::No}));

  // Unanswered boxes take their default button.
  EXPECT_EQ(ui::App().MessageBox("?", "", ui::MB_YESNOCANCEL | ui::MB_DEFBUTTON2), ui::IDNO);
  EXPECT_EQ(ui::MessageDlg("Aviso", ui::MsgType::Warning, ui::mbOK), ui::mrOk);
  EXPECT_EQ(script.LastMessage().caption, "Warning");

  EXPECT_EQ(ui::MessageDlgCustom("Gravar?", ui::MsgType::Confirmation, ui::mbYesNo, {"Sim", "Não"}, "Atenção", 1),
            ui::mrNo);
  EXPECT_EQ(script.LastMessage().buttonCaptions, (std::vector<std::string>{"Sim", "Não"}));

  script.Input("123");
  // Inputs are used up in the order given. nullopt cancels the prompt, so InputQuery returns false
  // and leaves v as it was.
  script.Input(std::nullopt);
  EXPECT_EQ(ui::InputBox("Valor igual a", "", ""), "123");
  std::string v = "x";
  EXPECT_FALSE(ui::InputQuery("Valor Inicial", "", v));
  EXPECT_EQ(v, "x");
  EXPECT_EQ(script.Inputs().at(1).caption, "Valor Inicial");
}

TEST_F(ApplicationTest, ScopedCursorPutsTheCursorBackAlsoOnFailure) {
  try {
    ui::ScopedCursor hourglass;
    EXPECT_EQ(ui::App().ScreenCursor(), ui::crHourGlass);
    // Unwinding destroys hourglass before the catch body is entered, so the cursor is already back
    // at the last check.
    throw core::Exception("x");
  } catch (const core::Exception&) {
  }
  EXPECT_EQ(ui::App().ScreenCursor(), ui::crDefault);
}

}  // namespace
