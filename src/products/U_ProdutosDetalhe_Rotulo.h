// U_ProdutosDetalhe_Rotulo: TF_ProdutosDetalhe_Rotulo, a one-row dialog of the product detail form ("Detalhes
// Registro Rótulo"). It edits the current row of the detail form's dataset it is opened on and saves it at
// once in its own transaction (TF_DetailGrid2). Created with the detail form, owned by it and freed with it.
// UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalhe_Rotulo : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalhe_Rotulo(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalhe_Rotulo")

  ui::DBEdit* edtEmpresa;  //!< CODIGO_EMPRESA
  ui::SpeedButton* btnEmpresa;
  ui::DBText* txtEmpresa;  //!< RAZAO_SOCIAL
  ui::DBEdit* edtRotulo;   //!< REGISTRO_ROTULO
  //! Only companies without a registration for the product.
  void btnEmpresaClick(ui::Component* sender);
  void edtEmpresaExit(ui::Component* sender);
  void edtEmpresaKeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  //! Every save of the dialog ("&Grava", "&Novo", Yes to the close question)
  //! refuses a row without company or registration and a second registration
  //! of a company, then saves the row.
  void Grava() override;
  void ValidaEmpresaRotulo();

  void FormShow(ui::Component* sender);
};
