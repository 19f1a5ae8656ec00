// U_FichaTecnicaCopiar: the dialog that copies one technical sheet under a
// new description (TF_FichaTecnicaCopiar, caption "Copiar Ficha Técnica...",
// a TFilter5) through the product database's kavro_pcp.pkg_ficha_tecnica.copiar.
// The list creates it for one copy and releases it. Its checks show their
// message, focus the field and end with the silent abort (nothing written,
// the dialog open); an OK result means a copy was made. A failure of the
// copy reaches the caller. UI thread only.
#pragma once

#include "framework/C_Filter5.h"
#include "platform/ui/StdCtrls.h"

class TF_FichaTecnicaCopiar : public TFilter5 {
 public:
  explicit TF_FichaTecnicaCopiar(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_FichaTecnicaCopiar")

  ui::Edit* EdFichaOrigem;  //!< the origin sheet's CODIGO_FICHA_TECNICA
  ui::SpeedButton* b_ficha;
  ui::Label* lbDescricaoFicha;
  ui::Edit* EdDescricaoNovaFicha;

  void b_fichaClick(ui::Component* sender);
  //! The origin's description, empty when the code is unknown.
  void EdFichaOrigemExit(ui::Component* sender);
  //! Confirms, checks the origin and the description, copies, closes with OK.
  void SpeedButton2Click(ui::Component* sender);
};
