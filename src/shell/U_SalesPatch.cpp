/*
 * Builds and frees the library's shared instances, slotting F_PesquisaGlobalXE between the common
 * lookup dialogs and the error form with the data module.
 */
#include "shell/U_SalesPatch.h"

#include "framework/C_PesquisaGlobalXE.h"
#include "platform/ui/Application.h"
#include "shell/U_Biblioteca.h"

namespace salespatch {

void InicializaBiblioteca() {
  CriaPesquisasComuns();
  F_PesquisaGlobalXE = ui::CreateForm<TF_PesquisaGlobalXE>(&ui::App());
  CriaErroEDataModule();
}

void LibExit() {
  LiberaPesquisasComuns();
  LiberaGlobal(F_PesquisaGlobalXE);
  LiberaErroEDataModule();
}

}  // namespace salespatch
