// U_SalesPatch: the receiving side library's main block and its release,
// kept apart from the library's entry file so that they run the same in the
// shared library and in tests. UI thread only.
#pragma once

namespace salespatch {

//! The main block: creates, owned by the application object and in this
//! order, F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
//! F_PesquisaGlobalXE, F_Erro and DataModule_Library, and sets the library's
//! short date format.
void InicializaBiblioteca();
//! LibExit: frees every shared instance in creation order, each global cleared first.
void LibExit();

}  // namespace salespatch
