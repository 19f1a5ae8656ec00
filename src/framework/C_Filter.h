// C_Filter: the base of small modal OK/Cancel dialogs (block reason, product
// copy). Both buttons close the form, which gives the cancel result; a
// descendant that accepts sets the OK result after calling the inherited
// handler. Enter moves on to the next control, except in memos and data
// grids (a grid moves to its next column). UI thread only.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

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
