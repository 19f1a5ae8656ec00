// U_LayoutArquivoExpedicaoRecepcaoCopiar: the dialog that copies a file
// layout under a new description and format, through the product database's
// kavro_ven.pkg_layout_arquivo_exp_rec.copiarlayoutarquivo. The list creates
// it for one copy and releases it afterwards. Its checks show their message
// and end with the silent abort; nothing is written then. A failure of the
// copy reaches the caller and the dialog stays open. UI thread only.
#pragma once

#include "framework/C_DetailGrid5.h"
#include "framework/NumEdit.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_LayoutArquivoExpedicaoRecepcao;

class TF_LayoutArquivoExpedicaoRecepcaoCopiar : public TF_DetailGrid5 {
 public:
  //! owner: the list (TF_LayoutArquivoExpedicaoRecepcao) whose current row
  //! the format list is bound to; any other owner raises core::Exception.
  explicit TF_LayoutArquivoExpedicaoRecepcaoCopiar(ui::Component* owner);
  UI_CLASS_NAME("TF_LayoutArquivoExpedicaoRecepcaoCopiar")

  TNumEdit* edtLayoutOrigem;
  ui::SpeedButton* b_Agente;
  ui::Label* lblLayoutOrigem;
  ui::Edit* DBEDT_DESCRICAO;
  ui::DBComboBox* DBCBX_TIPO;

  void b_AgenteClick(ui::Component* sender);
  void edtLayoutOrigemExit(ui::Component* sender);
  void B_GravaClick(ui::Component* sender);

 private:
  //! The origin's description; with none, the "não existe" message, the
  //! origin cleared and the silent abort.
  void ValidaOrigem();
};
