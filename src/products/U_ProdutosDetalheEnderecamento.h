// U_ProdutosDetalheEnderecamento: TF_ProdutosDetalheEnderecamento, a one-row dialog of the product detail
// form ("Detalhes Endereçamento"). It edits the current row of the detail form's dataset it is opened on and
// saves it at once in its own transaction (TF_DetailGrid2). Created with the detail form, owned by it and
// freed with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheEnderecamento : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheEnderecamento(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheEnderecamento")

  ui::DBEdit* DBEdit1;  //!< CODIGO_ALMOXARIFADO
  ui::SpeedButton* b_almoxarifado;
  ui::DBText* DBText1;  //!< NOME
  ui::DBEdit* DBEdit2;  //!< ENDERECAMENTO
  ui::SpeedButton* b_enderecamento;
  ui::DBEdit* DBEdit11;  //!< CODIGO_UNIDADE_MEDIDA
  ui::SpeedButton* b_unidade;
  ui::DBText* DBText8;  //!< DESCRICAO_UNIDADE_MEDIDA
  ui::DBEdit* DBEdit7;  //!< ESTOQUE_MINIMO
  ui::DBEdit* DBEdit8;  //!< ESTOQUE_MAXIMO
  ui::DBCheckBox* DBCheckBox1;  //!< ATIVO
  ui::DBEdit* DBEdit3;  //!< CODIGO_IDENTIFICACAO
  ui::SpeedButton* b_identificacao;
  ui::DBText* DBText2;  //!< DESCRICAO_IDENTIFICACAO
  ui::DBRadioGroup* PelquinDBRadioGroup2;  //!< XYZ
  void b_almoxarifadoClick(ui::Component* sender);
  void DBEdit1Exit(ui::Component* sender);
  void DBEdit1KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  //! The active addresses of the row's warehouse.
  void b_enderecamentoClick(ui::Component* sender);
  //! An inactive address is refused; an unknown one is cleared after its message.
  void DBEdit2Exit(ui::Component* sender);
  void DBEdit2KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  void b_unidadeClick(ui::Component* sender);
  void DBEdit11Exit(ui::Component* sender);
  void DBEdit11KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  void b_identificacaoClick(ui::Component* sender);
  void DBEdit3Exit(ui::Component* sender);
  void DBEdit3KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  //! The base save and close, then the stock list is read again.
  void B_GravaClick(ui::Component* sender);

  void FormShow(ui::Component* sender);
};
