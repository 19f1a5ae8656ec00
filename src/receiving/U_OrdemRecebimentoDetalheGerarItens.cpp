#include "receiving/U_OrdemRecebimentoDetalheGerarItens.h"

#include <string>

#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"

TF_OrdemRecebimentoDetalheGerarItens* F_OrdemRecebimentoDetalheGerarItens = nullptr;

namespace {

//! The header: the list's MainTable, as the open detail form has it.
data::Query& Cabecalho() { return *F_OrdemRecebimentoDetalhe->Lista().cabecalho; }

//! The field's text as a number; 0 when empty or not a number.
double Numero(data::DataSet& d, const char* campo) {
  return core::StrToFloatDef(d.FieldByName(campo).AsString(), 0);
}

//! The product's reception form and palletizing rule on a generated row, as the item
//! shows them when reopened: the checks before the post hold a generated item to the
//! same rules as one entered in the item dialog.
void RegrasDoProduto(data::DataSet& item, const core::Variant& sequencialProduto) {
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT FORMA_RECEBIMENTO, NVL(PALETIZACAO_OBRIGATORIA, 0) PALETIZACAO_OBRIGATORIA FROM KAVRO_VEN.PRODUTO\n"
      " WHERE SEQUENCIAL_PRODUTO = :sequencial_produto");
  q.ParamByName("sequencial_produto").SetValue(sequencialProduto);
  q.Open();
  if (q.IsEmpty()) return;
  item.FieldByName("FORMA_RECEBIMENTO").SetValue(q.FieldByName("FORMA_RECEBIMENTO").Value());
  item.FieldByName("PALETIZACAO_OBRIGATORIA").SetValue(q.FieldByName("PALETIZACAO_OBRIGATORIA").Value());
}

}  // namespace

TF_OrdemRecebimentoDetalheGerarItens::TF_OrdemRecebimentoDetalheGerarItens(ui::Component* owner)
    : TF_Single_Form5(owner) {
  SetName("F_OrdemRecebimentoDetalheGerarItens");
  SetCaption("Detalhe Ordem Recebimento - Gerar Itens");
  btnGerar = ui::New<ui::SpeedButton>(this, "btnGerar");
  btnGerar->SetParent(ToolBar1);
  btnGerar->SetCaption("&Gerar");
  btnGerar->SetHint("Gerar");
  btnGerar->OnClick = [this](ui::Component* s) { btnGerarClick(s); };
  auto* painel = ui::New<ui::Panel>(this, "Panel_GerarItens");
  painel->SetParent(this);
  painel->SetAlign(ui::Align::Client);
  Campos = std::make_unique<recebimento::TCamposItem>(this, painel, F_OrdemRecebimentoDetalhe->DS_RecepcaoItemProgramado,
                                                      recebimento::TVarianteItem::GerarItens);
  Campos->rgFormaEntrada->OnClick = [this](ui::Component* s) { rgFormaEntradaClick(s); };
  Q_Transacao = cadastro::Consulta("Q_Transacao", "select 1 from dual");
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_OrdemRecebimentoDetalheGerarItens::~TF_OrdemRecebimentoDetalheGerarItens() {
  if (F_OrdemRecebimentoDetalheGerarItens == this) F_OrdemRecebimentoDetalheGerarItens = nullptr;
  DestroyComponents();
}

void TF_OrdemRecebimentoDetalheGerarItens::FormCreate(ui::Component* sender) {
  // A devolution is received by reader or scale only.
  if (Cabecalho().FieldByName("TIPO_RECEPCAO").AsString() == "D") {
    Campos->rgFormaEntrada->Items().Delete(2);
    Campos->rgFormaEntrada->Values().Delete(2);
    Campos->rgFormaEntrada->DataLink().Reset();
  }
  TF_Single_Form5::FormCreate(sender);
}

void TF_OrdemRecebimentoDetalheGerarItens::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  data::DataSet& d = Campos->Item();
  if (d.Editing()) d.Cancel();
  d.Insert();
  Campos->RegraAlmoxarifadoPadrao();
  Campos->HabilitaOrdemProducao(d.FieldByName("TIPO_ESTOQUE").AsString() == "P");
  Campos->AjustaFormaEntrada(d.FieldByName("FORMA_ENTRADA").AsString());
}

void TF_OrdemRecebimentoDetalheGerarItens::rgFormaEntradaClick(ui::Component*) {
  Campos->AjustaFormaEntrada(Campos->rgFormaEntrada->Value());
  data::DataSet& d = Campos->Item();
  if (d.Editing()) d.FieldByName("DESCRICAO_FORMA_ENTRADA").SetAsString(Campos->LegendaFormaSelecionada());
}

void TF_OrdemRecebimentoDetalheGerarItens::btnGerarClick(ui::Component*) {
  recebimento::TCamposItem& f = *Campos;
  TF_OrdemRecebimentoDetalhe& detalhe = *F_OrdemRecebimentoDetalhe;
  data::Query& itens = *detalhe.Q_RecepcaoItemProgramado;
  data::Query& busca = *detalhe.Q_BuscaItens;
  data::Query& c = Cabecalho();
  Q_Transacao->Close();
  Q_Transacao->Open();
  data::Database& db = *Q_Transacao->GetDatabase();
  const std::string pergunta = c.FieldByName("TIPO_RECEPCAO").AsString() == "D"
                                   ? "Deseja gerar os itens programados conforme o Boletim de Ocorrência?"
                                   : "Deseja gerar os itens programados conforme a Nota?";
  if (ui::MessageDlg(pergunta, ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  // The first row holds the settings the person filled; the others copy them.
  busca.First();
  int n = 1;
  std::string forma;
  double almoxarifado = 0, destino = 0, categoria = 0, ordemProducao = 0, quantidade = 0, programa = 0,
         etiqueta = 0, gancheira = 0, quantidadeGancheira = 0, paletizar = 0;
  std::string tipoPallet;
  core::Variant modeloPallet;
  while (!busca.Eof()) {
    try {
      if (!db.InTransaction()) db.StartTransaction();
      if (!itens.Editing()) itens.Insert();
      if (n == 1) {
        // What the person typed or ticked last is still in its control: it
        // reaches the first row before the row's values are taken for the others.
        itens.UpdateRecord();
        forma = itens.FieldByName("FORMA_ENTRADA").AsString();
        almoxarifado = Numero(itens, "CODIGO_ALMOXARIFADO");
        destino = Numero(itens, "CODIGO_DESTINO");
        categoria = Numero(itens, "CODIGO_CATEGORIA");
        ordemProducao = Numero(itens, "ID_TABELA_PCP");
        quantidade = Numero(itens, "QUANTIDADE_PROGRAMADA");
        programa = Numero(itens, "PROGRAMA_QUANTIDADE");
        etiqueta = Numero(itens, "IMPRIMIR_ETIQUETA");
        gancheira = Numero(itens, "GANCHEIRA");
        quantidadeGancheira = Numero(itens, "QUANTIDADE_GANCHEIRA");
        paletizar = Numero(c, "PALETIZAR");
        tipoPallet = c.FieldByName("TIPO_PALLET").AsString();
        modeloPallet = c.FieldByName("ID_MODELO_PALLET").Value();
      } else {
        itens.FieldByName("FORMA_ENTRADA").SetAsString(forma);
        itens.FieldByName("CODIGO_ALMOXARIFADO").SetAsFloat(almoxarifado);
        f.DBEdt_AlmoxarifadoExit(f.DBEdt_Almoxarifado);
        if (destino != 0) itens.FieldByName("CODIGO_DESTINO").SetAsFloat(destino);
        f.DBEdt_DestinoExit(f.DBEdt_Destino);
        if (categoria != 0) itens.FieldByName("CODIGO_CATEGORIA").SetAsFloat(categoria);
        f.DBEdt_CategoriaPesagemExit(f.DBEdt_CategoriaPesagem);
        if (ordemProducao != 0) itens.FieldByName("ID_TABELA_PCP").SetAsFloat(ordemProducao);
        f.DBEdt_OrdemProducaoExit(f.DBEdt_OrdemProducao);
        if (quantidade != 0) itens.FieldByName("QUANTIDADE_PROGRAMADA").SetAsFloat(quantidade);
        if (programa != 0) itens.FieldByName("PROGRAMA_QUANTIDADE").SetAsFloat(programa);
        itens.FieldByName("PALETIZAR").SetAsFloat(paletizar);
        if (tipoPallet.empty())
          itens.FieldByName("TIPO_PALLET").Clear();
        else
          itens.FieldByName("TIPO_PALLET").SetAsString(tipoPallet);
        itens.FieldByName("ID_MODELO_PALLET").SetValue(modeloPallet);
        itens.FieldByName("IMPRIMIR_ETIQUETA").SetAsFloat(etiqueta);
        itens.FieldByName("GANCHEIRA").SetAsFloat(gancheira);
        if (quantidadeGancheira != 0) itens.FieldByName("QUANTIDADE_GANCHEIRA").SetAsFloat(quantidadeGancheira);
      }
      itens.FieldByName("SEQUENCIAL_PRODUTO").SetValue(busca.FieldByName("SEQUENCIAL_PRODUTO").Value());
      // The product code too: the standard-weight checks before the post read it, and a
      // generated row has no product exit to fill it.
      itens.FieldByName("CODIGO_PRODUTO").SetValue(busca.FieldByName("CODIGO_PRODUTO").Value());
      RegrasDoProduto(itens, busca.FieldByName("SEQUENCIAL_PRODUTO").Value());
      itens.Post();
      // Each row is written once: the cache is cleared after its apply, or the next pass
      // would write the rows before it again. A failure later in the run rolls them back
      // with the transaction; the detail reopens the items after the dialog.
      itens.ApplyAndCommitUpdates();
      ++n;
      busca.Next();
    } catch (const std::exception& e) {
      // A refused check's silent abort is reported too: the run stops there.
      ui::MessageDlg(std::string("Erro: ") + e.what(), ui::MsgType::Error, ui::mbOK);
      if (db.InTransaction()) db.Rollback();
      if (itens.Editing()) itens.Cancel();
      itens.CancelUpdates();
      break;
    }
  }
  // The run is written together: committed only when no row failed.
  if (db.InTransaction()) {
    db.Commit();
    itens.CommitUpdates();
  }
  Close();
}
