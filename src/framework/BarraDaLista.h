// BarraDaLista: what the browse forms of both generations (TF_EntryGrid5,
// TF_EntryGrid2) build alike: their toolbar buttons and their pop-up menu,
// whose items click the buttons. UI thread only.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace lista {

//! A flat 65 by 26 toolbar button of the browse forms, its hint shown.
ui::SpeedButton* Botao(ui::Component* owner, const char* name, ui::Control* parent, const char* caption,
                       const char* hint);

}  // namespace lista

//! The pop-up menu that the browse forms share; each item clicks its button,
//! so a descendant's own button handler runs.
struct TMenuDaLista {
  ui::PopupMenu* PopupMenu1 = nullptr;
  ui::MenuItem* Novo1 = nullptr;
  ui::MenuItem* Altera1 = nullptr;
  ui::MenuItem* Exclui1 = nullptr;
  ui::MenuItem* N1 = nullptr;
  ui::MenuItem* Filtro1 = nullptr;
  ui::MenuItem* Imprime1 = nullptr;
  ui::MenuItem* N2 = nullptr;
  ui::MenuItem* Sair1 = nullptr;

 protected:
  //! Builds PopupMenu1 owned by form and makes it the form's menu.
  void CriaMenuDaLista(ui::Form& form, ui::SpeedButton* novo, ui::SpeedButton* altera, ui::SpeedButton* exclui,
                       ui::SpeedButton* filtro, ui::SpeedButton* imprime, ui::SpeedButton* sair);
};
