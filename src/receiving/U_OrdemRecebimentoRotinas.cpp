#include "receiving/U_OrdemRecebimentoRotinas.h"

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace recebimento {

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

}  // namespace recebimento
