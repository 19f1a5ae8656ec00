/*
 * Wraps the shared load and release steps around F_PesquisaGlobal5Report, which is created before
 * the error form and the data module.
 */
#include "shell/U_SupplyPatch.h"

#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/ui/Application.h"
#include "shell/U_Biblioteca.h"

namespace supplypatch {

void InicializaBiblioteca() {
  CriaPesquisasComuns();
  F_PesquisaGlobal5Report = ui::CreateForm<TF_PesquisaGlobal5Report>(&ui::App());
  CriaErroEDataModule();
}

void LibExit() {
  LiberaPesquisasComuns();
  LiberaErroEDataModule();
}

}  // namespace supplypatch
