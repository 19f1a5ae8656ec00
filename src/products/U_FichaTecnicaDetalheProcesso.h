// U_FichaTecnicaDetalheProcesso: the dialog of one process of a technical
// sheet (TF_FichaTecnicaDetalheProcesso, global
// F_FichaTecnicaDetalheProcesso, caption "Detalhes Processo"), bound to the
// detail form's DS_Processo. Its save writes the row at once through the
// base (post, apply, commit). UI thread only.
#pragma once

#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_FichaTecnicaDetalheProcesso : public TF_DetailGrid5 {
 public:
  //! owner: the sheet detail form; any other owner raises core::Exception.
  explicit TF_FichaTecnicaDetalheProcesso(ui::Component* owner);
  ~TF_FichaTecnicaDetalheProcesso() override;
  UI_CLASS_NAME("TF_FichaTecnicaDetalheProcesso")

  ui::DBEdit* DBEdit1;  //!< ID_PROCESSO, first focus
  ui::SpeedButton* b_PesquisaProcesso;
  ui::DBText* DBText1;  //!< DESCRICAO_PROCESSO
  ui::DBEdit* DBEdit2;  //!< ORDEM
  ui::GroupBox* grpOpcoes;
  ui::DBCheckBox* chkAgruparOrdemProducao;
  ui::DBCheckBox* chkAgruparComponente;
  ui::DBCheckBox* chkAgruparCor;
  ui::DBCheckBox* chkExibirMateriaPrima;

  void FormShow(ui::Component* sender);
  void b_PesquisaProcessoClick(ui::Component* sender);
  //! DESCRICAO_PROCESSO of the typed process.
  void DBEdit1Exit(ui::Component* sender);
};

extern TF_FichaTecnicaDetalheProcesso* F_FichaTecnicaDetalheProcesso;
