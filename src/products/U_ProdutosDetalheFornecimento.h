// U_ProdutosDetalheFornecimento: TF_ProdutosDetalheFornecimento, a one-row dialog of the product detail form
// ("Detalhes Fornecimento"). It edits the current row of the detail form's dataset it is opened on and saves
// it at once in its own transaction (TF_DetailGrid2). Created with the detail form, owned by it and freed
// with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheFornecimento : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheFornecimento(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheFornecimento")

  ui::DBEdit* DBEdit1;  //!< CODIGO_FORNECEDOR
  ui::SpeedButton* b_fornecedor;
  ui::DBText* DBText1;  //!< RAZAO_SOCIAL_FORNECEDOR
  ui::DBEdit* DBEdit2;  //!< DESCRICAO
  ui::DBLookupComboBox* DBLookupComboBox1;  //!< CODIGO_UNIDADE_MEDIDA
  ui::DBEdit* DBEdit3;  //!< CODIGO_MATERIAL_FORNECEDOR
  ui::DBEdit* DBEdit4;  //!< CATEGORIA
  ui::DBEdit* DBEdit5;  //!< SUBCATEGORIA
  ui::DBEdit* DBEdit6;  //!< GRUPO
  ui::DBEdit* DBEdit7;  //!< SUBGRUPO
  void b_fornecedorClick(ui::Component* sender);
  void DBEdit1Exit(ui::Component* sender);
  void DBEdit1KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);

  void FormShow(ui::Component* sender);
};
