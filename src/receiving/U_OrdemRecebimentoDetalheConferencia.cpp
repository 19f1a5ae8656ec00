// The consistency and closing views of the receiving-order detail form: the
// refresh button of the consistency tab, the band header colours taken from
// the list's grid, and the detail buttons that open the windows of one
// product's boxes (the consistency window on the current product of the
// consistency view, the received-boxes window on the current line of the
// closing view). Each window is owned by the form, lives for one click and
// is freed also when opening its query fails.
#include "framework/Consulta.h"
#include "platform/ui/Application.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRegras.h"
#include "receiving/U_OrdemRecebimentoDetalheConsistenciaItem.h"
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"

namespace {

//! Frees the window kept in its global when the click ends, however it ends.
template <class F>
struct LiberaJanela {
  F*& global;
  ~LiberaJanela() { ui::Component::FreeGlobalInCleanup(global); }
};

//! The field of the view's current row; Null when the view is closed or empty.
core::Variant LinhaAtual(data::Query& visao, const char* campo) {
  if (!visao.Active() || visao.IsEmpty()) return core::Variant::Null();
  return visao.FieldByName(campo).Value();
}

//! The header style of the list grid's band captioned legenda; the view's header style when it has none.
ui::CellStyle EstiloDaLista(const ui::GridView& lista, const char* legenda) {
  for (const ui::GridBand& b : lista.Bands)
    if (b.Caption == legenda && b.HasHeaderStyle) return b.HeaderStyle;
  return lista.HeaderStyle;
}

ui::SpeedButton* BotaoDetalhe(ui::Component* dono, const char* nome, ui::Control* pai, const char* dica) {
  auto* b = ui::New<ui::SpeedButton>(dono, nome);
  b->SetParent(pai);
  b->SetHint(dica);
  return b;
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::CriaConferencia() {
  b_modifica = BotaoDetalhe(this, "b_modifica", TbSConsistenciaLeitura, "Atualizar Consistência Leitura ");
  b_modifica->OnClick = [this](ui::Component* s) { b_modificaClick(s); };
  btnDetalhesConsistenciaLeitura = BotaoDetalhe(this, "btnDetalhesConsistenciaLeitura", TbSConsistenciaLeitura,
                                                "Exibe detalhes da Consistência x Recepção");
  btnDetalhesConsistenciaLeitura->OnClick = [this](ui::Component* s) { btnDetalhesConsistenciaLeituraClick(s); };
  Btn_DetalheRecepcao =
      BotaoDetalhe(this, "Btn_DetalheRecepcao", TbSConsultaFechamento, "Exibe detalhes da Recepção");
  SpeedButton2 = BotaoDetalhe(this, "SpeedButton2", tbFechamentoDevolucao, "Exibe detalhes da Recepção");
  for (ui::SpeedButton* b : {Btn_DetalheRecepcao, SpeedButton2})
    b->OnClick = [this](ui::Component* s) { Btn_DetalheRecepcaoClick(s); };

  // What was expected or programmed, and what was read or received, in the
  // list's closing and finishing colours.
  const ui::CellStyle esperado = EstiloDaLista(*Lista().grade, "Encerramento");
  const ui::CellStyle recebido = EstiloDaLista(*Lista().grade, "Finalização");
  for (ui::GridBandedView* v : {View_ConsistenciaLeitura, ViewFechamento, cxGridDBBandedTableView1}) {
    v->Bands[1].HasHeaderStyle = true;
    v->Bands[1].HeaderStyle = esperado;
    v->Bands[2].HasHeaderStyle = true;
    v->Bands[2].HeaderStyle = recebido;
  }
}

void TF_OrdemRecebimentoDetalhe::b_modificaClick(ui::Component*) {
  Q_ConsistenciaLeitura->Close();
  Q_ConsistenciaLeitura->Open();
}

void TF_OrdemRecebimentoDetalhe::btnDetalhesConsistenciaLeituraClick(ui::Component*) {
  const data::Query& c = Cabecalho();
  F_OrdemRecebimentoDetalheConsistenciaItem = ui::CreateForm<TF_OrdemRecebimentoDetalheConsistenciaItem>(this);
  LiberaJanela<TF_OrdemRecebimentoDetalheConsistenciaItem> libera{F_OrdemRecebimentoDetalheConsistenciaItem};
  data::Query& q = *F_OrdemRecebimentoDetalheConsistenciaItem->Q_Item_Recepcao;
  q.Close();
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  q.ParamByName("SERIE").SetAsString(c.FieldByName("SERIE").AsString());
  q.ParamByName("NUMERO_DOCUMENTO").SetValue(c.FieldByName("NUMERO_NOTA_ENTRADA").Value());
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(LinhaAtual(*Q_ConsistenciaLeitura, "SEQUENCIAL_PRODUTO"));
  q.Open();
  F_OrdemRecebimentoDetalheConsistenciaItem->ShowModal();
}

void TF_OrdemRecebimentoDetalhe::Btn_DetalheRecepcaoClick(ui::Component*) {
  const data::Query& c = Cabecalho();
  F_OrdemRecebimentoDetalheFechamentoItem = ui::CreateForm<TF_OrdemRecebimentoDetalheFechamentoItem>(this);
  LiberaJanela<TF_OrdemRecebimentoDetalheFechamentoItem> libera{F_OrdemRecebimentoDetalheFechamentoItem};
  TF_OrdemRecebimentoDetalheFechamentoItem& janela = *F_OrdemRecebimentoDetalheFechamentoItem;
  // The parameters are the list's company's, not the order's.
  data::Query& p = *janela.Q_Parametros;
  p.Close();
  p.ParamByName("CODIGO_EMPRESA").SetValue(recebimento::EmpresaSelecionada(*Lista().empresas));
  p.ParamByName("TIPO_RECEPCAO").SetValue(c.FieldByName("TIPO_RECEPCAO").Value());
  p.Open();
  data::Query& q = *janela.Q_Item_Recepcao;
  q.Close();
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  q.ParamByName("ID_DESTINO_RECEPCAO_PRODUTO")
      .SetValue(LinhaAtual(*Q_ConferenciaFechamento, "ID_DESTINO_RECEPCAO_PRODUTO"));
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(LinhaAtual(*Q_ConferenciaFechamento, "SEQUENCIAL_PRODUTO"));
  q.Open();
  janela.ShowModal();
}
