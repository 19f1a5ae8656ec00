// JanelaDeEdicao: the list window of a register (TF_EntryGrid5) and the edit
// window it owns (TF_DetailGrid5). The list binds its commands and window
// events to its own handlers of the usual names and creates the edit window
// when it is created (owned by the list, also kept in the edit window's
// global); it frees it with itself through LiberaGlobal (shell/U_Biblioteca.h),
// and the edit window's destructor clears its global. Header only: the edit
// window's type is the register's. UI thread only.
#pragma once

#include <utility>

#include "platform/data/DataSet.h"
#include "platform/ui/Form.h"

namespace cadastro {

//! Binds the list's commands to its handlers: "&Novo", "&Alterar",
//! "&Excluir", the main search button, "&Imprimir" (B_NovoClick ...
//! B_PrintClick), the window's create, show and destroy (FormCreate,
//! FormShow, FormDestroy) and the main query's new row and post
//! (MainTableAfterInsert, MainTableBeforePost). A handler the list does not
//! declare itself is its base's, so what the base bound stays as it was.
template <class TLista>
void LigaComandosDaLista(TLista& lista) {
  lista.B_Novo->OnClick = [&lista](ui::Component* s) { lista.B_NovoClick(s); };
  lista.B_Altera->OnClick = [&lista](ui::Component* s) { lista.B_AlteraClick(s); };
  lista.B_Exclui->OnClick = [&lista](ui::Component* s) { lista.B_ExcluiClick(s); };
  lista.B_Pesquisa_Principal->OnClick = [&lista](ui::Component* s) { lista.B_Pesquisa_PrincipalClick(s); };
  lista.B_Print->OnClick = [&lista](ui::Component* s) { lista.B_PrintClick(s); };
  lista.OnCreate = [&lista](ui::Component* s) { lista.FormCreate(s); };
  lista.OnShow = [&lista](ui::Component* s) { lista.FormShow(s); };
  lista.OnDestroy = [&lista](ui::Component* s) { lista.FormDestroy(s); };
  lista.MainTable->AfterInsert = [&lista](data::DataSet& d) { lista.MainTableAfterInsert(d); };
  lista.MainTable->BeforePost = [&lista](data::DataSet& d) { lista.MainTableBeforePost(d); };
}

//! Creates the list's edit window (owner: the list; args after the owner go
//! to its constructor) into janela and global.
template <class TDetalhe, class... TArgs>
void CriaJanelaDeEdicao(ui::Form& lista, TDetalhe*& janela, TDetalhe*& global, TArgs&&... args) {
  janela = ui::CreateForm<TDetalhe>(&lista, std::forward<TArgs>(args)...);
  global = janela;
}

}  // namespace cadastro
