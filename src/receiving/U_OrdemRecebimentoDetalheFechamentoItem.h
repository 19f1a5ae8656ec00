// U_OrdemRecebimentoDetalheFechamentoItem: the read-only window of the boxes
// received for one product and one destination of a receiving order (a line
// of the detail form's closing grid), with their totals and mean weights,
// and the devolution-lot items of that product on a devolution order.
//
// The caller (the detail form's Btn_DetalheRecepcaoClick) creates it owned by
// itself, opens Q_Parametros (:CODIGO_EMPRESA, :TIPO_RECEPCAO) and
// Q_Item_Recepcao (:ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO,
// :ID_DESTINO_RECEPCAO_PRODUTO), shows it modally and frees it. Nothing is
// written. The window's global is cleared by its destructor. UI thread only.
#pragma once

#include <memory>

#include "framework/C_DetailGrid5.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_OrdemRecebimentoDetalheFechamentoItem : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheFechamentoItem(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheFechamentoItem() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalheFechamentoItem")

  //! Hidden and without a handler, as the window offers no change.
  ui::SpeedButton* B_Altera;
  ui::Panel* Panel_Produto;
  ui::DBText* DBText_Produto;
  ui::Panel* Panel_Totais;
  ui::DBText* DBText_QuantidadePcTotal;
  ui::DBText* DBText_PesoTotal;
  ui::DBText* DBText_PesoMedioPeca;
  ui::DBText* DBText_QuantidadeCaixaTotal;
  ui::DBText* DBText_PesoMedioCaixa;
  ui::GridView* View_ProdutosRecpcionados;

  //! The received boxes (and devolution items) of the product, with the
  //! totals of the part of the union each row comes from.
  std::unique_ptr<data::Query> Q_Item_Recepcao;
  ui::DataSourceComponent* DS_Item_Recepcao;
  //! The company's receiving parameters and the order's type echoed back.
  std::unique_ptr<data::Query> Q_Parametros;

  //! The inherited show, then the optional columns from Q_Parametros.
  void FormShow(ui::Component* sender);
  //! Display formats of the weights (three decimals) and counts.
  void Q_Item_RecepcaoAfterOpen(data::DataSet& dataSet);
};

extern TF_OrdemRecebimentoDetalheFechamentoItem* F_OrdemRecebimentoDetalheFechamentoItem;
