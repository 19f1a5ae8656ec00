// U_ProdutosDetalheComposicaoCertificado: TF_ProdutosDetalheComposicaoCertificado, a one-row dialog of the
// product detail form ("Detalhes da Composição do Certificado e Guia de Trânsito"). It edits the current row
// of the detail form's dataset it is opened on and saves it at once in its own transaction (TF_DetailGrid2).
// Created with the detail form, owned by it and freed with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheComposicaoCertificado : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheComposicaoCertificado(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheComposicaoCertificado")

  ui::DBEdit* DBEdit1;  //!< DESCRICAO
  ui::DBEdit* DBEdit2;  //!< QUANTIDADE
  ui::DBEdit* DBEdit3;  //!< PERCENTUAL
  //! The row's PERCENTUAL when the dialog was shown (0 for a new row), for
  //! the check that a product's certificate percentages stay within 100.
  double porcentagem_anterior = 0;

  void FormShow(ui::Component* sender);
};
