// A library built like the two the host loads (own copy of the platform,
// hidden symbols, the same export list), with a register-style form and a few
// entry points that show how objects, clocks and exceptions cross the
// boundary. Only the library-boundary tests load it.
#include <cstdio>
#include <cstring>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#define PATCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class TF_Sonda : public ui::Form {
 public:
  UI_CLASS_NAME("TF_Sonda")
  explicit TF_Sonda(ui::Component* owner) : Form(owner) {
    SetName("F_Sonda");
    SetCaption("Sonda");
    E_Nome = ui::New<ui::Edit>(this, "E_Nome");
    E_Nome->SetParent(this);
    B_Grava = ui::New<ui::Button>(this, "B_Grava");
    B_Grava->SetParent(this);
    B_Grava->OnClick = [this](ui::Component*) {
      if (E_Nome->Text().empty()) {
        ui::MessageDlg("Informe o nome.", ui::MsgType::Warning, ui::mbOK);
        throw core::EAbort();
      }
      ui::MessageDlg("Gravado " + E_Nome->Text() + " em " +
                         core::FormatDateTime("dd/mm/yyyy hh:nn:ss", core::CurrentEnv().Now()),
                     ui::MsgType::Information, ui::mbOK);
      SetModalResult(ui::mrOk);
    };
  }
  ui::Edit* E_Nome;
  ui::Button* B_Grava;
};

}  // namespace

//! The register export: the form, modal or not, freed when it closes.
PATCH_EXPORT void Ex_F_Sonda(void* /*ignored*/, bool modal) {
  auto* f = ui::CreateForm<TF_Sonda>(&ui::App());
  try {
    if (modal) f->ShowModal();
    else f->Show();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}

//! The library's workstation clock, "dd/mm/yyyy hh:nn:ss", into buffer.
PATCH_EXPORT void ex_sonda_agora(char* buffer, int size) {
  std::snprintf(buffer, static_cast<size_t>(size), "%s",
                core::FormatDateTime("dd/mm/yyyy hh:nn:ss", core::CurrentEnv().Now()).c_str());
}

//! Raises the silent abort, or a database error with its code.
PATCH_EXPORT void ex_sonda_falha(bool silent) {
  if (silent) throw core::EAbort();
  throw core::EDatabaseError("ORA-00001: unique constraint violated", 1);
}

//! Reads a query the host made and opened: the sum of its first column.
PATCH_EXPORT double ex_sonda_soma(data::Query* query) {
  double total = 0;
  for (query->First(); !query->Eof(); query->Next()) total += query->Fields()[0].AsFloat();
  return total;
}
