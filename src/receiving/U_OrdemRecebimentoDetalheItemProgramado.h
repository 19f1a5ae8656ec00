// U_OrdemRecebimentoDetalheItemProgramado: the dialog that edits one
// programmed item of a receiving order, the current row of the detail form's
// Q_RecepcaoItemProgramado. The detail form creates it per action and calls
// NovoRegistro, AlteraRegistro, ConsultaRegistro or ExcluiRegistro; the save
// is the base form's, and the item checks are the detail's. The reception
// fields are the shared set (U_OrdemRecebimentoCamposItem); this dialog adds
// the product with its rules, the reception date and the standard-weight
// exemption. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "receiving/U_OrdemRecebimentoCamposItem.h"

class TF_OrdemRecebimentoDetalheItemProgramado : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheItemProgramado(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheItemProgramado() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalheItemProgramado")

  std::unique_ptr<recebimento::TCamposItem> Campos;
  ui::DBDateEdit* DBEdt_DataRecepcao;
  ui::DBEdit* DBEdt_CodigoProduto;
  ui::SpeedButton* Btn_Produto;
  ui::DBText* DBText_DescricaoProduto;
  ui::DBCheckBox* chkIgnorarPesoPadrao;
  //! The product code whose rules were last applied.
  std::string vCodigoProdutoOLD;

  void FormShow(ui::Component* sender);
  void FormActivate(ui::Component* sender);
  void rgFormaEntradaClick(ui::Component* sender);
  void DBCkBImprimeEtiquetaClick(ui::Component* sender);
  void Btn_ProdutoClick(ui::Component* sender);
  void DBEdt_CodigoProdutoExit(ui::Component* sender);
  //! The product's label, palletizing and reception-form rules.
  void AplicaRegrasProduto(const std::string& codigoProduto);

 private:
  data::DataSet& Item() const;
  void LimpaDadosProduto();
  //! Fills the product columns from valor(column).
  void PreencheProduto(const std::function<core::Variant(const char*)>& valor);
  //! The purchase-order condition of a type-I order, on the products aliased p.
  std::string CondicaoOrdemCompra() const;
};

extern TF_OrdemRecebimentoDetalheItemProgramado* F_OrdemRecebimentoDetalheItemProgramado;
