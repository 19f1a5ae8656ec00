/*
 * Ties the shared item fields to the detail form's DS_RecepcaoFormaEntrada and decides which can
 * be used. The constructor reads that data source, so F_OrdemRecebimentoDetalhe must exist first.
 * On show, the row's state picks between applying the entry-mode rules and locking the fields; a
 * later click on the mode applies them again.
 */
#include "receiving/U_OrdemRecebimentoDetalheFormaEntrada.h"

#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"

TF_OrdemRecebimentoDetalheFormaEntrada* F_OrdemRecebimentoDetalheFormaEntrada = nullptr;

TF_OrdemRecebimentoDetalheFormaEntrada::TF_OrdemRecebimentoDetalheFormaEntrada(ui::Component* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheFormaEntrada");
  SetCaption("Detalhe Ordem de Recebimento Itens não programados");
  auto* painel = ui::New<ui::Panel>(this, "Panel_FormaEntrada");
  painel->SetParent(this);
  painel->SetAlign(ui::Align::Client);
  Campos = std::make_unique<recebimento::TCamposItem>(this, painel, F_OrdemRecebimentoDetalhe->DS_RecepcaoFormaEntrada,
                                                      recebimento::TVarianteItem::FormaEntrada);
  Campos->rgFormaEntrada->OnClick = [this](ui::Component* s) { rgFormaEntradaClick(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_OrdemRecebimentoDetalheFormaEntrada::~TF_OrdemRecebimentoDetalheFormaEntrada() {
  // The test keeps a global that already points to another instance.
  if (F_OrdemRecebimentoDetalheFormaEntrada == this) F_OrdemRecebimentoDetalheFormaEntrada = nullptr;
  DestroyComponents();
}

void TF_OrdemRecebimentoDetalheFormaEntrada::FormShow(ui::Component* sender) {
  recebimento::TCamposItem& f = *Campos;
  data::DataSet& d = f.Item();
  TF_DetailGrid5::FormShow(sender);
  f.RegraAlmoxarifadoPadrao();
  // Inserting counts here as well as editing.
  if (d.State() != data::dsBrowse) {
    f.HabilitaOrdemProducao(d.FieldByName("TIPO_ESTOQUE").AsString() == "P");
    f.AjustaFormaEntrada(d.FieldByName("FORMA_ENTRADA").AsString());
    return;
  }
  f.rgFormaEntrada->SetEnabled(false);
  // Passes on the false set just above.
  f.HabilitaTodos(f.rgFormaEntrada->Enabled());
}

void TF_OrdemRecebimentoDetalheFormaEntrada::rgFormaEntradaClick(ui::Component*) {
  Campos->AjustaFormaEntrada(Campos->rgFormaEntrada->Value());
  data::DataSet& d = Campos->Item();
  // The caption is stored beside the mode, and only while the row can be changed.
  if (d.Editing()) d.FieldByName("DESCRICAO_FORMA_ENTRADA").SetAsString(Campos->LegendaFormaSelecionada());
}
