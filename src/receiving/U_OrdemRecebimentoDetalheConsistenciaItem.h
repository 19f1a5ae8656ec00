// U_OrdemRecebimentoDetalheConsistenciaItem: the read-only window that sets
// the boxes the supplier's file announced for one product of an order's
// invoice ("Etiquetas Esperadas") against the boxes read on the order with
// the same number ("Leituras"), with a count and sums in the footer.
//
// The caller (the detail form's btnDetalhesConsistenciaLeituraClick) creates
// it owned by itself, opens Q_Item_Recepcao (:id_recepcao_produto,
// :numero_documento, :serie, :sequencial_produto), shows it modally and
// frees it. Nothing is written. The window's global is cleared by its
// destructor. UI thread only.
#pragma once

#include <memory>

#include "framework/C_Form5.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_OrdemRecebimentoDetalheConsistenciaItem : public TF_Single_Form5 {
 public:
  explicit TF_OrdemRecebimentoDetalheConsistenciaItem(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheConsistenciaItem() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalheConsistenciaItem")

  ui::Panel* Panel_Produto;
  ui::DBText* DBText_Produto;
  ui::GridBandedView* View_ConsistenciaLeitura;

  //! The expected boxes of the product with the box read on the order, by box number.
  std::unique_ptr<data::Query> Q_Item_Recepcao;
  ui::DataSourceComponent* DS_Item_Recepcao;
  //! The company's receiving parameters; nothing opens it.
  std::unique_ptr<data::Query> Q_Parametros;

  //! Display formats of the weights (three decimals) and volumes.
  void Q_Item_RecepcaoAfterOpen(data::DataSet& dataSet);
  //! The inherited exit, then the window closes.
  void B_SairClick(ui::Component* sender);
};

extern TF_OrdemRecebimentoDetalheConsistenciaItem* F_OrdemRecebimentoDetalheConsistenciaItem;
