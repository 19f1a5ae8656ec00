/*
 * Creates the shared search forms, the error form and the data module when the library loads, or
 * from DBSync after an earlier release, and frees them before unloading.
 */
#include "receiving/U_SalesPatch.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Erro.h"
#include "platform/ui/Application.h"
#include "receiving/C_PesquisaGlobalXE.h"
#include "services/U_DataModule_Library.h"
#include "shell/U_Biblioteca.h"

namespace salespatch {

void InicializaBiblioteca() {
  F_PesquisaGlobal = ui::CreateForm<TF_PesquisaGlobal>(&ui::App());
  F_PesquisaGlobal2 = ui::CreateForm<TF_PesquisaGlobal2>(&ui::App());
  F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>(&ui::App());
  F_PesquisaGlobalXE = ui::CreateForm<TF_PesquisaGlobalXE>(&ui::App());
  F_Erro = ui::CreateForm<TF_Erro>(&ui::App());
  // DBSync takes a null DataModule_Library to mean that none of these instances exist, so it must
  // be created and released together with the forms.
  DataModule_Library = new TDataModule_Library(&ui::App());
  ConfiguraFormatosBiblioteca();
}

void LibExit() {
  LiberaGlobal(F_PesquisaGlobal);
  LiberaGlobal(F_PesquisaGlobal2);
  LiberaGlobal(F_PesquisaGlobal5);
  LiberaGlobal(F_PesquisaGlobalXE);
  LiberaGlobal(F_Erro);
  LiberaGlobal(DataModule_Library);
}

}  // namespace salespatch
