// Recusa: how a register refuses what the person asked for. A check shows its
// message, puts the focus where the person has to act, and ends the action
// with the silent abort (core::EAbort), which the application swallows: the
// row stays as it was, in edit when it was. UI thread only.
#pragma once

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

namespace cadastro {

//! Shows texto in a message box of tipo with an OK button, then focuses foco
//! when it is given and can take the focus where it stands (FocaSePossivel:
//! no tab sheet is switched; a check that must show a page selects it first)
//! and raises core::EAbort.
[[noreturn]] void Recusa(const std::string& texto, ui::MsgType tipo, ui::Control* foco = nullptr);
//! The same with the error icon, the usual refusal of a check.
[[noreturn]] void Recusa(const std::string& texto, ui::Control* foco = nullptr);

}  // namespace cadastro
