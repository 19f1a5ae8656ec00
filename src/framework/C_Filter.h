// C_Filter: the base of small modal OK/Cancel dialogs (block reason, product
// copy). Both buttons close the form, which gives the cancel result; a
// descendant that accepts sets the OK result after calling the inherited
// handler. Enter moves on to the next control, except in memos and data
// grids (a grid moves to its next column). UI thread only.
#pragma once

#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

//! Pieces both generations of the OK/Cancel dialogs (TFilter, TFilter5) build alike.
namespace dialogo {

//! The toolbar of an OK/Cancel dialog.
struct TBarraOkCancela {
  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* OK;
  ui::SpeedButton* Cancela;
};

//! Builds, owned by form: Panel_ToolBar on top, ToolBar1 in it, and in that
//! the OK button (named nomeOk, "&OK", clicking into ok) and the Cancel
//! button (named nomeCancela, "&Cancela", clicking into cancela).
TBarraOkCancela CriaBarraOkCancela(ui::Form& form, const std::string& nomeOk, ui::NotifyEvent ok,
                                   const std::string& nomeCancela, ui::NotifyEvent cancela);

}  // namespace dialogo

class TFilter : public ui::Form {
 public:
  explicit TFilter(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TFilter")

  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;

  //! Closes the form.
  void B_OKClick(ui::Component* sender);
  //! Closes the form.
  void B_CancelaClick(ui::Component* sender);
  //! Enter: a data grid selects its next column, from the last back to the
  //! first (the key goes on); a memo keeps it; elsewhere the key is
  //! swallowed and the focus moves to the next control.
  void FormKeyPress(ui::Component* sender, char32_t& key);
};
