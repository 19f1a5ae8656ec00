// U_ProdutosDetalheTabelaNutricional: TF_ProdutosDetalheTabelaNutricional, a one-row dialog of the product
// detail form ("Detalhes da Tabela Nutricional"). It edits the current row of the detail form's dataset it is
// opened on and saves it at once in its own transaction (TF_DetailGrid2). Created with the detail form, owned
// by it and freed with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheTabelaNutricional : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheTabelaNutricional(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheTabelaNutricional")

  ui::DBText* DBText1;  //!< CODIGO
  ui::DBEdit* DBEdit1;  //!< DESCRICAO
  ui::DBEdit* DBEdit2;  //!< QUANTIDADE
  ui::DBEdit* DBEdit3;  //!< PERCENTUAL_DIARIO

  void FormShow(ui::Component* sender);
};
