// salespatch: the receiving side's shared library, with its own copy of the
// library shell. Loading it builds the shared instances; the host then calls
// DBSync before any other export and LibExit before unloading. Only the
// extern "C" exports below are visible outside the library.
#include "framework/U_Erro.h"
#include "platform/ui/Application.h"
#include "services/UDeDadosParaJSON.h"
#include "services/U_DataModule_Library.h"
#include "shell/U_Biblioteca.h"

#define PATCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

//! The library's main block: the shared instances, owned by the application
//! object, in creation order. No connection is opened before DBSync.
void InicializaBiblioteca() {
  F_Erro = ui::CreateForm<TF_Erro>(&ui::App());
  DataModule_Library = new TDataModule_Library(&ui::App());
  ConfiguraFormatosBiblioteca();
}

__attribute__((constructor)) void CarregaBiblioteca() {
  // The units initialise first: the bank-slip field map builds its lists.
  CriaListasCamposJSON();
  InicializaBiblioteca();
}

// Unloading: the units finalise; the bank-slip field map frees its lists.
__attribute__((destructor)) void DescarregaBiblioteca() { LiberaListasCamposJSON(); }

}  // namespace

PATCH_EXPORT void DBSync(void* /*ignored*/, void* hostDatabaseHandle, void* /*ignored*/) {
  SincronizaSessao(hostDatabaseHandle);
}

//! Frees every shared instance in creation order, each global cleared first.
PATCH_EXPORT void LibExit() {
  LiberaGlobal(F_Erro);
  LiberaGlobal(DataModule_Library);
}
