#include "receiving/U_OrdemRecebimentoRotinas.h"

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace recebimento {

void Aborta() { throw core::EAbort(); }

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::MsgType::Error, ui::mbOK); }

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::MsgType::Warning, ui::mbOK); }

ui::Color CorEdicao(bool habilitado) { return habilitado ? ui::clWindow : ui::clBtnFace; }

std::string Inteiro(const core::Variant& valor) {
  if (valor.IsClear()) return "NULL";
  try {
    return std::to_string(static_cast<long long>(std::llround(valor.AsFloat())));
  } catch (const core::Exception&) {
    return "NULL";
  }
}

void Foca(ui::Control* controle) {
  if (controle != nullptr && controle->CanFocus()) controle->SetFocus();
}

bool EmEdicao(const data::DataSet& dataSet) {
  return dataSet.State() == data::dsEdit || dataSet.State() == data::dsInsert;
}

void MontaAtualizacoes(data::UpdateSQL& upd, const std::string& tabela, const std::string& chave,
                       const std::vector<std::string>& colunas) {
  std::string nomes = chave, valores = ":" + chave, atribuicoes;
  for (const std::string& c : colunas) {
    nomes += ", " + c;
    valores += ", :" + c;
    atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
  }
  upd.InsertSQL().Add("INSERT INTO " + tabela + " (" + nomes + ") VALUES (" + valores + ")");
  upd.ModifySQL().Add("UPDATE " + tabela + " SET " + atribuicoes + " WHERE " + chave + " = :OLD_" + chave);
  upd.DeleteSQL().Add("DELETE FROM " + tabela + " WHERE " + chave + " = :OLD_" + chave);
}

}  // namespace recebimento
