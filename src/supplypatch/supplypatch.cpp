// supplypatch: the supply side's shared library. Loading it builds the shared
// instances; the host then calls DBSync before any other export and LibExit
// before unloading. Only the extern "C" exports below are visible outside the
// library.
#include "products/U_Produtos.h"
#include "services/U_DataModule_Library.h"
#include "services/UDeDadosParaJSON.h"
#include "shell/U_Biblioteca.h"
#include "shell/U_SupplyPatch.h"

#define PATCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void CarregaBiblioteca() {
  // The units initialise first: the bank-slip field map builds its lists.
  CriaListasCamposJSON();
  supplypatch::InicializaBiblioteca();
}

// Unloading: the units finalise; the bank-slip field map frees its lists.
__attribute__((destructor)) void DescarregaBiblioteca() { LiberaListasCamposJSON(); }

}  // namespace

PATCH_EXPORT void DBSync(void* /*ignored*/, void* hostDatabaseHandle, void* /*ignored*/) {
  // A host that loads the library again while an earlier load is still
  // mapped gets the same image without its load step: after that load's
  // LibExit the shared instances are built again here.
  if (DataModule_Library == nullptr) supplypatch::InicializaBiblioteca();
  SincronizaSessao(hostDatabaseHandle);
}

PATCH_EXPORT void LibExit() { supplypatch::LibExit(); }

//! Opens the product register; the first argument is not used.
PATCH_EXPORT void Ex_F_Produtos(void* /*ignored*/, bool Modal) { ExibeProdutos(Modal); }
