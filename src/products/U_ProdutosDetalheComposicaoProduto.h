// U_ProdutosDetalheComposicaoProduto: TF_ProdutosDetalheComposicaoProduto, a one-row dialog of the product
// detail form ("Detalhes Composição Produto"). It edits the current row of the detail form's dataset it is
// opened on and saves it at once in its own transaction (TF_DetailGrid2). Created with the detail form, owned
// by it and freed with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheComposicaoProduto : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheComposicaoProduto(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheComposicaoProduto")

  ui::DBEdit* DBEdit2;  //!< CODIGO_PRODUTO
  ui::SpeedButton* b_material;
  ui::DBText* DBText1;  //!< DESCRICAO
  ui::DBEdit* DBEdit5;  //!< QUANTIDADE
  ui::DBCheckBox* DBCheckBox1;  //!< BONIFICADO
  ui::DBEdit* DBEdit3;  //!< PERCENTUAL_FINANCEIRO
  ui::DBEdit* DBEdit4;  //!< PERCENTUAL_PESO
  ui::DBCheckBox* PelquinDBCheckBox1;  //!< BAIXA_ESTOQUE
  ui::DBEdit* DBEdit1;  //!< CODIGO_ALMOXARIFADO
  ui::SpeedButton* b_almoxarifado;
  ui::DBText* DBText2;  //!< NOME
  //! The row's quantity when an existing row was opened for change, else 0.
  double old_quantidade = 0;
  void b_materialClick(ui::Component* sender);
  void DBEdit2Exit(ui::Component* sender);
  void DBEdit2KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  //! Only the product's own warehouse and the warehouses where its material is stocked.
  void b_almoxarifadoClick(ui::Component* sender);
  void DBEdit1Exit(ui::Component* sender);
  void DBEdit1KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);

  void FormShow(ui::Component* sender);
};
