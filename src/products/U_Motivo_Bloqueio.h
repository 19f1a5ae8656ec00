// U_Motivo_Bloqueio: TF_Motivo_Bloqueio, the dialog in which the person picks
// the reason of a product block or unblock. The product list makes it for one
// block or unblock into F_Motivo_Bloqueio, sets tipoMotivo ('B' block, 'D'
// unblock) and shows it modally; only the active reasons of that type are
// offered and accepted. A refused reason shows its message and ends with the
// silent abort, the dialog staying open. UI thread only.
#pragma once

#include <string>

#include "framework/C_Filter.h"
#include "framework/NumEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Motivo_Bloqueio : public TFilter {
 public:
  explicit TF_Motivo_Bloqueio(ui::Component* owner = nullptr);
  //! Clears F_Motivo_Bloqueio when it points to this dialog.
  ~TF_Motivo_Bloqueio() override;
  UI_CLASS_NAME("TF_Motivo_Bloqueio")

  TNumEdit* edtMotivo;
  ui::SpeedButton* btnMotivo;
  ui::Label* txtMotivo;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;

  //! The type of the reasons offered: 'B' block, 'D' unblock; set before showing.
  std::string tipoMotivo;

  //! Clears the reason and its description.
  void FormShow(ui::Component* sender);
  //! The lookup over the active reasons of the type; a chosen one is validated.
  void btnMotivoClick(ui::Component* sender);
  void edtMotivoExit(ui::Component* sender);
  //! F3 clicks the lookup button; Enter validates the reason.
  void edtMotivoKeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  //! Refuses an empty reason ("Atenção! É obrigatório informar o motivo. Por
  //! favor verifique!"), validates it and ends the dialog with OK.
  void B_OKClick(ui::Component* sender);
  //! 0 clears the description; a reason that is not an active one of the type
  //! gives "Atenção! Motivo não localizado. Por favor verifique!" and the
  //! silent abort; otherwise its description is shown.
  void ValidaMotivo(double motivo);
};

//! The reason dialog while one is open; cleared when it is freed.
extern TF_Motivo_Bloqueio* F_Motivo_Bloqueio;
