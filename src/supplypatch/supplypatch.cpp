// supplypatch: the supply side's shared library. Loading it builds the shared
// instances (InicializaBiblioteca); the host then calls DBSync before any
// other export and LibExit before unloading. Only the extern "C" exports below
// are visible outside the library.
#include "platform/ui/Application.h"
#include "shell/U_Biblioteca.h"
#include "services/UDeDadosParaJSON.h"
#include "services/U_DataModule_Library.h"
#include "framework/U_Erro.h"

#define PATCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

//! The library's main block: builds the shared instances, owned by the
//! application object, in the order the shell relies on. No connection is
//! opened here: Database1 waits for DBSync.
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

PATCH_EXPORT void LibExit() {
  LiberaGlobal(F_Erro);
  LiberaGlobal(DataModule_Library);
}
