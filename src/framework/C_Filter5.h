// C_Filter5: the generation-5 base of small modal OK/Cancel dialogs
// (technical-sheet copy). OK and Cancel first end the pending input of the
// focused control, then end the modal show with their result. Enter moves on
// to the next control (memos included); a data grid moves to its next
// column. UI thread only.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class TFilter5 : public ui::Form {
 public:
  explicit TFilter5(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TFilter5")

  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* SpeedButton2;  //!< "&OK"
  ui::SpeedButton* SpeedButton1;  //!< "&Cancela"

  //! OK: no control stays active (a refused input raises and keeps the
  //! dialog open), then the OK result.
  void SpeedButton2Click(ui::Component* sender);
  //! Cancel: the same with the cancel result.
  void SpeedButton1Click(ui::Component* sender);
  //! Enter: a data grid selects its next column with wrap-around (the key
  //! goes on); elsewhere the key is swallowed and the focus moves to the next
  //! control, a failed move being ignored.
  void FormKeyPress(ui::Component* sender, char32_t& key);
};
