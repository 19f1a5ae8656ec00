// U_Biblioteca: the library shell shared by both libraries: the session
// hand-over behind the DBSync export, the display routine of the register
// exports, and the release of the shared instances. Each library's own entry
// file builds its shared instances at load and frees them in its LibExit.
// UI thread only.
#pragma once

#include "platform/ui/Form.h"

//! DBSync: installs the error form as the exception handler, has Database1
//! close its datasets and adopt the host's session, reads and deletes the
//! host's "*BDE*" session rows into Database1's parameters and sets the
//! interface language from "LANGUAGE" (1 when missing or not a number).
//! Nothing is caught: a failure reaches the host in the state of its step.
void SincronizaSessao(void* hostDatabaseHandle);

//! Shows a register form. Modal: when the server clock differs from the
//! local clock by more than 0.125 day it warns "Data/hora do servidor é muito
//! diferente do computador local." instead of showing the form; either way the
//! form is then freed, also when showing it raises (the failure then
//! propagates). Not modal: shows it and returns. The server clock is read in
//! both modes; a failure of that read propagates and leaves the form.
void ExibeFormulario(ui::Form* form, bool modal);

//! Clears the global first, then frees the object; a global already nil is skipped.
template <class T>
void LiberaGlobal(T*& global) {
  T* object = global;
  global = nullptr;
  if (object != nullptr) object->Free();
}

//! The load steps both libraries share after building their instances: the
//! library's own short date format "dd/mm/yyyy".
void ConfiguraFormatosBiblioteca();

//! Load, first steps of both libraries: F_PesquisaGlobal, F_PesquisaGlobal2
//! and F_PesquisaGlobal5, owned by the application object.
void CriaPesquisasComuns();
//! Load, last steps of both libraries (after each library's fourth lookup
//! dialog): F_Erro, DataModule_Library, the short date format.
void CriaErroEDataModule();
//! LibExit of both libraries: frees the three common lookup dialogs in order.
void LiberaPesquisasComuns();
//! LibExit of both libraries: frees F_Erro, then DataModule_Library.
void LiberaErroEDataModule();
