// U_SupplyPatch: the supply side library's main block and its release, kept
// apart from the library's entry file so that they run the same in the
// shared library and in tests. UI thread only.
#pragma once

namespace supplypatch {

//! The main block: creates, owned by the application object and in this
//! order, F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
//! F_PesquisaGlobal5Report, F_Erro and DataModule_Library, and sets the
//! library's short date format. Opens no connection.
void InicializaBiblioteca();
//! LibExit: frees F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
//! F_Erro and DataModule_Library in this order, each global cleared first.
//! F_PesquisaGlobal5Report stays with the application object.
void LibExit();

}  // namespace supplypatch
