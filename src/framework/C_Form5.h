// C_Form5: the base of simple, non-editing windows. TF_Global_Form5 gives the
// white toolbar panel; TF_Single_Form5 adds the exit button, the Esc entry of
// the form's popup menu and the Enter key that moves on to the next control.
// Descendants call the inherited handlers first and then add their own.
// UI thread only.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Global_Form5 : public ui::Form {
 public:
  explicit TF_Global_Form5(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Global_Form5")

  ui::Panel* Panel_ToolBar;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
};

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Single_Form5")

  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu3;
  ui::MenuItem* Sair1;

  void B_SairClick(ui::Component* sender);
  void Sair1Click(ui::Component* sender);
  void FormCreate(ui::Component* sender);
  //! Enter: moves to the next control in tab order (consumed); in a data grid
  //! selects the next column, wrapping to the first (not consumed); a memo
  //! keeps it.
  void FormKeyPress(ui::Component* sender, char32_t& key);
  void FormShow(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
};
