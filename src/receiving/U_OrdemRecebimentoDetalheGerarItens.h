// U_OrdemRecebimentoDetalheGerarItens: generates the programmed items of a
// receiving order in one step, one per product of the detail's open
// Q_BuscaItens (the order's invoice or occurrence report), all with the
// settings the user fills in a first item row. The whole run is one database
// transaction: the first failure shows "Erro: " with its message and rolls
// every item of the run back. UI thread only.
#pragma once

#include <memory>

#include "framework/C_Form5.h"
#include "platform/data/Query.h"
#include "receiving/U_OrdemRecebimentoCamposItem.h"

class TF_OrdemRecebimentoDetalheGerarItens : public TF_Single_Form5 {
 public:
  explicit TF_OrdemRecebimentoDetalheGerarItens(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoDetalheGerarItens() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalheGerarItens")

  std::unique_ptr<recebimento::TCamposItem> Campos;
  ui::SpeedButton* btnGerar;
  std::unique_ptr<data::Query> Q_Transacao;

  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void btnGerarClick(ui::Component* sender);
  void rgFormaEntradaClick(ui::Component* sender);
};

extern TF_OrdemRecebimentoDetalheGerarItens* F_OrdemRecebimentoDetalheGerarItens;
