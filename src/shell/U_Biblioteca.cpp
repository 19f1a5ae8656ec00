#include "shell/U_Biblioteca.h"

#include <cmath>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Env.h"
#include "platform/core/Format.h"
#include "platform/oradb/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "services/U_KAVRO.h"
#include "services/U_DataModule_Library.h"
#include "framework/U_Erro.h"

void SincronizaSessao(void* hostDatabaseHandle) {
  ui::App().CreateHandle();
  ui::App().OnException = [](ui::Component* sender, const std::exception& e) {
    if (F_Erro != nullptr) F_Erro->Translate(sender, e);
  };

  data::Database& db = *DataModule_Library->Database1;
  db.CloseDataSets();
  db.Close();
  auto* session = static_cast<oradb::Session*>(hostDatabaseHandle);
  db.AdoptSession(session);
  const std::string linhas = LeParametrosSessaoBDE();
  db.DropSession();
  db.Params().SetText(linhas);
  db.AdoptSession(session);

  // A connection of the library's own (the webhook log) reaches the host's
  // server under the name the host gave.
  data::Database::RegisterServer(db.Params().Values("SERVER NAME"), &session->GetServer());

  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      core::StrToIntDef(db.Params().Values("LANGUAGE"), 1));
}

void ExibeFormulario(ui::Form* form, bool modal) {
  const core::TDateTime servidor = GetDataServidor();
  const core::TDateTime local = core::CurrentEnv().Now();
  if (!modal) {
    form->Show();
    return;
  }
  // Compared in milliseconds, so that a difference of exactly three hours
  // passes whatever the binary rounding of the two day numbers.
  const double diferencaMs = std::round((servidor - local) * 86400000.0);
  // The form is freed whatever happens once it was handed over for display,
  // also when the warning or the modal show raises: a failed show must not
  // leave a hidden register form behind.
  try {
    if (std::fabs(diferencaMs) > 0.125 * 86400000.0) {
      ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::MsgType::Warning, ui::mbOK);
    } else {
      form->ShowModal();
    }
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

void ConfiguraFormatosBiblioteca() { core::DefaultFormatSettings().ShortDateFormat = "dd/mm/yyyy"; }

void CriaPesquisasComuns() {
  F_PesquisaGlobal = ui::CreateForm<TF_PesquisaGlobal>(&ui::App());
  F_PesquisaGlobal2 = ui::CreateForm<TF_PesquisaGlobal2>(&ui::App());
  F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>(&ui::App());
}

void CriaErroEDataModule() {
  F_Erro = ui::CreateForm<TF_Erro>(&ui::App());
  DataModule_Library = new TDataModule_Library(&ui::App());
  ConfiguraFormatosBiblioteca();
}

void LiberaPesquisasComuns() {
  LiberaGlobal(F_PesquisaGlobal);
  LiberaGlobal(F_PesquisaGlobal2);
  LiberaGlobal(F_PesquisaGlobal5);
}

void LiberaErroEDataModule() {
  // The host's server registered by the hand-over is not the library's to keep.
  if (DataModule_Library && DataModule_Library->Database1)
    data::Database::RegisterServer(DataModule_Library->Database1->Params().Values("SERVER NAME"), nullptr);
  LiberaGlobal(F_Erro);
  LiberaGlobal(DataModule_Library);
}
