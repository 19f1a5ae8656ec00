// U_ProdutosDetalheConversaoUnidade: TF_ProdutosDetalheConversaoUnidade, a one-row dialog of the product
// detail form ("Detalhes Conversão Unidade Medida"). It edits the current row of the detail form's dataset it
// is opened on and saves it at once in its own transaction (TF_DetailGrid2). Created with the detail form,
// owned by it and freed with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheConversaoUnidade : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheConversaoUnidade(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheConversaoUnidade")

  ui::DBEdit* DBEdit11;  //!< UNIDADE_MEDIDA_CONVERSAO
  ui::SpeedButton* b_unidade;
  ui::DBText* DBText8;  //!< UNIDADE_MEDIDA
  ui::DBEdit* DBEdit1;  //!< FATOR_CONVERSAO
  ui::DBCheckBox* DBCheckBox1;  //!< UNIDADE_DEFAULT
  //! Every save of the dialog ("&Novo", "&Grava", Yes to the close question)
  //! takes the focused edit's text first, refuses a second default unit of the
  //! material, then saves the row.
  void Grava() override;
  void b_unidadeClick(ui::Component* sender);
  void DBEdit11Exit(ui::Component* sender);
  void DBEdit11KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);

 private:
  void ValidaUnidadeDefault();

 public:
  void FormShow(ui::Component* sender);
};
