// U_OrdemRecebimentoDetalheFormaEntrada: the dialog that edits one entry mode
// (unprogrammed items) of a receiving order, the current row of the detail
// form's Q_RecepcaoFormaEntrada. The shared reception fields with
// "Paletizar"; no product, date or supplier rule. UI thread only.
#pragma once

#include <memory>

#include "framework/C_DetailGrid5.h"
#include "receiving/U_OrdemRecebimentoCamposItem.h"

class TF_OrdemRecebimentoDetalheFormaEntrada : public TF_DetailGrid5 {
 public:
  explicit TF_OrdemRecebimentoDetalheFormaEntrada(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheFormaEntrada() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalheFormaEntrada")

  std::unique_ptr<recebimento::TCamposItem> Campos;

  void FormShow(ui::Component* sender);
  void rgFormaEntradaClick(ui::Component* sender);
};

extern TF_OrdemRecebimentoDetalheFormaEntrada* F_OrdemRecebimentoDetalheFormaEntrada;
