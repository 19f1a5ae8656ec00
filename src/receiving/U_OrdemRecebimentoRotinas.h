// U_OrdemRecebimentoRotinas: the small steps the receiving-order list and
// its detail form share: the rule messages with their silent abort, focusing
// a control that can take the focus, the editing test of a dataset, and the
// update statements of a plain table. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/Control.h"
#include "platform/ui/Graphics.h"

namespace recebimento {

//! The silent abort that ends every refused rule.
[[noreturn]] void Aborta();
//! A message box with the error icon and an OK button.
void Erro(const std::string& texto);
//! A message box with the warning icon and an OK button.
void Aviso(const std::string& texto);
//! Focuses the control when there is one and it can take the focus.
void Foca(ui::Control* controle);
//! Whether the dataset is in edit or insert state.
bool EmEdicao(const data::DataSet& dataSet);
//! The colour of an enabled (window) or disabled (button face) edit.
ui::Color CorEdicao(bool habilitado);
//! A header value written into a statement: the integer, or NULL when empty
//! or not a number, so the statement stays valid and finds nothing.
std::string Inteiro(const core::Variant& valor);
//! Insert of chave and colunas, modify of colunas by :OLD_<chave>, delete by
//! :OLD_<chave>, on tabela; names come from the caller's own lists.
void MontaAtualizacoes(data::UpdateSQL& upd, const std::string& tabela, const std::string& chave,
                       const std::vector<std::string>& colunas);

}  // namespace recebimento
