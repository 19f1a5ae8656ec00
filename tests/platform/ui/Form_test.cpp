/*
 * Drives a small form with simulated typing, keys and clicks, and checks where the focus goes, how
 * a show ends and in which order handlers run. ShowModal does not return until the form closes, so
 * what the person does is registered on the script beforehand as a modal step, along with the
 * answers for message boxes. The step then runs inside ShowModal and the checks follow it.
 * Non-modal tests call Show and act on the form directly.
 */
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include "support/ScriptedInteraction.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

using testsupport::ScriptedInteraction;

// A small edit form in the manner of the framework's: key preview with Enter
// moving to the next control (memos excepted), a popup menu whose Esc item
// clicks the exit button, OK and delete buttons.
class TF_Teste : public ui::Form {
 public:
  // A modal step is matched by this class name or by the instance name F_Teste, so renaming either
  // one breaks the OnModal calls that use it.
  UI_CLASS_NAME("TF_Teste")
  explicit TF_Teste(ui::Component* owner) : Form(owner) {
    SetName("F_Teste");
    // Lets the form's key handlers run ahead of the focused control's; the Enter handling below
    // depends on it.
    SetKeyPreview(true);
    // Creation order is the default tab order: edtCodigo gets the focus on show and Enter moves on
    // to edtNome. Reordering these lines changes the expected focus trails.
    edtCodigo = Make<ui::Edit>("edtCodigo");
    edtNome = Make<ui::Edit>("edtNome");
    Memo1 = Make<ui::Memo>("Memo1");
    B_OK = Make<ui::SpeedButton>("B_OK");
    B_Exclui = Make<ui::SpeedButton>("B_Exclui");
    B_Sair = Make<ui::SpeedButton>("B_Sair");
    PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
    Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", ui::ShortCut(ui::VK_ESCAPE), [this](ui::Component*) { B_Sair->Click(); });
    SetPopupMenu(PopupMenu1);
    OnKeyPress = [this](ui::Component*, char32_t& key) {
      if (key == U'\r' && dynamic_cast<ui::Memo*>(ActiveControl()) == nullptr) {
        // Zeroing the key through the reference consumes it, so the carriage return does not reach
        // the edit that is being left.
        key = 0;
        SelectNext(ActiveControl());
      }
    };
    B_OK->OnClick = [this](ui::Component*) { SetModalResult(ui::mrOk); };
    B_Sair->OnClick = [this](ui::Component*) { Close(); };
    B_Exclui->OnClick = [this](ui::Component*) {
      answer = ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::mbYesNo);
    };
  }

  // Creates a control with the form as both owner and parent. The two are separate: edtInterno in
  // the tab order test is owned by the form but sits in a panel, so it is built without this
  // helper.
  template <class T>
  T* Make(const std::string& name) {
    T* c = ui::New<T>(this, name);
    c->SetParent(this);
    return c;
  }

  ui::Edit* edtCodigo;
  ui::Edit* edtNome;
  ui::Memo* Memo1;
  ui::SpeedButton *B_OK, *B_Exclui, *B_Sair;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Sair1;
  // Stays 0 until the delete question has been answered, then holds the button chosen.
  int answer = 0;
};

class FormTest : public ::testing::Test {
 protected:
  // The application object outlives each test, so a handler left on it would still be there for
  // the next one.
  void TearDown() override { ui::App().OnException = nullptr; }
  ScriptedInteraction script;
};

TEST_F(FormTest, ScriptedModalFormEnterMovesFocusEscClosesAndConfirmationIsRecorded) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  std::vector<std::string> focusTrail;
  // Queued before ShowModal because the question comes up during it, when the step clicks
  // B_Exclui.
  script.Answer(ui::mrYes);
  script.OnModal("F_Teste", [&](ui::Form& form) {
    auto& t = static_cast<TF_Teste&>(form);
    focusTrail.push_back(t.ActiveControl()->Name());  // the first control on show
    ui::user::Type(*t.edtCodigo, "12");
    ui::user::Key(t, ui::VK_RETURN);
    focusTrail.push_back(t.ActiveControl()->Name());
    ui::user::Click(*t.B_Exclui);  // the speed button leaves the focus alone
    focusTrail.push_back(t.ActiveControl()->Name());
    ui::user::Key(t, ui::VK_ESCAPE);  // the form's popup: Sair1 -> B_Sair -> Close
  });
  int result = f->ShowModal();

  EXPECT_EQ(result, ui::mrCancel);
  EXPECT_EQ(f->answer, ui::mrYes);
  EXPECT_EQ(f->edtCodigo->Text(), "12");
  EXPECT_EQ(focusTrail, (std::vector<std::string>{"edtCodigo", "edtNome", "edtNome"}));
  ASSERT_EQ(script.Messages().size(), 1u);
  const auto& m = script.LastMessage();
  EXPECT_EQ(m.type, ui::MsgType::Confirmation);
  EXPECT_EQ(m.text, "Deseja excluir registro?");
  EXPECT_EQ(m.buttons, (std::vector<ui::MsgButton>{ui::MsgButton::Yes, ui::MsgButton::No}));
  EXPECT_EQ(m.answer, ui::mrYes);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(script.Unused(), "");
  // Created without an owner, so the test has to free the form itself.
  f->Free();
}

TEST_F(FormTest, ModalResultOfAButtonAndEnterInAMemo) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  script.OnModal("TF_Teste", [](ui::Form& form) {  // by class name as well
    auto& t = static_cast<TF_Teste&>(form);
    ui::user::Type(*t.Memo1, "a");
    ui::user::Key(t, ui::VK_RETURN);  // a memo keeps its Enter
    ui::user::Type(*t.Memo1, "b");
    ui::user::Click(*t.B_OK);
  });
  EXPECT_EQ(f->ShowModal(), ui::mrOk);
  // The preview handler skips memos, so Enter stays in the text as a line break between the two
  // typed letters.
  EXPECT_EQ(f->Memo1->Text(), "a\r\nb");
  f->Free();
}

TEST_F(FormTest, CloseQueryAndOnCloseCanRefuseAndTheQuestionRunsAfterTheEvent) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  int asked = 0;
  f->OnCloseQuery = [&](ui::Component*, bool& can) {
    ++asked;
    // Only Cancel refuses the close; both Yes and No let it go on.
    can = ui::MessageDlg("Dados alterados. Deseja gravar o registro?", ui::MsgType::Confirmation,
                         ui::mbYesNoCancel) != ui::mrCancel;
  };
  std::vector<bool> visibleAfterEsc;
  script.Answer(ui::mrCancel);  // the first Esc is refused
  script.Answer(ui::mrNo);      // the second closes
  script.OnModal("F_Teste", [&](ui::Form& form) {
    ui::user::Key(form, ui::VK_ESCAPE);
    // The form counts as open only while it is visible and its modal show has not ended. That
    // gives true after the refused Esc and false after the second.
    visibleAfterEsc.push_back(form.Visible() && !static_cast<ui::Form&>(form).ModalDone());
    ui::user::Key(form, ui::VK_ESCAPE);
    visibleAfterEsc.push_back(form.Visible() && !static_cast<ui::Form&>(form).ModalDone());
  });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(visibleAfterEsc, (std::vector<bool>{true, false}));

  // caNone keeps the form open as well; then the window is closed for good.
  int closes = 0;
  f->OnCloseQuery = nullptr;
  f->OnClose = [&](ui::Component*, ui::CloseAction& a) {
    // Only the first close is refused. The second leaves the action at its default, so the form
    // closes and the count ends at 2.
    if (++closes == 1) a = ui::caNone;
  };
  script.OnModal("F_Teste", [](ui::Form& form) { ui::user::Key(form, ui::VK_ESCAPE); });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);  // caNone, then the person's close box
  EXPECT_EQ(closes, 2);
  f->Free();
}

TEST_F(FormTest, AResultSetWhileShowingEndsTheShowWithoutThePerson) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  f->OnShow = [f](ui::Component*) { f->SetModalResult(ui::mrOk); };
  script.Strict = true;  // no step: the Interaction must not be asked
  EXPECT_EQ(f->ShowModal(), ui::mrOk);
  EXPECT_TRUE(script.ModalForms().empty());
  // With OnShow cleared nothing sets a result, and the strict script has no step for this form, so
  // the show raises instead of waiting.
  EXPECT_THROW(
      {
        f->OnShow = nullptr;
        f->ShowModal();
      },
      core::Exception);
  EXPECT_FALSE(f->Visible());
  f->Free();
}

TEST_F(FormTest, ShowAndActivateRunInOrderAndOnShowCanBeKeptAndCalledAgain) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  std::string log;
  f->OnShow = [&](ui::Component*) { log += "show "; };
  f->OnActivate = [&](ui::Component*) { log += "activate "; };
  f->edtNome->OnEnter = [&](ui::Component*) { log += "enter "; };
  f->SetActiveControl(f->edtNome);  // before the show: the control is entered when the form shows
  f->Show();
  EXPECT_EQ(log, "show activate enter ");
  EXPECT_EQ(script.ShownForms(), (std::vector<std::string>{"F_Teste"}));
  // A copy of the handler, which stays callable after OnShow is cleared.
  ui::NotifyEvent kept = f->OnShow;
  f->OnShow = nullptr;
  f->Hide();
  f->Show();
  kept(f);
  // The second Show adds just "activate ", with OnShow cleared and OnEnter not run again; the last
  // "show " comes from calling the kept copy.
  EXPECT_EQ(log, "show activate enter activate show ");
  f->Free();
}

TEST_F(FormTest, NonModalCloseActionsAndRelease) {
  int destroyed = 0;
  // Owned by the application, so FindComponent can look it up by name afterwards. There is no Free
  // at the end because caFree destroys the form, and f must not be used after that close.
  auto* f = ui::CreateForm<TF_Teste>(&ui::App());
  f->OnDestroy = [&](ui::Component*) { ++destroyed; };
  f->Show();
  f->Close();  // caHide by default
  EXPECT_FALSE(f->Visible());
  f->Show();
  f->OnClose = [](ui::Component*, ui::CloseAction& a) { a = ui::caFree; };
  ui::user::Close(*f);  // released: freed once the event ends
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ui::App().FindComponent("F_Teste"), nullptr);
}

TEST_F(FormTest, SettingNoActiveControlEndsThePendingInputOfTheFocusedControl) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  std::string log;
  // Reads the text at the moment of leaving, so "exit:7" proves the typed character was already in
  // the edit by then.
  f->edtCodigo->OnExit = [&](ui::Component*) { log += "exit:" + f->edtCodigo->Text(); };
  f->Show();
  ui::user::Type(*f->edtCodigo, "7");
  f->SetActiveControl(nullptr);
  EXPECT_EQ(log, "exit:7");
  EXPECT_EQ(f->ActiveControl(), nullptr);

  // An exit that raises keeps the focus where it was.
  f->edtCodigo->SetFocus();
  f->edtCodigo->OnExit = [](ui::Component*) { throw core::Exception("Código inválido"); };
  EXPECT_THROW(f->edtNome->SetFocus(), core::Exception);
  EXPECT_EQ(f->ActiveControl(), f->edtCodigo);
  f->edtNome->SetEnabled(false);
  EXPECT_THROW(f->edtNome->SetFocus(), core::Exception);
  f->edtCodigo->OnExit = nullptr;
  f->Free();
}

TEST_F(FormTest, TabOrderSkipsControlsThatCannotTakeTheFocusAndWraps) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  auto* panel = f->Make<ui::Panel>("Panel1");
  auto* inner = ui::New<ui::Edit>(f, "edtInterno");
  inner->SetParent(panel);
  f->Memo1->SetTabOrder(0);  // first in the form's order now
  f->edtNome->SetVisible(false);
  f->Show();
  std::vector<std::string> order;
  // The search wraps and would never return null here, so the size limit ends the loop after two
  // laps of three controls.
  for (ui::Control* c = f->FindNextControl(nullptr, true, true); c != nullptr && order.size() < 6;
       c = f->FindNextControl(c, true, true))
    order.push_back(c->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Memo1", "edtCodigo", "edtInterno", "Memo1", "edtCodigo", "edtInterno"}));
  // Going backwards from the first control wraps to the last, the edit inside the panel.
  EXPECT_EQ(f->FindNextControl(f->Memo1, false, true), inner);
  f->Free();
}

TEST_F(FormTest, KeyDispatchOrderShortCutsThenPreviewThenTheControl) {
  auto* f = ui::CreateForm<TF_Teste>(nullptr);
  std::string log;
  // Removes the constructor's Enter handling so that it cannot move the focus or consume keys
  // while the order is logged.
  f->OnKeyPress = nullptr;
  f->OnKeyDown = [&](ui::Component*, ui::Word& key, ui::ShiftState) { log += "form:" + std::to_string(key) + " "; };
  f->edtCodigo->OnKeyDown = [&](ui::Component*, ui::Word& key, ui::ShiftState) {
    log += "edit:" + std::to_string(key) + " ";
    if (key == ui::VK_F3) key = 0;  // consumed: no character step
  };
  f->edtCodigo->OnKeyPress = [&](ui::Component*, char32_t&) { log += "press "; };
  // The edit's own popup comes before the form's: Enter searches there.
  auto* own = ui::New<ui::PopupMenu>(f, "PopupMenuBusca");
  own->AddItem("Localizar1", "Localizar", ui::ShortCut(ui::VK_RETURN), [&](ui::Component*) { log += "localizar "; });
  f->edtCodigo->SetPopupMenu(own);
  // Same shortcut as Localizar1. It is reached only from a control without a matching popup of its
  // own, such as edtNome.
  f->PopupMenu1->AddItem("OK1", "OK", ui::ShortCut(ui::VK_RETURN), [&](ui::Component*) { log += "ok "; });
  ui::MenuItem* novo = f->PopupMenu1->AddItem("Novo1", "&Novo", ui::ShortCut(ui::VK_INSERT), [&](ui::Component*) { log += "novo "; });
  f->Show();
  ui::user::Key(*f->edtCodigo, ui::VK_RETURN);
  ui::user::Key(*f->edtCodigo, ui::VK_F3);
  ui::user::Key(*f->edtCodigo, ui::VK_INSERT);
  novo->SetEnabled(false);  // a disabled item lets the key through
  ui::user::Key(*f->edtCodigo, ui::VK_INSERT);
  ui::user::Key(*f->edtNome, ui::VK_RETURN);
  // In order: Enter on edtCodigo runs its own popup item; F3 matches no shortcut and passes the
  // form, then the edit; Insert runs Novo1; with Novo1 disabled, Insert passes form and edit as
  // 45; Enter on edtNome runs the form's OK1. A key taken by a shortcut logs no key-down.
  EXPECT_EQ(log, "localizar form:114 edit:114 novo form:45 edit:45 ok ");
  // The sub-items of a disabled item are disabled with it.
  log.clear();
  ui::MenuItem* registro = f->PopupMenu1->AddItem("Registro1", "Registro");
  auto* excluir = ui::New<ui::MenuItem>(f, "Excluir1");
  excluir->SetShortCut(ui::ShortCut(ui::VK_DELETE, ui::ssCtrl));
  excluir->OnClick = [&](ui::Component*) { log += "excluir "; };
  registro->Add(excluir);
  registro->SetEnabled(false);
  ui::user::Key(*f->edtNome, ui::VK_DELETE, ui::ssCtrl);
  registro->SetEnabled(true);
  ui::user::Key(*f->edtNome, ui::VK_DELETE, ui::ssCtrl);
  // While Registro1 is disabled, Ctrl+Del falls through to the form's key-down as 46. Once it is
  // enabled again, the shortcut of its sub-item takes the key first.
  EXPECT_EQ(log, "form:46 excluir ");
  f->Free();
}

}  // namespace
