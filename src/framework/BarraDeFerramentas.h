// BarraDeFerramentas: the toolbar buttons of the framework's forms. Every base
// builds its buttons and separators here, each keeping its own look (flat,
// hints shown, bold navy caption, fixed width), and the OK/Cancel dialogs
// build their whole toolbar in one call. UI thread only.
#pragma once

#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

namespace barra {

//! How a toolbar button looks. The defaults are the class library's: raised,
//! hints not shown, the form's font, the default size.
struct TAparencia {
  bool plano = false;       //!< Flat
  bool mostraDica = false;  //!< ShowHint
  bool destaque = false;    //!< bold navy caption
  int largura = 0;          //!< width at a height of 26; 0 keeps the default size
};

//! A speed button named nome, owned by owner and placed in parent, with its
//! caption, hint (none when empty), look and click handler.
ui::SpeedButton* Botao(ui::Component* owner, const std::string& nome, ui::Control* parent, const std::string& legenda,
                       const std::string& dica, const TAparencia& aparencia, ui::NotifyEvent clique = {});

//! A separator or divider (by estilo) named nome in parent.
ui::ToolButton* Separador(ui::Component* owner, const std::string& nome, ui::Control* parent,
                          ui::ToolButtonStyle estilo = ui::ToolButtonStyle::tbsSeparator);

//! The toolbar of an OK/Cancel dialog.
struct TBarraOkCancela {
  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* OK;
  ui::SpeedButton* Cancela;

  //! Hands the four controls to the form's members of its own names.
  void Entrega(ui::Panel*& panel, ui::ToolBar*& toolBar, ui::SpeedButton*& ok, ui::SpeedButton*& cancela) const {
    panel = Panel_ToolBar;
    toolBar = ToolBar1;
    ok = OK;
    cancela = Cancela;
  }
};

//! Builds, owned by form: Panel_ToolBar on top, ToolBar1 in it, and in that
//! the OK button (named nomeOk, "&OK", clicking into ok) and the Cancel
//! button (named nomeCancela, "&Cancela", clicking into cancela).
TBarraOkCancela CriaBarraOkCancela(ui::Form& form, const std::string& nomeOk, ui::NotifyEvent ok,
                                   const std::string& nomeCancela, ui::NotifyEvent cancela);

}  // namespace barra
