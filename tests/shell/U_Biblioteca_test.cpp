/*
 * Checks how the library takes over the host's session and how it shows and frees forms.
 * LibraryFixture loads the library and makes the first hand-over; the tests then call
 * SincronizaSessao again to see parameters, language and open datasets replaced from the rows in
 * KAVRO_SESSION. The form tests fix the workstation clock, move the server clock against it and
 * let a scripted person record the dialogs. An OnDestroy handler tells them whether a form was
 * freed.
 */
#include "shell/U_Biblioteca.h"

#include <gtest/gtest.h>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "services/U_DataModule_Library.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace {

using testsupport::LibraryFixture;
using Parametros = LibraryFixture::Parameters;

TEST(SincronizaSessao, HostRowsBecomeTheParametersAndAreDeleted) {
  LibraryFixture lib(Parametros{{"LANGUAGE", "3"}, {"USER NAME", "U"}});
  const auto& params = lib.Database().Params();
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0], "LANGUAGE=3");
  EXPECT_EQ(params.Values("USER NAME"), "U");
  EXPECT_EQ(lib.Scalar("SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION").AsInteger(), 0);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->Language(), "English");
  // The library works in the host's session: its queries see the host's user.
  EXPECT_TRUE(lib.Database().Connected());
  // Comparing addresses shows that the host's session itself is in use, not a second connection
  // with the same credentials.
  EXPECT_EQ(lib.Database().Handle(), &lib.Session());
}

// Each fixture has a block of its own, so the first library is unloaded before the next one is
// loaded.
TEST(SincronizaSessao, NoRowsOrABadLanguageFallBackToLanguageOne) {
  {
    LibraryFixture lib(Parametros{});
    EXPECT_EQ(lib.Database().Params().Count(), 0);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
  }
  {
    LibraryFixture lib(Parametros{{"LANGUAGE", "x"}});
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
  }
}

TEST(SincronizaSessao, ASecondHandOverRepeatsEveryStep) {
  LibraryFixture lib(Parametros{{"LANGUAGE", "2"}});
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
  // The host did not write its rows again: the list empties, the language falls back.
  SincronizaSessao(&lib.Session());
  EXPECT_EQ(lib.Database().Params().Count(), 0);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
}

TEST(SincronizaSessao, ASecondHandOverClosesTheOpenDatasetsOfTheLibrary) {
  LibraryFixture lib(Parametros{{"LANGUAGE", "2"}});
  data::Query aberta("Data_Base");
  aberta.SQL().Add("SELECT 1 FROM DUAL");
  aberta.Open();
  // The host's side of a hand-over: a row whose name has the *BDE* prefix and whose C_VALUE
  // becomes the parameter LANGUAGE.
  lib.Exec("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
  SincronizaSessao(&lib.Session());
  // The dataset was opened under the earlier hand-over, and the new one closes it instead of
  // leaving it active.
  EXPECT_FALSE(aberta.Active());
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);
}

TEST(SincronizaSessao, AHandleOfAnotherSessionFailsBeforeReadingTheRows) {
  LibraryFixture lib(Parametros{{"LANGUAGE", "2"}});
  auto outra = lib.Server().OpenSession("KAVRO_TESTE");
  outra->State().sessionName = "Outra";
  lib.Exec("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
  // The session is rejected before the rows are read and deleted. That order lets the same row
  // serve the valid hand-over below, which takes the language from 2 to 3.
  EXPECT_THROW(SincronizaSessao(outra.get()), core::EDatabaseError);
  // The rows stay for a hand-over that works, and the language is untouched.
  EXPECT_EQ(lib.Scalar("SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION").AsInteger(), 1);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
  SincronizaSessao(&lib.Session());
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);
}

// A workstation clock fixed at a known moment.
class FixedClock : public core::EnvWrapper {
 public:
  explicit FixedClock(core::TDateTime now) : core::EnvWrapper(core::Env::Default()), now_(now) {}
  core::TDateTime Now() override { return now_; }

 private:
  core::TDateTime now_;
};

class ExibeFormularioTest : public ::testing::Test {
 protected:
  // The order of these members matters: the clock is built from agora, and the environment has to
  // be in place before the library loads and until it is gone.
  const core::TDateTime agora = core::EncodeDate(2026, 12, 16) + core::EncodeTime(10, 0, 0, 0);
  FixedClock clock{agora};
  core::ScopedEnv env{clock};
  LibraryFixture lib;
  testsupport::ScriptedInteraction person;

  //! Shows a new form with the server clock ahead by seconds; returns whether it was freed.
  bool Exibe(int secondsAhead, bool modal, ui::Form** formOut = nullptr) {
    // Times count in days, so seconds are divided by 86400: three hours are 10800 seconds, or
    // 0.125. A negative value puts the server behind the workstation.
    lib.Server().SetClock([this, secondsAhead] { return agora + secondsAhead / 86400.0; });
    auto* form = ui::CreateForm<ui::Form>(&ui::App());
    form->SetName("F_Registro");
    bool freed = false;
    form->OnDestroy = [&freed](ui::Component*) { freed = true; };
    ExibeFormulario(form, modal);
    // Useful to the caller only if the form survived; after a modal show the pointer refers to a
    // freed form.
    if (formOut != nullptr) *formOut = form;
    // The handler writes to a local variable, so a form that outlives this call must lose it
    // before the variable goes out of scope.
    if (!freed) form->OnDestroy = nullptr;
    return freed;
  }
};

TEST_F(ExibeFormularioTest, ModalWithinThreeHoursShowsAndFrees) {
  // Exactly 10800 seconds is still accepted, ahead or behind; the next test shows that 10801 is
  // not.
  EXPECT_TRUE(Exibe(3 * 3600, true));
  EXPECT_EQ(person.ModalForms(), std::vector<std::string>{"F_Registro"});
  EXPECT_TRUE(person.Messages().empty());
  EXPECT_TRUE(Exibe(-3 * 3600, true));
  EXPECT_EQ(person.ModalForms().size(), 2u);
}

TEST_F(ExibeFormularioTest, ModalBeyondThreeHoursWarnsAndFreesWithoutShowing) {
  EXPECT_TRUE(Exibe(3 * 3600 + 1, true));
  EXPECT_TRUE(person.ModalForms().empty());
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.LastMessage().text, "Data/hora do servidor é muito diferente do computador local.");
  EXPECT_EQ(person.LastMessage().type, ui::MsgType::Warning);
  EXPECT_EQ(person.LastMessage().buttons, std::vector<ui::MsgButton>{ui::MsgButton::OK});
}

TEST_F(ExibeFormularioTest, NonModalNeverWarnsAndKeepsTheForm) {
  ui::Form* form = nullptr;
  EXPECT_FALSE(Exibe(10 * 3600, false, &form));
  EXPECT_TRUE(person.Messages().empty());
  EXPECT_TRUE(form->Visible());
  // A form shown without modal stays alive, so releasing it is left to the caller.
  form->Free();
}

TEST_F(ExibeFormularioTest, AModalShowThatRaisesStillFreesTheForm) {
  lib.Server().SetClock([this] { return agora; });
  auto* form = ui::CreateForm<ui::Form>(&ui::App());
  form->SetName("F_Registro");
  bool freed = false;
  form->OnDestroy = [&freed](ui::Component*) { freed = true; };
  // Raises while the form is being shown, after the clock check has passed, to prove that the form
  // is freed on the way out of an exception too.
  form->OnShow = [](ui::Component*) { throw core::Exception("falha ao abrir"); };
  EXPECT_THROW(ExibeFormulario(form, true), core::Exception);
  EXPECT_TRUE(freed);
}

TEST_F(ExibeFormularioTest, AFailedServerClockReadPropagatesAndKeepsTheForm) {
  // Both kinds fail, which shows that the server clock is read for non-modal forms as well,
  // although they never warn.
  for (bool modal : {true, false}) {
    auto* form = ui::CreateForm<ui::Form>(&ui::App());
    bool freed = false;
    form->OnDestroy = [&freed](ui::Component*) { freed = true; };
    lib.Database().DropSession();  // the clock query cannot run
    EXPECT_ANY_THROW(ExibeFormulario(form, modal)) << modal;
    // Gives the session back so that the next round and the fixture's teardown find the database
    // connected.
    lib.Database().AdoptSession(&lib.Session());
    EXPECT_FALSE(freed) << modal;
    EXPECT_FALSE(form->Visible()) << modal;
    form->OnDestroy = nullptr;
    form->Free();
  }
  EXPECT_TRUE(person.ModalForms().empty());
}

TEST(LiberaGlobal, ClearsTheGlobalBeforeFreeingAndSkipsNil) {
  ui::Form* global = ui::CreateForm<ui::Form>(&ui::App());
  // A non-null marker that is never dereferenced. Finding nullptr here afterwards proves both that
  // the handler ran and that the global had already been cleared by then.
  ui::Form* seenDuringFree = reinterpret_cast<ui::Form*>(1);
  ui::Form** where = &global;
  global->OnDestroy = [&](ui::Component*) { seenDuringFree = *where; };
  LiberaGlobal(global);
  EXPECT_EQ(global, nullptr);
  EXPECT_EQ(seenDuringFree, nullptr);
  LiberaGlobal(global);  // nil: nothing happens
}

}  // namespace
