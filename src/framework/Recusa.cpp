/*
 * The message box is modal, so the focus moves after the person has answered it, and the throw
 * stays last because it ends the caller's action.
 */
#include "framework/Recusa.h"

#include "platform/core/Exceptions.h"
#include "services/U_KAVRO.h"

namespace cadastro {

void Recusa(const std::string& texto, ui::MsgType tipo, ui::Control* foco) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  if (foco != nullptr) FocaSePossivel(foco);
  throw core::EAbort();
}

void Recusa(const std::string& texto, ui::Control* foco) {
  Recusa(texto, ui::MsgType::Error, foco);
}

}  // namespace cadastro
