#include "shell/U_SalesPatch.h"

#include "platform/ui/Application.h"
#include "receiving/C_PesquisaGlobalXE.h"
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
